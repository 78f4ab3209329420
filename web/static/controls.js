// Widgets for the panel controls. Each widget is created from the control's description and
// returns a view { ctl, el, setValue(v), setEnabled(on), chart? } that the event stream updates.
// The server owns every value: a widget shows what the operator typed or clicked only until the
// server's answer (or its next value) arrives. What a control is (a mode switch, a raise button, a
// warning lamp) is read from the resource file's own words (ctl.es), whatever the page's language.

import { formatValue, parseTyped, rangeText, isNum } from './format.js';
import { StripChart } from './charts.js';
import { h } from './dom.js';
import { t } from './i18n.js';

// The resource file's words of a control (its label, text and unit in Spanish).
const own = ctl => ctl.es || ctl;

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
  const parts = (ctl.text || '').split('|').map(s => s.trim());
  if (parts.length === 2 && parts[0] && parts[1]) return parts;
  return [t('web.toggle.off'), t('web.toggle.on')];
}

// ---- indicator ------------------------------------------------------------------------------------
// Shows reading v of an indicator in `val`, and marks `box` when v lies outside the control's range.
export function showReading(ctl, val, box, v) {
  ctl.value = v;
  const text = formatValue(v, ctl);
  if (val.textContent !== text) val.textContent = text;
  val.dataset.value = String(v);
  const out = isNum(v) && ((isNum(ctl.min) && v < ctl.min) || (isNum(ctl.max) && v > ctl.max));
  box.classList.toggle('out-of-range', out);
}

function indicator(ctl, opts = {}) {
  const el = h('div', 'ctl ctl-indicator');
  const val = h('span', 'ind-value');
  val.dataset.control = String(ctl.id);
  el.append(labelEl(ctl, opts), val, unitEl(ctl));
  const range = rangeText(ctl);
  if (range) el.title = `${ctl.label}\n${range}`;
  const view = {
    ctl, el,
    setValue(v) { showReading(ctl, val, el, v); },
    setEnabled(on) { ctl.enabled = on; el.classList.toggle('dimmed', !on); },
  };
  return view;
}

