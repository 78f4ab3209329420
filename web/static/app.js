// Operator interface of the Calda simulator: loads the state of every panel, keeps it current
// from the server's event stream, and sends the operator's actions. The server owns all state;
// this page only shows it and forwards requests. Its texts are read first, in the language this
// browser chose (Spanish unless it chose English).

import { loadTexts, localize, languageSwitch, lang, t, pick } from './i18n.js';
import * as api from './api.js';
import { MenuBar, RunBar } from './menu.js';
import { WindowManager } from './panels.js';
import { buildMainPanel } from './schematic.js';
import { Popups, toast, showLimit, showEnded, hideEnded, confirmDialog } from './dialogs.js';
import { destroyAllCharts, resetMarks, addMarks, setRunMarks } from './charts.js';
import { Alarms } from './alarms.js';
import { TestBar } from './testbar.js';
import { Instructor, instructorItems } from './instructor.js';
import { ActionLog } from './actionlog.js';
import { FaultPanel } from './faults.js';
import { isNum } from './format.js';

const $ = sel => document.querySelector(sel);

// The texts before anything is drawn: the server that served the page answers at once; one that
// is starting or busy is asked again, more and more slowly.
for (let wait = 250; ; wait = Math.min(4000, wait * 2)) {
  try {
    await loadTexts();
    break;
  } catch {
    await new Promise(r => setTimeout(r, wait));
  }
}
$('.topbar').append(languageSwitch());

const state = {
  seq: 0,
  panels: new Map(), // handle -> panel description
  views: new Map(), // "handle:id" -> control view
  shortcuts: [], // { panel, view, mods, key }
  mainHandle: null,
  main: null,
  run: { state: 'idle', simTime: 0, speed: 1, limit: null },
  es: null,
  loaded: false,
  pointsUpTo: 0, // messages up to this number carry no chart points the page lacks
};

const workspace = $('#workspace');
const limitBanner = $('#limit-banner');
const connBanner = $('#conn-banner');

// Every refused action is reported briefly and changes nothing on the page. The messages an action
// raised come with its answer and are this page's alone: it accepts them without closing them on
// the other pages.
let ownPopups = 0;
function act(promise) {
  return promise.then(data => {
    for (const p of (data && data.popups) || []) popups.add({ ...p, id: 'own-' + (++ownPopups) });
    return data;
  }, err => {
    toast(err && err.message ? err.message : t('web.toast.action_failed'));
    throw err;
  });
}

// QUIT and APAGAR end the simulator for every page: the operator is asked first.
function confirmQuit() {
  return confirmDialog($('#modal-host'), {
    title: t('web.quit.title'),
    text: t('web.quit.text'),
    yes: t('web.quit.yes'),
  });
}
const endsProgram = ctl => /^(TurnOff|QuitFun)$/.test(ctl.callback || '');

const ctx = {
  forPanel(panel) {
    return {
      panel,
      commit: async (ctl, value) => {
        if (endsProgram(ctl) && !(await confirmQuit())) return { ok: true, cancelled: true };
        if (/^Show/.test(ctl.callback || '') && ctl.kind === 'button') windows.expectOpen();
        return act(api.commit(panel.handle, ctl.id, value));
      },
      toast: msg => toast(msg),
    };
  },
};

// An answer the simulation refused ({ok: false, refused}) is said as a refusal is.
function answered(promise) {
  return act(promise).then(data => {
    if (data && data.ok === false && data.refused && !(data.popups || []).length) toast(pick(data, 'refused'));
    return data;
  });
}

// A PAUSE says where the run stopped: at speed the simulation goes on until the click reaches it.
// The manual: an item of the help menu of the page's own, after the resource file's.
const MANUAL_CALLBACK = 'page:manual';
function manualItem(menu) {
  const help = menu.find(it => it.callback === 'HelpFun');
  return help && { menu: help.menu, menuEs: help.menuEs, label: t('web.manual.menu_item'), callback: MANUAL_CALLBACK };
}

async function menuAction(cb) {
  if (cb === MANUAL_CALLBACK) {
    window.open(`/manual/${lang()}/`, '_blank', 'noopener');
    return { ok: true };
  }
  if (instructor.handles(cb)) return instructor.pick(cb);
  if (cb === 'QuitFun' && !(await confirmQuit())) return { ok: true, cancelled: true };
  const running = state.run.state === 'running';
  const clickedAt = state.run.simTime;
  return answered(api.menu(cb)).then(data => {
    if (cb === 'PauseFun' && running && data && isNum(data.simTime) && isNum(clickedAt)) {
      const past = data.simTime - clickedAt;
      const at = data.simTime.toFixed(1);
      toast(past >= 0.05 ? t('web.pause.at_late', at, past.toFixed(1)) : t('web.pause.at', at), 'info');
    }
    return data;
  });
}

