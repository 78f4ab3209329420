// Number and time formatting shared by every view, so that a value reads the same everywhere.

import { t } from './i18n.js';

export function isNum(v) {
  return typeof v === 'number' && Number.isFinite(v);
}

// Digits after the point: ints have none, doubles use the control's precision.
export function digitsOf(ctl) {
  if (ctl.type === 'int') return 0;
  if (Number.isInteger(ctl.precision) && ctl.precision >= 0) return Math.min(ctl.precision, 12);
  return null;
}

export function formatValue(v, ctl) {
  if (!isNum(v)) return '—';
  const d = digitsOf(ctl);
  if (d === 0) return String(Math.round(v));
  if (d !== null) return v.toFixed(d);
  // No precision given: six significant digits, without trailing zeros.
  return String(Number(v.toPrecision(6)));
}

// 75.4 -> "01:15", 3725 -> "1:02:05"
export function formatClock(seconds) {
  if (!isNum(seconds)) return '--:--';
  const neg = seconds < 0;
  let s = Math.floor(Math.abs(seconds));
  const h = Math.floor(s / 3600);
  s -= h * 3600;
  const m = Math.floor(s / 60);
  s -= m * 60;
  const mm = String(m).padStart(2, '0');
  const ss = String(s).padStart(2, '0');
  return (neg ? '-' : '') + (h > 0 ? `${h}:${mm}:${ss}` : `${mm}:${ss}`);
}

export function formatSimTime(seconds) {
  if (!isNum(seconds)) return 't = — s';
  return `t = ${seconds.toFixed(1)} s`;
}

// Parses what the operator typed; accepts a decimal comma as well as a point.
export function parseTyped(text) {
  const t = String(text).trim().replace(/\s+/g, '').replace(',', '.');
  if (t === '' || !/^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i.test(t)) return NaN;
  return Number(t);
}

export function rangeText(ctl) {
  const hasMin = isNum(ctl.min);
  const hasMax = isNum(ctl.max);
  const unit = ctl.unit ? ' ' + ctl.unit : '';
  if (hasMin && hasMax) return t('web.range.both', String(ctl.min), String(ctl.max), unit);
  if (hasMin) return t('web.range.min', String(ctl.min), unit);
  if (hasMax) return t('web.range.max', String(ctl.max), unit);
  return '';
}

// A simulated time as the lists show it: "120.0", or "—" when there is none.
export const secs = t => (isNum(t) ? t.toFixed(1) : '—');
