// The page in Spanish (the default) and in English, chosen with the top bar's ES | EN and
// remembered by the browser: its own texts, the menus, a plant panel's title and labels, and the
// messages of refused actions in the language chosen; the panels' labels in English where the
// English table has them (the resource file's Spanish elsewhere); back to Spanish, the very same
// texts as before. The page fills the tables' placeholders as the program's printf does.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { binary, openSession, closeSession, pickMenu, shotPath, state, exited } from './support.mjs';

let calda, browser, page, dir, texts, ui;

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'calda-idioma-'));
  ({ calda, browser, page } = await openSession(['--ic-dir', dir]));
  texts = await (await fetch(new URL('/api/texts', calda.url))).json();
  ui = await state(calda.url);
});

after(async () => {
  await closeSession({ calda, browser });
  rmSync(dir, { recursive: true, force: true });
});

const steam = () => page.locator('[data-panel="SteamPanel"].window');
// The English the page shows for a text of the resource file: its entry, else the Spanish.
const english = (key, spanish) => texts.en[key] ?? spanish;

// Every text an operator reads on the top bar, the main panel and the steam panel's window, with the
// tooltips and the names given to assistive technologies.
async function seen() {
  return page.evaluate(() => {
    const parts = ['.topbar', '[data-panel="MainPanel"]', '[data-panel="SteamPanel"].window'];
    return parts.map((sel) => {
      const root = document.querySelector(sel);
      const attrs = [...root.querySelectorAll('[title], [aria-label], [placeholder]')]
        .map((e) => [e.title, e.getAttribute('aria-label'), e.getAttribute('placeholder')].join('|'));
      return { text: root.innerText, attrs };
    });
  });
}

async function choose(lang) {
  await Promise.all([page.waitForEvent('load'), page.locator(`#lang-switch [data-lang="${lang}"]`).click()]);
  await page.waitForSelector('[data-panel="MainPanel"]');
  await steam().waitFor({ state: 'visible' });
}

// The message a refused action raised, as the page shows it.
async function dialogText() {
  const d = page.locator('.dialog:visible').first();
  await d.waitFor();
  const shown = { title: await d.locator('.dialog-title').innerText(), text: await d.locator('.dialog-text').innerText() };
  return { d, shown };
}

let spanish;

test('en español por omisión; ES | EN cambia la página a inglés y el navegador lo recuerda', async () => {
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'es');
  assert.equal(await page.locator('#lang-switch [data-lang="es"]').getAttribute('aria-pressed'), 'true');
  // the switch says what it does in both languages
  assert.match(await page.locator('#lang-switch').getAttribute('title'), /Idioma[\s\S]*Page language/);
  await page.locator('[data-panel="MainPanel"] [data-control="60"]').first().click();
  await steam().waitFor({ state: 'visible' });
  spanish = await seen();
  assert.equal(await page.locator('#run-state').innerText(), 'Detenida');

  await choose('en');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  await page.reload();
  await page.waitForSelector('[data-panel="MainPanel"]');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.equal(await page.locator('#lang-switch [data-lang="en"]').getAttribute('aria-pressed'), 'true');
  assert.equal(await page.locator('#run-state').innerText(), 'Stopped');
  assert.equal(await page.locator('.stage-hint').innerText(), 'Simulation stopped: press START (Simulation menu) to start it.');
  assert.equal(await page.locator('.sch-title').textContent(), english('uir.MainPanel.title', ui.panels.find((p) => p.name === 'MainPanel').title));
});

test('en inglés: los menús, el título y las etiquetas de un panel de planta', async () => {
  // the menus of the resource file: their English entries where the table has them
  for (const m of ui.menu) {
    const item = page.locator(`.menu-item[data-callback="${m.callback}"]`);
    assert.equal(await item.locator('.mi-label').textContent(), english(`uir.menu.${m.id}.label`, m.label));
    const title = page.locator(`.menu[data-menu="${m.menu}"] .mt-full`);
    assert.equal(await title.textContent(), english(`uir.menu.${m.id}.menu`, m.menu));
  }
  assert.equal(await page.locator('.menu-item[data-callback="StartFun"] .mi-hint').textContent(), 'Start or continue');
  // the instructor's menu is the page's own
  await pickMenu(page, 'instr:save');
  assert.equal(await page.locator('.form-dialog .dialog-title').innerText(), 'Save initial condition');
  await page.locator('.form-dialog .form-no').click();
  const items = await page.locator('.menu[data-menu="Instructor"] .mi-label').allTextContents();
  assert.deepEqual(items, ['Save initial condition…', 'Load initial condition…', 'Go back…', 'Arm test…',
    'Action log…', 'Generator damping…', 'Faults…']);

  // the steam panel: its title, every control's label (whole, in its tooltip) and unit, the
  // stations' mode caption, the charts' tools
  const panel = ui.panels.find((p) => p.name === 'SteamPanel');
  assert.equal(await steam().locator('.wt-text').textContent(), english('uir.SteamPanel.title', panel.title));
  let labels = 0;
  for (const c of panel.controls.filter((k) => k.kind === 'indicator' || k.kind === 'input')) {
    const box = steam().locator(`[data-control="${c.id}"]`).first().locator('xpath=ancestor::*[contains(@class, "ctl ")][1]');
    assert.equal(await box.locator('.ctl-label').getAttribute('title'), english(`uir.SteamPanel.${c.id}.label`, c.label), `control ${c.id}`);
    if (c.unit) assert.equal(await box.locator('.unit').textContent(), english(`uir.SteamPanel.${c.id}.unit`, c.unit));
    labels += 1;
  }
  assert.ok(labels > 10);
  assert.ok((await steam().locator('.station .ctl-label', { hasText: /^Mode$/ }).count()) >= 2);
  assert.equal(await steam().locator('.ct-follow').first().textContent(), 'Follow');
  assert.equal(await steam().locator('.ct-scale').first().textContent(), 'Scale: panel');

  await page.screenshot({ path: shotPath('idioma-ingles-panel-vapor.png') });
  await page.keyboard.press('Escape');
  await steam().waitFor({ state: 'hidden' });
  await page.screenshot({ path: shotPath('idioma-ingles-principal.png') });
  await page.locator('[data-panel="MainPanel"] [data-control="60"]').first().click();
  await steam().waitFor({ state: 'visible' });
});

