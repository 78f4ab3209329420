// The instructor's menu: save the plant as an initial condition, load one (the library and those
// shipped with the program), go back to a snapshot of this run, and arm a load-ramp test on the
// plant as it is. Loading or going back while the run goes on pauses it first and asks before the
// run is discarded; every page then reloads the state it was put back to.

import * as api from './api.js';
import { formDialog, confirmDialog, toast } from './dialogs.js';
import { isNum } from './format.js';
import { h } from './dom.js';
import { t, pick } from './i18n.js';

const ITEMS = ['save', 'load', 'back', 'arm', 'log', 'damping', 'faults'];

// The menu's items, in the page's language (the menu is known as Instructor in both).
export const instructorItems = () => ITEMS.map(name => ({
  menu: t('web.instr.menu'), menuEs: 'Instructor', label: t('web.instr.item.' + name), callback: 'instr:' + name,
}));

function field(labelText, input) {
  const l = h('label', 'form-field');
  l.append(h('span', 'ff-label', labelText), input);
  return l;
}

const s1 = v => (isNum(v) ? v.toFixed(1) : '—');

// "t = 120.0 s · 600.0 / 600.0 MW · 2415.0 psia · nivel 0.00"
function plantLine(p) {
  if (!p) return '';
  const line = t('web.ic.plant_line', s1(p.t), s1(p.power), s1(p.demand), s1(p.pressure),
    isNum(p.drumLevel) ? p.drumLevel.toFixed(2) : '—');
  return p.frozen ? t('web.ic.plant_line_frozen', line) : line;
}

export class Instructor {
  // host: where dialogs go; ctx: { run() (the run state), pause() (a promise), answered(promise) }
  constructor(host, ctx) {
    this.host = host;
    this.ctx = ctx;
  }

  handles(callback) {
    return ITEMS.some(name => 'instr:' + name === callback);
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
      toast(err && err.message ? err.message : t('web.toast.action_failed'));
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
    name.placeholder = t('web.ic.save.placeholder');
    const description = h('textarea', 'ff-input');
    description.name = 'description';
    description.rows = 3;
    const body = h('div', 'form-body');
    body.append(
      h('p', 'form-intro', t('web.ic.save.intro', s1(this.ctx.run().simTime))),
      field(t('web.ic.save.name'), name), field(t('web.ic.save.description'), description));
    const ok = await formDialog(this.host, {
      title: t('web.ic.save.title'), body, yes: t('web.ic.save.yes'),
      check: () => (name.value.trim() ? null : t('web.ic.save.no_name')),
    });
    if (!ok) return;
    let answer;
    try {
      answer = await api.saveIc(name.value.trim(), description.value);
    } catch (err) {
      if (err.status !== 409) throw err;
      const replace = await confirmDialog(this.host, {
        title: t('web.ic.replace.title'), text: t('web.ic.replace.text', err.message), yes: t('web.ic.replace.yes'),
      });
      if (!replace) return;
      answer = await api.saveIc(name.value.trim(), description.value, true);
    }
    toast(t('web.ic.save.done', name.value.trim(), s1(answer.simTime)), 'info');
  }

