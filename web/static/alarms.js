// Process alarms as a control room shows them: a banner under the top bar with the newest alarm
// that waits for acknowledgement (red for priority 1, amber for priority 2, the only places those
// colours mean anything), and the alarm list: the alarms active or waiting, with their times and
// a button to acknowledge each, and the history of what happened to them, newest first.

import { formatSimTime, isNum } from './format.js';
import { h } from './dom.js';
import { t, pick } from './i18n.js';

const secs = v => (isNum(v) ? `${v.toFixed(1)} s` : '—');

// an alarm's states (0 .. 3) and the events of its history
const STATES = ['normal', 'unacked', 'acked', 'cleared_unacked'];
const stateText = s => t('web.alarms.state.' + STATES[s]);
const EVENTS = ['raised', 'acked', 'cleared'];
const eventText = kind => (EVENTS.includes(kind) ? t('web.alarms.event.' + kind) : kind);

function valueText(v, unit = '') {
  if (!isNum(v)) return '—';
  const digits = Math.abs(v) >= 100 ? 1 : Math.abs(v) >= 1 ? 2 : 3;
  return `${v.toFixed(digits)} ${unit}`;
}

export class Alarms {
  // banner: the element under the top bar; host: where the list's window goes;
  // ack(n) -> Promise acknowledges alarm n (1..N), or all (0).
  constructor(banner, host, ack) {
    this.banner = banner;
    this.host = host;
    this.ack = ack;
    this.defs = [];
    this.states = [];
    this.raisedAt = [];
    this.history = [];
    this.list = null; // the list's window while open
    this.tab = 'active';
    this.onCount = () => {};
    document.addEventListener('keydown', e => {
      if (e.key === 'Escape' && this.list && this.list.contains(document.activeElement)) this.close();
    });
  }

  reset(a) {
    this.defs = (a && a.defs) || [];
    this.update(a || {});
  }

  update(a) {
    if (Array.isArray(a.states)) this.states = a.states;
    if (Array.isArray(a.raisedAt)) this.raisedAt = a.raisedAt;
    if (Array.isArray(a.history)) this.history = a.history;
    this.renderBanner();
    if (this.list) this.renderList();
    this.onCount(this.counts());
  }

  counts() {
    let active = 0, unacked = 0, top = 0;
    this.states.forEach((s, i) => {
      if (s === 1 || s === 2) active += 1;
      if (s === 1 || s === 3) {
        unacked += 1;
        const p = this.defs[i] ? this.defs[i].priority : 2;
        top = top === 0 ? p : Math.min(top, p);
      }
    });
    return { active, unacked, top };
  }

  // The alarms to show, most urgent first: waiting before acknowledged, priority 1 before 2,
  // newest first.
  shown() {
    const rank = s => (s === 1 ? 0 : s === 3 ? 1 : 2);
    return this.states
      .map((s, i) => ({ i, s, def: this.defs[i] || { priority: 2, text: '?', unit: '' }, at: this.raisedAt[i] }))
      .filter(a => a.s !== 0)
      .sort((a, b) => rank(a.s) - rank(b.s) || a.def.priority - b.def.priority || (b.at || 0) - (a.at || 0));
  }

  renderBanner() {
    const list = this.shown();
    const { active, unacked } = this.counts();
    this.banner.textContent = '';
    this.banner.hidden = list.length === 0;
    if (!list.length) return;
    const first = list[0];
    this.banner.dataset.priority = String(first.def.priority);
    this.banner.dataset.waiting = unacked > 0 ? 'yes' : 'no';
    const icon = h('span', 'ab-icon', '!');
    icon.setAttribute('aria-hidden', 'true');
    const main = h('div', 'ab-main');
    const what = h('strong', 'ab-what', pick(first.def, 'text'));
    const when = h('span', 'ab-when', t('web.alarms.since', formatSimTime(first.at), stateText(first.s)));
    const count = h('span', 'ab-count', t(active === 1 ? 'web.alarms.count_one' : 'web.alarms.count', active, unacked));
    main.append(what, when, count);
    const actions = h('div', 'ab-actions');
    const all = h('button', 'btn ab-ack', t('web.alarms.ack_all'));
    all.type = 'button';
    all.disabled = unacked === 0;
    all.addEventListener('click', () => this.ack(0).catch(() => {}));
    const open = h('button', 'btn ab-open', t('web.alarms.list'));
    open.type = 'button';
    open.addEventListener('click', () => this.open());
    actions.append(all, open);
    this.banner.append(icon, main, actions);
  }

