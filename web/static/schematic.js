// The main panel: an SVG schematic of the plant with the main indicators as live value tags at
// the places they measure, and the buttons that open the plant panels.
//
// Water/steam cycle as drawn (left to right along the steam path):
//   deaerator -> feed pump (driven by its own turbine) -> feedwater valve -> drum
//   drum -> downcomer -> circulation pump -> furnace water walls -> drum
//   drum -> primary superheater -> attemperation -> secondary superheater -> HP turbine
//   HP turbine -> reheater -> IP/LP turbine -> condenser -> condensate pump -> deaerator
//   air: FD fan -> burners; flue gas: furnace -> superheaters -> reheater -> ID fan -> stack

import { createControl, buttonCtl, showReading } from './controls.js';
import { formatClock, rangeText, isNum } from './format.js';
import { t } from './i18n.js';

const SVGNS = 'http://www.w3.org/2000/svg';
const VIEW_W = 1200;
const VIEW_H = 620;

// Where each main-panel indicator is shown: tag box and the point it measures.
const TAGS = {
  8: { x: 985, y: 8, w: 205, clock: true },
  9: { x: 985, y: 68, w: 205 },
  10: { x: 985, y: 128, w: 205, to: [1142, 232] },
  7: { x: 15, y: 84, w: 205, to: [289, 111] },
  6: { x: 612, y: 40, w: 178, to: [700, 30] },
  5: { x: 808, y: 132, w: 168, to: [890, 205] },
  4: { x: 15, y: 398, w: 205, to: [58, 388] },
  3: { x: 15, y: 532, w: 205, to: [236, 572] },
  2: { x: 1048, y: 474, w: 142, to: [1041, 505] },
};

// Schematic areas that open a plant panel: area name -> main-panel button id.
const AREA_BUTTON = { steam: 60, sh: 61, rh: 62, turbine: 63, cond: 64, feed: 65 };
// The plant panel each navigation button opens.
const PANEL_BUTTON = { SteamPanel: 60, SuperHtrPanel: 61, ReHtrPanel: 62, TurbinePanel: 63, CondPanel: 64, FeedWtrPanel: 65 };

// The legend's lines: their class and their text's key (web.sch.legend.…).
const LEGEND = [
  ['ln-water', 'water'],
  ['ln-cond', 'condensate'],
  ['ln-sat', 'saturated'],
  ['ln-ms', 'main'],
  ['ln-crh', 'cold_reheat'],
  ['ln-hrh', 'hot_reheat'],
  ['ln-air', 'air'],
];

// A text of the schematic, for its markup.
const sch = key => t('web.sch.' + key).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// Pendant superheater tubes hanging between x0 and x1; both headers at the top.
function pendant(x0, x1, y0, y1, step) {
  let d = `M${x0},${y0 - 6} V${y1}`;
  let up = true;
  for (let x = x0 + step; x <= x1 + 0.1; x += step) {
    d += ` H${x} V${up ? y0 : y1}`;
    up = !up;
  }
  return d + ` V${y0 - 6}`;
}

