// Menu bar (from the program's menu items, grouped by menu) and the run controls: run state,
// simulated time, speed of the simulation and single step.

import { formatClock, formatSimTime, isNum } from './format.js';

// Short explanations next to the items of the Simulación menu.
const ITEM_HINTS = {
  StartFun: 'Iniciar o continuar',
  PauseFun: 'Pausar',
  QuitFun: 'Terminar el programa',
};

const STATES = {
  idle: 'Detenida',
  running: 'En marcha',
  paused: 'En pausa',
  frozen: 'Detenida por un límite',
  ended: 'Terminada',
};

const SPEEDS = [['1', 'x1'], ['2', 'x2'], ['5', 'x5'], ['10', 'x10'], ['50', 'x50'], ['max', 'Máxima']];

const ICONS = {
  StartFun: '<svg viewBox="0 0 16 16" aria-hidden="true"><path d="M4 2.5v11l9-5.5z"/></svg>',
  PauseFun: '<svg viewBox="0 0 16 16" aria-hidden="true"><path d="M3.5 2.5h3v11h-3zM9.5 2.5h3v11h-3z"/></svg>',
  step: '<svg viewBox="0 0 16 16" aria-hidden="true"><path d="M2.5 2.5v11l7-5.5z"/><path d="M10.5 2.5h3v11h-3z"/></svg>',
};

function h(tag, cls, text) {
  const el = document.createElement(tag);
  if (cls) el.className = cls;
  if (text !== undefined) el.textContent = text;
  return el;
}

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
      const name = it.menu || 'Menú';
      if (!groups.has(name)) groups.set(name, []);
      groups.get(name).push(it);
    }
    for (const [name, list] of groups) {
      // The menu name is on the title and on the box that holds the title and its items, so
      // an item can find its menu from itself.
      const menu = h('div', 'menu');
      menu.dataset.menu = name;
      const title = h('button', 'menu-title', name);
      title.type = 'button';
      title.dataset.menu = name;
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
        if (ITEM_HINTS[it.callback]) b.append(h('span', 'mi-hint', ITEM_HINTS[it.callback]));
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
  // actions: { menu(cb), speed(factor), step() } returning promises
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
    this.time.title = 'Tiempo simulado';
    this.timeMain = h('span', 'st-main');
    this.timeClock = h('span', 'st-clock');
    this.time.append(this.timeMain, this.timeClock);

    const speedBox = h('label', 'speed-box');
    speedBox.append(h('span', 'speed-cap', 'Velocidad'));
    this.speed = document.createElement('select');
    this.speed.id = 'speed';
    this.speed.title = 'Velocidad de la simulación respecto del tiempo real';
    for (const [v, t] of SPEEDS) {
      const o = document.createElement('option');
      o.value = v;
      o.textContent = t;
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
    this.stepBtn.append(h('span', '', 'Paso'));
    this.stepBtn.title = 'Avanzar un paso (solo en pausa)';
    this.stepBtn.addEventListener('click', () => {
      if (!this.stepBtn.disabled) this.actions.step().catch(() => {});
    });

    host.append(this.tools, this.state, this.time, speedBox, this.stepBtn);
    this.update(this.run);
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
      b.title = `${it.menu} ▸ ${it.label}${ITEM_HINTS[cb] ? ': ' + ITEM_HINTS[cb].toLowerCase() : ''}`;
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
    const st = STATES[this.run.state] ? this.run.state : 'idle';
    this.state.dataset.state = st;
    this.state.textContent = STATES[st];
    const t = this.run.simTime;
    this.time.dataset.value = String(isNum(t) ? t : 0);
    this.timeMain.textContent = formatSimTime(t);
    this.timeClock.textContent = formatClock(t);
    this.showSpeed();
    const ended = st === 'ended';
    this.stepBtn.disabled = st !== 'paused';
    this.speed.disabled = ended;
    for (const b of this.tools.querySelectorAll('button')) {
      b.disabled = ended;
      b.classList.toggle('active',
        (b.dataset.action === 'StartFun' && st === 'running') || (b.dataset.action === 'PauseFun' && st === 'paused'));
    }
  }
}
