// The test bar under the top bar: a load-ramp test armed (its start, the countdown, the ramp's
// progress, the loops that take part and their modes), each adaptive loop's identification
// progress or the model it found, and the test's result once the ramp and its delay are over.

import { isNum } from './format.js';
import { h } from './dom.js';
import { t } from './i18n.js';

const testName = n => (n === 1 || n === 2 ? t(`web.testbar.test${n}`) : t('web.testbar.test_n', n));
// an adaptive loop's modes, 1 .. 5
const MODES = ['identification', 'adaptive', 'fixed', 'pid', 'manual'];
const modeName = m => (MODES[m - 1] ? t('web.loop.mode.' + MODES[m - 1]) : String(m));

const s1 = v => (isNum(v) ? v.toFixed(1) : '—');

export class TestBar {
  constructor(host) {
    this.host = host;
  }

  update(run) {
    const test = run.test || {};
    const loops = run.loops || [];
    const now = run.simTime;
    const identifying = loops.filter(L => L.mode === 1);
    const shown = (test.armed || identifying.length) && run.state !== 'ended';
    this.host.hidden = !shown;
    this.host.textContent = '';
    if (!shown) return;

    if (test.armed) {
      const part = h('div', 'tb-test');
      part.dataset.phase = test.done ? 'done'
        : !isNum(now) || now < test.start ? 'armed'
          : now <= test.rampEnd ? 'ramp' : 'delay';
      part.append(h('strong', 'tb-name', testName(test.armed)));
      let phase;
      if (test.done) {
        phase = t('web.testbar.done');
      } else if (run.state === 'idle') {
        phase = t('web.testbar.armed', s1(test.start));
      } else if (now < test.start) {
        phase = t('web.testbar.starts_in', s1(test.start - now), s1(test.start));
      } else if (now <= test.rampEnd) {
        const f = (now - test.start) / Math.max(test.rampEnd - test.start, 1e-9);
        phase = t('web.testbar.ramp', Math.round(100 * Math.min(1, Math.max(0, f))));
        const bar = h('span', 'tb-progress');
        const fill = h('i');
        fill.style.width = (100 * Math.min(1, Math.max(0, f))).toFixed(1) + '%';
        bar.append(fill);
        part.append(bar);
      } else {
        phase = t('web.testbar.back_in', s1(test.switchAt - now));
      }
      part.append(h('span', 'tb-phase', phase));
      const marked = loops.filter(L => L.inTest);
      part.append(h('span', 'tb-loops', marked.length
        ? t('web.testbar.loops', marked.map(L => `${L.n} (${modeName(L.mode)})`).join(', '))
        : t('web.testbar.no_loops')));
      if (test.done) {
        part.append(h('span', 'tb-result', t('web.testbar.result',
          loops.map(L => t('web.testbar.result_loop', L.n, isNum(L.testPerf) ? L.testPerf.toFixed(2) : '—')).join(' · '))));
      }
      this.host.append(part);
    }
    for (const L of loops) {
      if (L.mode !== 1 && !(test.armed && L.inTest)) continue;
      const chip = h('span', 'tb-loop');
      chip.dataset.loop = String(L.n);
      if (L.mode === 1) {
        const done = Math.min(L.sample, L.identLen);
        chip.textContent = t('web.testbar.identifying', L.n, done, L.identLen);
      } else {
        chip.textContent = L.model ? t('web.testbar.model', L.n, L.na, L.nb, L.nk) : t('web.testbar.no_model', L.n);
      }
      this.host.append(chip);
    }
  }
}
