#!/usr/bin/env node
// Screenshots of the operator interface for the manual's panels chapter: the main view and every
// panel and instructor window, at 1366x768, in the Spanish interface.
//
//   node tools/doc-figures/panels.mjs OUTDIR
//
// Starts $CALDA (default build/default/calda) on a free loopback port with a library of initial
// conditions of its own, drives it as an operator would (test 1 armed from t = 300 s with loop 3
// taking part, loop 3 identified from t = 20 s, the run taken to t = 600 s at full speed and
// paused), opens each panel and writes es-NAME.png and, with the page in English, en-NAME.png into
// OUTDIR. Exits non-zero when anything fails.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const out = process.argv[2];
if (!out || process.argv.length > 3) {
  console.error('uso: panels.mjs DIRECTORIO_DE_SALIDA');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const binary = path.resolve(root, process.env.CALDA || 'build/default/calda');
const VIEWPORT = { width: 1366, height: 768 };
// the page's language for the figures being taken: es-NAME.png, then en-NAME.png
let lang = 'es';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, fn, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await fn()) return;
    if (Date.now() > end) throw new Error(`tiempo agotado: ${what}`);
    await sleep(50);
  }
}

function chromiumPath() {
  for (const p of [process.env.CHROMIUM_PATH, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && existsSync(p)) return p;
  }
  throw new Error('no se encontró Chromium (CHROMIUM_PATH)');
}