function svgMarkup() {
  const psh = pendant(430, 480, 186, 250, 10);
  const ssh = pendant(540, 590, 186, 250, 10);
  return `
<svg class="schematic" viewBox="0 0 ${VIEW_W} ${VIEW_H}" preserveAspectRatio="xMidYMid meet"
     xmlns="${SVGNS}" role="img" aria-label="${sch('aria')}">
  <defs>
    <radialGradient id="g-fire" cx="50%" cy="62%" r="60%">
      <stop offset="0%" stop-color="#ffd166" stop-opacity="0.95"/>
      <stop offset="45%" stop-color="#f77f00" stop-opacity="0.55"/>
      <stop offset="100%" stop-color="#f77f00" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="g-metal" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0%" stop-color="#f7f9fb"/><stop offset="100%" stop-color="#dde3ea"/>
    </linearGradient>
    <clipPath id="clip-drum"><rect x="285" y="92" width="110" height="38" rx="19"/></clipPath>
    <marker id="arr" viewBox="0 0 10 10" refX="7" refY="5" markerWidth="5" markerHeight="5" orient="auto-start-reverse">
      <path d="M0,0 L10,5 L0,10 z" fill="#8a96a3"/>
    </marker>
    <marker id="arr-y" viewBox="0 0 10 10" refX="5" refY="5" markerWidth="3" markerHeight="3" orient="auto">
      <path d="M0,0 L10,5 L0,10 z" fill="#d9a21b"/>
    </marker>
  </defs>

  <text class="sch-title" x="16" y="34"></text>

  <!-- boiler casing: furnace, horizontal pass, backpass -->
  <path class="casing" d="M270,170 H730 V510 L700,535 H670 L640,510 V265 H410 V510 L360,548 H320 L270,510 Z"/>
  <g class="area" data-area="steam">
    <rect class="hit" x="272" y="172" width="136" height="372"/>
    <ellipse class="fireball" cx="340" cy="430" rx="62" ry="92" fill="url(#g-fire)"/>
    <path class="wall-tubes" d="M277,176 V506 M283,176 V506 M397,176 V506 M403,176 V506"/>
    <g class="flames">
      <path d="M270,398 q28,-13 62,0 q-28,13 -62,0z"/>
      <path d="M270,433 q32,-15 70,0 q-32,15 -70,0z"/>
      <path d="M270,468 q28,-13 62,0 q-28,13 -62,0z"/>
    </g>
    <rect class="windbox" x="254" y="384" width="16" height="96" rx="2"/>
    <text class="eq-label" x="340" y="250">${sch('furnace')}</text>
    <path class="gas-arrow" d="M340,330 V290" marker-end="url(#arr)"/>
  </g>
  <path class="gas-arrow" d="M685,330 V370" marker-end="url(#arr)"/>
  <path class="gas-arrow" d="M685,430 V470" marker-end="url(#arr)"/>

  <!-- air: FD fan to the windbox -->
  <path class="duct" d="M100,492 H256 V482"/>
  <path class="duct" d="M702,560 H806"/>

  <!-- stack -->
  <g class="area" data-area="sh">
    <path class="stack" d="M800,590 L811,372 H829 L840,590 Z"/>
    <text class="eq-label small start" x="840" y="392">${sch('stack')}</text>
    <path class="gas-arrow" d="M820,368 V350" marker-end="url(#arr)" opacity=".6"/>
  </g>

  <!-- water and steam lines (drawn under the equipment symbols) -->
  <g class="lines">
    <path class="ln ln-water" d="M133,370 H232 V100 H289"/>
    <path class="ln ln-water" d="M300,130 V150 H246 V558"/>
    <path class="ln ln-water" d="M264,572 H300 V533"/>
    <path class="ln ln-riser" d="M300,170 V131 M340,170 V131 M380,170 V131"/>
    <path class="ln ln-cond" d="M115,270 V352"/>
    <path class="ln ln-cond" d="M1025,420 V489"/>
    <path class="ln ln-cond" d="M1025,521 V604 H22 V249 H30"/>
    <path class="ln ln-sat" d="M370,92 V72 H430 V180"/>
    <path class="ln ln-sat" d="M480,180 V150 H540 V180"/>
    <path class="ln ln-ms" d="M590,180 V30 H800 V262 H830"/>
    <path class="ln ln-crh" d="M885,299 V330 H760 V275 H730"/>
    <path class="ln ln-hrh" d="M730,205 H792 A8,8 0 0 1 808,205 H950 V233"/>
    <path class="ln ln-fpt" d="M58,322 V350" marker-end="url(#arr-y)"/>
    <path class="ln ln-spray" d="M510,118 V144"/>
    <path class="ln ln-cw" d="M1118,362 H1085 M1085,398 H1118"/>
  </g>

  <!-- drum -->
  <g class="area" data-area="feed">
    <rect class="hit" x="280" y="86" width="120" height="50"/>
    <rect class="eq" x="285" y="92" width="110" height="38" rx="19"/>
    <g clip-path="url(#clip-drum)">
      <rect class="drum-water" x="285" y="111" width="110" height="19"/>
      <line class="drum-level" x1="285" x2="395" y1="111" y2="111"/>
    </g>
    <rect class="eq-outline" x="285" y="92" width="110" height="38" rx="19"/>
    <text class="eq-label" x="318" y="86">${sch('drum')}</text>
  </g>

  <!-- superheaters and attemperation -->
  <g class="area" data-area="sh">
    <rect class="hit" x="418" y="176" width="184" height="84"/>
    <path class="tube tube-sat" d="${psh}"/>
    <path class="tube tube-ms" d="${ssh}"/>
    <circle class="spray" cx="510" cy="150" r="6"/>
    <text class="eq-label small" x="510" y="112">${sch('attemperation')}</text>
    <text class="eq-label small" x="455" y="284">${sch('primary_sh_1')}</text>
    <text class="eq-label small" x="455" y="297">${sch('primary_sh_2')}</text>
    <text class="eq-label small" x="565" y="284">${sch('secondary_sh_1')}</text>
    <text class="eq-label small" x="565" y="297">${sch('secondary_sh_2')}</text>
  </g>

  <!-- reheater in the backpass -->
  <g class="area" data-area="rh">
    <rect class="hit" x="644" y="190" width="84" height="120"/>
    <path class="tube tube-rh" d="M730,275 H655 V261 H720 V247 H655 V233 H720 V219 H655 V205 H730"/>
    <text class="eq-label small" x="685" y="300">${sch('reheater')}</text>
  </g>

  <!-- ID fan -->
  <g class="area" data-area="sh">
    <path class="duct" d="M685,535 V545"/>
    <g class="rotor-host" transform="translate(685 560)">
      <circle class="eq" r="17"/>
      <g class="rotor"><path class="blades" d="M0,-12 L4,0 L0,12 L-4,0 Z M-12,0 L0,4 L12,0 L0,-4 Z"/></g>
    </g>
    <text class="eq-label small" x="685" y="594">${sch('id_fan')}</text>
  </g>

  <!-- FD fan -->
  <g class="area" data-area="steam">
    <path class="gas-arrow" d="M36,492 H56" marker-end="url(#arr)"/>
    <g class="rotor-host" transform="translate(80 492)">
      <circle class="eq" r="20"/>
      <g class="rotor"><path class="blades" d="M0,-14 L5,0 L0,14 L-5,0 Z M-14,0 L0,5 L14,0 L0,-5 Z"/></g>
    </g>
    <text class="eq-label small" x="82" y="527">${sch('fd_fan')}</text>
  </g>

  <!-- circulation pump -->
  <g class="area" data-area="cond">
    <g class="pump" transform="translate(250 572)">
      <circle class="eq" r="14"/>
      <path class="impeller" d="M-5,-7 L8,0 L-5,7 Z"/>
    </g>
  </g>

  <!-- deaerator -->
  <g class="area" data-area="cond">
    <rect class="hit" x="26" y="196" width="178" height="78"/>
    <rect class="eq" x="140" y="200" width="26" height="32" rx="4"/>
    <rect class="eq" x="30" y="228" width="170" height="42" rx="21"/>
    <rect class="tank-water" x="34" y="252" width="162" height="15" rx="7"/>
    <text class="eq-label" x="100" y="248">${sch('deaerator')}</text>
  </g>

  <!-- feed pump and its turbine -->
  <g class="area" data-area="feed">
    <rect class="hit" x="34" y="346" width="104" height="48"/>
    <path class="shaft" d="M78,370 H98"/>
    <path class="eq" d="M38,354 L78,360 V380 L38,386 Z"/>
    <g class="pump" transform="translate(115 370)">
      <circle class="eq" r="18"/>
      <path class="impeller" d="M-6,-9 L10,0 L-6,9 Z"/>
    </g>
    <path class="valve" d="M176,362 L194,378 V362 L176,378 Z"/>
    <text class="eq-label small" x="185" y="356">${sch('valve')}</text>
  </g>

  <!-- turbines and generator -->
  <g class="area" data-area="turbine">
    <rect class="hit" x="826" y="200" width="364" height="106"/>
    <path class="shaft" d="M900,262 H925 M1075,262 H1100"/>
    <path class="eq" d="M830,240 L900,222 V302 L830,284 Z"/>
    <text class="eq-label in" x="866" y="259">${sch('hp_turbine_1')}</text>
    <text class="eq-label in" x="866" y="273">${sch('hp_turbine_2')}</text>
    <path class="eq" d="M925,238 L1075,205 V319 L925,286 Z"/>
    <text class="eq-label in" x="1004" y="259">${sch('iplp_turbine_1')}</text>
    <text class="eq-label in" x="1004" y="273">${sch('iplp_turbine_2')}</text>
    <rect class="eq gen" x="1100" y="232" width="85" height="60" rx="8"/>
    <text class="eq-label in" x="1142" y="266">${sch('generator')}</text>
  </g>

  <!-- condenser and condensate pump -->
  <g class="area" data-area="cond">
    <rect class="hit" x="960" y="306" width="130" height="220"/>
    <path class="eq" d="M995,319 H1055 L1067,340 H983 Z"/>
    <rect class="eq" x="965" y="340" width="120" height="80" rx="10"/>
    <path class="cw-tubes" d="M975,362 H1075 M975,374 H1075 M975,386 H1075 M975,398 H1075"/>
    <text class="eq-label in" x="1025" y="414">${sch('condenser')}</text>
    <g class="pump" transform="translate(1025 505)">
      <circle class="eq" r="16"/>
      <path class="impeller" d="M-8,-6 L0,9 L8,-6 Z"/>
    </g>
    <text class="eq-label small end" x="1192" y="440">${sch('cooling_water')}</text>
  </g>

  <!-- legend -->
  <g class="legend" transform="translate(432 336)">
    ${LEGEND.map(([cls, key], i) => `
      <path class="ln ${cls} lg" d="M0,${i * 18} H26"/>
      <text class="lg-text" x="34" y="${i * 18 + 4}">${sch('legend.' + key)}</text>`).join('')}
  </g>

  <g class="leaders"></g>
  <g class="tags"></g>
</svg>`;
}

