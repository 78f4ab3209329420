// Menu bar (from the program's menu items, grouped by menu) and the run controls: run state,
// simulated time, speed of the simulation and single step.

import { formatClock, formatSimTime, isNum } from './format.js';
import { h } from './dom.js';
import { t } from './i18n.js';

// Short explanations next to the items of the Simulación menu.
const HINTED = { StartFun: 'start', PauseFun: 'pause', QuitFun: 'quit' };
const itemHint = callback => (HINTED[callback] ? t('web.menu.hint.' + HINTED[callback]) : '');

// Shorter names of the longer menus (by the resource file's name), shown where the top bar is
// narrow (the full name is the title).
const SHORT_MENU = { 'Punto de operación': 'operating_point', Instructor: 'instructor' };

const STATES = ['idle', 'running', 'paused', 'frozen', 'ended'];

const SPEEDS = ['1', '2', '5', '10', '50', 'max'];

const ICONS = {
  StartFun: '<svg viewBox="0 0 16 16" aria-hidden="true"><path d="M4 2.5v11l9-5.5z"/></svg>',
  PauseFun: '<svg viewBox="0 0 16 16" aria-hidden="true"><path d="M3.5 2.5h3v11h-3zM9.5 2.5h3v11h-3z"/></svg>',
  step: '<svg viewBox="0 0 16 16" aria-hidden="true"><path d="M2.5 2.5v11l7-5.5z"/><path d="M10.5 2.5h3v11h-3z"/></svg>',
};

export class MenuBar {
  constructor(host, onItem) {
    this.host = host;
    this.onItem = onItem;
    this.openMenu = null;
    document.addEventListener('pointerdown', e => {
      if (this.openMenu && !this.openMenu.contains(e.target)) this.close();
    });
    document.addEventListener('keydown', e => {
      if (e.key === 'Escape' && this.openMenu) { this.close(); }
    });
  }

  render(items) {
    this.close();
    this.host.textContent = '';
    const groups = new Map();
    for (const it of items || []) {
      // grouped by the resource file's name of the menu, shown in the page's language
      const key = it.menuEs || it.menu || t('web.menu.unnamed');
      if (!groups.has(key)) groups.set(key, { name: it.menu || key, list: [] });
      groups.get(key).list.push(it);
    }
    for (const [key, { name, list }] of groups) {
      // The menu's name (the resource file's) is on the title and on the box that holds the title
      // and its items, so an item can find its menu from itself.
      const menu = h('div', 'menu');
      menu.dataset.menu = key;
      const title = h('button', 'menu-title');
      title.append(h('span', 'mt-full', name));
      if (SHORT_MENU[key]) {
        title.append(h('span', 'mt-short', t('web.menu.abbrev.' + SHORT_MENU[key])));
        title.title = name;
      }
      title.type = 'button';
      title.dataset.menu = key;
      title.setAttribute('aria-haspopup', 'menu');
      title.setAttribute('aria-expanded', 'false');
      const pop = h('div', 'menu-items');
      pop.setAttribute('role', 'menu');
      pop.hidden = true;
      for (const it of list) {
        const b = h('button', 'menu-item');
        b.type = 'button';
        b.setAttribute('role', 'menuitem');
        b.dataset.callback = it.callback;
        b.append(h('span', 'mi-label', it.label));
        if (itemHint(it.callback)) b.append(h('span', 'mi-hint', itemHint(it.callback)));
        b.addEventListener('click', () => {
          this.close();
          this.onItem(it.callback);
        });
        pop.append(b);
      }
      title.addEventListener('click', () => {
        if (this.openMenu === menu) this.close();
        else this.open(menu);
      });
      title.addEventListener('pointerenter', () => {
        if (this.openMenu && this.openMenu !== menu) this.open(menu);
      });
      pop.addEventListener('keydown', e => {
        const its = [...pop.querySelectorAll('.menu-item')];
        const i = its.indexOf(document.activeElement);
        if (e.key === 'ArrowDown') { e.preventDefault(); its[(i + 1) % its.length].focus(); }
        if (e.key === 'ArrowUp') { e.preventDefault(); its[(i - 1 + its.length) % its.length].focus(); }
      });
      title.addEventListener('keydown', e => {
        if (e.key === 'ArrowDown') { e.preventDefault(); this.open(menu); pop.querySelector('.menu-item')?.focus(); }
      });
      menu.append(title, pop);
      this.host.append(menu);
    }
  }

  open(menu) {
    this.close();
    this.openMenu = menu;
    menu.classList.add('open');
    menu.querySelector('.menu-items').hidden = false;
    menu.querySelector('.menu-title').setAttribute('aria-expanded', 'true');
  }

  close() {
    if (!this.openMenu) return;
    this.openMenu.classList.remove('open');
    this.openMenu.querySelector('.menu-items').hidden = true;
    this.openMenu.querySelector('.menu-title').setAttribute('aria-expanded', 'false');
    this.openMenu = null;
  }
}

