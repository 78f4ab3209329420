// The test bar under the top bar: a load-ramp test armed (its start, the countdown, the ramp's
// progress, the loops that take part and their modes), each adaptive loop's identification
// progress or the model it found, and the test's result once the ramp and its delay are over.

import { isNum } from './format.js';
import { h } from './dom.js';

const TESTS = { 1: 'Prueba 1 (100 % → 77.5 %)', 2: 'Prueba 2 (77.5 % → 50 %)' };
const MODES = { 1: 'identificación', 2: 'adaptable', 3: 'fijo', 4: 'PID', 5: 'manual' };

const s1 = v => (isNum(v) ? v.toFixed(1) : '—');

export class TestBar {
  constructor(host) {
    this.host = host;
  }

  update(run) {
    const test = run.test || {};
    const loops = run.loops || [];
    const t = run.simTime;
    const identifying = loops.filter(L => L.mode === 1);
    const shown = (test.armed || identifying.length) && run.state !== 'ended';
    this.host.hidden = !shown;
    this.host.textContent = '';
    if (!shown) return;

    if (test.armed) {
      const part = h('div', 'tb-test');
      part.dataset.phase = test.done ? 'done'
        : !isNum(t) || t < test.start ? 'armed'
          : t <= test.rampEnd ? 'ramp' : 'delay';
      part.append(h('strong', 'tb-name', TESTS[test.armed] || `Prueba ${test.armed}`));
      let phase;
      if (test.done) {
        phase = 'terminada';
      } else if (run.state === 'idle') {
        phase = `preparada · inicio en t = ${s1(test.start)} s`;
      } else if (t < test.start) {
        phase = `comienza en ${s1(test.start - t)} s (t = ${s1(test.start)} s)`;
      } else if (t <= test.rampEnd) {
        const f = (t - test.start) / Math.max(test.rampEnd - test.start, 1e-9);
        phase = `rampa ${Math.round(100 * Math.min(1, Math.max(0, f)))} %`;
        const bar = h('span', 'tb-progress');
        const fill = h('i');
        fill.style.width = (100 * Math.min(1, Math.max(0, f))).toFixed(1) + '%';
        bar.append(fill);
        part.append(bar);
      } else {
        phase = `vuelta a adaptable en ${s1(test.switchAt - t)} s`;
      }
      part.append(h('span', 'tb-phase', phase));
      const marked = loops.filter(L => L.inTest);
      part.append(h('span', 'tb-loops', marked.length
        ? 'lazos: ' + marked.map(L => `${L.n} (${MODES[L.mode] || L.mode})`).join(', ')
        : 'ningún lazo adaptable participa'));
      if (test.done) {
        part.append(h('span', 'tb-result',
          'resultado J: ' + loops.map(L => `lazo ${L.n} ${isNum(L.testPerf) ? L.testPerf.toFixed(2) : '—'}`).join(' · ')));
      }
      this.host.append(part);
    }
    for (const L of loops) {
      if (L.mode !== 1 && !(test.armed && L.inTest)) continue;
      const chip = h('span', 'tb-loop');
      chip.dataset.loop = String(L.n);
      if (L.mode === 1) {
        const done = Math.min(L.sample, L.identLen);
        chip.textContent = `Lazo ${L.n}: identificación ${done}/${L.identLen} muestras`;
      } else {
        chip.textContent = L.model
          ? `Lazo ${L.n}: modelo NA=${L.na} NB=${L.nb} NK=${L.nk}`
          : `Lazo ${L.n}: sin modelo`;
      }
      this.host.append(chip);
    }
  }
}
