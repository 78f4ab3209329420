// Child panels as movable, stackable windows over the main panel.
//
// The resource file gives every control a position within its panel. The windows keep the
// structure those positions describe but lay it out with the browser's flow layout, so that
// long Spanish labels wrap instead of overlapping:
//   - plant panels (charts below the controls): controller stations as columns at the left,
//     indicators as an aligned list at the right, the strip charts in a grid below;
//   - panels with the charts at the right: the controls in columns, the charts stacked;
//   - panels whose only other controls are indicators beside each chart: one band per chart;
//   - small panels: the controls in their columns.
// BACK / CERRAR buttons go to the title bar, where a window's close button is expected (known by the
// resource file's caption, whatever the page's language).

import { createControl } from './controls.js';
import { h } from './dom.js';
import { lang, t } from './i18n.js';

const TITLE_BUTTON = /^(BACK|CERRAR|VOLVER|SALIR)$/i;
const MARGIN = 8;

const num = (v, d = 0) => (typeof v === 'number' && Number.isFinite(v) ? v : d);

function byPos(a, b) {
  return num(a.y) - num(b.y) || num(a.x) - num(b.x);
}

// Groups controls into columns: column anchors come from the controls that are not buttons
// (buttons often sit side by side, e.g. SUBIR/BAJAR, and belong to the column at their left).
function columnsOf(items) {
  const sorted = [...items].sort((a, b) => num(a.x) - num(b.x));
  const anchors = [];
  for (const c of sorted) {
    if (c.kind === 'button' && sorted.some(o => o.kind !== 'button')) continue;
    if (!anchors.length || num(c.x) - anchors[anchors.length - 1] > 40) anchors.push(num(c.x));
  }
  if (!anchors.length) anchors.push(0);
  const cols = anchors.map(() => []);
  for (const c of items) {
    let i = -1;
    anchors.forEach((a, k) => { if (a <= num(c.x) + 10) i = k; });
    cols[Math.max(0, i)].push(c);
  }
  return cols.filter(c => c.length).map(col => col.sort(byPos));
}

// Controls of one column that share a line (|dy| small) form a row.
function rowsOf(col) {
  const rows = [];
  for (const c of col) {
    const last = rows[rows.length - 1];
    if (last && Math.abs(num(last[0].y) - num(c.y)) < 8) last.push(c);
    else rows.push([c]);
  }
  rows.forEach(r => r.sort((a, b) => num(a.x) - num(b.x)));
  return rows;
}

// "Modo del controlador de aire" names the station it switches: "Controlador de aire"; so do "Air
// controller mode" and "Mode of the air controller": "Air controller" ("Pressure controller mode
// (adaptive loop 2)": "Pressure controller (adaptive loop 2)").
const STATION_MODE = [
  [/^Modo (?:del|de la|de los|de las|de) (.+)$/i, 'es'], [/^(.+?) mode( \(.+\))?$/i, 'en'], [/^Mode of (?:the )?(.+)$/i, 'en'],
];
function stationTitle(col) {
  for (const c of col) {
    if (c.kind !== 'switch' && c.kind !== 'selector') continue;
    for (const [re, lang] of STATION_MODE) {
      const m = re.exec(c.label || '');
      const title = m && m.slice(1).filter(Boolean).join('');
      if (m) return { ctl: c, title: title.charAt(0).toUpperCase() + title.slice(1), lang };
    }
  }
  return null;
}

// A label inside a station without the station's name, or null when it does not name it.
function withoutStation(label, head) {
  const name = escapeRe(head.title);
  if (head.lang === 'es') {
    const suffix = new RegExp('\\s+(?:del|de la) ' + name + '\\s*$', 'i');
    return suffix.test(label) ? label.replace(suffix, '') : null;
  }
  const suffix = new RegExp('\\s+(?:of the|of) ' + name + '\\s*$', 'i');
  if (suffix.test(label)) return label.replace(suffix, '');
  const prefix = new RegExp('^' + name + '\\s+(?=\\S)', 'i');
  if (!prefix.test(label)) return null;
  const rest = label.replace(prefix, '');
  return rest.charAt(0).toUpperCase() + rest.slice(1);
}

