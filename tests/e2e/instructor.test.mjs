// The instructor's menu as an instructor uses it: save the plant as an initial condition, let a
// trainee's action spoil it, go back to a snapshot, load the saved state and arm a test on it; every
// open page shows the plant it was put back to.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, existsSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openSession, closeSession, pickMenu, post, shotPath, until, simTimeOf, runStateOf } from './support.mjs';

let calda, browser, page, other, dir;

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'calda-ic-'));
  ({ calda, browser, page } = await openSession(['--ic-dir', dir]));
});

after(async () => {
  await closeSession({ calda, browser });
  rmSync(dir, { recursive: true, force: true });
});

const simTime = () => simTimeOf(page);
const runState = () => runStateOf(page);
// the main-steam pressure as the steam panel shows it
const pressure = async (p = page) => Number(await p.locator('[data-panel="SteamPanel"] [data-control="35"]').first()
  .getAttribute('data-value'));

async function runTo(t) {
  const r = await post(calda.url, '/api/run', { until: t });
  assert.equal(r.body.ok, true, JSON.stringify(r.body));
  await post(calda.url, '/api/speed', { factor: 'max' });
  await until(async () => (await runState()) === 'paused' && Math.abs((await simTime()) - t) < 0.06, 30000);
}

let savedPressure;

test('la planta se guarda como condición inicial con su nombre y descripción', async () => {
  await pickMenu(page, 'StdySt100');
  await pickMenu(page, 'StartFun');
  await until(async () => (await runState()) === 'running');
  await runTo(130);
  savedPressure = await pressure();
  await pickMenu(page, 'instr:save');
  const form = page.locator('.form-dialog');
  await form.locator('input').fill('a los 130 s');
  await form.locator('textarea').fill('planta al 100 %, antes del fallo');
  await page.screenshot({ path: shotPath('instructor-guardar.png') });
  await form.locator('.form-yes').click();
  await until(async () => /Guardada «a los 130 s» en t = 130.0 s/.test(await page.locator('.toasts').innerText()));
  const file = path.join(dir, 'a los 130 s.calda');
  assert.ok(existsSync(file));
  const text = readFileSync(file, 'utf8');
  assert.match(text, /^calda-estado 1\n/);
  assert.match(text, /info\.description = "planta al 100 %, antes del fallo"/);
  // the same name again asks before replacing
  await pickMenu(page, 'instr:save');
  await form.locator('input').fill('a los 130 s');
  await form.locator('.form-yes').click();
  await page.locator('.confirm-dialog').waitFor();
  await page.locator('.confirm-no').click();
});

test('retroceder vuelve a una instantánea, en pausa, para todas las páginas', async () => {
  // the trainee: fuel in MAN, BAJAR three times, and the run goes on to 250 s
  for (const [control, value] of [[7, 0], [9], [9], [9]]) {
    const r = await post(calda.url, '/api/commit', value === undefined
      ? { panel: 'SteamPanel', control } : { panel: 'SteamPanel', control, value });
    assert.equal(r.body.ok, true, JSON.stringify(r.body));
  }
  await runTo(250);
  assert.ok((await pressure()) < savedPressure - 100, `la presión ${await pressure()} debía haber bajado`);
  other = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  await other.goto(calda.url);
  await other.waitForSelector('[data-panel="MainPanel"]');

  await pickMenu(page, 'instr:back');
  const points = page.locator('.bt-point');
  await points.first().waitFor();
  // snapshots at 0, 60, 120, 180 and 240 s, newest first
  assert.equal(await points.count(), 5);
  await page.locator('.bt-point[data-index="2"]').click();
  await page.screenshot({ path: shotPath('instructor-retroceder.png') });
  await page.locator('.form-yes').click();
  await page.locator('.confirm-yes').click();
  for (const p of [page, other]) {
    await until(async () => Math.abs((await simTimeOf(p)) - 120) < 0.06, 10000);
    assert.equal(await runStateOf(p), 'paused');
    // the pressure at 120 s, before the trainee's action: back near its set-point
    await until(async () => Math.abs((await pressure(p)) - savedPressure) < 1.0, 10000);
  }
  // resumed, the run goes on from there; the later snapshots are gone
  await pickMenu(page, 'instr:back');
  await points.first().waitFor();
  assert.equal(await points.count(), 3);
  await page.locator('.form-no').click();
});

test('cargar una condición inicial pone la planta guardada, en pausa, en todas las páginas', async () => {
  await pickMenu(page, 'instr:load');
  const row = page.locator('tr[data-ic="a los 130 s"]');
  await row.waitFor();
  assert.match(await row.innerText(), /t = 130\.0 s/);
  assert.match(await page.locator('tr[data-ic="carga-50"]').innerText(), /incorporada/);
  await row.click();
  await page.screenshot({ path: shotPath('instructor-cargar.png') });
  await page.locator('.form-yes').click();
  await page.locator('.confirm-yes').click();
  for (const p of [page, other]) {
    await until(async () => Math.abs((await simTimeOf(p)) - 130) < 0.06, 10000);
    assert.equal(await runStateOf(p), 'paused');
    // the value shown is the one saved, to the last digit
    await until(async () => (await pressure(p)) === savedPressure, 10000);
  }
  // a test armed on the plant as it is: test 1 from t = 140 s, the test bar says so
  await pickMenu(page, 'instr:arm');
  const form = page.locator('.form-dialog');
  await form.locator('input.ff-num').fill('140');
  await form.locator('.form-yes').click();
  await until(async () => /Prueba 1 \(100 % → 77.5 %\)/.test(await page.locator('#test-bar').innerText()));
  // and the run goes on from it: at 150 s the ramp is a ninth of the way down
  await runTo(150);
  await until(async () => /rampa 11 %/.test(await page.locator('#test-bar').innerText()));
  // a second test is refused while the first is armed, with the reason
  await pickMenu(page, 'instr:arm');
  await form.locator('.form-yes').click();
  await until(async () => /Ya hay una prueba preparada/.test(await page.locator('.toasts').innerText()));
});
