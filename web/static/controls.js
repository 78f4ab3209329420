// Widgets for the panel controls. Each widget is created from the control's description and
// returns a view { ctl, el, setValue(v), setEnabled(on), chart? } that the event stream updates.
// The server owns every value: a widget shows what the operator typed or clicked only until the
// server's answer (or its next value) arrives.

import { formatValue, parseTyped, rangeText, isNum } from './format.js';
import { StripChart } from './charts.js';

function h(tag, cls, text) {
  const el = document.createElement(tag);
  if (cls) el.className = cls;
  if (text !== undefined && text !== null) el.textContent = text;
  return el;
}

// opts.label: a shorter caption for the label (the full label stays as the tooltip).
function labelEl(ctl, opts = {}) {
  const l = h('span', 'ctl-label', opts.label || ctl.label || '');
  if (ctl.label) l.title = ctl.label;
  return l;
}

function unitEl(ctl) {
  return h('span', 'unit', ctl.unit || '');
}

// Two captions of a switch from "MAN | AUTO": left = 0, right = 1.
export function switchCaptions(ctl) {
  const t = (ctl.text || '').split('|').map(s => s.trim());
  if (t.length === 2 && t[0] && t[1]) return t;
  return ['NO', 'SÍ'];
}

// ---- indicator ------------------------------------------------------------------------------------
function indicator(ctl, opts = {}) {
  const el = h('div', 'ctl ctl-indicator');
  const val = h('span', 'ind-value');
  val.dataset.control = String(ctl.id);
  el.append(labelEl(ctl, opts), val, unitEl(ctl));
  const range = rangeText(ctl);
  if (range) el.title = `${ctl.label}\n${range}`;
  const view = {
    ctl, el,
    setValue(v) {
      ctl.value = v;
      const text = formatValue(v, ctl);
      if (val.textContent !== text) val.textContent = text;
      val.dataset.value = String(v);
      const out = isNum(v) && ((isNum(ctl.min) && v < ctl.min) || (isNum(ctl.max) && v > ctl.max));
      el.classList.toggle('out-of-range', out);
    },
    setEnabled(on) { ctl.enabled = on; el.classList.toggle('dimmed', !on); },
  };
  return view;
}

// ---- numeric input ------------------------------------------------------------------------------
function input(ctl, ctx, opts = {}) {
  const el = h('label', 'ctl ctl-input');
  const field = h('span', 'ctl-field');
  const inp = document.createElement('input');
  inp.type = 'text';
  inp.inputMode = ctl.type === 'int' ? 'numeric' : 'decimal';
  inp.autocomplete = 'off';
  inp.spellcheck = false;
  inp.dataset.control = String(ctl.id);
  field.append(inp, unitEl(ctl));
  el.append(labelEl(ctl, opts), field);
  const tip = [ctl.label, rangeText(ctl), 'Intro para confirmar · Esc para descartar'].filter(Boolean);
  inp.title = tip.join('\n');

  let serverValue = ctl.value;
  let dirty = false; // typed but not committed yet
  let pending = null; // text committed, waiting for the server's value
  let pendingValue = null;
  let answeredAt = 0; // when the server accepted the commit
  let pendingTimer = null;

  const show = () => {
    inp.value = formatValue(serverValue, ctl);
    inp.dataset.value = String(serverValue);
  };
  const settle = () => {
    pending = null;
    clearTimeout(pendingTimer);
    el.classList.remove('pending');
    if (!dirty) show();
  };

  const send = () => {
    const text = inp.value;
    if (!dirty && pending === null) return;
    if (pending !== null && text === pending) return; // the same text again (Enter then blur)
    const v = parseTyped(text);
    if (!isNum(v)) {
      ctx.toast('Escriba un número válido' + (ctl.label ? ': ' + ctl.label : ''));
      dirty = false;
      show();
      return;
    }
    if (ctl.type === 'int' && !Number.isInteger(v)) {
      ctx.toast('Se espera un número entero' + (ctl.label ? ': ' + ctl.label : ''));
      dirty = false;
      show();
      return;
    }
    dirty = false;
    pending = text;
    pendingValue = v;
    answeredAt = 0;
    el.classList.add('pending');
    ctx.commit(ctl, v).then(
      () => {
        // The new value normally arrives on the stream; if the server kept the old value
        // nothing arrives, so fall back to the last known value after a moment.
        answeredAt = performance.now();
        clearTimeout(pendingTimer);
        pendingTimer = setTimeout(() => { if (pending === text) settle(); }, 1500);
      },
      () => { if (pending === text) settle(); },
    );
  };

  inp.addEventListener('input', () => { dirty = true; });
  inp.addEventListener('keydown', e => {
    if (e.key === 'Enter') { e.preventDefault(); send(); inp.select(); }
    else if (e.key === 'Escape') { dirty = false; show(); inp.blur(); }
  });
  inp.addEventListener('change', send);
  // 'change' comes before 'blur': still dirty here means the text ended as it was.
  inp.addEventListener('blur', () => {
    dirty = false;
    if (pending === null) show();
  });
  inp.addEventListener('focus', () => setTimeout(() => inp.select(), 0));

  return {
    ctl, el,
    setValue(v) {
      serverValue = v;
      ctl.value = v;
      inp.dataset.value = String(v);
      if (pending !== null) {
        // Settle on the committed value, or on whatever the server holds shortly after it
        // accepted (it may have adjusted the value); earlier values are from before the commit.
        const same = formatValue(v, ctl) === formatValue(pendingValue, ctl);
        if (same || (answeredAt && performance.now() - answeredAt > 400)) settle();
      } else if (!dirty) show();
    },
    setEnabled(on) {
      ctl.enabled = on;
      inp.disabled = !on;
      el.classList.toggle('dimmed', !on);
    },
  };
}