function svgEl(tag, attrs) {
  const el = document.createElementNS(SVGNS, tag);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, String(v));
  return el;
}

// A live value tag: label, value + unit, and a thin bar showing the value within its range.
function tagView(ctl, pos, svg, onValue) {
  const fo = svgEl('foreignObject', { x: pos.x, y: pos.y, width: pos.w, height: 74 });
  const box = document.createElement('div');
  box.className = 'tag' + (pos.clock ? ' tag-clock' : '');
  const label = document.createElement('div');
  label.className = 'tag-label';
  label.textContent = ctl.label || '';
  const line = document.createElement('div');
  line.className = 'tag-line';
  const val = document.createElement('span');
  val.className = 'tag-value';
  val.dataset.control = String(ctl.id);
  const unit = document.createElement('span');
  unit.className = 'tag-unit';
  unit.textContent = ctl.unit || '';
  line.append(val, unit);
  box.append(label, line);
  let bar = null;
  let extra = null;
  if (pos.clock) {
    extra = document.createElement('span');
    extra.className = 'tag-extra';
    line.append(extra);
  } else if (isNum(ctl.min) && isNum(ctl.max) && ctl.max > ctl.min) {
    bar = document.createElement('div');
    bar.className = 'tag-bar';
    bar.append(document.createElement('i'));
    box.append(bar);
  }
  const range = rangeText(ctl);
  box.title = [ctl.label, range].filter(Boolean).join('\n');
  fo.append(box);
  svg.querySelector('.tags').append(fo);
  if (pos.to) {
    const [tx, ty] = pos.to;
    const cx = Math.min(Math.max(tx, pos.x), pos.x + pos.w);
    const cy = ty < pos.y ? pos.y : pos.y + 44;
    const leaders = svg.querySelector('.leaders');
    if (Math.hypot(tx - cx, ty - cy) > 6) leaders.append(svgEl('path', { class: 'leader', d: `M${cx},${cy} L${tx},${ty}` }));
    leaders.append(svgEl('circle', { class: 'leader-dot', cx: tx, cy: ty, r: 3 }));
  }
  return {
    ctl, el: box,
    setValue(v) {
      showReading(ctl, val, box, v);
      if (bar && isNum(v)) {
        const f = Math.min(1, Math.max(0, (v - ctl.min) / (ctl.max - ctl.min)));
        bar.firstChild.style.width = (f * 100).toFixed(1) + '%';
      }
      if (extra) extra.textContent = isNum(v) ? '· ' + formatClock(v) : '';
      onValue(ctl, v);
    },
    setEnabled(on) { ctl.enabled = on; box.classList.toggle('dimmed', !on); },
  };
}