  async load() {
    const data = await api.instructor();
    const body = h('div', 'form-body ic-list');
    const entries = [...(data.builtin || []), ...(data.library || [])];
    let chosen = null;
    const table = h('table', 'ic-table');
    const head = h('tr');
    head.append(h('th', null, ''));
    for (const c of ['name', 'plant', 'origin']) head.append(h('th', null, t('web.ic.load.col.' + c)));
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
      nameCell.append(h('strong', null, e.builtin ? t('web.ic.load.builtin', e.name) : e.name));
      if (e.info && e.info.description) nameCell.append(h('div', 'ic-desc', pick(e.info, 'description')));
      tr.append(cell, nameCell, h('td', 'ic-plant', e.error ? t('web.ic.load.unusable', pick(e, 'error')) : plantLine(e.plant)),
        h('td', 'ic-origin', e.info ? `${pick(e.info, 'origin')} · ${e.info.date}` : ''));
      tr.addEventListener('click', ev => {
        if (radio.disabled || ev.target === radio) return;
        radio.checked = true;
        chosen = e;
      });
      table.append(tr);
    });
    body.append(h('p', 'form-intro', t('web.ic.load.library', data.dir)), table);
    const ok = await formDialog(this.host, {
      title: t('web.ic.load.title'), body, yes: t('web.ic.load.yes'), wide: true,
      check: () => (chosen ? null : t('web.ic.load.none_chosen')),
    });
    if (!ok || !chosen) return;
    await this.pauseFirst();
    const run = this.ctx.run();
    if (run.state !== 'idle') {
      const sure = await confirmDialog(this.host, {
        title: t('web.ic.load.title'),
        text: t('web.ic.load.discard', s1(run.simTime), chosen.name, s1(chosen.plant && chosen.plant.t)),
        yes: t('web.ic.load.discard_yes'),
      });
      if (!sure) return;
    }
    const answer = await api.loadIc(chosen.name);
    toast(answer.missing ? t('web.ic.load.done_missing', chosen.name, s1(answer.simTime), pick(answer, 'missing'))
      : t('web.ic.load.done', chosen.name, s1(answer.simTime)), 'info');
  }

  async back() {
    const data = await api.instructor();
    const bt = data.backtrack || { points: [] };
    const body = h('div', 'form-body bt-list');
    let chosen = null;
    const line = h('div', 'bt-line');
    line.setAttribute('role', 'radiogroup');
    if (!bt.points.length) line.append(h('p', 'form-intro', t('web.back.none')));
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
    settings.append(field(t('web.back.period'), period), field(t('web.back.keep'), keep));
    body.append(h('p', 'form-intro', t('web.back.intro')), line, settings);
    const ok = await formDialog(this.host, {
      title: t('web.back.title'), body, yes: t('web.back.yes'), wide: true,
      check: () => (chosen || period.value !== String(bt.period) || keep.value !== String(bt.keep)
        ? null : t('web.back.none_chosen')),
    });
    if (!ok) return;
    if (period.value !== String(bt.period) || keep.value !== String(bt.keep)) {
      await api.backtrackSettings(Number(period.value), Number(keep.value));
    }
    if (!chosen) return;
    await this.pauseFirst();
    const sure = await confirmDialog(this.host, {
      title: t('web.back.title'),
      text: t('web.back.discard', s1(chosen.t), s1(this.ctx.run().simTime)),
      yes: t('web.back.discard_yes'),
    });
    if (!sure) return;
    await api.goBack(chosen.i);
    toast(t('web.back.done', s1(chosen.t)), 'info');
  }

  // The generator's damping: a departure from the published model, 0 (off) by default.
  async damping() {
    const now = this.ctx.run().damping || 0;
    const value = h('input', 'ff-input ff-num');
    value.value = String(now);
    value.inputMode = 'decimal';
    const body = h('div', 'form-body');
    body.append(
      h('p', 'form-intro', t('web.damping.intro')),
      field(t('web.damping.field'), value));
    const ok = await formDialog(this.host, {
      title: t('web.damping.title'), body, yes: t('web.damping.yes'),
      check: () => {
        const v = Number(value.value);
        return value.value.trim() !== '' && isNum(v) && v >= 0 && v <= 100 ? null : t('web.damping.bad', 0, 100);
      },
    });
    if (!ok) return;
    const v = Number(value.value);
    const answer = await this.ctx.answered(api.setDamping(v));
    if (answer && answer.ok) {
      toast(v === 0 ? t('web.damping.off') : t('web.damping.on', String(v)), 'info');
    }
  }

  async arm() {
    const test = h('select', 'ff-input');
    for (const v of ['1', '2']) {
      const o = h('option', null, t(`web.arm.test${v}`));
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
      l.append(c, document.createTextNode(' ' + t('web.arm.loop', n)));
      loops.append(l);
      return c;
    });
    const body = h('div', 'form-body');
    body.append(
      h('p', 'form-intro', t('web.arm.intro')),
      field(t('web.arm.test'), test), field(t('web.arm.start'), start), field(t('web.arm.loops'), loops));
    const ok = await formDialog(this.host, {
      title: t('web.arm.title'), body, yes: t('web.arm.yes'),
      check: () => (isNum(Number(start.value)) && start.value.trim() !== '' ? null : t('web.arm.bad_start')),
    });
    if (!ok) return;
    const answer = await this.ctx.answered(api.armTest(Number(test.value), Number(start.value),
      boxes.filter(b => b.checked).map(b => Number(b.value))));
    if (answer && answer.ok) toast(t('web.arm.done', test.value, s1(Number(start.value))), 'info');
  }
}