// ---- numeric input ------------------------------------------------------------------------------
// A value is committed only from the field it was typed into, read from that field, on Enter or when
// the operator leaves the field; a field that was not edited commits nothing. Nothing here runs on a
// timer or moves the focus: the text is selected inside the focus event itself (or on the mouse
// release of the click that focused the field), and Chromium's select() would focus its element.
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
  const tip = [ctl.label, rangeText(ctl), t('web.input.keys')].filter(Boolean);
  inp.title = tip.join('\n');

  let serverValue = ctl.value;
  let edited = false; // the operator typed since the field last showed the server's value
  let pending = null; // text committed, waiting for the server's value
  let pendingValue = null;
  let answeredAt = 0; // when the server accepted the commit
  let pendingTimer = null;
  let clickFocus = false; // the pointer press that is focusing the field

  const show = () => {
    const text = formatValue(serverValue, ctl);
    inp.dataset.value = String(serverValue);
    if (inp.value === text) return;
    inp.value = text;
    // A new value under the focus is selected whole, so that the next keystroke replaces it.
    if (document.activeElement === inp) inp.select();
  };
  const settle = () => {
    pending = null;
    clearTimeout(pendingTimer);
    el.classList.remove('pending');
    if (!edited) show();
  };
  const discard = () => {
    edited = false;
    show();
  };

  const commit = () => {
    if (!edited) return;
    edited = false;
    const text = inp.value;
    const v = parseTyped(text);
    if (!isNum(v)) {
      ctx.toast(ctl.label ? t('web.input.not_number_for', ctl.label) : t('web.input.not_number'));
      show();
      return;
    }
    if (ctl.type === 'int' && !Number.isInteger(v)) {
      ctx.toast(ctl.label ? t('web.input.not_integer_for', ctl.label) : t('web.input.not_integer'));
      show();
      return;
    }
    pending = text;
    pendingValue = v;
    answeredAt = 0;
    el.classList.add('pending');
    ctx.commit(ctl, v).then(
      data => {
        // refused: the program kept its value, shown again at once
        if (data && data.ok === false) {
          if (pending === text) settle();
          return;
        }
        // The new value normally arrives on the stream; if the server kept the old value
        // nothing arrives, so fall back to the last known value after a moment.
        answeredAt = performance.now();
        clearTimeout(pendingTimer);
        pendingTimer = setTimeout(() => { if (pending === text) settle(); }, 1500);
      },
      () => { if (pending === text) settle(); },
    );
  };

  inp.addEventListener('input', () => { edited = true; });
  inp.addEventListener('keydown', e => {
    if (e.key === 'Enter') {
      e.preventDefault();
      commit();
      inp.select();
    } else if (e.key === 'Escape' && edited) {
      e.preventDefault();
      discard();
      inp.select();
    }
  });
  // Focus comes back to a field still being edited after a pop-up or when the browser window is
  // brought back: the caret stays where the operator left it.
  inp.addEventListener('focus', () => { if (!edited) inp.select(); });
  // A click places the caret after the focus event has selected the text: select it again on the
  // release of that same click, unless the operator dragged a selection of their own.
  inp.addEventListener('pointerdown', () => { clickFocus = document.activeElement !== inp; });
  inp.addEventListener('mouseup', () => {
    if (!clickFocus) return;
    clickFocus = false;
    if (document.activeElement === inp && inp.selectionStart === inp.selectionEnd) inp.select();
  });
  inp.addEventListener('blur', e => {
    clickFocus = false;
    // The browser window lost the focus; the field keeps it and the text stays as typed.
    if (document.activeElement === inp) return;
    // A pop-up took the focus: nothing is committed, the text waits as typed and the focus comes
    // back when the pop-up is accepted.
    if (edited && e.relatedTarget instanceof Element && e.relatedTarget.closest('.dialog')) return;
    if (inp.disabled) discard();
    else commit();
    if (pending === null && !edited) show();
  });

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
      } else if (!edited) show();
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
  const [left0, right0] = switchCaptions(own(ctl));
  const kind = /^MAN$/i.test(left0) && /^AUTO/i.test(right0) ? 'mode' : 'plain';
  btn.classList.add('sw-' + kind);
  btn.title = `${ctl.label || ''}\n${t('web.toggle.title', left, right)}`.trim();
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
  if (/no v[aá]lid|estancad|peque[nñ]/i.test(own(ctl).label || '')) lamp.classList.add('led-warn');
  el.append(lamp, labelEl(ctl, opts));
  return {
    ctl, el,
    setValue(v) {
      ctl.value = v;
      lamp.dataset.value = String(v ? 1 : 0);
      lamp.classList.toggle('on', !!v);
      lamp.title = t(v ? 'web.led.on' : 'web.led.off');
    },
    setEnabled(on) { ctl.enabled = on; el.classList.toggle('dimmed', !on); },
  };
}

// ---- selector -----------------------------------------------------------------------------------
// A <select> whose gestures only choose: the mode changes on an explicit choice alone.
// - List closed: the arrows, Home/End, PageUp/PageDown and a letter move a choice that the selector
//   shows but does not commit (the browser's own handling would commit at every arrow); Enter commits
//   it; Escape, or leaving the selector, drops it and shows the plant's mode again.
// - The list (a click on the selector, Alt+arrow, F4 or Space) is the page's own, not the browser's,
//   which commits the item reached with the keys even when closed with Escape. A click on an item, or
//   Enter, commits that item once; Escape, a click elsewhere or leaving the selector closes it and
//   commits nothing. It opens on the plant's mode.
// - A value set on the <select> by a script or an assistive technology arrives as 'change' and is
//   committed as a choice.
const plainText = s => s.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();