const testBar = new TestBar($('#test-bar'));
const actionLog = new ActionLog(document.body);
const faultPanel = new FaultPanel(document.body);
const instructor = new Instructor($('#modal-host'), {
  run: () => state.run,
  log: actionLog,
  faults: faultPanel,
  pause: () => menuAction('PauseFun'),
  answered: p => answered(p),
});
const alarms = new Alarms($('#alarm-banner'), document.body, n => answered(api.ackAlarm(n)));
const menuBar = new MenuBar($('#menubar'), cb => menuAction(cb).catch(() => {}));
const runBar = new RunBar($('#runbar'), {
  menu: cb => menuAction(cb),
  speed: f => act(api.setSpeed(f)),
  step: () => act(api.step()),
  run: how => answered(api.run(how)),
  alarms: () => alarms.toggle(),
});
alarms.onCount = c => runBar.setAlarms(c);
const popups = new Popups($('#modal-host'),
  id => (String(id).startsWith('own-') ? Promise.resolve() : act(api.dismiss(id))));
const windows = new WindowManager(workspace, ctx);

// ---- building the page from the full state ------------------------------------------------------
function parseShortcut(s) {
  const parts = String(s).split('+').map(p => p.trim()).filter(Boolean);
  if (!parts.length) return null;
  const key = parts.pop().toUpperCase();
  const mods = parts.map(p => p.toLowerCase());
  return { key, alt: mods.includes('alt'), ctrl: mods.includes('ctrl'), shift: mods.includes('shift') };
}

function register(panel, view) {
  state.views.set(panel.handle + ':' + view.ctl.id, view);
  if (view.ctl.shortcut) {
    const sc = parseShortcut(view.ctl.shortcut);
    if (sc) state.shortcuts.push({ panel, view, ...sc });
  }
}

function render(ui) {
  destroyAllCharts();
  windows.clear();
  state.views.clear();
  state.shortcuts = [];
  state.panels.clear();
  const old = workspace.querySelector('.main-panel, .loading');
  if (old) old.remove();

  state.seq = isNum(ui.seq) ? ui.seq : 0;
  menuBar.render([...(ui.menu || []), manualItem(ui.menu || []), ...instructorItems()].filter(Boolean));
  runBar.setTools(ui.menu || []);

  const panels = ui.panels || [];
  const main = panels.find(p => p.name === 'MainPanel')
    || panels.find(p => p.handle === ui.menuBarPanel) || panels[0];
  state.mainHandle = main ? main.handle : null;
  for (const p of panels) {
    state.panels.set(p.handle, p);
    if (p === main) {
      state.main = buildMainPanel(p, ctx, register);
      workspace.prepend(state.main.el);
      const name = (p.title || '').split(':')[0].trim();
      if (name) $('.brand-name').textContent = name;
      if (p.title) document.title = p.title;
    } else {
      windows.add(p, register);
    }
  }
  for (const p of panels) if (state.main && p !== main) state.main.setOpen(p.name, !!p.visible);
  popups.reset(ui.popups || []);
  alarms.reset(ui.alarms || {});
  resetMarks(ui.marks || []);
  actionLog.reset();
  applyRun(ui.run || {});
  state.loaded = true;
}

// After a run fast enough that the messages carried only some of the chart points, the page asks
// for the whole histories once the run stops (nothing is plotted then), so that a chart looked at,
// zoomed or exported then has every point.
let thinned = false;
async function refillCharts() {
  let ui;
  try { ui = await api.fetchUi(); } catch { return; }
  if (!isNum(ui.seq) || ui.seq < state.seq || state.run.state === 'running') {
    // the run went on meanwhile: try again at the next stop
    thinned = true;
    return;
  }
  // the messages up to the copy's number, still on their way, bring no points the copy lacks
  state.pointsUpTo = ui.seq;
  for (const p of ui.panels || []) {
    for (const c of p.controls || []) if (c.kind === 'stripchart') view(p.handle, c.id)?.chart?.replace(c.points || []);
  }
}

function applyRun(run) {
  const was = state.run.state;
  state.run = { ...state.run, ...run };
  actionLog.onRun(run);
  if (thinned && was === 'running' && state.run.state !== 'running') {
    thinned = false;
    refillCharts();
  }
  // every page says so as soon as it hears of it, not only once its connection fails
  if (state.run.state === 'ended') showEnded(document.body, () => { failures = 0; reload(); });
  runBar.update(state.run);
  testBar.update(state.run);
  setRunMarks(state.run);
  showLimit(limitBanner, state.run);
  if (state.main) {
    state.main.setRunState(state.run.state);
    state.main.setPlant(state.run.plant || null);
  }
  document.body.dataset.state = state.run.state;
}

