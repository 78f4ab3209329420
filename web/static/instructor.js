// The instructor's menu: save the plant as an initial condition, load one (the library and those
// shipped with the program), go back to a snapshot of this run, and arm a load-ramp test on the
// plant as it is. Loading or going back while the run goes on pauses it first and asks before the
// run is discarded; every page then reloads the state it was put back to.

import * as api from './api.js';
import { formDialog, confirmDialog, toast } from './dialogs.js';
import { isNum } from './format.js';
import { h } from './dom.js';

export const INSTRUCTOR_ITEMS = [
  { menu: 'Instructor', label: 'Guardar condición inicial…', callback: 'instr:save' },
  { menu: 'Instructor', label: 'Cargar condición inicial…', callback: 'instr:load' },
  { menu: 'Instructor', label: 'Retroceder…', callback: 'instr:back' },
  { menu: 'Instructor', label: 'Armar prueba…', callback: 'instr:arm' },
  { menu: 'Instructor', label: 'Registro de acciones…', callback: 'instr:log' },
  { menu: 'Instructor', label: 'Amortiguamiento del generador…', callback: 'instr:damping' },
  { menu: 'Instructor', label: 'Fallas…', callback: 'instr:faults' },
];

function field(labelText, input) {
  const l = h('label', 'form-field');
  l.append(h('span', 'ff-label', labelText), input);
  return l;
}

const s1 = v => (isNum(v) ? v.toFixed(1) : '—');

// "t = 120.0 s · 600.0 / 600.0 MW · 2415.0 psia · nivel 0.00"
function plantLine(p) {
  if (!p) return '';
  return `t = ${s1(p.t)} s · ${s1(p.power)} / ${s1(p.demand)} MW · ${s1(p.pressure)} psia · nivel ` +
    (isNum(p.drumLevel) ? p.drumLevel.toFixed(2) : '—') + (p.frozen ? ' · detenida por un límite' : '');
}

export class Instructor {
  // host: where dialogs go; ctx: { run() (the run state), pause() (a promise), answered(promise) }
  constructor(host, ctx) {
    this.host = host;
    this.ctx = ctx;
  }

  handles(callback) {
    return INSTRUCTOR_ITEMS.some(it => it.callback === callback);
  }

  async pick(callback) {
    try {
      if (callback === 'instr:save') await this.save();
      else if (callback === 'instr:load') await this.load();
      else if (callback === 'instr:back') await this.back();
      else if (callback === 'instr:arm') await this.arm();
      else if (callback === 'instr:log') this.ctx.log.toggle();
      else if (callback === 'instr:damping') await this.damping();
      else if (callback === 'instr:faults') await this.ctx.faults.toggle();
    } catch (err) {
      toast(err && err.message ? err.message : 'No se pudo completar la acción');
    }
  }

  // A run that goes on is paused before anything is discarded.
  async pauseFirst() {
    if (this.ctx.run().state === 'running') await this.ctx.pause();
  }

  async save() {
    const name = h('input', 'ff-input');
    name.name = 'name';
    name.maxLength = 80;
    name.placeholder = 'p. ej. lazo 3 identificado';
    const description = h('textarea', 'ff-input');
    description.name = 'description';
    description.rows = 3;
    const body = h('div', 'form-body');
    body.append(
      h('p', 'form-intro', `La planta tal como está en t = ${s1(this.ctx.run().simTime)} s se guarda en la biblioteca de condiciones iniciales.`),
      field('Nombre', name), field('Descripción', description));
    const ok = await formDialog(this.host, {
      title: 'Guardar condición inicial', body, yes: 'Guardar',
      check: () => (name.value.trim() ? null : 'Escriba un nombre.'),
    });
    if (!ok) return;
    let answer;
    try {
      answer = await api.saveIc(name.value.trim(), description.value);
    } catch (err) {
      if (err.status !== 409) throw err;
      const replace = await confirmDialog(this.host, {
        title: 'Reemplazar condición inicial', text: `${err.message}.\n¿Reemplazar la que ya existe?`, yes: 'Reemplazar',
      });
      if (!replace) return;
      answer = await api.saveIc(name.value.trim(), description.value, true);
    }
    toast(`Guardada «${name.value.trim()}» en t = ${s1(answer.simTime)} s`, 'info');
  }

