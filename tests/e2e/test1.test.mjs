// Load-ramp test 1 at high speed in the browser: the evaluation panel fills while the ramp runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSession, closeSession, pickMenu, until, post } from './support.mjs';

let session, calda, browser, page;
before(async () => {
  session = await openSession();
  ({ calda, browser, page } = session);
});
after(async () => closeSession(session));

test('la prueba 1 a alta velocidad llena el panel de evaluación', async () => {
  const click = (callback) => pickMenu(page, callback);
  await click('Test1100');
  const par = page.locator('[data-panel="ParPanel"]');
  await par.waitFor({ state: 'visible' });
  const start = par.locator('[data-control="3"]').first();
  await start.fill('5');
  await start.press('Enter');
  await par.locator('[data-control="60"]').first().click();
  await par.waitFor({ state: 'hidden' });
  // the test bar shows the armed test and its start before START
  const bar = page.locator('#test-bar');
  await bar.waitFor({ state: 'visible' });
  assert.match(await bar.innerText(), /Prueba 1 \(100 % → 77.5 %\)/);
  assert.match(await bar.innerText(), /preparada · inicio en t = 5.0 s/);
  await click('StartFun');
  await page.locator('#speed').selectOption('50');
  // the ramp's progress, then the end of the test (5 s + 90 s of ramp) with its result kept
  await until(async () => (await bar.locator('.tb-test').getAttribute('data-phase')) === 'ramp', 10000);
  await until(async () => (await bar.locator('.tb-test').getAttribute('data-phase')) === 'done', 20000);
  assert.match(await bar.innerText(), /resultado J: lazo 1 [0-9.]+ · lazo 2 [0-9.]+ · lazo 3 [0-9.]+/);
  await click('EvalFun');
  const evalPanel = page.locator('[data-panel="EvalPanel"]');
  await evalPanel.waitFor({ state: 'visible' });
  await until(async () => Number(await evalPanel.locator('[data-control="16"]').first().getAttribute('data-points')) > 30, 20000);
  assert.ok(Number(await evalPanel.locator('[data-control="10"]').first().getAttribute('data-value')) > 0);
  // the test's start and end (the ramp's, without a delay) are marked on the loops' charts
  const loop1 = evalPanel.locator('.ctl-chart[data-control="16"]');
  await until(async () => Number(await loop1.getAttribute('data-marks')) >= 2);
  assert.ok(Number(await loop1.getAttribute('data-xmin')) <= 5);
  // the load demand shown on the turbine panel ramps down, and its power chart carries it beside the
  // power, point by point in simulated time
  const s = await (await fetch(new URL('/api/ui', calda.url))).json();
  const turbine = s.panels.find((p) => p.name === 'TurbinePanel');
  const demand = turbine.controls.find((c) => c.id === 22).value;
  assert.ok(demand < 600, `demanda ${demand}`);
  const power = turbine.controls.find((c) => c.id === 40);
  assert.equal(power.reference, 'Demanda de carga');
  const pts = power.points;
  assert.ok(pts.every((p, i) => p.length === 3 && (i === 0 || p[0] > pts[i - 1][0])));
  assert.ok(Math.abs(pts[0][2] - 600) < 1e-9, `demanda al principio ${pts[0][2]}`);
  assert.ok(pts[pts.length - 1][2] < 600);
  // a page opened now sees the same plant, the charts' histories included
  const second = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  await second.goto(calda.url);
  await second.waitForSelector('[data-panel="MainPanel"]');
  assert.equal(await second.locator('#run-state').getAttribute('data-state'), 'running');
  assert.ok(Number(await second.locator('[data-panel="EvalPanel"] [data-control="16"]').first()
    .getAttribute('data-points')) > 30);
  await post(calda.url, '/api/speed', { factor: 1 });
});