// ---- two-position switch ----------------------------------------------------------------------
function switchCtl(ctl, ctx, opts = {}) {
  const el = h('div', 'ctl ctl-switch' + (opts.inline ? ' inline' : ''));
  const [left, right] = switchCaptions(ctl);
  const btn = h('button', 'switch');
  btn.type = 'button';
  btn.setAttribute('role', 'switch');
  btn.dataset.control = String(ctl.id);
  const l = h('span', 'sw-pos sw-0', left);
  const r = h('span', 'sw-pos sw-1', right);
  btn.append(l, r);
  // Mode switches read AUTO (green) / MAN (amber); the others on (blue) / off.
  const kind = /^MAN$/i.test(left) && /^AUTO/i.test(right) ? 'mode' : 'plain';
  btn.classList.add('sw-' + kind);
  btn.title = `${ctl.label || ''}\n${left} | ${right}: pulse para cambiar`.trim();
  const lab = labelEl(ctl, opts);
  if (opts.caption) lab.textContent = opts.caption;
  if (opts.inline && !opts.labelFirst) el.append(btn, lab);
  else el.append(lab, btn);
  if (opts.labelFirst) el.classList.add('inline', 'label-first');

  let value = ctl.value ? 1 : 0;
  const show = () => {
    btn.dataset.value = String(value);
    btn.setAttribute('aria-checked', value ? 'true' : 'false');
    btn.classList.toggle('on', value === 1);
  };
  let target = null;
  btn.addEventListener('click', () => {
    if (btn.disabled || target !== null) return;
    const t = value ? 0 : 1;
    target = t;
    btn.classList.add('pending');
    const done = () => { if (target === t) { target = null; btn.classList.remove('pending'); } };
    ctx.commit(ctl, t).then(() => setTimeout(done, 1500), done);
  });
  return {
    ctl, el,
    setValue(v) {
      ctl.value = v;
      value = v ? 1 : 0;
      if (target !== null && value === target) { target = null; btn.classList.remove('pending'); }
      show();
    },
    setEnabled(on) { ctl.enabled = on; btn.disabled = !on; el.classList.toggle('dimmed', !on); },
  };
}

// ---- LED ------------------------------------------------------------------------------------------
function led(ctl, opts = {}) {
  const el = h('div', 'ctl ctl-led');
  const lamp = h('span', 'led');
  lamp.dataset.control = String(ctl.id);
  // Lamps that warn about the estimator light amber; the others green.
  if (/no v[aá]lid|estancad|peque[nñ]/i.test(ctl.label || '')) lamp.classList.add('led-warn');
  el.append(lamp, labelEl(ctl, opts));
  return {
    ctl, el,
    setValue(v) {
      ctl.value = v;
      lamp.dataset.value = String(v ? 1 : 0);
      lamp.classList.toggle('on', !!v);
      lamp.title = v ? 'Encendido' : 'Apagado';
    },
    setEnabled(on) { ctl.enabled = on; el.classList.toggle('dimmed', !on); },
  };
}