  async load() {
    const data = await api.instructor();
    const body = h('div', 'form-body ic-list');
    const entries = [...(data.builtin || []), ...(data.library || [])];
    let chosen = null;
    const table = h('table', 'ic-table');
    const head = h('tr');
    for (const c of ['', 'Nombre', 'Planta', 'Origen y fecha']) head.append(h('th', null, c));
    table.append(head);
    entries.forEach((e, i) => {
      const tr = h('tr');
      tr.dataset.ic = e.name;
      const radio = h('input');
      radio.type = 'radio';
      radio.name = 'ic';
      radio.value = e.name;
      radio.disabled = !!e.error;
      radio.addEventListener('change', () => { chosen = e; });
      if (i === 0 && !e.error) { radio.checked = true; chosen = e; }
      const cell = h('td');
      cell.append(radio);
      const nameCell = h('td', 'ic-name');
      nameCell.append(h('strong', null, e.name + (e.builtin ? ' (incorporada)' : '')));
      if (e.info && e.info.description) nameCell.append(h('div', 'ic-desc', e.info.description));
      tr.append(cell, nameCell, h('td', 'ic-plant', e.error ? `no se puede usar: ${e.error}` : plantLine(e.plant)),
        h('td', 'ic-origin', e.info ? `${e.info.origin} · ${e.info.date}` : ''));
      tr.addEventListener('click', ev => {
        if (radio.disabled || ev.target === radio) return;
        radio.checked = true;
        chosen = e;
      });
      table.append(tr);
    });
    body.append(h('p', 'form-intro', `Biblioteca: ${data.dir}`), table);
    const ok = await formDialog(this.host, {
      title: 'Cargar condición inicial', body, yes: 'Cargar', wide: true,
      check: () => (chosen ? null : 'Elija una condición inicial.'),
    });
    if (!ok || !chosen) return;
    await this.pauseFirst();
    const run = this.ctx.run();
    if (run.state !== 'idle') {
      const sure = await confirmDialog(this.host, {
        title: 'Cargar condición inicial',
        text: `La corrida actual (t = ${s1(run.simTime)} s) se descarta y la simulación pasa a «${chosen.name}» ` +
          `(t = ${s1(chosen.plant && chosen.plant.t)} s), en pausa, para todas las páginas.`,
        yes: 'Descartar y cargar',
      });
      if (!sure) return;
    }
    const answer = await api.loadIc(chosen.name);
    toast(`Cargada «${chosen.name}»: t = ${s1(answer.simTime)} s, en pausa` + (answer.missing ? ` (${answer.missing})` : ''), 'info');
  }

  async back() {
    const data = await api.instructor();
    const bt = data.backtrack || { points: [] };
    const body = h('div', 'form-body bt-list');
    let chosen = null;
    const line = h('div', 'bt-line');
    line.setAttribute('role', 'radiogroup');
    if (!bt.points.length) line.append(h('p', 'form-intro', 'Todavía no hay instantáneas: se toma la primera al iniciar la corrida.'));
    for (const p of [...bt.points].reverse()) {
      const b = h('button', 'bt-point');
      b.type = 'button';
      b.dataset.index = String(p.i);
      b.setAttribute('role', 'radio');
      b.setAttribute('aria-checked', 'false');
      b.append(h('strong', null, `t = ${s1(p.t)} s`), h('span', null, plantLine(p).replace(/^t = [^·]*· /, '')));
      b.addEventListener('click', () => {
        for (const o of line.querySelectorAll('.bt-point')) o.setAttribute('aria-checked', 'false');
        b.setAttribute('aria-checked', 'true');
        chosen = p;
      });
      line.append(b);
    }
    const period = h('input', 'ff-input ff-num');
    period.value = String(bt.period);
    const keep = h('input', 'ff-input ff-num');
    keep.value = String(bt.keep);
    const settings = h('div', 'bt-settings');
    settings.append(field('Una instantánea cada (s)', period), field('Se guardan las últimas', keep));
    body.append(h('p', 'form-intro', 'Elija el instante al que volver; la corrida queda en pausa allí.'), line, settings);
    const ok = await formDialog(this.host, {
      title: 'Retroceder', body, yes: 'Volver a ese instante', wide: true,
      check: () => (chosen || period.value !== String(bt.period) || keep.value !== String(bt.keep)
        ? null : 'Elija un instante.'),
    });
    if (!ok) return;
    if (period.value !== String(bt.period) || keep.value !== String(bt.keep)) {
      await api.backtrackSettings(Number(period.value), Number(keep.value));
    }
    if (!chosen) return;
    await this.pauseFirst();
    const sure = await confirmDialog(this.host, {
      title: 'Retroceder',
      text: `Lo ocurrido después de t = ${s1(chosen.t)} s (hasta t = ${s1(this.ctx.run().simTime)} s) se descarta ` +
        'para todas las páginas; las gráficas y el historial vuelven a ese instante.',
      yes: 'Retroceder',
    });
    if (!sure) return;
    await api.goBack(chosen.i);
    toast(`De vuelta en t = ${s1(chosen.t)} s, en pausa`, 'info');
  }