function escapeRe(s) {
  return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function classify(panel) {
  const all = panel.controls.filter(c => c.kind !== 'timer');
  const titleButtons = all.filter(c => c.kind === 'button' && TITLE_BUTTON.test(((c.es || c).text || '').trim()));
  const charts = all.filter(c => c.kind === 'stripchart');
  const rest = all.filter(c => !titleButtons.includes(c) && c.kind !== 'stripchart');
  let layout = 'plain';
  if (charts.length) {
    const chartTop = Math.min(...charts.map(c => num(c.y)));
    const restBottom = rest.length ? Math.max(...rest.map(c => num(c.y) + num(c.h, 28))) : 0;
    const chartLeft = Math.min(...charts.map(c => num(c.x)));
    const restRight = rest.length ? Math.max(...rest.map(c => num(c.x) + num(c.w, 120))) : 0;
    if (!rest.length || chartTop >= restBottom - 4) layout = 'below';
    else if (rest.every(c => c.kind === 'indicator') && chartLeft >= restRight - 4) layout = 'bands';
    else layout = 'side';
  }
  return { titleButtons, charts, rest, layout };
}

const PLACES_KEY = 'calda.ventanas';
function loadPlaces() {
  try {
    const v = JSON.parse(sessionStorage.getItem(PLACES_KEY) || '[]');
    return Array.isArray(v) ? v.filter(e => Array.isArray(e) && e.length === 2) : [];
  } catch {
    return [];
  }
}
function savePlaces(places) {
  try { sessionStorage.setItem(PLACES_KEY, JSON.stringify([...places])); } catch { /* storage off */ }
}

export class WindowManager {
  constructor(workspace, ctx) {
    this.ws = workspace;
    this.ctx = ctx;
    this.z = 20;
    this.windows = new Map(); // handle -> window record
    // panel name -> {left, top, w?, h?}: this page's own places and sizes, kept across reloads of
    // the page (the session's storage belongs to this tab alone; the other pages keep theirs)
    this.places = new Map(loadPlaces());
    new ResizeObserver(() => this.refit()).observe(workspace);
    // a window resized by its corner keeps its size
    this.resized = new ResizeObserver(entries => {
      for (const e of entries) {
        const rec = [...this.windows.values()].find(r => r.el === e.target);
        if (!rec || rec.el.hidden || !rec.placed || !rec.el.classList.contains('resizing')) continue;
        rec.userW = rec.el.offsetWidth;
        rec.userH = rec.el.offsetHeight;
        this.remember(rec);
      }
    });
  }

  // The next window that opens within a moment was asked for by this page: it takes the focus.
  expectOpen() {
    this.focusNext = performance.now() + 3000;
  }

  // The window in front, if any is open.
  frontWindow() {
    return [...this.windows.values()].find(r => !r.el.hidden && r.el.classList.contains('front')) || null;
  }

  remember(rec) {
    const p = { left: rec.left, top: rec.top };
    if (rec.userW) { p.w = rec.userW; p.h = rec.userH; }
    this.places.set(rec.panel.name, p);
    savePlaces(this.places);
  }

  clear() {
    for (const w of this.windows.values()) {
      if (w.placed) this.remember(w);
      this.resized.unobserve(w.el);
      w.el.remove();
    }
    this.windows.clear();
  }

  // Builds the window of a panel; register(panel, view) records every control view.
  add(panel, register) {
    const { titleButtons, charts, rest, layout } = classify(panel);
    const el = h('section', 'window');
    el.dataset.panel = panel.name;
    el.setAttribute('role', 'dialog');
    el.setAttribute('aria-label', panel.title || panel.name);
    el.hidden = true;

    const bar = h('header', 'window-title');
    const title = h('span', 'wt-text', panel.title || panel.name);
    title.title = panel.title || panel.name;
    const actions = h('span', 'wt-actions');
    // this panel's section of the manual, in the page's language, in a tab of its own
    const manual = h('a', 'btn btn-title wt-manual', '?');
    manual.href = `/manual/${lang()}/panels.md#${encodeURIComponent(panel.name)}`;
    manual.target = '_blank';
    manual.rel = 'noopener';
    manual.title = t('web.manual.panel_link');
    manual.setAttribute('aria-label', manual.title);
    actions.append(manual);
    bar.append(title, actions);
    for (const c of titleButtons) {
      const v = createControl(c, this.ctx.forPanel(panel), { buttonClass: 'btn-title' });
      register(panel, v);
      actions.append(v.el);
    }

    const make = (c, opts) => {
      const v = createControl(c, this.ctx.forPanel(panel), opts);
      if (!v) return null;
      register(panel, v);
      return v;
    };
    const body = h('div', 'window-body lay-' + layout);
    const chartViews = [];
    const chartEl = c => {
      const v = make(c);
      chartViews.push(v);
      return v.el;
    };

    if (layout === 'below') {
      const top = h('div', 'top-area');
      const stations = h('div', 'stations');
      const inds = rest.filter(c => c.kind === 'indicator');
      const others = rest.filter(c => c.kind !== 'indicator');
      for (const col of columnsOf(others)) stations.append(this.column(col, make, true));
      if (others.length) top.append(stations);
      if (inds.length) top.append(this.indicatorBlock(inds, make, others.length ? 2 : 3));
      if (top.childElementCount) body.append(top);
      const grid = h('div', 'chart-grid');
      const xs = columnsOf(charts).length;
      grid.style.gridTemplateColumns = `repeat(${Math.max(1, Math.min(xs, 3))}, minmax(0, 1fr))`;
      for (const c of [...charts].sort(byPos)) grid.append(chartEl(c));
      body.append(grid);
    } else if (layout === 'side') {
      const left = h('div', 'side-left');
      for (const col of columnsOf(rest)) left.append(this.column(col, make, false));
      const stack = h('div', 'chart-stack');
      for (const c of [...charts].sort(byPos)) stack.append(chartEl(c));
      body.append(left, stack);
    } else if (layout === 'bands') {
      const sortedCharts = [...charts].sort(byPos);
      const bands = sortedCharts.map(() => []);
      for (const c of [...rest].sort(byPos)) {
        let k = 0;
        sortedCharts.forEach((ch, i) => { if (num(c.y) >= num(ch.y) - 24) k = i; });
        bands[k].push(c);
      }
      sortedCharts.forEach((ch, i) => {
        const band = h('div', 'band');
        const left = h('div', 'band-left');
        for (const c of bands[i]) {
          const v = make(c);
          if (v) left.append(v.el);
        }
        band.append(left, chartEl(ch));
        body.append(band);
      });
    } else {
      const cols = h('div', 'cols');
      for (const col of columnsOf(rest)) cols.append(this.column(col, make, false, true));
      body.append(cols);
    }

    el.append(bar, body);
    this.ws.append(el);
    const rec = {
      panel, el, bar, body, layout, chartViews, placed: false, left: 0, top: 0,
      hintW: num(panel.w, 600), hintH: num(panel.h, 400),
    };
    this.windows.set(panel.handle, rec);
    const saved = this.places.get(panel.name);
    if (saved && saved.w) { rec.userW = saved.w; rec.userH = saved.h; }
    this.resized.observe(el);
    // the corner is the window's own resize handle: mark the gesture so that only it is kept
    el.addEventListener('pointerdown', e => {
      const r = el.getBoundingClientRect();
      if (e.clientX > r.right - 18 && e.clientY > r.bottom - 18) el.classList.add('resizing');
    });
    document.addEventListener('pointerup', () => el.classList.remove('resizing'));
    this.drag(rec);
    el.addEventListener('pointerdown', () => this.front(rec), true);
    if (panel.visible) this.setVisible(panel.handle, true);
    return rec;
  }

  column(col, make, station, plain = false) {
    const box = h('div', station ? 'station' : 'col');
    const head = station ? stationTitle(col) : null;
    if (head) box.append(h('h3', 'station-title', head.title));
    // Inside a station titled "Controlador de aire", "Ganancia proporcional Kp del controlador
    // de aire" reads "Ganancia proporcional Kp"; inside "Air controller", "Proportional gain Kp of
    // the air controller" and "Air controller proportional gain Kp" read "Proportional gain Kp".
    for (const row of rowsOf(col)) {
      const line = row.length > 1 ? h('div', 'ctl-row') : null;
      for (const c of row) {
        const opts = {};
        if (head && c === head.ctl) { opts.caption = t('web.panel.mode'); opts.labelFirst = true; }
        else if (head && c.label && withoutStation(c.label, head)) opts.label = withoutStation(c.label, head);
        if (c.kind === 'switch' && !opts.labelFirst && (plain || !c.text)) opts.inline = true;
        const v = make(c, opts);
        if (!v) continue;
        (line || box).append(v.el);
      }
      if (line) box.append(line);
    }
    return box;
  }

  indicatorBlock(inds, make, cols) {
    const block = h('div', 'ind-block');
    const sorted = [...inds].sort((a, b) => num(a.x) - num(b.x) || num(a.y) - num(b.y));
    const n = Math.max(1, Math.min(cols, Math.ceil(sorted.length / 4)));
    block.style.gridTemplateColumns = `repeat(${n}, minmax(0, 1fr))`;
    block.style.gridTemplateRows = `repeat(${Math.ceil(sorted.length / n)}, auto)`;
    for (const c of sorted) {
      const v = make(c);
      if (v) block.append(v.el);
    }
    return block;
  }

  // ---- geometry -----------------------------------------------------------------------------
  // The room for windows: the workspace above the main panel's button bar, which stays reachable.
  area() {
    const buttons = this.ws.querySelector('.main-buttons');
    return { w: this.ws.clientWidth, h: this.ws.clientHeight - (buttons ? buttons.offsetHeight : 0) };
  }

  size(rec) {
    const { w, h: H } = this.area();
    // Plant panels may use a little more room than their nominal size: labels wrap less.
    const want = rec.userW || (rec.layout === 'plain' ? rec.hintW : Math.round(rec.hintW * 1.12));
    const width = Math.max(280, Math.min(want, w - 2 * MARGIN));
    rec.el.style.width = width + 'px';
    const maxH = Math.max(160, H - 2 * MARGIN);
    if (rec.userH) {  // the operator's own size, within the screen
      rec.el.style.maxHeight = maxH + 'px';
      rec.el.style.height = Math.min(rec.userH, maxH) + 'px';
      return width;
    }
    if (rec.layout === 'plain') {
      rec.el.style.height = '';
      rec.el.style.maxHeight = maxH + 'px';
    } else {
      rec.el.style.maxHeight = '';
      rec.el.style.height = Math.min(rec.hintH + 40, maxH) + 'px';
    }
    return width;
  }

  place(rec, left, top) {
    const { w, h: H } = this.area();
    const width = rec.el.offsetWidth || 400;
    rec.left = Math.round(Math.min(Math.max(left, 80 - width), w - 80));
    // the whole window stays within the room, its title bar always on the screen
    const height = rec.el.offsetHeight || 34;
    rec.top = Math.round(Math.min(Math.max(top, 0), Math.max(0, H - height)));
    rec.el.style.left = rec.left + 'px';
    rec.el.style.top = rec.top + 'px';
  }

  firstPlace(rec) {
    const saved = this.places.get(rec.panel.name);
    const width = this.size(rec);
    if (saved) {
      this.place(rec, saved.left, saved.top);
    } else {
      const { w, h: H } = this.area();
      const others = [...this.windows.values()].filter(o => o !== rec && !o.el.hidden).length;
      const k = others % 6;
      const height = rec.el.offsetHeight || 300;
      const left = (w - width) / 2 + 28 * k;
      const top = Math.min(MARGIN + 28 * k, Math.max(MARGIN, (H - height) / 2 + 28 * k));
      this.place(rec, left, rec.layout === 'plain' ? Math.max(top, Math.min(90 + 28 * k, H - height - MARGIN)) : top);
    }
    rec.placed = true;
  }

  refit() {
    for (const rec of this.windows.values()) {
      if (rec.el.hidden || !rec.placed) continue;
      this.size(rec);
      this.place(rec, rec.left, rec.top);
    }
  }

  front(rec) {
    if (rec.el.classList.contains('front')) return;
    this.z += 1;
    if (this.z > 800) {
      const order = [...this.windows.values()].sort((a, b) => (+a.el.style.zIndex || 0) - (+b.el.style.zIndex || 0));
      this.z = 20;
      for (const o of order) o.el.style.zIndex = String(++this.z);
      this.z += 1;
    }
    rec.el.style.zIndex = String(this.z);
    for (const o of this.windows.values()) o.el.classList.toggle('front', o === rec);
  }

  setVisible(handle, visible) {
    const rec = this.windows.get(handle);
    if (!rec) return;
    rec.panel.visible = visible;
    if (!visible) {
      rec.el.hidden = true;
      if (rec.el.classList.contains('front')) {
        rec.el.classList.remove('front');
        const next = [...this.windows.values()].filter(o => !o.el.hidden)
          .sort((a, b) => (+b.el.style.zIndex || 0) - (+a.el.style.zIndex || 0))[0];
        if (next) this.front(next);
      }
      return;
    }
    const wasHidden = rec.el.hidden;
    rec.el.hidden = false;
    if (!rec.placed) this.firstPlace(rec);
    else { this.size(rec); this.place(rec, rec.left, rec.top); }
    if (wasHidden) {
      rec.el.classList.remove('front');
      this.front(rec);
      for (const v of rec.chartViews) v.chart.shown();
      // opened from this page: the focus moves into it (another page's opening leaves it alone)
      if (this.focusNext && performance.now() < this.focusNext) {
        this.focusNext = 0;
        // the window itself, not its first field, so that a stray keystroke types nothing; Tab
        // goes on into its controls
        rec.el.tabIndex = -1;
        rec.el.focus({ preventScroll: true });
      }
    }
  }

  drag(rec) {
    const bar = rec.bar;
    let start = null;
    bar.addEventListener('pointerdown', e => {
      if (e.button !== 0 || e.target.closest('a, button, input, select')) return;
      start = { x: e.clientX, y: e.clientY, left: rec.left, top: rec.top };
      bar.setPointerCapture(e.pointerId);
      rec.el.classList.add('dragging');
      e.preventDefault();
    });
    bar.addEventListener('pointermove', e => {
      if (!start) return;
      this.place(rec, start.left + e.clientX - start.x, start.top + e.clientY - start.y);
    });
    const end = e => {
      if (!start) return;
      start = null;
      rec.el.classList.remove('dragging');
      this.remember(rec);
      if (bar.hasPointerCapture(e.pointerId)) bar.releasePointerCapture(e.pointerId);
    };
    bar.addEventListener('pointerup', end);
    bar.addEventListener('pointercancel', end);
  }
}
