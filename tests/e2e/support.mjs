// Starts a real calda process on a free loopback port and drives pages in Debian's Chromium.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const binary = process.env.CALDA_BINARY ?? path.resolve('build/default/calda');
export const shotsDir = path.join(path.dirname(binary), 'e2e-screenshots');

// calda serving on a free port; resolves once it printed its URL.
export function startCalda(args = []) {
  return new Promise((resolve, reject) => {
    const proc = spawn(binary, ['--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    const timer = setTimeout(() => reject(new Error(`calda no imprimió su URL: ${out} ${err}`)), 10000);
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/(http:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ proc, url: m[1], stderr: () => err });
      }
    });
    proc.stderr.on('data', (d) => { err += d; });
    proc.on('exit', (code) => reject(new Error(`calda terminó (${code}): ${err}`)));
  });
}

export function exited(proc, ms = 5000) {
  return new Promise((resolve) => {
    if (proc.exitCode !== null) return resolve(proc.exitCode);
    const t = setTimeout(() => resolve(null), ms);
    proc.on('exit', (code) => { clearTimeout(t); resolve(code); });
  });
}

export async function post(url, route, body, headers = {}) {
  const r = await fetch(new URL(route, url), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
  return { status: r.status, body: await r.json().catch(() => null) };
}

export async function state(url) {
  const r = await fetch(new URL('/api/ui', url));
  return r.json();
}

export function chromiumPath() {
  for (const p of [process.env.CHROMIUM_PATH, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && existsSync(p)) return p;
  }
  throw new Error('no se encontró Chromium (CHROMIUM_PATH)');
}

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: ['--no-sandbox', '--disable-gpu'] });
}

export function shotPath(name) {
  mkdirSync(shotsDir, { recursive: true });
  return path.join(shotsDir, name);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `fn` until it returns a truthy value or the time runs out.
export async function until(fn, ms = 10000, step = 50) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error('tiempo agotado esperando la condición');
    await sleep(step);
  }
}

// A calda process (with `args`) and one page on it at 1366x768 (with `pageOptions`), its main panel
// drawn.
export async function openSession(args = [], pageOptions = {}) {
  const calda = await startCalda(args);
  const browser = await launch();
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 }, ...pageOptions });
  await page.goto(calda.url);
  await page.waitForSelector('[data-panel="MainPanel"]');
  return { calda, browser, page };
}

export async function closeSession({ calda, browser } = {}) {
  await browser?.close();
  if (calda && calda.proc.exitCode === null) {
    calda.proc.kill('SIGTERM');
    await exited(calda.proc);
  }
}

// Picks a menu item as an operator does: opens its menu if the item is not showing, then clicks it.
export async function pickMenu(page, callback) {
  const item = page.locator(`[data-callback="${callback}"]`);
  if (!(await item.isVisible())) {
    const name = await item.evaluate((el) => el.closest('[data-menu]')?.dataset.menu);
    if (name) await page.locator(`[data-menu="${name}"]`).first().click();
  }
  await item.click();
}

// What a page's top bar says: the simulated time (s) and the run state (idle, running, paused, ...).
export const simTimeOf = async (page) => Number(await page.locator('#sim-time').getAttribute('data-value'));
export const runStateOf = (page) => page.locator('#run-state').getAttribute('data-state');