export class RunBar {
  // actions: { menu(cb), speed(factor), step(), run({until}|{for}), alarms() } returning promises
  // (alarms() opens or closes the alarm list)
  constructor(host, actions) {
    this.actions = actions;
    this.run = { state: 'idle', simTime: 0, speed: 1, limit: null };
    host.textContent = '';

    this.tools = h('div', 'run-tools');
    this.state = h('span', 'run-state');
    this.state.id = 'run-state';
    this.state.setAttribute('role', 'status');
    this.time = h('span', 'sim-time');
    this.time.id = 'sim-time';
    this.time.title = t('web.run.sim_time');
    this.timeMain = h('span', 'st-main');
    this.timeClock = h('span', 'st-clock');
    this.time.append(this.timeMain, this.timeClock);

    const speedBox = h('label', 'speed-box');
    speedBox.append(h('span', 'speed-cap', t('web.run.speed.caption')));
    this.speed = document.createElement('select');
    this.speed.id = 'speed';
    this.speed.title = t('web.run.speed.title');
    for (const v of SPEEDS) {
      const o = document.createElement('option');
      o.value = v;
      o.textContent = v === 'max' ? t('web.run.speed.max') : 'x' + v;
      this.speed.append(o);
    }
    speedBox.append(this.speed);
    this.speed.addEventListener('change', () => {
      const v = this.speed.value;
      const f = v === 'max' ? 'max' : Number(v);
      this.actions.speed(f).catch(() => this.showSpeed());
    });

    this.stepBtn = h('button', 'btn btn-tool step-btn');
    this.stepBtn.id = 'step';
    this.stepBtn.type = 'button';
    this.stepBtn.innerHTML = ICONS.step;
    this.stepBtn.append(h('span', '', t('web.run.step')));
    this.stepBtn.title = t('web.run.step_title');
    this.stepBtn.addEventListener('click', () => {
      if (!this.stepBtn.disabled) this.actions.step().catch(() => {});
    });

    // run until a simulated time, or for a number of seconds, then pause: exact at any speed
    this.runForm = h('form', 'run-until');
    this.runForm.id = 'run-until';
    this.runMode = document.createElement('select');
    this.runMode.id = 'run-mode';
    this.runMode.title = t('web.run.until.title');
    for (const [v, key] of [['until', 'web.run.until.until'], ['for', 'web.run.until.during']]) {
      const o = document.createElement('option');
      o.value = v;
      o.textContent = t(key);
      this.runMode.append(o);
    }
    this.runValue = document.createElement('input');
    this.runValue.id = 'run-value';
    this.runValue.type = 'text';
    this.runValue.inputMode = 'decimal';
    this.runValue.size = 6;
    this.runValue.setAttribute('aria-label', t('web.run.until.seconds'));
    this.runGo = h('button', 'btn btn-tool run-go', t('web.run.until.go'));
    this.runGo.type = 'submit';
    this.runForm.append(this.runMode, this.runValue, h('span', 'run-unit', 's'), this.runGo);
    this.runForm.addEventListener('submit', e => {
      e.preventDefault();
      const v = Number(String(this.runValue.value).trim().replace(',', '.'));
      if (!Number.isFinite(v) || String(this.runValue.value).trim() === '') {
        this.runValue.focus();
        return;
      }
      this.actions.run({ [this.runMode.value]: v }).catch(() => {});
    });

    this.alarmBtn = h('button', 'btn btn-tool alarm-btn');
    this.alarmBtn.id = 'alarm-button';
    this.alarmBtn.type = 'button';
    this.alarmBtn.title = t('web.run.alarms_title');
    this.alarmLabel = h('span', '', t('web.run.alarms'));
    this.alarmCount = h('span', 'alarm-count', '0');
    this.alarmBtn.append(this.alarmLabel, this.alarmCount);
    this.alarmBtn.addEventListener('click', () => this.actions.alarms());

    host.append(this.tools, this.state, this.time, speedBox, this.stepBtn, this.runForm, this.alarmBtn);
    this.update(this.run);
  }

  // The alarm button's count: active alarms, coloured by the most urgent one that waits.
  setAlarms({ active, unacked, top }) {
    this.alarmCount.textContent = String(active);
    this.alarmBtn.dataset.waiting = unacked > 0 ? String(top) : '';
    this.alarmBtn.dataset.active = active > 0 ? 'yes' : 'no';
  }

  // Quick START / PAUSE buttons, for the items of the menu that exist.
  setTools(items) {
    this.tools.textContent = '';
    for (const cb of ['StartFun', 'PauseFun']) {
      const it = (items || []).find(i => i.callback === cb);
      if (!it) continue;
      const b = h('button', 'btn btn-tool tool-' + cb);
      b.type = 'button';
      b.dataset.action = cb;
      b.innerHTML = ICONS[cb];
      b.append(h('span', '', it.label));
      b.title = `${it.menu} ▸ ${it.label}${itemHint(cb) ? ': ' + itemHint(cb).toLowerCase() : ''}` +
        (cb === 'PauseFun' ? ' · Alt+P' : '');
      b.addEventListener('click', () => this.actions.menu(cb).catch(() => {}));
      this.tools.append(b);
    }
    this.update(this.run);
  }

  showSpeed() {
    const s = this.run.speed;
    let v = s === 0 || s === 'max' ? 'max' : String(s);
    if (![...this.speed.options].some(o => o.value === v)) {
      const o = document.createElement('option');
      o.value = v;
      o.textContent = 'x' + v;
      this.speed.append(o);
    }
    this.speed.value = v;
  }

  update(run) {
    this.run = { ...this.run, ...run };
    const st = STATES.includes(this.run.state) ? this.run.state : 'idle';
    this.state.dataset.state = st;
    this.state.textContent = t('web.run.state.' + st);
    this.state.title = t('web.run.state.' + st);
    const simTime = this.run.simTime;
    this.time.dataset.value = String(isNum(simTime) ? simTime : 0);
    this.timeMain.textContent = formatSimTime(simTime);
    this.timeClock.textContent = formatClock(simTime);
    this.showSpeed();
    const ended = st === 'ended';
    this.stepBtn.disabled = st !== 'paused';
    this.speed.disabled = ended;
    this.runGo.disabled = !(st === 'running' || st === 'paused');
    for (const b of this.tools.querySelectorAll('button')) {
      b.disabled = ended;
      b.classList.toggle('active',
        (b.dataset.action === 'StartFun' && st === 'running') || (b.dataset.action === 'PauseFun' && st === 'paused'));
    }
  }
}
