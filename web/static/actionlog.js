// The action log as the instructor reads it: every operator action of the session (from the pages,
// the command line, a scenario), newest first, with its simulated time, its source and what became
// of it; a filter by text and by outcome. The recording of the session as a scenario starts and
// ends here, and its file is downloaded from here.

import * as api from './api.js';
import { toast } from './dialogs.js';
import { isNum, secs } from './format.js';
import { h } from './dom.js';
import { t, pick } from './i18n.js';

const KEPT = 10000; // as many as the simulation keeps

export class ActionLog {
  constructor(host) {
    this.host = host;
    this.win = null;
    this.records = [];    // oldest first
    this.next = 0;        // the number of the next action to ask for
    this.total = -1;      // of the simulation, as last heard
    this.recording = false;
    this.recorded = false;
    this.filter = '';
    this.outcome = 'all'; // 'all', 'applied', 'refused'
    this.fetching = null;
    this.badge = h('div', 'rec-badge', t('web.log.badge'));
    this.badge.hidden = true;
    this.badge.title = t('web.log.badge_title');
    document.body.append(this.badge);
    document.addEventListener('keydown', e => {
      if (e.key === 'Escape' && this.win && this.win.contains(document.activeElement)) this.close();
    });
  }

  // The run state of every message: a new action or a recording begun or ended elsewhere.
  onRun(run) {
    if (typeof run.recording === 'boolean') {
      this.badge.hidden = !run.recording;
      if (run.recording !== this.recording) {
        this.recording = run.recording;
        if (!run.recording) this.recorded = true;
        if (this.win) this.render();
      }
    }
    if (isNum(run.actions) && run.actions !== this.total) {
      this.total = run.actions;
      if (this.win) this.refresh();
    }
  }

  // Everything again (another run was put in place: its log is another).
  reset() {
    this.records = [];
    this.next = 0;
    if (this.win) this.refresh();
  }

  toggle() {
    if (this.win) this.close();
    else this.open();
  }

  open() {
    if (!this.win) {
      const win = h('section', 'alarm-list action-log');
      win.setAttribute('role', 'dialog');
      win.setAttribute('aria-label', t('web.log.title'));
      win.tabIndex = -1;
      this.win = win;
      this.host.append(win);
      this.build();
    }
    this.refresh();
    this.win.focus();
  }

  close() {
    if (!this.win) return;
    this.win.remove();
    this.win = null;
  }

  async refresh() {
    if (this.fetching) return this.fetching;
    this.fetching = (async () => {
      try {
        for (;;) {
          const a = await api.actions(this.next);
          if (a.total < this.next) {
            // fewer than we had: another run's log
            this.records = [];
            this.next = 0;
            continue;
          }
          this.records.push(...a.records);
          if (this.records.length > KEPT) this.records.splice(0, this.records.length - KEPT);
          this.next = a.total;
          this.recording = !!a.recording;
          this.recorded = !!a.recorded;
          this.badge.hidden = !this.recording;
          if (a.records.length === 0 || a.total === this.next) break;
        }
      } catch (err) {
        toast(err && err.message ? err.message : t('web.log.read_failed'));
      } finally {
        this.fetching = null;
      }
      if (this.win) this.render();
    })();
    return this.fetching;
  }

  build() {
    const head = h('header', 'al-head');
    head.append(h('h2', 'al-title', t('web.log.title')));
    const tools = h('div', 'log-tools');
    const search = h('input', 'log-filter');
    search.type = 'search';
    search.placeholder = t('web.log.filter');
    search.title = t('web.log.filter_title');
    search.setAttribute('aria-label', t('web.log.filter_label'));
    search.value = this.filter;
    search.addEventListener('input', () => { this.filter = search.value; this.render(); });
    const outcome = h('select', 'log-outcome');
    outcome.setAttribute('aria-label', t('web.log.col.outcome'));
    for (const v of ['all', 'applied', 'refused']) {
      const o = h('option', null, t('web.log.show.' + v));
      o.value = v;
      outcome.append(o);
    }
    outcome.value = this.outcome;
    outcome.addEventListener('change', () => { this.outcome = outcome.value; this.render(); });
    tools.append(search, outcome);
    const rec = h('button', 'btn log-record');
    rec.type = 'button';
    rec.addEventListener('click', () => this.toggleRecording());
    const download = h('button', 'btn log-download', t('web.log.download'));
    download.type = 'button';
    download.title = t('web.log.download_title');
    download.addEventListener('click', () => this.download());
    const close = h('button', 'al-close', '×');
    close.type = 'button';
    close.title = t('web.dialog.close_esc');
    close.setAttribute('aria-label', t('web.log.close'));
    close.addEventListener('click', () => this.close());
    head.append(tools, rec, download, close);
    const body = h('div', 'al-body');
    const count = h('p', 'log-count');
    body.append(count);
    this.win.append(head, body);
    this.parts = { rec, download, body, count };
  }

  shown() {
    const f = this.filter.trim().toLowerCase();
    return this.records.filter(r => {
      if (this.outcome === 'applied' && r.refusal) return false;
      if (this.outcome === 'refused' && !r.refusal) return false;
      if (!f) return true;
      return `${pick(r, 'action')} ${pick(r, 'source')} ${pick(r, 'refusal')}`.toLowerCase().includes(f);
    });
  }

  render() {
    const { rec, download, body, count } = this.parts;
    rec.textContent = t(this.recording ? 'web.log.record_stop' : 'web.log.record');
    rec.classList.toggle('recording', this.recording);
    rec.title = t(this.recording ? 'web.log.record_stop_title' : 'web.log.record_title');
    download.disabled = !this.recorded || this.recording;
    for (const old of body.querySelectorAll('table, .al-empty')) old.remove();
    const rows = this.shown();
    count.textContent = t(this.recording ? 'web.log.count_recording' : 'web.log.count', rows.length, this.records.length);
    if (!rows.length) {
      body.append(h('p', 'al-empty', t(this.records.length ? 'web.log.none_match' : 'web.log.none')));
      return;
    }
    const table = h('table', 'al-table log-table');
    const hr = h('tr');
    for (const key of ['t', 'source', 'action', 'outcome']) hr.append(h('th', '', t('web.log.col.' + key)));
    table.append(hr);
    for (let k = rows.length - 1; k >= 0; --k) {
      const r = rows[k];
      const tr = h('tr', 'log-row' + (r.refusal ? ' refused' : ''));
      tr.dataset.n = String(r.n);
      tr.append(h('td', 'al-t', secs(r.t)), h('td', 'log-source', pick(r, 'source')), h('td', 'log-action', pick(r, 'action')),
        h('td', 'log-outcome-cell', r.refusal ? t('web.log.refused', pick(r, 'refusal')) : t('web.log.applied')));
      table.append(tr);
    }
    body.append(table);
  }

  async toggleRecording() {
    const starting = !this.recording;
    try {
      const answer = await api.record(starting);
      if (starting) {
        toast(answer && answer.ic ? t('web.log.recording_from', answer.ic) : t('web.log.recording_start'), 'info');
      } else {
        toast(t('web.log.recording_done'), 'info');
      }
    } catch (err) {
      toast(err && err.message ? err.message : t('web.log.record_failed'));
    }
    await this.refresh();
  }

  async download() {
    try {
      const { text, name } = await api.recordedScenario();
      const url = URL.createObjectURL(new Blob([text], { type: 'text/plain;charset=utf-8' }));
      const a = h('a');
      a.href = url;
      a.download = name;
      document.body.append(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 1000);
    } catch (err) {
      toast(err && err.message ? err.message : t('web.log.download_failed'));
    }
  }
}
