// Strip charts drawn with uPlot. Every chart keeps its points whether or not its window is shown:
// each point carries the simulated time it was written at (one per display refresh on the plant
// panels, one per controller sample on the adaptive panels), its traces' values and, where the
// chart measures something a loop holds at a set-point, that set-point. The plot is created the
// first time the chart has room on screen and is redrawn at most a few times per second.
//
// The view: the time axis is absolute simulated time. Following (the default), it spans the points
// held, newest at the right; a dragged span, Ctrl+wheel, Shift+drag or the arrow keys zoom and pan
// it, and double-click (or "Seguir") goes back to following. The value axis shows the panel's range,
// widened to take in whatever the shown data reach; "Escala: datos" fits it to the data instead.
// Marks are drawn on the time axis: the load-ramp test's start, ramp end and end, the loops' mode
// changes (the server's, for the panels they concern) and where a limit froze the run.

import uPlot from '/vendor/uPlot.esm.js';
import { formatValue, isNum } from './format.js';
import { t, pick } from './i18n.js';

// Trace colours: neither red nor amber, which mean alarms.
const COLORS = ['#1d5fbf', '#0e8a8a', '#23884a', '#7a45c4', '#475569', '#0f5f73'];
const REF_COLOR = '#2b3847';
const MARK_STYLE = {
  test: { color: '#0f766e', dash: [5, 3] },
  mode: { color: '#6a4fa3', dash: [2, 3] },
  limit: { color: '#17212b', dash: [] },
};
const REDRAW_MS = 200;
const PAN_STEP = 0.2;   // of the shown span, per arrow key
const ZOOM_STEP = 1.25; // per wheel notch or +/- key

const charts = new Set();
let timer = null;

// What the charts mark on their time axis: the server's mode changes, and the test and limit of
// the run state.
const timeline = { marks: [], test: null, limit: null, key: '' };

function schedule() {
  if (timer === null) timer = setTimeout(redrawAll, REDRAW_MS);
}

function redrawAll() {
  timer = null;
  for (const c of charts) if (c.dirty) c.draw();
}

function touchAll() {
  for (const c of charts) c.dirty = true;
  schedule();
}

// A page that loads: every mark the server keeps. Marks: [{ t, text, panels: [handles] }].
export function resetMarks(marks) {
  timeline.marks = Array.isArray(marks) ? marks.filter(m => m && isNum(m.t)) : [];
  touchAll();
}

export function addMarks(marks) {
  if (!Array.isArray(marks) || !marks.length) return;
  for (const m of marks) if (m && isNum(m.t)) timeline.marks.push(m);
  if (timeline.marks.length > 1000) timeline.marks.splice(0, timeline.marks.length - 1000);
  touchAll();
}

// The run state: the armed test's times and the limit that froze the run, if any.
export function setRunMarks(run) {
  const t = run && run.test;
  const test = t && t.armed ? { start: t.start, rampEnd: t.rampEnd, end: t.switchAt } : null;
  const limit = run && run.limit && isNum(run.limit.time) ? run.limit : null;
  const key = JSON.stringify([test, limit && [limit.time, limit.name]]);
  if (key === timeline.key) return;
  timeline.key = key;
  timeline.test = test;
  timeline.limit = limit;
  touchAll();
}

// Digits of the values in the legend: the control's precision, else from the y range.
function chartFormat(ctl) {
  let d = Number.isInteger(ctl.precision) ? ctl.precision : null;
  if (d === null && isNum(ctl.min) && isNum(ctl.max) && ctl.max > ctl.min) {
    const span = ctl.max - ctl.min;
    d = span >= 200 ? 1 : span >= 20 ? 2 : 3;
  }
  return v => (d === null ? formatValue(v, ctl) : v.toFixed(d));
}

function timeText(t, span) {
  if (!isNum(t)) return '—';
  return span < 20 ? t.toFixed(1) : String(Math.round(t));
}

