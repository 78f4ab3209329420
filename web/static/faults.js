// The instructor's malfunctions: the faults the plant can have, by system (an actuator stuck or
// driven to a position, a transmitter with a bias, a drift or frozen, a drive losing torque); the
// active and pending ones with their severity and time, each cleared from here; a new one inserted
// now or at a simulated time, with its ramp and duration. Every insertion and clearance goes
// through the action log like any operator action, in the words of a scenario line.

import * as api from './api.js';
import { toast } from './dialogs.js';
import { isNum, secs } from './format.js';
import { h } from './dom.js';
import { t, pick } from './i18n.js';

const num = v => (isNum(v) ? (Math.abs(v) >= 100 ? v.toFixed(1) : v.toPrecision(4).replace(/\.?0+$/, '')) : '—');

// What each mode (by its scenario word) asks for: its texts' key (web.faults.mode.…), whether it
// takes a value, a rate and a ramp.
const MODES = {
  atascada: { key: 'stuck' },
  a: { key: 'driven', value: true, rate: true },
  sesgo: { key: 'bias', value: true, ramp: true },
  deriva: { key: 'drift', value: true },
  congelada: { key: 'frozen' },
  pérdida: { key: 'loss', value: true, ramp: true },
};
const modeText = (m, what) => t(`web.faults.mode.${MODES[m].key}.${what}`);

export class FaultPanel {
  constructor(host) {
    this.host = host;
    this.win = null;
    this.catalogue = [];
    this.active = [];
    this.simTime = 0;
    this.timer = null;
    document.addEventListener('keydown', e => {
      if (e.key === 'Escape' && this.win && this.win.contains(document.activeElement)) this.close();
    });
  }

  toggle() {
    if (this.win) this.close();
    else this.open();
  }

  async open() {
    if (!this.win) {
      const win = h('section', 'alarm-list fault-panel');
      win.setAttribute('role', 'dialog');
      win.setAttribute('aria-label', t('web.faults.title'));
      win.tabIndex = -1;
      this.win = win;
      this.host.append(win);
      await this.refresh();
      if (!this.win) return;
      this.build();
      this.renderActive();
      this.timer = setInterval(() => this.refresh().then(() => this.renderActive()), 1000);
    }
    this.win.focus();
  }

  close() {
    if (!this.win) return;
    clearInterval(this.timer);
    this.timer = null;
    this.win.remove();
    this.win = null;
  }

  async refresh() {
    try {
      const data = await api.malfunctions();
      this.catalogue = data.catalogue || [];
      this.active = data.active || [];
      this.simTime = data.simTime;
    } catch (err) {
      toast(err && err.message ? err.message : t('web.faults.read_failed'));
    }
  }

  build() {
    const head = h('header', 'al-head');
    head.append(h('h2', 'al-title', t('web.faults.title')));
    const clearAll = h('button', 'btn fault-clear-all', t('web.faults.clear_all'));
    clearAll.type = 'button';
    clearAll.addEventListener('click', () => this.clear('todas'));
    const close = h('button', 'al-close', '×');
    close.type = 'button';
    close.title = t('web.dialog.close_esc');
    close.setAttribute('aria-label', t('web.faults.close'));
    close.addEventListener('click', () => this.close());
    const spacer = h('div', 'fault-spacer');
    head.append(spacer, clearAll, close);

    const body = h('div', 'al-body');
    const activeBox = h('div', 'fault-active');
    body.append(h('h3', 'fault-h', t('web.faults.active')), activeBox, h('h3', 'fault-h', t('web.faults.insert_title')), this.form());
    this.win.append(head, body);
    this.parts = { activeBox, clearAll };
  }