  // The generator's damping: a departure from the published model, 0 (off) by default.
  async damping() {
    const now = this.ctx.run().damping || 0;
    const value = h('input', 'ff-input ff-num');
    value.value = String(now);
    value.inputMode = 'decimal';
    const body = h('div', 'form-body');
    body.append(
      h('p', 'form-intro', 'El modelo publicado no tiene amortiguamiento en la ecuación de oscilación del rotor: ' +
        'con los lazos en sus modos iniciales la oscilación crece hasta que el generador pierde el sincronismo ' +
        '(al 77.5 %, en t = 4578.5 s). Un amortiguamiento D añade la potencia D · P nominal · (ω − ωs) / ωs. ' +
        'Con 0.53 p.u. ambos puntos de operación aguantan 8 horas; 0 es el modelo publicado.'),
      field('Amortiguamiento (p.u.)', value));
    const ok = await formDialog(this.host, {
      title: 'Amortiguamiento del generador', body, yes: 'Aplicar',
      check: () => {
        const v = Number(value.value);
        return value.value.trim() !== '' && isNum(v) && v >= 0 && v <= 100 ? null : 'Escriba un número entre 0 y 100.';
      },
    });
    if (!ok) return;
    const v = Number(value.value);
    const answer = await this.ctx.answered(api.setDamping(v));
    if (answer && answer.ok) {
      toast(v === 0 ? 'Sin amortiguamiento: el modelo publicado' : `Amortiguamiento de ${v} p.u.: fuera del modelo publicado`, 'info');
    }
  }

  async arm() {
    const test = h('select', 'ff-input');
    for (const [v, t] of [['1', 'Prueba 1: 100 % → 77.5 %'], ['2', 'Prueba 2: 77.5 % → 50 %']]) {
      const o = h('option', null, t);
      o.value = v;
      test.append(o);
    }
    const start = h('input', 'ff-input ff-num');
    start.value = String(Math.ceil((this.ctx.run().simTime || 0) + 30));
    const loops = h('div', 'arm-loops');
    const boxes = [1, 2, 3].map(n => {
      const c = h('input');
      c.type = 'checkbox';
      c.value = String(n);
      const l = h('label', 'arm-loop');
      l.append(c, document.createTextNode(` lazo ${n}`));
      loops.append(l);
      return c;
    });
    const body = h('div', 'form-body');
    body.append(
      h('p', 'form-intro', 'La prueba se prepara sobre la planta tal como está, sin cargar su punto de operación; ' +
        'su inicio es un tiempo de esta corrida.'),
      field('Prueba', test), field('Inicio (t, s)', start), field('Lazos adaptables que participan', loops));
    const ok = await formDialog(this.host, {
      title: 'Armar prueba', body, yes: 'Armar',
      check: () => (isNum(Number(start.value)) && start.value.trim() !== '' ? null : 'El inicio debe ser un número de segundos.'),
    });
    if (!ok) return;
    const answer = await this.ctx.answered(api.armTest(Number(test.value), Number(start.value),
      boxes.filter(b => b.checked).map(b => Number(b.value))));
    if (answer && answer.ok) toast(`Prueba ${test.value} preparada: inicio en t = ${s1(Number(start.value))} s`, 'info');
  }
}