// Builds the main panel; register(panel, view) records every control view.
export function buildMainPanel(panel, ctx, register) {
  const root = document.createElement('div');
  root.className = 'main-panel';
  root.dataset.panel = panel.name;

  const stage = document.createElement('div');
  stage.className = 'stage';
  stage.innerHTML = svgMarkup();
  const svg = stage.querySelector('svg');
  svg.querySelector('.sch-title').textContent = panel.title || '';
  root.append(stage);

  // Moving dashes along every stream while the simulation runs.
  const lines = svg.querySelector('.lines');
  for (const p of [...lines.querySelectorAll('.ln')]) {
    if (p.classList.contains('ln-riser')) continue;
    const f = p.cloneNode(false);
    f.setAttribute('class', 'flow');
    lines.append(f);
  }
  // Rotors turn about their centre: give each a symmetric box.
  for (const r of svg.querySelectorAll('.rotor')) {
    const c = r.parentNode.querySelector('circle');
    r.prepend(svgEl('circle', { r: Math.max(4, Number(c.getAttribute('r')) - 3), fill: 'none', stroke: 'none' }));
  }

  const pctx = ctx.forPanel(panel);
  const controls = panel.controls.filter(c => c.kind !== 'timer');

  // Live effects: the drum's water level and the flame follow the plant.
  const effects = (ctl, v) => {
    if (!isNum(v) || !isNum(ctl.max)) return;
    const lo = isNum(ctl.min) ? ctl.min : 0;
    const f = Math.min(1, Math.max(0, (v - lo) / (ctl.max - lo || 1)));
    if (ctl.id === 7) {
      const y = 130 - 38 * f;
      svg.querySelector('.drum-water').setAttribute('y', y.toFixed(1));
      svg.querySelector('.drum-water').setAttribute('height', (38 * f).toFixed(1));
      svg.querySelector('.drum-level').setAttribute('y1', y.toFixed(1));
      svg.querySelector('.drum-level').setAttribute('y2', y.toFixed(1));
    } else if (ctl.id === 9) {
      svg.style.setProperty('--fire', (0.25 + 0.75 * f).toFixed(2));
    }
  };

  let extraBox = null;
  const extra = () => {
    if (!extraBox) {
      extraBox = document.createElement('div');
      extraBox.className = 'main-extra';
      root.append(extraBox);
    }
    return extraBox;
  };

  const buttons = [];
  for (const c of controls) {
    if (c.kind === 'indicator') {
      const pos = TAGS[c.id] || {
        x: Math.min(VIEW_W - 180, Math.max(0, (Number(c.x) || 0))),
        y: Math.min(VIEW_H - 70, Math.max(0, (Number(c.y) || 0) * VIEW_H / (Number(panel.h) || 760))),
        w: 175,
      };
      const v = tagView(c, pos, svg, effects);
      register(panel, v);
      v.setValue(c.value);
      v.setEnabled(c.enabled !== false);
    } else if (c.kind === 'button') {
      buttons.push(c);
    } else {
      const v = createControl(c, pctx);
      if (!v) continue;
      register(panel, v);
      extra().append(v.el);
    }
  }

  // Button bar: the panel buttons in their order, the others (APAGAR) at the right.
  const barEl = document.createElement('div');
  barEl.className = 'main-buttons';
  const nav = document.createElement('div');
  nav.className = 'nav-buttons';
  const side = document.createElement('div');
  side.className = 'side-buttons';
  const navIds = new Set(Object.values(AREA_BUTTON));
  const buttonViews = new Map();
  for (const c of [...buttons].sort((a, b) => (Number(a.x) || 0) - (Number(b.x) || 0))) {
    const isNav = navIds.has(c.id) || /^Show/.test(c.callback || '');
    const v = buttonCtl(c, pctx, isNav ? 'btn-nav' : (/TurnOff|Quit/i.test(c.callback || '') ? 'btn-danger' : ''));
    v.setEnabled(c.enabled !== false);
    register(panel, v);
    buttonViews.set(c.id, v);
    (isNav ? nav : side).append(v.el);
  }
  barEl.append(nav, side);
  root.append(barEl);

  // Clicking a piece of equipment presses the button of its panel.
  for (const g of svg.querySelectorAll('.area')) {
    const id = AREA_BUTTON[g.dataset.area];
    const v = buttonViews.get(id);
    if (!v) { g.classList.add('inert'); continue; }
    const t = svgEl('title', {});
    t.textContent = `${v.ctl.label || v.ctl.text}${v.ctl.shortcut ? ' (' + v.ctl.shortcut + ')' : ''}`;
    g.prepend(t);
    g.addEventListener('click', () => { if (!v.el.disabled) v.el.click(); });
  }

  // The figures an operator watches first, under the title: power against demand, main-steam
  // pressure, drum level (from the run state, every tick).
  const figures = svgEl('foreignObject', { x: 15, y: 43, width: 585, height: 38 });
  const strip = document.createElement('div');
  strip.className = 'key-figures';
  const span = (cls, text) => Object.assign(document.createElement('span'), { className: cls, textContent: text });
  const figure = (label, unit, title) => {
    const box = document.createElement('div');
    box.className = 'kf';
    box.title = title;
    const v = span('kf-value', '—');
    box.append(span('kf-label', label), v, span('kf-unit', unit));
    strip.append(box);
    return v;
  };
  const kfPower = figure(t('web.sch.figure.power'), 'MW', t('web.sch.figure.power_title'));
  const kfPress = figure(t('web.sch.figure.pressure'), 'psia', t('web.sch.figure.pressure_title'));
  const kfLevel = figure(t('web.sch.figure.level'), '', t('web.sch.figure.level_title'));
  kfPower.dataset.figure = 'power';
  kfPress.dataset.figure = 'pressure';
  kfLevel.dataset.figure = 'drumLevel';
  figures.append(strip);
  svg.querySelector('.tags').append(figures);
  const fixed = (v, d) => (isNum(v) ? v.toFixed(d) : '—');

  const hint = document.createElement('div');
  hint.className = 'stage-hint';
  hint.hidden = true;
  stage.append(hint);

  return {
    el: root,
    // marks the navigation button of a plant panel that is open
    setOpen(name, open) {
      const v = buttonViews.get(PANEL_BUTTON[name]);
      if (!v) return;
      v.el.classList.toggle('open', !!open);
      v.el.setAttribute('aria-pressed', String(!!open));
    },
    setPlant(plant) {
      strip.hidden = !plant;
      if (!plant) return;
      kfPower.textContent = `${fixed(plant.power, 0)} / ${fixed(plant.demand, 0)}`;
      kfPress.textContent = fixed(plant.pressure, 0);
      kfLevel.textContent = (isNum(plant.drumLevel) && plant.drumLevel > 0 ? '+' : '') + fixed(plant.drumLevel, 2);
      kfPower.dataset.value = String(plant.power);
      kfPress.dataset.value = String(plant.pressure);
      kfLevel.dataset.value = String(plant.drumLevel);
    },
    setRunState(state) {
      svg.classList.toggle('running', state === 'running');
      const hinted = state === 'idle' || state === 'paused';
      hint.textContent = hinted ? t('web.sch.hint.' + state) : '';
      hint.hidden = !hinted;
    },
  };
}
