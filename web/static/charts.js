// Strip charts drawn with uPlot. Every chart keeps its points (one per simulated second, oldest
// first) whether or not its window is shown; the plot itself is created the first time the chart
// has room on screen and is redrawn at most a few times per second.

import uPlot from '/vendor/uPlot.esm.js';
import { formatValue, isNum } from './format.js';

const COLORS = ['#1d5fbf', '#d4531c', '#23884a', '#8a3ea8', '#b8860b', '#0e7490'];
const REDRAW_MS = 200;

const charts = new Set();
let timer = null;

function schedule() {
  if (timer === null) timer = setTimeout(redrawAll, REDRAW_MS);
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

function redrawAll() {
  timer = null;
  for (const c of charts) if (c.dirty) c.draw();
}

export class StripChart {
  // ctl: the control description; el: the container that carries data-control/data-points.
  constructor(ctl, el) {
    this.ctl = ctl;
    this.el = el;
    this.history = Math.max(2, Number(ctl.history) || 600);
    const first = Array.isArray(ctl.points) && ctl.points.length ? ctl.points[0] : null;
    this.traces = Math.max(1, Number(ctl.traces) || (Array.isArray(first) ? first.length : 1));
    this.names = [];
    for (let i = 0; i < this.traces; i++) {
      const n = Array.isArray(ctl.traceNames) ? ctl.traceNames[i] : null;
      const name = typeof n === 'string' ? n : (n && n.name) || '';
      this.names.push(name || (this.traces > 1 ? `Traza ${i + 1}` : ctl.label || 'Valor'));
    }
    this.ys = Array.from({ length: this.traces }, () => []);
    this.fmt = chartFormat(ctl);
    this.plot = null;
    this.dirty = true;
    this.hoverIdx = null;
    this.build();
    this.append(ctl.points || []);
    charts.add(this);
  }

  build() {
    const { ctl, el } = this;
    el.classList.add('chart');
    const head = document.createElement('div');
    head.className = 'chart-head';
    const title = document.createElement('div');
    title.className = 'chart-title';
    title.textContent = ctl.label || '';
    title.title = ctl.label || '';
    head.append(title);
    if (ctl.unit) {
      const u = document.createElement('span');
      u.className = 'chart-unit';
      u.textContent = ctl.unit;
      head.append(u);
    }
    const legend = document.createElement('div');
    legend.className = 'chart-legend';
    this.legendValues = [];
    this.names.forEach((name, i) => {
      const item = document.createElement('span');
      item.className = 'lg-item';
      const sw = document.createElement('i');
      sw.className = 'lg-swatch';
      sw.style.background = COLORS[i % COLORS.length];
      item.append(sw);
      // A single trace named like the chart needs no second caption.
      if (!(this.traces === 1 && name === ctl.label)) {
        const nm = document.createElement('span');
        nm.className = 'lg-name';
        nm.textContent = name;
        item.append(nm);
      }
      const val = document.createElement('b');
      val.className = 'lg-value';
      val.textContent = '—';
      item.append(val);
      legend.append(item);
      this.legendValues.push(val);
    });
    this.legendTime = document.createElement('span');
    this.legendTime.className = 'lg-time';
    legend.append(this.legendTime);
    head.append(legend);
    this.host = document.createElement('div');
    this.host.className = 'chart-plot';
    el.append(head, this.host);
    this.resizeObs = new ResizeObserver(() => this.fit());
    this.resizeObs.observe(this.host);
  }

  count() {
    return this.ys[0].length;
  }

  append(points) {
    if (!Array.isArray(points) || !points.length) return;
    for (const p of points) {
      const row = Array.isArray(p) ? p : [p];
      for (let i = 0; i < this.traces; i++) {
        const v = row[i];
        this.ys[i].push(isNum(v) ? v : null);
      }
    }
    const extra = this.count() - this.history;
    if (extra > 0) for (const y of this.ys) y.splice(0, extra);
    this.el.dataset.points = String(this.count());
    this.dirty = true;
    schedule();
  }

  // x = seconds relative to the newest point, which sits at the right edge (0).
  data() {
    const n = this.count();
    const xs = new Array(n);
    for (let i = 0; i < n; i++) xs[i] = i - (n - 1);
    return [xs, ...this.ys];
  }

  fit() {
    const w = Math.floor(this.host.clientWidth);
    const h = Math.floor(this.host.clientHeight);
    if (w < 40 || h < 40) return;
    if (!this.plot) this.create(w, h);
    else if (w !== this.plot.width || h !== this.plot.height) this.plot.setSize({ width: w, height: h });
  }

  yRange() {
    const { min, max } = this.ctl;
    return (u, lo, hi) => {
      let a = isNum(min) ? min : lo;
      let b = isNum(max) ? max : hi;
      if (!isNum(a) || !isNum(b)) return [0, 1];
      if (a === b) { a -= 1; b += 1; }
      if (!isNum(min) || !isNum(max)) {
        const pad = (b - a) * 0.08;
        if (!isNum(min)) a -= pad;
        if (!isNum(max)) b += pad;
      }
      return [a, b];
    };
  }

  create(width, height) {
    const axisFont = '11px "Segoe UI", system-ui, sans-serif';
    const grid = { stroke: '#e3e7ec', width: 1 };
    const ticks = { stroke: '#c9d0d8', width: 1, size: 4 };
    const fmt = this.fmt;
    const opts = {
      width,
      height,
      legend: { show: false },
      cursor: { drag: { x: false, y: false }, points: { size: 6 } },
      scales: {
        x: { time: false, range: [-(this.history - 1), 0] },
        y: { range: this.yRange() },
      },
      axes: [
        {
          stroke: '#5d6b7a', font: axisFont, grid, ticks, size: 26, gap: 2,
          values: (u, splits) => splits.map(v => (v === 0 ? '0 s' : String(v))),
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
      series: [
        {},
        ...this.names.map((name, i) => ({
          label: name,
          stroke: COLORS[i % COLORS.length],
          width: 1.6,
          points: { show: false },
          value: (u, v) => (v == null ? '—' : fmt(v)),
        })),
      ],
      hooks: {
        setCursor: [u => { this.hoverIdx = u.cursor.idx; this.updateLegend(); }],
      },
    };
    this.plot = new uPlot(opts, this.data(), this.host);
    this.dirty = false;
    this.updateLegend();
  }

  updateLegend() {
    const n = this.count();
    const hovering = this.hoverIdx != null && this.hoverIdx >= 0 && this.hoverIdx < n;
    const idx = hovering ? this.hoverIdx : n - 1;
    for (let i = 0; i < this.traces; i++) {
      const v = idx >= 0 ? this.ys[i][idx] : null;
      this.legendValues[i].textContent = v == null ? '—' : this.fmt(v);
    }
    this.legendTime.textContent = hovering ? `${idx - (n - 1)} s` : '';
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
    this.updateLegend();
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
