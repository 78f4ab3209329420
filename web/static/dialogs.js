// Modal pop-ups of the program (one at a time, the others queue), toasts for refused actions,
// the banner of the limits of simulation and the screen shown once the simulation has ended.

import { formatClock, isNum } from './format.js';
import { t, pick } from './i18n.js';

function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}

// A modal dialog's frame: the backdrop, the dialog with its title and text, and its foot.
function dialogShell(kind, titleText, bodyText) {
  const back = el('div', 'dialog-backdrop' + (kind ? ` ${kind}-backdrop` : ''));
  const dlg = el('div', 'dialog' + (kind ? ` ${kind}-dialog` : ''));
  dlg.setAttribute('role', 'alertdialog');
  dlg.setAttribute('aria-modal', 'true');
  const title = el('h2', 'dialog-title', titleText);
  const text = el('div', 'dialog-text', bodyText);
  const foot = el('div', 'dialog-foot');
  dlg.append(title, text, foot);
  back.append(dlg);
  return { back, dlg, text, foot };
}

export class Popups {
  constructor(host, onAccept) {
    this.host = host;
    this.onAccept = onAccept; // id -> Promise
    this.queue = [];
    this.open = null; // { id, el }
    this.returnTo = null; // what had the focus before the first pop-up took it
  }

  reset(list) {
    this.queue = [];
    for (const p of list || []) this.add(p, false);
    this.render();
  }

  add(p, render = true) {
    if (!p || this.queue.some(q => q.id === p.id)) return;
    this.queue.push(p);
    if (render) this.render();
  }

  remove(id) {
    const before = this.queue.length;
    this.queue = this.queue.filter(q => q.id !== id);
    if (this.queue.length !== before) this.render();
  }

  render() {
    const cur = this.queue[0] || null;
    if (this.open && (!cur || this.open.id !== cur.id)) {
      this.open.el.remove();
      this.open = null;
    }
    if (!cur) {
      document.body.classList.remove('modal-open');
      this.giveBackFocus();
      return;
    }
    if (this.open) {
      this.open.count.textContent = this.queue.length > 1 ? t('web.popup.count', this.queue.length) : '';
      return;
    }
    // the message in the page's language
    const body = pick(cur, 'text') || '';
    const { back, dlg, text, foot } = dialogShell('', pick(cur, 'title') || t('web.popup.title'), body);
    const lines = body.split('\n');
    // Long or column-aligned texts (the help) read best in a fixed-width font.
    if (lines.length > 4 || / {2,}|\t/.test(body)) text.classList.add('mono');
    const count = document.createElement('span');
    count.className = 'dialog-count';
    count.textContent = this.queue.length > 1 ? t('web.popup.count', this.queue.length) : '';
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'btn btn-primary dialog-ok';
    ok.textContent = t('web.popup.ok');
    ok.addEventListener('click', () => {
      if (ok.disabled) return;
      ok.disabled = true;
      this.onAccept(cur.id).then(
        () => this.remove(cur.id),
        () => { ok.disabled = false; },
      );
    });
    dlg.addEventListener('keydown', e => {
      if (e.key === 'Escape' || e.key === 'Enter') { e.preventDefault(); ok.click(); }
      if (e.key === 'Tab') { e.preventDefault(); ok.focus(); }
    });
    foot.append(count, ok);
    this.host.append(back);
    document.body.classList.add('modal-open');
    this.open = { id: cur.id, el: back, count };
    const had = document.activeElement;
    if (!this.returnTo && had && had !== document.body && !this.host.contains(had)) this.returnTo = had;
    ok.focus();
  }

  // Once the last pop-up is gone the focus goes back where the operator had it, so that a field
  // being typed into goes on from where it was.
  giveBackFocus() {
    const el = this.returnTo;
    this.returnTo = null;
    const free = !document.activeElement || document.activeElement === document.body;
    if (el && el.isConnected && !el.disabled && free) el.focus({ preventScroll: true });
  }
}

// ---- a question before an action that cannot be undone -------------------------------------------
// Resolves true for `yes`, false for `no`, Esc or a click outside; the focus starts on `no`, the
// safe answer, and goes back where it was.
export function confirmDialog(host, { title, text, yes, no = t('web.dialog.cancel') }) {
  return new Promise(resolve => {
    const had = document.activeElement;
    const { back, dlg, foot } = dialogShell('confirm', title, text);
    const cancel = el('button', 'btn confirm-no', no);
    cancel.type = 'button';
    const ok = el('button', 'btn btn-danger confirm-yes', yes);
    ok.type = 'button';
    foot.append(el('span'), cancel, ok);
    const done = answer => {
      back.remove();
      if (!host.querySelector('.dialog-backdrop')) document.body.classList.remove('modal-open');
      if (had && had.isConnected) had.focus({ preventScroll: true });
      resolve(answer);
    };
    cancel.addEventListener('click', () => done(false));
    ok.addEventListener('click', () => done(true));
    back.addEventListener('pointerdown', e => { if (e.target === back) done(false); });
    dlg.addEventListener('keydown', e => {
      if (e.key === 'Escape') { e.preventDefault(); done(false); }
      if (e.key === 'Tab') {
        e.preventDefault();
        (document.activeElement === cancel ? ok : cancel).focus();
      }
    });
    host.append(back);
    document.body.classList.add('modal-open');
    cancel.focus();
  });
}