// calda serving on a free loopback port; resolves with its URL once printed.
function startCalda(args) {
  return new Promise((resolve, reject) => {
    const proc = spawn(binary, ['serve', '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let text = '';
    const timer = setTimeout(() => reject(new Error(`calda no imprimió su URL: ${text}`)), 10000);
    const look = (d) => {
      text += d;
      const m = text.match(/(http:\/\/127\.0\.0\.1:\d+\/\S*)/);
      if (m) {
        clearTimeout(timer);
        resolve({ proc, url: m[1] });
      }
    };
    proc.stdout.on('data', look);
    proc.stderr.on('data', (d) => { text += d; });
    proc.on('error', reject);
    proc.on('exit', (code) => reject(new Error(`calda terminó (${code}): ${text}`)));
  });
}

function stop(proc) {
  return new Promise((resolve) => {
    if (!proc || proc.exitCode !== null || proc.signalCode !== null) return resolve();
    const t = setTimeout(() => { proc.kill('SIGKILL'); resolve(); }, 5000);
    proc.once('exit', () => { clearTimeout(t); resolve(); });
    proc.kill('SIGTERM');
  });
}

// An operator action through the page's own API: refused actions fail the script.
async function post(url, route, body) {
  const r = await fetch(new URL(route, url), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  const data = await r.json().catch(() => null);
  if (!r.ok || (data && data.ok === false)) {
    throw new Error(`${route} ${JSON.stringify(body)}: ${r.status} ${JSON.stringify(data)}`);
  }
  return data;
}

const win = (page, name) => page.locator(`[data-panel="${name}"]`);

async function pickMenu(page, callback) {
  const item = page.locator(`[data-callback="${callback}"]`);
  if (!(await item.isVisible())) {
    const name = await item.evaluate((el) => el.closest('[data-menu]')?.dataset.menu);
    await page.locator(`.menu-title[data-menu="${name}"]`).click();
  }
  await item.click();
}

async function shot(page, name) {
  await sleep(400); // the charts draw on the next frames
  await page.screenshot({ path: path.join(out, `${lang}-${name}.png`) });
  console.log(`${lang}-${name}.png`);
}

// Informative toasts of an earlier step would cover the next screenshot.
async function dropToasts(page) {
  for (const t of await page.locator('.toast').all()) await t.click().catch(() => {});
  await until('sin avisos', async () => (await page.locator('.toast').count()) === 0, 5000);
}

const simTime = async (page) => Number(await page.locator('#sim-time').getAttribute('data-value'));
const runState = (page) => page.locator('#run-state').getAttribute('data-state');

async function runTo(page, url, t) {
  await post(url, '/api/run', { until: t });
  await post(url, '/api/speed', { factor: 'max' });
  await until(`t = ${t} s`, async () => (await runState(page)) === 'paused' && Math.abs((await simTime(page)) - t) < 0.06,
    60000);
  await post(url, '/api/speed', { factor: 1 });
}

// Opens a window by its button, screenshots it, closes it with its title-bar button.
async function panelShot(page, name, open) {
  await open();
  await win(page, name).waitFor({ state: 'visible' });
  await shot(page, name);
  await win(page, name).locator('.wt-actions button').first().click();
  await win(page, name).waitFor({ state: 'hidden' });
}

// A session of its own: the program with an empty library of states, a page on its main view;
// `work(page, calda)` takes the figures; the program stops and its library goes whatever happens.
async function withSession(browser, work) {
  const icDir = mkdtempSync(path.join(tmpdir(), 'calda-fig-ic-'));
  const calda = await startCalda(['--ic-dir', icDir]);
  try {
    const page = await browser.newPage({ viewport: VIEWPORT });
    // the language the page's switch remembers, before the page reads it
    await page.addInitScript((l) => localStorage.setItem('calda.idioma', l), lang);
    await page.goto(calda.url);
    await page.waitForSelector('[data-panel="MainPanel"]');
    await work(page, calda);
  } finally {
    await stop(calda.proc);
    rmSync(icDir, { recursive: true, force: true });
  }
}

async function sessionA(browser) {
  await withSession(browser, async (page, calda) => {
    const main = win(page, 'MainPanel');

    // test 1 armed: its parameter panel, start 300 s, loop 3 taking part
    await pickMenu(page, 'Test1100');
    const par = win(page, 'ParPanel');
    await par.waitFor({ state: 'visible' });
    const start = par.locator('[data-control="3"]').first();
    await start.fill('300');
    await start.press('Enter');
    await par.locator('[data-control="4"]').first().click();
    await until('lazo 3 marcado', async () => (await par.locator('[data-control="4"]').first().getAttribute('data-value')) === '1');
    await shot(page, 'ParPanel');
    await par.locator('[data-control="60"]').first().click();
    await par.waitFor({ state: 'hidden' });

    // PAUSE before START holds the run at t = 0; loop 3 identifies from t = 20 s
    await pickMenu(page, 'PauseFun');
    await pickMenu(page, 'StartFun');
    await until('en pausa', async () => (await runState(page)) === 'paused');
    await runTo(page, calda.url, 20);
    await post(calda.url, '/api/commit', { panel: 'SuperHtrPanel', control: 25, value: 1 });
    await runTo(page, calda.url, 600);

    await shot(page, 'main');
    const plant = [['SteamPanel', 60], ['SuperHtrPanel', 61], ['ReHtrPanel', 62], ['TurbinePanel', 63],
      ['CondPanel', 64], ['FeedWtrPanel', 65]];
    for (const [name, button] of plant) {
      await panelShot(page, name, () => main.locator(`[data-control="${button}"]`).first().click());
    }
    // each adaptive loop's panel from its plant panel's button, and its desired-response panel
    const adaptive = [[1, 'FeedWtrPanel', 65], [2, 'SteamPanel', 60], [3, 'SuperHtrPanel', 61]];
    for (const [n, plantPanel, button] of adaptive) {
      await main.locator(`[data-control="${button}"]`).first().click();
      await win(page, plantPanel).waitFor({ state: 'visible' });
      await panelShot(page, `KREV${n}Panel`, () => win(page, plantPanel).locator('[data-control="36"]').first().click());
      await win(page, plantPanel).locator('[data-control="60"]').first().click();
      await win(page, plantPanel).waitFor({ state: 'hidden' });
      await panelShot(page, `RespPanel${n}`,
        () => post(calda.url, '/api/commit', { panel: `KREV${n}Panel`, control: 17, value: 1 }));
    }
    await panelShot(page, 'EvalPanel', () => pickMenu(page, 'EvalFun'));

    // a refused entry: the air loop's set-point is its master's
    await main.locator('[data-control="60"]').first().click();
    const steam = win(page, 'SteamPanel');
    await steam.waitFor({ state: 'visible' });
    const sp = steam.locator('[data-control="14"]').first();
    await sp.fill('900');
    await sp.press('Enter');
    await page.locator('.dialog-ok').waitFor();
    await shot(page, 'popup-setpoint');
    await page.locator('.dialog-ok').click();
    await steam.locator('[data-control="60"]').first().click();
    await steam.waitFor({ state: 'hidden' });

    await pickMenu(page, 'HelpFun');
    await page.locator('.dialog-ok').waitFor();
    await shot(page, 'help');
    await page.locator('.dialog-ok').click();
    await page.locator('.dialog-ok').waitFor({ state: 'detached' });

    // the instructor's windows
    await pickMenu(page, 'instr:save');
    const form = page.locator('.dialog:has(.form-yes)');
    await form.locator('input').fill('lazo 3 identificado');
    await form.locator('textarea').fill('prueba 1 terminada, lazo 3 en fijo, planta al 77.5 %');
    await shot(page, 'instr-save');
    await form.locator('.form-yes').click();
    await form.waitFor({ state: 'detached' });
    await dropToasts(page);
    for (const [cb, name] of [['instr:load', 'instr-load'], ['instr:back', 'instr-back'], ['instr:arm', 'instr-arm'],
      ['instr:damping', 'instr-damping']]) {
      await pickMenu(page, cb);
      await form.waitFor();
      await shot(page, name);
      await form.locator('.form-no').click();
      await form.waitFor({ state: 'detached' });
    }
    await pickMenu(page, 'instr:log');
    await page.locator('.action-log .log-table').waitFor();
    await shot(page, 'instr-log');
    await page.locator('.action-log .al-close').click();

    // a malfunction from the fault window: the drum level transmitter reads 5 high, so that the
    // level loop lowers the true level into its low alarm
    await pickMenu(page, 'instr:faults');
    const faults = page.locator('.fault-panel');
    await faults.locator('.fault-id').waitFor();
    await faults.locator('.fault-id').selectOption('TxDrumLevel');
    await faults.locator('.fault-mode').selectOption('sesgo');
    await faults.locator('input[name="value"]').fill('5');
    await faults.locator('input[name="ramp"]').fill('10');
    await faults.locator('.fault-insert').click();
    await faults.locator('.fault-row').waitFor();
    await runTo(page, calda.url, 720);
    await dropToasts(page);
    await until('la falla activa', async () => (await faults.locator('.fault-row.begun').count()) > 0);
    await shot(page, 'instr-faults');
    await faults.locator('.al-close').click();
    await page.locator('#alarm-button').click();
    await page.locator('.alarm-list .al-table').waitFor();
    await shot(page, 'alarms');
    await page.locator('.alarm-list .al-close').click();
    await page.close();
  });
}

// The initial-parameter panels open when a loop without a model is put into adaptive mode.
async function sessionB(browser) {
  await withSession(browser, async (page, calda) => {
    await pickMenu(page, 'StdySt100');
    await pickMenu(page, 'PauseFun');
    await pickMenu(page, 'StartFun');
    await until('en pausa', async () => (await runState(page)) === 'paused');
    await runTo(page, calda.url, 5);
    const stations = [[1, 'FeedWtrPanel', 35], [2, 'SteamPanel', 34], [3, 'SuperHtrPanel', 25]];
    for (const [n, panel, control] of stations) {
      await post(calda.url, '/api/commit', { panel, control, value: 2 });
      const name = `ParPanel${n}`;
      await win(page, name).waitFor({ state: 'visible' });
      await shot(page, name);
      await win(page, name).locator('.wt-actions button').first().click();
      await win(page, name).waitFor({ state: 'hidden' });
    }
    await page.close();
  });
}

const browser = await chromium.launch({ executablePath: chromiumPath(), args: ['--no-sandbox', '--disable-gpu'] });
try {
  for (lang of ['es', 'en']) {
    await sessionA(browser);
    await sessionB(browser);
  }
} catch (err) {
  console.error(`panels.mjs: ${err && err.stack ? err.stack : err}`);
  process.exitCode = 1;
} finally {
  await browser.close();
}
