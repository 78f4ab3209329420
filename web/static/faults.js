// The instructor's malfunctions: the faults the plant can have, by system (an actuator stuck or
// driven to a position, a transmitter with a bias, a drift or frozen, a drive losing torque); the
// active and pending ones with their severity and time, each cleared from here; a new one inserted
// now or at a simulated time, with its ramp and duration. Every insertion and clearance goes
// through the action log like any operator action, in the words of a scenario line.

import * as api from './api.js';
import { toast } from './dialogs.js';
import { isNum, secs } from './format.js';
import { h } from './dom.js';

const num = v => (isNum(v) ? (Math.abs(v) >= 100 ? v.toFixed(1) : v.toPrecision(4).replace(/\.?0+$/, '')) : '—');

// What each mode asks for: the value's label, whether it takes a rate and a ramp.
const MODES = {
  atascada: { label: 'Atascado donde está', value: null },
  a: { label: 'Llevado a una posición', value: 'Posición (señal)', rate: true },
  sesgo: { label: 'Sesgo', value: 'Error sumado a la lectura', ramp: true },
  deriva: { label: 'Deriva', value: 'Error por minuto' },
  congelada: { label: 'Congelado en su lectura', value: null },
  pérdida: { label: 'Pérdida de par', value: 'Par perdido (%)', ramp: true },
};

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
      win.setAttribute('aria-label', 'Fallas');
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
      toast(err && err.message ? err.message : 'No se pudo leer la lista de fallas');
    }
  }

  build() {
    const head = h('header', 'al-head');
    head.append(h('h2', 'al-title', 'Fallas'));
    const clearAll = h('button', 'btn fault-clear-all', 'Quitar todas');
    clearAll.type = 'button';
    clearAll.addEventListener('click', () => this.clear('todas'));
    const close = h('button', 'al-close', '×');
    close.type = 'button';
    close.title = 'Cerrar (Esc)';
    close.setAttribute('aria-label', 'Cerrar la lista de fallas');
    close.addEventListener('click', () => this.close());
    const spacer = h('div', 'fault-spacer');
    head.append(spacer, clearAll, close);

    const body = h('div', 'al-body');
    const activeBox = h('div', 'fault-active');
    body.append(h('h3', 'fault-h', 'Activas y pendientes'), activeBox, h('h3', 'fault-h', 'Insertar una falla'), this.form());
    this.win.append(head, body);
    this.parts = { activeBox, clearAll };
  }

  // The insertion form: the fault (by system), what it does, its value, rate, ramp, duration, start.
  form() {
    const form = h('form', 'fault-form');
    const fault = h('select', 'ff-input fault-id');
    fault.name = 'fault';
    fault.setAttribute('aria-label', 'Falla');
    let group = null;
    for (const f of this.catalogue) {
      if (!group || group.label !== f.system) {
        group = h('optgroup');
        group.label = f.system;
        fault.append(group);
      }
      const o = h('option', null, `${f.id} — ${f.text}`);
      o.value = f.id;
      group.append(o);
    }
    const about = h('p', 'fault-about');
    const mode = h('select', 'ff-input fault-mode');
    mode.name = 'mode';
    mode.setAttribute('aria-label', 'Modo');
    const input = (name, label) => {
      const i = h('input', 'ff-input');
      i.name = name;
      i.type = 'number';
      i.step = 'any';
      const l = h('label', 'form-field');
      l.append(h('span', 'ff-label', label), i);
      return { i, l };
    };
    const value = input('value', 'Valor');
    const rate = input('rate', 'Ritmo (señal/s)');
    const ramp = input('ramp', 'Rampa (s)');
    const duration = input('duration', 'Duración (s, vacío: hasta quitarla)');
    const start = input('start', 'Inicio en t = (s, vacío: ahora)');
    const modeField = h('label', 'form-field');
    modeField.append(h('span', 'ff-label', 'Modo'), mode);
    const faultField = h('label', 'form-field fault-field-wide');
    faultField.append(h('span', 'ff-label', 'Falla'), fault);
    const submit = h('button', 'btn fault-insert', 'Insertar');
    submit.type = 'submit';

    const def = () => this.catalogue.find(f => f.id === fault.value);
    const update = () => {
      const f = def();
      if (!f) return;
      const modeWas = mode.value;
      mode.replaceChildren();
      for (const m of f.modes) {
        const o = h('option', null, MODES[m] ? MODES[m].label : m);
        o.value = m;
        mode.append(o);
      }
      if (f.modes.includes(modeWas)) mode.value = modeWas;
      const m = MODES[mode.value] || {};
      value.l.hidden = !m.value;
      if (m.value) value.l.firstChild.textContent = mode.value === 'a' ? `Posición (señal, ${num(f.lo)} a ${num(f.hi)})`
        : mode.value === 'pérdida' ? `Par perdido (%, hasta ${num(f.hi)})`
          : `${m.value}${f.unit ? ` (${f.unit})` : ''}`;
      rate.l.hidden = !m.rate;
      ramp.l.hidden = !m.ramp;
      about.textContent = f.trip || '';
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
      if (m.value && body.value === undefined) { toast('Escriba el valor de la falla.'); return; }
      if (m.rate && body.rate === undefined) { toast('Escriba el ritmo al que va el actuador.'); return; }
      try {
        const answer = await api.insertMalfunction(body);
        if (answer && answer.refused) toast(answer.refused);
        else toast(`Falla ${f ? f.id : ''} insertada` + (body.start ? ` para t = ${secs(body.start)} s` : ''), 'info');
      } catch (err) {
        toast(err && err.message ? err.message : 'No se pudo insertar la falla');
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
      activeBox.append(h('p', 'al-empty', 'Ninguna falla activa.'));
      return;
    }
    const table = h('table', 'al-table fault-table');
    const hr = h('tr');
    for (const t of ['Sistema', 'Falla', 'Severidad', 'Desde', 'Hasta', '']) hr.append(h('th', '', t));
    table.append(hr);
    for (const m of this.active) {
      const tr = h('tr', 'fault-row' + (m.begun ? ' begun' : ' pending'));
      tr.dataset.fault = m.id;
      const what = h('td', 'fault-what');
      what.append(h('div', 'fault-name', `${m.id} — ${m.text}`), h('code', 'fault-line', m.line));
      const severity = m.begun ? `${num(m.severity)} ${m.unit}` : 'pendiente';
      const since = m.begun ? `t = ${secs(m.start)} s (hace ${secs(this.simTime - m.start)} s)`
        : m.start > this.simTime ? `t = ${secs(m.start)} s` : 'el próximo paso';
      const until = m.duration > 0 ? (m.begun ? `t = ${secs(m.start + m.duration)} s` : `${secs(m.duration)} s después`) : 'hasta quitarla';
      const act = h('td', 'al-act');
      const clear = h('button', 'btn fault-clear', 'Quitar');
      clear.type = 'button';
      clear.addEventListener('click', () => this.clear(m.id));
      act.append(clear);
      tr.append(h('td', 'fault-system', m.system), what, h('td', 'fault-severity', severity), h('td', 'al-t', since),
        h('td', 'al-t', until), act);
      table.append(tr);
    }
    activeBox.append(table);
  }

  async clear(id) {
    try {
      const answer = await api.clearMalfunction(id);
      if (answer && answer.refused) toast(answer.refused);
    } catch (err) {
      toast(err && err.message ? err.message : 'No se pudo quitar la falla');
    }
    await this.refresh();
    this.renderActive();
  }
}
