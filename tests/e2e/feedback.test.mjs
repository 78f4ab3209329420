// What the operator sees right after an action: SUBIR and BAJAR show the station's output at once,
// while running or paused, and an entry the program refuses shows again the value it kept.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSession, closeSession, pickMenu, post, until } from './support.mjs';

let session, calda, page;

before(async () => {
  session = await openSession();
  ({ calda, page } = session);
});

after(async () => closeSession(session));

const steam = () => page.locator('[data-panel="SteamPanel"]');
const ctl = (id) => steam().locator(`[data-control="${id}"]`).first();
const value = async (id) => Number(await ctl(id).getAttribute('data-value'));

test('SUBIR en pausa muestra la salida de la estación enseguida; un valor rechazado vuelve al guardado', async () => {
  await pickMenu(page, 'StdySt100');
  await pickMenu(page, 'StartFun');
  await until(async () => (await page.locator('#run-state').getAttribute('data-state')) === 'running');
  // past the first display refresh, so that the panels show the plant
  await until(async () => Number(await page.locator('#sim-time').getAttribute('data-value')) >= 1.5);
  await pickMenu(page, 'PauseFun');
  await until(async () => (await page.locator('#run-state').getAttribute('data-state')) === 'paused');
  await page.locator('[data-panel="MainPanel"] [data-control="60"]').first().click();
  await steam().waitFor({ state: 'visible' });
  // the air station in MAN, then SUBIR: its output indicator (20) moves without a tick
  const man = await post(calda.url, '/api/commit', { panel: 'SteamPanel', control: 17, value: 0 });
  assert.equal(man.body.ok, true);
  await until(async () => !(await ctl(21).isDisabled()));
  const before = await value(20);
  // the time from the click to the new output on the page, measured in the page itself
  const latency = await page.evaluate(() => new Promise((resolve) => {
    const panel = document.querySelector('[data-panel="SteamPanel"]');
    const out = panel.querySelector('[data-control="20"]');
    const start = performance.now();
    const seen = new MutationObserver(() => { seen.disconnect(); resolve(performance.now() - start); });
    seen.observe(out, { attributes: true, subtree: true, attributeFilter: ['data-value'] });
    panel.querySelector('[data-control="21"]').click();
    setTimeout(() => resolve(Infinity), 3000);
  }));
  assert.ok(latency < 100, `la salida se vio ${latency} ms después del clic`);
  const after = await value(20);
  // one step of 0.1 up from the output as the station held it (the display showed it up to a
  // second earlier, while the loop in AUTO still moved it)
  assert.ok(Math.abs(after - before - 0.1) < 0.01, `de ${before} a ${after}`);

  // an integral time of zero is refused: the field shows the kept value again, not the zero
  const ti = ctl(16);
  const kept = await value(16);
  await ti.fill('0');
  await ti.press('Enter');
  const popup = page.locator('.dialog').first();
  await popup.waitFor();
  await until(async () => Number(await ti.inputValue()) === kept, 1000, 20);
  await popup.locator('button.dialog-ok').click();
});