  // The insertion form: the fault (by system), what it does, its value, rate, ramp, duration, start.
  form() {
    const form = h('form', 'fault-form');
    const fault = h('select', 'ff-input fault-id');
    fault.name = 'fault';
    fault.setAttribute('aria-label', t('web.faults.fault'));
    let group = null;
    for (const f of this.catalogue) {
      if (!group || group.label !== pick(f, 'system')) {
        group = h('optgroup');
        group.label = pick(f, 'system');
        fault.append(group);
      }
      const o = h('option', null, `${f.id} — ${pick(f, 'text')}`);
      o.value = f.id;
      group.append(o);
    }
    const about = h('p', 'fault-about');
    const mode = h('select', 'ff-input fault-mode');
    mode.name = 'mode';
    mode.setAttribute('aria-label', t('web.faults.mode_label'));
    const input = (name, label) => {
      const i = h('input', 'ff-input');
      i.name = name;
      i.type = 'number';
      i.step = 'any';
      const l = h('label', 'form-field');
      l.append(h('span', 'ff-label', label), i);
      return { i, l };
    };
    const value = input('value', t('web.faults.value'));
    const rate = input('rate', t('web.faults.rate'));
    const ramp = input('ramp', t('web.faults.ramp'));
    const duration = input('duration', t('web.faults.duration'));
    const start = input('start', t('web.faults.start'));
    const modeField = h('label', 'form-field');
    modeField.append(h('span', 'ff-label', t('web.faults.mode_label')), mode);
    const faultField = h('label', 'form-field fault-field-wide');
    faultField.append(h('span', 'ff-label', t('web.faults.fault')), fault);
    const submit = h('button', 'btn fault-insert', t('web.faults.insert'));
    submit.type = 'submit';

    const def = () => this.catalogue.find(f => f.id === fault.value);
    const update = () => {
      const f = def();
      if (!f) return;
      const modeWas = mode.value;
      mode.replaceChildren();
      for (const m of f.modes) {
        const o = h('option', null, MODES[m] ? modeText(m, 'label') : m);
        o.value = m;
        mode.append(o);
      }
      if (f.modes.includes(modeWas)) mode.value = modeWas;
      const m = MODES[mode.value] || {};
      value.l.hidden = !m.value;
      if (m.value) value.l.firstChild.textContent = mode.value === 'a' ? t('web.faults.mode.driven.value_range', num(f.lo), num(f.hi))
        : mode.value === 'pérdida' ? t('web.faults.mode.loss.value_most', num(f.hi))
          : f.unit ? t('web.faults.value_unit', modeText(mode.value, 'value'), pick(f, 'unit')) : modeText(mode.value, 'value');
      rate.l.hidden = !m.rate;
      ramp.l.hidden = !m.ramp;
      about.textContent = pick(f, 'trip') || '';
      about.hidden = !f.trip;
    };
    fault.addEventListener('change', update);
    mode.addEventListener('change', update);
    form.addEventListener('submit', async e => {
      e.preventDefault();
      const f = def();
      const m = MODES[mode.value] || {};
      const body = { fault: fault.value, mode: mode.value };
      const read = (field, name) => {
        if (field.l.hidden || field.i.value.trim() === '') return;
        body[name] = Number(field.i.value);
      };
      read(value, 'value');
      read(rate, 'rate');
      read(ramp, 'ramp');
      read(duration, 'duration');
      read(start, 'start');
      if (m.value && body.value === undefined) { toast(t('web.faults.no_value')); return; }
      if (m.rate && body.rate === undefined) { toast(t('web.faults.no_rate')); return; }
      try {
        const answer = await api.insertMalfunction(body);
        if (answer && answer.refused) toast(pick(answer, 'refused'));
        else toast(body.start ? t('web.faults.inserted_at', f ? f.id : '', secs(body.start)) : t('web.faults.inserted', f ? f.id : ''), 'info');
      } catch (err) {
        toast(err && err.message ? err.message : t('web.faults.insert_failed'));
      }
      await this.refresh();
      this.renderActive();
    });
    update();
    const grid = h('div', 'fault-grid');
    grid.append(faultField, modeField, value.l, rate.l, ramp.l, duration.l, start.l);
    form.append(grid, about, submit);
    return form;
  }

  renderActive() {
    if (!this.win || !this.parts) return;
    const { activeBox, clearAll } = this.parts;
    activeBox.replaceChildren();
    clearAll.disabled = this.active.length === 0;
    if (!this.active.length) {
      activeBox.append(h('p', 'al-empty', t('web.faults.none')));
      return;
    }
    const table = h('table', 'al-table fault-table');
    const hr = h('tr');
    for (const key of ['system', 'fault', 'severity', 'since', 'until']) hr.append(h('th', '', t('web.faults.col.' + key)));
    hr.append(h('th', '', ''));
    table.append(hr);
    for (const m of this.active) {
      const tr = h('tr', 'fault-row' + (m.begun ? ' begun' : ' pending'));
      tr.dataset.fault = m.id;
      const what = h('td', 'fault-what');
      what.append(h('div', 'fault-name', `${m.id} — ${pick(m, 'text')}`), h('code', 'fault-line', m.line));
      const severity = m.begun ? `${num(m.severity)} ${pick(m, 'unit')}` : t('web.faults.pending');
      const since = m.begun ? t('web.faults.since_ago', secs(m.start), secs(this.simTime - m.start))
        : m.start > this.simTime ? t('web.faults.at', secs(m.start)) : t('web.faults.next_step');
      const until = m.duration > 0 ? (m.begun ? t('web.faults.at', secs(m.start + m.duration)) : t('web.faults.after', secs(m.duration)))
        : t('web.faults.until_cleared');
      const act = h('td', 'al-act');
      const clear = h('button', 'btn fault-clear', t('web.faults.clear'));
      clear.type = 'button';
      clear.addEventListener('click', () => this.clear(m.id));
      act.append(clear);
      tr.append(h('td', 'fault-system', pick(m, 'system')), what, h('td', 'fault-severity', severity), h('td', 'al-t', since),
        h('td', 'al-t', until), act);
      table.append(tr);
    }
    activeBox.append(table);
  }

  async clear(id) {
    try {
      const answer = await api.clearMalfunction(id);
      if (answer && answer.refused) toast(pick(answer, 'refused'));
    } catch (err) {
      toast(err && err.message ? err.message : t('web.faults.clear_failed'));
    }
    await this.refresh();
    this.renderActive();
  }
}