// Where a key moves in a list of n items from index `at`: an index, -1 for a key of the list that
// goes nowhere, null for a key that is not the list's.
function listStep(e, at, labels) {
  const n = labels.length;
  switch (e.key) {
    case 'ArrowDown': case 'ArrowRight': return Math.min(at + 1, n - 1);
    case 'ArrowUp': case 'ArrowLeft': return Math.max(at - 1, 0);
    case 'Home': case 'PageUp': return 0;
    case 'End': case 'PageDown': return n - 1;
  }
  if (e.key.length !== 1 || e.altKey) return null;
  // The next item whose name starts with the letter typed.
  const k = plainText(e.key);
  for (let i = 1; i <= n; i++) {
    const j = (Math.max(at, 0) + i) % n;
    if (plainText(labels[j]).startsWith(k)) return j;
  }
  return -1;
}

let closeOpenList = null; // one selector's list is open at a time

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
  sel.title = [ctl.label, t('web.selector.keys')].filter(Boolean).join('\n');
  let value = ctl.value; // the plant's mode
  let target = null; // value committed by the operator, until the server confirms it
  let answeredAt = 0;
  let choice = null; // moved to with the keys, not confirmed yet
  let list = null; // the open list: { box, rows, at }

  const items = () => [...sel.options].filter(o => !o.disabled);
  const current = () => String(target ?? value);
  const show = () => {
    const s = String(value);
    if (![...sel.options].some(o => o.value === s)) {
      const o = document.createElement('option');
      o.value = s;
      o.textContent = s;
      sel.append(o);
    }
    sel.value = String(choice ?? current());
    sel.dataset.value = s;
    el.classList.toggle('choosing', choice !== null);
    if (list) for (const r of list.rows) r.setAttribute('aria-selected', String(r.dataset.value === current()));
  };
  const done = () => { target = null; el.classList.remove('pending'); show(); };
  const drop = () => {
    if (choice === null) return;
    choice = null;
    show();
  };
  const send = v => {
    choice = null;
    if (v === Number(current())) { show(); return; }
    target = v;
    answeredAt = 0;
    el.classList.add('pending');
    show();
    ctx.commit(ctl, v).then(
      data => {
        if (data && data.ok === false) {  // refused: the program's value, shown again at once
          if (target === v) done();
          return;
        }
        answeredAt = performance.now();
        setTimeout(() => { if (target === v) done(); }, 1500);
      },
      () => { if (target === v) done(); },
    );
  };

  // ---- the list
  const highlight = i => {
    list.at = i;
    list.rows.forEach((r, k) => r.classList.toggle('active', k === i));
  };
  const outside = e => {
    if (list && e.target !== sel && !list.box.contains(e.target)) closeList();
  };
  const onScroll = e => {
    if (list && !list.box.contains(e.target)) closeList();
  };
  const closeList = () => {
    if (!list) return;
    list.box.remove();
    list = null;
    if (closeOpenList === closeList) closeOpenList = null;
    sel.removeAttribute('aria-expanded');
    document.removeEventListener('pointerdown', outside, true);
    document.removeEventListener('scroll', onScroll, true);
    window.removeEventListener('resize', closeList);
  };
  const openList = () => {
    if (closeOpenList) closeOpenList();
    choice = null;
    show();
    const box = h('div', 'sel-list');
    box.setAttribute('role', 'listbox');
    box.setAttribute('aria-label', ctl.label || '');
    const rows = items().map((o, k) => {
      const r = h('div', 'sel-item', o.textContent);
      r.setAttribute('role', 'option');
      r.dataset.value = o.value;
      r.addEventListener('mousedown', e => e.preventDefault()); // the focus stays on the selector
      r.addEventListener('pointermove', () => { if (list && list.at !== k) highlight(k); });
      r.addEventListener('click', () => {
        closeList();
        if (sel.isConnected && !sel.disabled) send(Number(o.value));
      });
      return r;
    });
    box.append(...rows);
    document.body.append(box);
    list = { box, rows, at: 0 };
    closeOpenList = closeList;
    sel.setAttribute('aria-expanded', 'true');
    show();
    highlight(Math.max(0, rows.findIndex(r => r.dataset.value === current())));
    // Below the selector, or above it when there is no room below.
    const r = sel.getBoundingClientRect();
    box.style.minWidth = r.width + 'px';
    box.style.left = Math.max(0, Math.min(r.left, window.innerWidth - box.offsetWidth)) + 'px';
    const below = window.innerHeight - r.bottom;
    const up = box.offsetHeight + 2 > below && r.top > below;
    box.style.top = (up ? r.top - box.offsetHeight - 2 : r.bottom + 2) + 'px';
    document.addEventListener('pointerdown', outside, true);
    document.addEventListener('scroll', onScroll, true);
    window.addEventListener('resize', closeList);
  };

  // The browser's own list never opens: a press on the selector toggles the page's list.
  sel.addEventListener('mousedown', e => {
    if (e.button !== 0 || sel.disabled) return;
    e.preventDefault();
    if (document.activeElement !== sel) sel.focus({ preventScroll: true });
    if (list) closeList();
    else openList();
  });
  sel.addEventListener('keydown', e => {
    if (e.ctrlKey || e.metaKey) return;
    const opener = e.key === 'F4' || e.key === ' ' || (e.altKey && (e.key === 'ArrowDown' || e.key === 'ArrowUp'));
    if (list) {
      if (e.key === 'Tab') { closeList(); return; }
      e.preventDefault();
      if (opener) closeList();
      else if (e.key === 'Escape') { e.stopPropagation(); closeList(); }
      else if (e.key === 'Enter') {
        const v = Number(list.rows[list.at]?.dataset.value);
        closeList();
        if (Number.isFinite(v)) send(v);
      } else {
        const to = listStep(e, list.at, list.rows.map(r => r.textContent));
        if (to !== null && to >= 0) highlight(to);
      }
      return;
    }
    if (opener) { e.preventDefault(); openList(); return; }
    if (e.key === 'Enter') {
      e.preventDefault();
      if (choice !== null) send(choice);
      return;
    }
    if (e.key === 'Escape') {
      if (choice === null) return;
      e.preventDefault();
      e.stopPropagation();
      drop();
      return;
    }
    const its = items();
    const to = listStep(e, its.findIndex(o => o.value === sel.value), its.map(o => o.textContent));
    if (to === null) return;
    e.preventDefault();
    if (to < 0) return;
    choice = Number(its[to].value);
    show();
  });
  sel.addEventListener('blur', () => { closeList(); drop(); });
  sel.addEventListener('change', () => { closeList(); send(Number(sel.value)); });
  return {
    ctl, el,
    setValue(v) {
      ctl.value = v;
      value = v;
      if (target === null) show();
      else if (v === target || (answeredAt && performance.now() - answeredAt > 400)) done();
    },
    setEnabled(on) {
      ctl.enabled = on;
      sel.disabled = !on;
      el.classList.toggle('dimmed', !on);
      if (!on) { closeList(); drop(); }
    },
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
  const tip = [ctl.label, ctl.shortcut ? t('web.button.shortcut', ctl.shortcut) : ''].filter(Boolean).join('\n');
  if (tip) btn.title = tip;
  if (/^SUBIR$/i.test(own(ctl).text)) btn.classList.add('btn-up');
  if (/^BAJAR$/i.test(own(ctl).text)) btn.classList.add('btn-down');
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
function stripchart(ctl, ctx) {
  const el = h('div', 'ctl ctl-chart');
  el.dataset.control = String(ctl.id);
  const chart = new StripChart(ctl, el, (ctx && ctx.panel) || {});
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
    case 'stripchart': view = stripchart(ctl, ctx); break;
    default: return null;
  }
  if (ctl.kind !== 'button' && ctl.kind !== 'text' && ctl.kind !== 'stripchart') view.setValue(ctl.value);
  view.setEnabled(ctl.enabled !== false);
  return view;
}