// ---- selector -----------------------------------------------------------------------------------
function selector(ctl, ctx, opts = {}) {
  const el = h('label', 'ctl ctl-selector');
  const sel = document.createElement('select');
  sel.dataset.control = String(ctl.id);
  for (const it of ctl.items || []) {
    const o = document.createElement('option');
    o.value = String(it.value);
    o.textContent = it.label;
    sel.append(o);
  }
  const lab = labelEl(ctl, opts);
  if (opts.caption) lab.textContent = opts.caption;
  if (opts.labelFirst) el.classList.add('inline');
  el.append(lab, sel);
  sel.title = ctl.label || '';
  let value = ctl.value;
  let target = null; // value chosen by the operator, until the server confirms it
  let answeredAt = 0;
  const show = () => {
    const s = String(value);
    if (![...sel.options].some(o => o.value === s)) {
      const o = document.createElement('option');
      o.value = s;
      o.textContent = s;
      sel.append(o);
    }
    sel.value = s;
    sel.dataset.value = s;
  };
  const done = () => { target = null; el.classList.remove('pending'); show(); };
  sel.addEventListener('change', () => {
    const v = Number(sel.value);
    target = v;
    answeredAt = 0;
    el.classList.add('pending');
    ctx.commit(ctl, v).then(
      () => {
        answeredAt = performance.now();
        setTimeout(() => { if (target === v) done(); }, 1500);
      },
      () => { if (target === v) done(); },
    );
  });
  return {
    ctl, el,
    setValue(v) {
      ctl.value = v;
      value = v;
      if (target === null) show();
      else if (v === target || (answeredAt && performance.now() - answeredAt > 400)) done();
    },
    setEnabled(on) { ctl.enabled = on; sel.disabled = !on; el.classList.toggle('dimmed', !on); },
  };
}

// ---- button -------------------------------------------------------------------------------------
export function buttonCtl(ctl, ctx, cls = '') {
  const btn = h('button', 'btn ' + cls);
  btn.type = 'button';
  btn.dataset.control = String(ctl.id);
  const cap = h('span', 'btn-text', ctl.text || ctl.label || '');
  btn.append(cap);
  if (ctl.shortcut) {
    btn.append(h('kbd', 'btn-key', ctl.shortcut));
    btn.setAttribute('aria-keyshortcuts', ctl.shortcut);
  }
  const tip = [ctl.label, ctl.shortcut ? `Atajo: ${ctl.shortcut}` : ''].filter(Boolean).join('\n');
  if (tip) btn.title = tip;
  if (/^SUBIR$/i.test(ctl.text)) btn.classList.add('btn-up');
  if (/^BAJAR$/i.test(ctl.text)) btn.classList.add('btn-down');
  btn.addEventListener('click', () => {
    if (btn.disabled) return;
    btn.classList.add('pressed');
    ctx.commit(ctl).finally(() => setTimeout(() => btn.classList.remove('pressed'), 120));
  });
  return {
    ctl, el: btn,
    setValue() {},
    setEnabled(on) { ctl.enabled = on; btn.disabled = !on; },
  };
}

// ---- fixed text ---------------------------------------------------------------------------------
function text(ctl) {
  const el = h('div', 'ctl ctl-text', ctl.text || ctl.label || '');
  el.dataset.control = String(ctl.id);
  return { ctl, el, setValue() {}, setEnabled(on) { ctl.enabled = on; el.classList.toggle('dimmed', !on); } };
}

// ---- strip chart --------------------------------------------------------------------------------
function stripchart(ctl) {
  const el = h('div', 'ctl ctl-chart');
  el.dataset.control = String(ctl.id);
  const chart = new StripChart(ctl, el);
  return {
    ctl, el, chart,
    setValue() {},
    setEnabled(on) { ctl.enabled = on; el.classList.toggle('dimmed', !on); },
  };
}

// Creates the widget for any control; null for kinds that have no view (timers).
export function createControl(ctl, ctx, opts = {}) {
  let view;
  switch (ctl.kind) {
    case 'indicator': view = indicator(ctl, opts); break;
    case 'input': view = input(ctl, ctx, opts); break;
    case 'switch': view = switchCtl(ctl, ctx, opts); break;
    case 'led': view = led(ctl, opts); break;
    case 'selector': view = selector(ctl, ctx, opts); break;
    case 'button': view = buttonCtl(ctl, ctx, opts.buttonClass || ''); break;
    case 'text': view = text(ctl); break;
    case 'stripchart': view = stripchart(ctl); break;
    default: return null;
  }
  if (ctl.kind !== 'button' && ctl.kind !== 'text' && ctl.kind !== 'stripchart') view.setValue(ctl.value);
  view.setEnabled(ctl.enabled !== false);
  return view;
}