  toggle() {
    if (this.list) this.close();
    else this.open();
  }

  open() {
    if (!this.list) {
      const win = h('section', 'alarm-list');
      win.setAttribute('role', 'dialog');
      win.setAttribute('aria-label', t('web.alarms.list'));
      win.tabIndex = -1;
      this.list = win;
      this.host.append(win);
    }
    this.renderList();
    this.list.focus();
  }

  close() {
    if (!this.list) return;
    this.list.remove();
    this.list = null;
  }

  renderList() {
    const win = this.list;
    win.textContent = '';
    const head = h('header', 'al-head');
    head.append(h('h2', 'al-title', t('web.alarms.title')));
    const tabs = h('div', 'al-tabs');
    tabs.setAttribute('role', 'tablist');
    for (const id of ['active', 'history']) {
      const b = h('button', 'al-tab', t('web.alarms.tab.' + id));
      b.type = 'button';
      b.setAttribute('role', 'tab');
      b.setAttribute('aria-selected', String(this.tab === id));
      b.addEventListener('click', () => { this.tab = id; this.renderList(); });
      tabs.append(b);
    }
    const all = h('button', 'btn al-ack-all', t('web.alarms.ack_all'));
    all.type = 'button';
    all.disabled = this.counts().unacked === 0;
    all.addEventListener('click', () => this.ack(0).catch(() => {}));
    const close = h('button', 'al-close', '×');
    close.type = 'button';
    close.title = t('web.dialog.close_esc');
    close.setAttribute('aria-label', t('web.alarms.close'));
    close.addEventListener('click', () => this.close());
    head.append(tabs, all, close);
    win.append(head);

    const body = h('div', 'al-body');
    if (this.tab === 'active') body.append(this.activeTable());
    else body.append(this.historyTable());
    win.append(body);
  }

  activeTable() {
    const rows = this.shown();
    if (!rows.length) return h('p', 'al-empty', t('web.alarms.none_active'));
    const table = h('table', 'al-table');
    const hr = h('tr');
    for (const key of ['priority', 'since', 'alarm', 'limit', 'state']) hr.append(h('th', '', t('web.alarms.col.' + key)));
    hr.append(h('th', '', ''));
    table.append(hr);
    for (const a of rows) {
      const tr = h('tr', `al-row st-${a.s} pr-${a.def.priority}`);
      tr.dataset.alarm = a.def.name || '';
      tr.append(h('td', 'al-pr', String(a.def.priority)));
      tr.append(h('td', 'al-t', secs(a.at)));
      tr.append(h('td', 'al-text', pick(a.def, 'text')));
      tr.append(h('td', 'al-limit', `${a.def.sense === 'high' ? '>' : '<'} ${valueText(a.def.limit, pick(a.def, 'unit'))}`));
      tr.append(h('td', 'al-state', stateText(a.s)));
      const td = h('td', 'al-act');
      if (a.s === 1 || a.s === 3) {
        const b = h('button', 'btn al-ack', t('web.alarms.ack'));
        b.type = 'button';
        b.addEventListener('click', () => this.ack(a.i + 1).catch(() => {}));
        td.append(b);
      }
      tr.append(td);
      table.append(tr);
    }
    return table;
  }

  historyTable() {
    if (!this.history.length) return h('p', 'al-empty', t('web.alarms.no_history'));
    const table = h('table', 'al-table');
    const hr = h('tr');
    for (const key of ['t', 'alarm', 'event', 'value']) hr.append(h('th', '', t('web.alarms.col.' + key)));
    table.append(hr);
    for (let k = this.history.length - 1; k >= 0; --k) {
      const e = this.history[k];
      const def = this.defs[e.n - 1] || { text: '?', unit: '', priority: 2 };
      const tr = h('tr', `al-row ev-${e.kind} pr-${def.priority}`);
      tr.append(h('td', 'al-t', secs(e.t)));
      tr.append(h('td', 'al-text', pick(def, 'text')));
      tr.append(h('td', 'al-event', eventText(e.kind)));
      tr.append(h('td', 'al-value', valueText(e.value, pick(def, 'unit'))));
      table.append(tr);
    }
    return table;
  }
}