test('en inglés: el mensaje de una acción rechazada', async () => {
  // the server's refusal of a name already taken, in the page's language
  for (let k = 0; k < 2; k++) {
    await pickMenu(page, 'instr:save');
    await page.locator('.form-dialog input').fill('dos veces');
    await page.locator('.form-dialog .form-yes').click();
    if (k === 0) await page.locator('.toasts', { hasText: 'Saved “dos veces” at t = 0.0 s' }).waitFor();
  }
  const ask = page.locator('.confirm-dialog');
  await ask.waitFor();
  assert.equal(await ask.locator('.dialog-title').innerText(), 'Replace initial condition');
  assert.equal(await ask.locator('.dialog-text').innerText(),
    'the initial condition “dos veces” already exists: choose another name or replace it.\nReplace the one that exists?');
  await ask.locator('.confirm-no').click();

  // a value the station refuses: the pop-up in the version of the page's language the server sent
  const ti = steam().locator('[data-control="16"]').first();
  await ti.fill('0');
  const [answer] = await Promise.all([
    page.waitForResponse((r) => r.url().endsWith('/api/commit')).then((r) => r.json()),
    ti.press('Enter'),
  ]);
  assert.equal(answer.ok, false);
  const { d, shown } = await dialogText();
  const popup = answer.popups[0];
  assert.deepEqual(shown, { title: popup.title_en ?? popup.title, text: popup.text_en ?? popup.text });
  await d.locator('button.dialog-ok').click();
  await page.locator('.dialog').first().waitFor({ state: 'hidden' });
});

test('de vuelta al español, los mismos textos que antes', async () => {
  await choose('es');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'es');
  await page.locator('.toasts .toast').evaluateAll((ts) => ts.forEach((t) => t.remove()));
  assert.deepEqual(await seen(), spanish);
});

test('la página rellena los marcadores como printf', async () => {
  // what C's printf writes for each (C11 7.21.6.1), ties rounded to even as the C library does
  const cases = [
    ['{1:.1f}', [2.25], '2.2'], ['{1:.1f}', [2.35], '2.4'], ['{1:.2f}', [-0.005], '-0.01'], ['{1:.0f}', [0.5], '0'],
    ['{1:g}', [1234567], '1.23457e+06'], ['{1:g}', [0.0001234], '0.0001234'], ['{1:g}', [1e-5], '1e-05'],
    ['{1:g}', [100000], '100000'], ['{1}', [0.1], '0.1'], ['{1}', [42], '42'], ['{1:d}', [-3.7], '-3'],
    ['{1:5.2f}|', [3.14159], ' 3.14|'], ['{1:-6d}|', [42], '42    |'], ['{1:06.1f}', [-2.5], '-002.5'],
    ['{1:+d}', [5], '+5'], ['{1:e}', [12345.678], '1.234568e+04'], ['{1:.3E}', [0.000123], '1.230E-04'],
    ['{1:#.0f}', [3], '3.'], ['{1:.10g}', [1 / 3], '0.3333333333'],
    ['{{{1}}} {2} {3}', ['x', 'y'], '{x} y {3}'], ['{2} antes que {1}', ['a', 'b'], 'b antes que a'],
    ['sin cerrar {1', ['a'], 'sin cerrar {1'],
  ];
  const got = await page.evaluate(async (all) => {
    const { fill } = await import('/i18n.js');
    return all.map(([pattern, args]) => fill(pattern, args));
  }, cases);
  assert.deepEqual(got, cases.map((c) => c[2]));
});

test('la terminal habla el idioma del proceso; la página, el suyo', async () => {
  const proc = spawn(binary, ['--port', '0', '--lang', 'en'], { stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    let out = '';
    const url = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(out)), 10000);
      proc.stdout.on('data', (d) => {
        out += d;
        const m = out.match(/^Calda: operator interface at (http:\/\/\S+)\nTo stop: QUIT in the Simulation menu, or Ctrl\+C here\.\n/);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      });
    });
    // what it answers a page carries both languages
    const r = await fetch(new URL('/api/commit', url), { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{}' });
    assert.equal(r.status, 400);
    assert.deepEqual(await r.json(), {
      error: 'se requieren «panel» (número o nombre) y «control» (número entero)',
      error_en: '“panel” (a number or a name) and “control” (an integer) are required',
    });
  } finally {
    proc.kill('SIGTERM');
    await exited(proc);
  }
});