function csvField(s) {
  const text = String(s);
  return /[",\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}

export class StripChart {
  // ctl: the control description; host: the container that carries data-control/data-points;
  // panel: the panel's description ({ handle, name }), for its marks and the exported file's name.
  constructor(ctl, host, panel = {}) {
    this.ctl = ctl;
    this.el = host;
    this.panel = panel;
    this.history = Math.max(2, Number(ctl.history) || 600);
    this.traces = Math.max(1, Number(ctl.traces) || 1);
    this.hasRef = typeof ctl.reference === 'string' && ctl.reference !== '';
    this.names = [];
    for (let i = 0; i < this.traces; i++) {
      const n = Array.isArray(ctl.traceNames) ? ctl.traceNames[i] : null;
      const name = typeof n === 'string' ? n : (n && n.name) || '';
      this.names.push(name || (this.traces > 1 ? t('web.chart.trace', i + 1) : ctl.label || t('web.chart.value')));
    }
    this.ts = [];
    this.ys = Array.from({ length: this.traces }, () => []);
    this.refs = [];
    this.fmt = chartFormat(ctl);
    this.plot = null;
    this.dirty = true;
    this.hoverIdx = null;
    this.hoverMark = null;
    this.view = null;        // null: following; else { min, max } of the time axis, s
    this.fitData = false;    // value axis fitted to the data rather than the panel's range
    this.build();
    this.append(ctl.points || []);
    charts.add(this);
  }

  build() {
    const { ctl, el: box } = this;
    box.classList.add('chart');
    const head = el('div', 'chart-head');
    const title = el('div', 'chart-title', ctl.label || '');
    title.title = ctl.label || '';
    head.append(title);
    if (ctl.unit) head.append(el('span', 'chart-unit', ctl.unit));
    const legend = el('div', 'chart-legend');
    this.legendValues = [];
    const item = (name, color, dashed, showName) => {
      const it = el('span', 'lg-item');
      const sw = el('i', 'lg-swatch' + (dashed ? ' dashed' : ''));
      sw.style.setProperty('--c', color);
      it.append(sw);
      if (showName) it.append(el('span', 'lg-name', name));
      const val = el('b', 'lg-value', '—');
      it.append(val);
      legend.append(it);
      this.legendValues.push(val);
    };
    // A single trace named like the chart needs no second caption.
    this.names.forEach((name, i) =>
      item(name, COLORS[i % COLORS.length], false, !(this.traces === 1 && name === ctl.label)));
    if (this.hasRef) item(ctl.reference, REF_COLOR, true, true);
    this.legendTime = el('span', 'lg-time');
    legend.append(this.legendTime);
    head.append(legend);

    this.host = el('div', 'chart-plot');
    this.host.tabIndex = 0;
    this.host.title = t('web.chart.plot_title');
    const tools = el('div', 'chart-tools');
    this.followBtn = el('button', 'ct-btn ct-follow', t('web.chart.follow'));
    this.followBtn.type = 'button';
    this.followBtn.title = t('web.chart.follow_title');
    this.followBtn.hidden = true;
    this.followBtn.addEventListener('click', () => this.follow());
    this.scaleBtn = el('button', 'ct-btn ct-scale', t('web.chart.scale_panel'));
    this.scaleBtn.type = 'button';
    this.scaleBtn.title = t('web.chart.scale_title');
    this.scaleBtn.setAttribute('aria-pressed', 'false');
    this.scaleBtn.addEventListener('click', () => this.setFitData(!this.fitData));
    this.csvBtn = el('button', 'ct-btn ct-csv', 'CSV');
    this.csvBtn.type = 'button';
    this.csvBtn.title = t('web.chart.csv_title');
    this.csvBtn.addEventListener('click', () => this.download());
    tools.append(this.followBtn, this.scaleBtn, this.csvBtn);
    box.append(head, this.host, tools);
    this.resizeObs = new ResizeObserver(() => this.fit());
    this.resizeObs.observe(this.host);
    this.bindKeys();
  }

  count() {
    return this.ts.length;
  }

  // points: rows [t, trace values..., set-point] from the server.
  append(points) {
    if (!Array.isArray(points) || !points.length) return;
    for (const p of points) {
      if (!Array.isArray(p)) continue;
      const t = p[0];
      // a point without a time (never sent by the server) cannot be placed
      if (!isNum(t)) continue;
      this.ts.push(t);
      for (let i = 0; i < this.traces; i++) {
        const v = p[1 + i];
        this.ys[i].push(isNum(v) ? v : null);
      }
      if (this.hasRef) {
        const r = p[1 + this.traces];
        this.refs.push(isNum(r) ? r : null);
      }
    }
    const extra = this.count() - this.history;
    if (extra > 0) {
      this.ts.splice(0, extra);
      for (const y of this.ys) y.splice(0, extra);
      if (this.hasRef) this.refs.splice(0, extra);
    }
    this.el.dataset.points = String(this.count());
    this.dirty = true;
    schedule();
  }

  // The whole history again (the server's, after a fast run that thinned the messages out).
  replace(points) {
    this.ts = [];
    this.ys = this.ys.map(() => []);
    this.refs = [];
    this.append(points);
    this.el.dataset.points = String(this.count());
  }

  data() {
    return this.hasRef ? [this.ts, ...this.ys, this.refs] : [this.ts, ...this.ys];
  }

  // ---- the view ----

  extent() {
    const n = this.count();
    if (!n) return null;
    return { min: this.ts[0], max: this.ts[n - 1] };
  }

  // The time axis shown, s.
  xView() {
    if (this.view) return [this.view.min, this.view.max];
    const e = this.extent();
    if (!e) return [0, 1];
    if (e.max - e.min < 1) return [e.max - 1, e.max + (e.min === e.max ? 1 : 0)];
    // a chart that begins with the test (the evaluation panel's) shows where it began
    const start = timeline.test && timeline.test.start;
    if (isNum(start) && start < e.min && e.min - start <= 0.05 * (e.max - e.min)) return [start, e.max];
    return [e.min, e.max];
  }

  // Indices of the points inside [a, b].
  shownRange(a, b) {
    let i0 = 0;
    let i1 = this.count() - 1;
    while (i0 <= i1 && this.ts[i0] < a) i0++;
    while (i1 >= i0 && this.ts[i1] > b) i1--;
    return [i0, i1];
  }

  // The value axis: the panel's range widened to the data shown, or the data's own.
  yView() {
    const [a, b] = this.xView();
    const [i0, i1] = this.shownRange(a, b);
    let lo = Infinity;
    let hi = -Infinity;
    const take = arr => {
      for (let i = i0; i <= i1; i++) {
        const v = arr[i];
        if (v != null) { if (v < lo) lo = v; if (v > hi) hi = v; }
      }
    };
    for (const y of this.ys) take(y);
    if (this.hasRef) take(this.refs);
    const { min, max } = this.ctl;
    const panelRange = isNum(min) && isNum(max) && max > min;
    if (this.fitData || !panelRange) {
      if (lo > hi) return panelRange ? [min, max] : [0, 1];
      const span = hi - lo;
      const pad = span > 0 ? span * 0.08 : Math.max(Math.abs(hi) * 0.01, 1e-6);
      return [lo - pad, hi + pad];
    }
    let a2 = min;
    let b2 = max;
    const pad = (max - min) * 0.04;
    if (lo < min) a2 = lo - pad;
    if (hi > max) b2 = hi + pad;
    return [a2, b2];
  }

  setView(min, max) {
    const e = this.extent();
    if (!e || !isNum(min) || !isNum(max)) return;
    const full = Math.max(e.max - e.min, 1);
    let span = Math.min(Math.max(max - min, 1), full);
    // a view that holds all the data, up to the newest point, is following again
    if (span >= full && max >= e.max - 1e-9) {
      this.follow();
      return;
    }
    let a = min;
    if (a < e.min) a = e.min;
    if (a + span > e.max) a = e.max - span;
    this.view = { min: a, max: a + span };
    this.viewChanged();
  }

  follow() {
    this.view = null;
    this.viewChanged();
  }

  zoom(factor, at) {
    const [a, b] = this.xView();
    const c = isNum(at) ? at : (a + b) / 2;
    this.setView(c - (c - a) * factor, c + (b - c) * factor);
  }

  pan(dt) {
    const [a, b] = this.xView();
    this.setView(a + dt, b + dt);
  }

  setFitData(on) {
    this.fitData = !!on;
    this.scaleBtn.textContent = t(this.fitData ? 'web.chart.scale_data' : 'web.chart.scale_panel');
    this.scaleBtn.setAttribute('aria-pressed', String(this.fitData));
    this.viewChanged();
  }

  viewChanged() {
    this.followBtn.hidden = this.view === null;
    this.el.dataset.follow = this.view === null ? '1' : '0';
    this.dirty = true;
    this.draw();
  }

  bindKeys() {
    this.host.addEventListener('keydown', e => {
      if (e.altKey || e.ctrlKey || e.metaKey) return;
      const [a, b] = this.xView();
      const span = b - a;
      let done = true;
      if (e.key === 'ArrowLeft') this.pan(-span * PAN_STEP);
      else if (e.key === 'ArrowRight') this.pan(span * PAN_STEP);
      else if (e.key === '+' || e.key === '=') this.zoom(1 / ZOOM_STEP);
      else if (e.key === '-') this.zoom(ZOOM_STEP);
      else if (e.key === 'Home') this.follow();
      else done = false;
      if (done) e.preventDefault();
    });
  }

  // ---- the plot ----

  fit() {
    const w = Math.floor(this.host.clientWidth);
    const h = Math.floor(this.host.clientHeight);
    if (w < 40 || h < 40) return;
    if (!this.plot) this.create(w, h);
    else if (w !== this.plot.width || h !== this.plot.height) this.plot.setSize({ width: w, height: h });
  }

  // Marks inside [a, b] for this chart: { t, text, kind }.
  marksShown(a, b) {
    const out = [];
    const test = timeline.test;
    if (test) {
      // without a delay after the ramp, its end is the test's
      const ends = test.end > test.rampEnd
        ? [[test.rampEnd, t('web.chart.mark.ramp_end')], [test.end, t('web.chart.mark.test_end')]]
        : [[test.rampEnd, t('web.chart.mark.ramp_test_end')]];
      for (const [at, text] of [[test.start, t('web.chart.mark.test_start')], ...ends]) {
        if (isNum(at) && at >= a && at <= b) out.push({ t: at, text, kind: 'test' });
      }
    }
    for (const m of timeline.marks) {
      if (m.t < a || m.t > b) continue;
      if (Array.isArray(m.panels) && !m.panels.includes(this.panel.handle)) continue;
      out.push({ t: m.t, text: pick(m, 'text') || '', kind: 'mode' });
    }
    const lim = timeline.limit;
    if (lim && lim.time >= a && lim.time <= b) out.push({ t: lim.time, text: t('web.chart.mark.limit', lim.name), kind: 'limit' });
    return out.sort((x, y) => x.t - y.t);
  }

  drawMarks(u) {
    const ctx = u.ctx;
    const { left, top, width, height } = u.bbox;
    const [a, b] = this.xView();
    const px = uPlot.pxRatio || 1;
    const marks = this.marksShown(a, b);
    this.drawn = marks;
    ctx.save();
    ctx.beginPath();
    ctx.rect(left, top, width, height);
    ctx.clip();
    // where the panel's range lies, once the axis has been widened past it
    const { min, max } = this.ctl;
    if (!this.fitData && isNum(min) && isNum(max)) {
      const [y0, y1] = this.yView();
      ctx.strokeStyle = '#9aa6b2';
      ctx.lineWidth = px;
      ctx.setLineDash([3 * px, 3 * px]);
      for (const [v, widened] of [[min, y0 < min], [max, y1 > max]]) {
        if (!widened) continue;
        const y = Math.round(u.valToPos(v, 'y', true)) + 0.5;
        ctx.beginPath();
        ctx.moveTo(left, y);
        ctx.lineTo(left + width, y);
        ctx.stroke();
      }
    }
    if (!this.count()) {
      ctx.font = `${12 * px}px "Segoe UI", system-ui, sans-serif`;
      ctx.fillStyle = '#7a8794';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillText(t('web.chart.no_points'), left + width / 2, top + height / 2);
    }
    ctx.font = `${10 * px}px "Segoe UI", system-ui, sans-serif`;
    ctx.textBaseline = 'top';
    ctx.textAlign = 'left';
    // labels on up to three rows, each where it does not run into the one before it on its row
    const rowEnd = [-Infinity, -Infinity, -Infinity];
    for (const m of marks) {
      const style = MARK_STYLE[m.kind];
      const x = Math.round(u.valToPos(m.t, 'x', true)) + 0.5;
      ctx.strokeStyle = style.color;
      ctx.lineWidth = 1.2 * px;
      ctx.setLineDash(style.dash.map(d => d * px));
      ctx.beginPath();
      ctx.moveTo(x, top);
      ctx.lineTo(x, top + height);
      ctx.stroke();
      // a label where it does not run into the previous one
      const w = ctx.measureText(m.text).width;
      const lx = x + 3 * px + w > left + width ? x - 3 * px - w : x + 3 * px;
      const row = rowEnd.findIndex(end => lx > end + 4 * px);
      if (row >= 0) {
        const ly = top + (2 + 13 * row) * px;
        ctx.fillStyle = 'rgba(255,255,255,.85)';
        ctx.fillRect(lx - px, ly, w + 2 * px, 12 * px);
        ctx.fillStyle = style.color;
        ctx.fillText(m.text, lx, ly + px);
        rowEnd[row] = lx + w;
      }
    }
    ctx.restore();
    this.el.dataset.marks = String(marks.length);
  }

  create(width, height) {
    const axisFont = '11px "Segoe UI", system-ui, sans-serif';
    const grid = { stroke: '#e3e7ec', width: 1 };
    const ticks = { stroke: '#c9d0d8', width: 1, size: 4 };
    const fmt = this.fmt;
    const series = [
      {},
      ...this.names.map((name, i) => ({
        label: name,
        stroke: COLORS[i % COLORS.length],
        width: 1.6,
        points: { show: false },
        value: (u, v) => (v == null ? '—' : fmt(v)),
      })),
    ];
    if (this.hasRef) {
      series.push({
        label: this.ctl.reference, stroke: REF_COLOR, width: 1.2, dash: [6, 4], points: { show: false },
      });
    }
    const opts = {
      width,
      height,
      legend: { show: false },
      cursor: { drag: { x: true, y: false, setScale: false }, points: { size: 6 } },
      scales: {
        x: { time: false, range: () => this.xView() },
        y: { range: () => this.yView() },
      },
      axes: [
        {
          stroke: '#5d6b7a', font: axisFont, grid, ticks, size: 26, gap: 2,
          values: (u, splits) => {
            const span = splits.length > 1 ? splits[splits.length - 1] - splits[0] : 0;
            return splits.map((v, i) => timeText(v, span) + (i === splits.length - 1 ? ' s' : ''));
          },
        },
        {
          stroke: '#5d6b7a', font: axisFont, grid, ticks, size: 52, gap: 3,
          values: (u, splits) => splits.map(v => {
            const a = Math.abs(v);
            if (a !== 0 && (a >= 1e5 || a < 1e-3)) return v.toExponential(1);
            return String(Number(v.toPrecision(6)));
          }),
        },
      ],
      series,
      hooks: {
        setCursor: [u => { this.hoverIdx = u.cursor.idx; this.hoverAt(u); this.updateLegend(); }],
        setSelect: [u => this.selected(u)],
        draw: [u => this.drawMarks(u)],
      },
    };
    this.plot = new uPlot(opts, this.data(), this.host);
    this.bindMouse(this.plot);
    this.dirty = false;
    this.showView();
    this.updateLegend();
  }

  // A span dragged across the plot becomes the view.
  selected(u) {
    const { left, width } = u.select;
    if (width < 6) return;
    const a = u.posToVal(left, 'x');
    const b = u.posToVal(left + width, 'x');
    u.setSelect({ left: 0, top: 0, width: 0, height: 0 }, false);
    this.setView(Math.min(a, b), Math.max(a, b));
  }

  bindMouse(u) {
    const over = u.over;
    over.addEventListener('wheel', e => {
      if (!e.ctrlKey) return;  // the plain wheel scrolls the window as anywhere else
      e.preventDefault();
      const rect = over.getBoundingClientRect();
      const at = u.posToVal(e.clientX - rect.left, 'x');
      this.zoom(e.deltaY > 0 ? ZOOM_STEP : 1 / ZOOM_STEP, at);
    }, { passive: false });
    over.addEventListener('dblclick', e => {
      e.preventDefault();
      this.follow();
    });
    // Shift+drag or the middle button pans the view
    over.addEventListener('mousedown', e => {
      if (!(e.shiftKey && e.button === 0) && e.button !== 1) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      const startX = e.clientX;
      const [a, b] = this.xView();
      const perPx = (b - a) / Math.max(1, u.over.clientWidth);
      const move = ev => {
        const dt = -(ev.clientX - startX) * perPx;
        this.setView(a + dt, b + dt);
      };
      const up = () => {
        window.removeEventListener('mousemove', move);
        window.removeEventListener('mouseup', up);
      };
      window.addEventListener('mousemove', move);
      window.addEventListener('mouseup', up);
    }, true);
  }

  // The mark under the cursor, if it is within a few pixels of one.
  hoverAt(u) {
    this.hoverMark = null;
    const x = u.cursor.left;
    if (!isNum(x) || x < 0 || !this.drawn) return;
    for (const m of this.drawn) {
      if (Math.abs(u.valToPos(m.t, 'x') - x) <= 4) this.hoverMark = m;
    }
  }

  updateLegend() {
    const n = this.count();
    const hovering = this.hoverIdx != null && this.hoverIdx >= 0 && this.hoverIdx < n;
    const idx = hovering ? this.hoverIdx : n - 1;
    for (let i = 0; i < this.traces; i++) {
      const v = idx >= 0 ? this.ys[i][idx] : null;
      this.legendValues[i].textContent = v == null ? '—' : this.fmt(v);
    }
    if (this.hasRef) {
      const r = idx >= 0 ? this.refs[idx] : null;
      this.legendValues[this.traces].textContent = r == null ? '—' : this.fmt(r);
    }
    let text = hovering ? `t = ${this.ts[idx].toFixed(1)} s` : '';
    if (this.hoverMark) text += ` · ${this.hoverMark.text}`;
    this.legendTime.textContent = text;
  }

  // Publishes the view on the element, for tests and for a reader of the page.
  showView() {
    const [a, b] = this.xView();
    const [c, d] = this.yView();
    const ds = this.el.dataset;
    ds.xmin = String(a);
    ds.xmax = String(b);
    ds.ymin = String(c);
    ds.ymax = String(d);
    ds.follow = this.view === null ? '1' : '0';
  }

  draw() {
    if (!this.plot) {
      this.fit();
      if (!this.plot) return; // still no room on screen: draw when shown
    }
    // Windows that are hidden are skipped; the points stay marked for drawing.
    if (!this.host.isConnected || this.host.offsetParent === null) return;
    this.plot.setData(this.data(), true);
    this.dirty = false;
    this.showView();
    this.updateLegend();
  }

  // ---- export ----

  // What the chart shows, as CSV: the points inside the time axis shown, every trace and the
  // set-point, numbers as the program sent them.
  csv() {
    const [a, b] = this.xView();
    const [i0, i1] = this.shownRange(a, b);
    const unit = this.ctl.unit ? ` [${this.ctl.unit}]` : '';
    const head = ['SimTime [s]', ...this.names.map(n => n + unit)];
    if (this.hasRef) head.push(this.ctl.reference + unit);
    const lines = [head.map(csvField).join(',')];
    for (let i = i0; i <= i1; i++) {
      const row = [String(this.ts[i]), ...this.ys.map(y => (y[i] == null ? '' : String(y[i])))];
      if (this.hasRef) row.push(this.refs[i] == null ? '' : String(this.refs[i]));
      lines.push(row.join(','));
    }
    return lines.join('\n') + '\n';
  }

  fileName() {
    const [a, b] = this.xView();
    const name = (this.panel.name || 'panel').replace(/[^A-Za-z0-9_-]/g, '');
    return `${name}-${this.ctl.id}-t${Math.floor(a)}-${Math.ceil(b)}.csv`;
  }

  download() {
    const blob = new Blob([this.csv()], { type: 'text/csv;charset=utf-8' });
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = this.fileName();
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  // Called when the window that holds the chart is shown again.
  shown() {
    this.fit();
    this.dirty = true;
    schedule();
  }

  destroy() {
    charts.delete(this);
    this.resizeObs.disconnect();
    if (this.plot) this.plot.destroy();
    this.plot = null;
  }
}

export function destroyAllCharts() {
  for (const c of [...charts]) c.destroy();
}
