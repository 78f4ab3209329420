// HTTP access to the simulator: the state snapshot, the server-sent event stream and the
// operator actions. An optional access token from the page URL is passed on every request. A
// refusal's reason is the server's, in the page's language.

import { t, pick } from './i18n.js';

const pageToken = new URLSearchParams(window.location.search).get('token');

export class ApiError extends Error {
  constructor(message, status) {
    super(message);
    this.status = status;
  }
}

function headers(extra = {}) {
  const h = { ...extra };
  if (pageToken) h['X-Calda-Token'] = pageToken;
  return h;
}

export async function fetchUi() {
  let res;
  try {
    res = await fetch('/api/ui', { headers: headers(), cache: 'no-store' });
  } catch {
    throw new ApiError(t('web.api.offline'), 0);
  }
  if (!res.ok) throw new ApiError(t('web.api.status', res.status), res.status);
  return res.json();
}

async function post(path, body) {
  let res;
  try {
    res = await fetch(path, {
      method: 'POST',
      headers: headers({ 'Content-Type': 'application/json' }),
      body: JSON.stringify(body),
      cache: 'no-store',
    });
  } catch {
    throw new ApiError(t('web.api.offline'), 0);
  }
  let data = null;
  try { data = await res.json(); } catch { /* empty or non-JSON answer */ }
  if (!res.ok || (data && data.error)) {
    throw new ApiError((data && pick(data, 'error')) || t('web.api.status', res.status), res.status);
  }
  return data || { ok: true };
}

export function eventsUrl(since) {
  let url = '/api/events?since=' + encodeURIComponent(since);
  if (pageToken) url += '&token=' + encodeURIComponent(pageToken);
  return url;
}

// Buttons are committed without a value; every other control carries its new value.
export function commit(panel, control, value) {
  const body = value === undefined ? { panel, control } : { panel, control, value };
  return post('/api/commit', body);
}

export const menu = callback => post('/api/menu', { callback });
export const setSpeed = factor => post('/api/speed', { factor });
export const step = () => post('/api/step', {});
export const dismiss = id => post('/api/dismiss', { id });
export const ackAlarm = alarm => post('/api/alarms/ack', { alarm });
// { until: T } or { for: S }
export const run = how => post('/api/run', how);

// The instructor's functions: the library of initial conditions and the backtrack's snapshots.
export async function instructor() {
  let res;
  try {
    res = await fetch('/api/instructor', { headers: headers(), cache: 'no-store' });
  } catch {
    throw new ApiError(t('web.api.offline'), 0);
  }
  const data = await res.json().catch(() => null);
  if (!res.ok) throw new ApiError((data && pick(data, 'error')) || t('web.api.status', res.status), res.status);
  return data;
}
export const saveIc = (name, description, replace = false) => post('/api/ic/save', { name, description, replace });
export const loadIc = name => post('/api/ic/load', { name });
export const goBack = index => post('/api/backtrack', { index });
export const backtrackSettings = (period, keep) => post('/api/backtrack/settings', { period, keep });
export const armTest = (test, start, loops) => post('/api/test/arm', { test, start, loops });

async function getJson(path) {
  let res;
  try {
    res = await fetch(path, { headers: headers(), cache: 'no-store' });
  } catch {
    throw new ApiError(t('web.api.offline'), 0);
  }
  let data = null;
  try { data = await res.json(); } catch { /* empty or non-JSON answer */ }
  if (!res.ok || (data && data.error)) throw new ApiError((data && pick(data, 'error')) || t('web.api.status', res.status), res.status);
  return data;
}

export const actions = from => getJson('/api/actions?from=' + encodeURIComponent(from));
export const record = on => post('/api/record', { on });
export const setDamping = value => post('/api/model/damping', { value });
export const malfunctions = () => getJson('/api/malfunctions');
// { fault, mode, value, rate, start, ramp, duration }
export const insertMalfunction = m => post('/api/malfunctions/insert', m);
export const clearMalfunction = fault => post('/api/malfunctions/clear', { fault });

// The last recording as a scenario file: its text and the name it is downloaded under.
export async function recordedScenario() {
  let res;
  try {
    res = await fetch('/api/record/scenario', { headers: headers(), cache: 'no-store' });
  } catch {
    throw new ApiError(t('web.api.offline'), 0);
  }
  if (!res.ok) {
    let data = null;
    try { data = await res.json(); } catch { /* not JSON */ }
    throw new ApiError((data && pick(data, 'error')) || t('web.api.status', res.status), res.status);
  }
  const disposition = res.headers.get('Content-Disposition') || '';
  const m = disposition.match(/filename="([^"]+)"/);
  return { text: await res.text(), name: m ? m[1] : 'escenario.txt' };
}