// ---- a form: fields in a dialog ---------------------------------------------------------------------
// `body` is the dialog's content; resolves true when `yes` is pressed (or Enter in a field) and
// `check()` (if given) returns nothing, false for `no`, Esc or a click outside. A message `check()`
// returns is shown in the dialog and it stays open.
export function formDialog(host, { title, body, yes, no = t('web.dialog.cancel'), check, wide = false }) {
  return new Promise(resolve => {
    const had = document.activeElement;
    const { back, dlg, text, foot } = dialogShell('form' + (wide ? ' form-wide' : ''), title, '');
    dlg.setAttribute('role', 'dialog');
    text.append(body);
    const note = el('span', 'form-note');
    note.setAttribute('role', 'alert');
    const cancel = el('button', 'btn form-no', no);
    cancel.type = 'button';
    const ok = el('button', 'btn btn-primary form-yes', yes);
    ok.type = 'button';
    foot.append(note, cancel, ok);
    const done = answer => {
      back.remove();
      if (!host.querySelector('.dialog-backdrop')) document.body.classList.remove('modal-open');
      if (had && had.isConnected) had.focus({ preventScroll: true });
      resolve(answer);
    };
    const submit = () => {
      const problem = check ? check() : null;
      if (problem) {
        note.textContent = problem;
        return;
      }
      done(true);
    };
    cancel.addEventListener('click', () => done(false));
    ok.addEventListener('click', submit);
    back.addEventListener('pointerdown', e => { if (e.target === back) done(false); });
    dlg.addEventListener('keydown', e => {
      if (e.key === 'Escape') { e.preventDefault(); done(false); }
      if (e.key === 'Enter' && e.target.tagName === 'INPUT') { e.preventDefault(); submit(); }
    });
    host.append(back);
    document.body.classList.add('modal-open');
    (body.querySelector('input:not([disabled]), textarea, select') || ok).focus();
  });
}

// ---- toasts -----------------------------------------------------------------------------------
let toastHost = null;
export function toast(message, kind = 'error') {
  if (!toastHost) {
    toastHost = document.createElement('div');
    toastHost.className = 'toasts';
    toastHost.setAttribute('aria-live', 'polite');
    document.body.append(toastHost);
  }
  // The same message twice in a row only restarts its timer.
  const last = toastHost.lastElementChild;
  if (last && last.dataset.msg === message) {
    clearTimeout(last._t);
    last._t = setTimeout(() => drop(last), 4500);
    return;
  }
  const t = document.createElement('div');
  t.className = 'toast toast-' + kind;
  t.dataset.msg = message;
  t.setAttribute('role', kind === 'error' ? 'alert' : 'status');
  const icon = document.createElement('span');
  icon.className = 'toast-icon';
  icon.textContent = kind === 'error' ? '!' : 'i';
  const txt = document.createElement('span');
  txt.textContent = message;
  t.append(icon, txt);
  t.addEventListener('click', () => drop(t));
  toastHost.append(t);
  while (toastHost.childElementCount > 4) toastHost.firstElementChild.remove();
  t._t = setTimeout(() => drop(t), 4500);
}

function drop(t) {
  clearTimeout(t._t);
  t.classList.add('leaving');
  setTimeout(() => t.remove(), 250);
}

// ---- banner of the limits of simulation --------------------------------------------------------
export function showLimit(el, run) {
  const lim = run && run.state === 'frozen' ? run.limit : null;
  if (!run || run.state !== 'frozen') {
    el.hidden = true;
    el.textContent = '';
    return;
  }
  el.hidden = false;
  el.textContent = '';
  const icon = document.createElement('span');
  icon.className = 'lb-icon';
  icon.textContent = '!';
  const main = document.createElement('div');
  main.className = 'lb-main';
  const head = document.createElement('strong');
  head.textContent = t('web.limit.head');
  main.append(head);
  if (lim) {
    const what = document.createElement('span');
    what.className = 'lb-what';
    const parts = [];
    if (lim.name) parts.push(`${lim.name} = ${isNum(lim.value) ? String(Number(lim.value.toPrecision(6))) : lim.value ?? '—'}`);
    if (isNum(lim.time)) parts.push(t('web.limit.at', lim.time.toFixed(1), formatClock(lim.time)));
    what.textContent = parts.join(' ');
    main.append(what);
    if (lim.reason) {
      const why = document.createElement('span');
      why.className = 'lb-reason';
      why.textContent = pick(lim, 'reason');
      main.append(why);
    }
  }
  el.append(icon, main);
}

// ---- end of the simulation ---------------------------------------------------------------------
export function showEnded(host, onRetry) {
  if (host.querySelector('.ended-screen')) return;
  const s = document.createElement('div');
  s.className = 'ended-screen';
  s.innerHTML = `
    <div class="ended-card">
      <div class="ended-mark"></div>
      <h1></h1>
      <p></p>
      <button type="button" class="btn btn-primary"></button>
    </div>`;
  s.querySelector('h1').textContent = t('web.ended.title');
  s.querySelector('p').textContent = t('web.ended.text');
  s.querySelector('button').textContent = t('web.ended.retry');
  s.querySelector('button').addEventListener('click', onRetry);
  host.append(s);
}

export function hideEnded(host) {
  const s = host.querySelector('.ended-screen');
  if (s) s.remove();
}