// ---- the event stream ---------------------------------------------------------------------------
function view(h, id) {
  return state.views.get(h + ':' + id);
}

function apply(msg) {
  if (!msg || typeof msg !== 'object') return;
  if (msg.resync) {
    reload();
    return;
  }
  if (isNum(msg.seq)) {
    if (msg.seq <= state.seq) return; // already applied
    state.seq = msg.seq;
  }
  for (const [h, id, v] of msg.values || []) view(h, id)?.setValue(v);
  for (const [h, id, on] of msg.enabled || []) view(h, id)?.setEnabled(!!on);
  for (const [h, vis] of msg.visible || []) {
    const p = state.panels.get(h);
    if (p) p.visible = !!vis;
    if (h !== state.mainHandle) windows.setVisible(h, !!vis);
    if (p && state.main) state.main.setOpen(p.name, !!vis);
  }
  if (!(isNum(msg.seq) && msg.seq <= state.pointsUpTo)) {
    for (const [h, id, pts] of msg.points || []) view(h, id)?.chart?.append(pts);
  }
  if (msg.thinned) thinned = true;
  if (msg.run) applyRun(msg.run);
  if (msg.alarms) alarms.update(msg.alarms);
  if (msg.marks) addMarks(msg.marks);
  for (const p of msg.popups || []) popups.add(p);
  for (const id of msg.dismissed || []) popups.remove(id);
}

function connect() {
  if (state.es) state.es.close();
  const es = new EventSource(api.eventsUrl(state.seq));
  state.es = es;
  es.onopen = () => { connBanner.hidden = true; };
  es.onmessage = e => {
    let msg;
    try { msg = JSON.parse(e.data); } catch { return; }
    apply(msg);
  };
  es.onerror = () => {
    if (state.es !== es) return;
    es.close();
    state.es = null;
    scheduleReload(state.run.state === 'ended' ? 0 : 500);
  };
}

let reloadTimer = null;
let failures = 0;
function scheduleReload(ms) {
  clearTimeout(reloadTimer);
  reloadTimer = setTimeout(reload, ms);
}

async function reload() {
  clearTimeout(reloadTimer);
  if (state.es) { state.es.close(); state.es = null; }
  try {
    const ui = localize(await api.fetchUi());
    failures = 0;
    connBanner.hidden = true;
    hideEnded(document.body);
    render(ui);
    connect();
  } catch (err) {
    failures += 1;
    if (state.run.state === 'ended') {
      // The program was closed: say so calmly and stop trying.
      showEnded(document.body, () => { failures = 0; reload(); });
      return;
    }
    connBanner.hidden = false;
    connBanner.textContent = err && err.status === 401
      ? t('web.conn.unauthorized')
      : t(state.loaded ? 'web.conn.lost' : 'web.conn.cannot');
    scheduleReload(Math.min(8000, 500 * 2 ** Math.min(failures, 4)));
  }
}

// ---- keys of the page: Esc closes the window in front, Alt+P is PAUSE, Alt+N one step ----------
document.addEventListener('keydown', e => {
  if (document.body.classList.contains('modal-open') || e.defaultPrevented) return;
  const inField = e.target && /^(INPUT|SELECT|TEXTAREA)$/.test(e.target.tagName);
  if (e.key === 'Escape' && !inField && !e.target.closest?.('.alarm-list')) {
    const front = windows.frontWindow();
    const close = front && front.el.querySelector('.wt-actions button:not(:disabled)');
    if (close) {
      e.preventDefault();
      close.click();
    }
    return;
  }
  if (e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && (e.code === 'KeyP' || e.code === 'KeyN')) {
    e.preventDefault();
    if (e.code === 'KeyP') menuAction('PauseFun').catch(() => {});
    else if (state.run.state === 'paused') act(api.step()).catch(() => {});
  }
});

// ---- keyboard shortcuts of the buttons (e.g. Alt+V) ---------------------------------------------
document.addEventListener('keydown', e => {
  if (!e.altKey || e.metaKey || document.body.classList.contains('modal-open')) return;
  const m = /^(?:Key|Digit)([A-Z0-9])$/.exec(e.code || '');
  const key = m ? m[1] : (e.key || '').toUpperCase();
  for (const sc of state.shortcuts) {
    if (sc.key !== key || sc.alt !== e.altKey || sc.ctrl !== e.ctrlKey || sc.shift !== e.shiftKey) continue;
    const p = sc.panel;
    if (p.handle !== state.mainHandle && !p.visible) continue;
    e.preventDefault();
    if (!sc.view.el.disabled) sc.view.el.click();
    return;
  }
});

reload();
