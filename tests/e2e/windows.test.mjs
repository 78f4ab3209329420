// The plant panels' windows: their navigation buttons show which are open, Esc closes the one in
// front, a window moved or resized keeps its place and size when the page reloads, and Alt+P and
// Alt+N are PAUSE and one step.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSession, closeSession, pickMenu, until, runStateOf } from './support.mjs';

let session, page;

before(async () => {
  session = await openSession();
  ({ page } = session);
});

after(async () => closeSession(session));

const nav = (id) => page.locator(`[data-panel="MainPanel"] [data-control="${id}"]`).first();
const win = (name) => page.locator(`[data-panel="${name}"].window`);
const runState = () => runStateOf(page);

test('las ventanas se marcan abiertas, Esc cierra la del frente y guardan su sitio', async () => {
  await nav(60).click();
  await win('SteamPanel').waitFor({ state: 'visible' });
  await until(async () => (await nav(60).getAttribute('aria-pressed')) === 'true');
  // the window this page opened has the focus
  await until(async () => page.evaluate(() => !!document.activeElement?.closest('[data-panel="SteamPanel"]')), 2000);
  await nav(62).click();
  await win('ReHtrPanel').waitFor({ state: 'visible' });
  // Esc closes the one in front, then the other
  await page.locator('body').click({ position: { x: 5, y: 300 } });
  await page.keyboard.press('Escape');
  await win('ReHtrPanel').waitFor({ state: 'hidden' });
  assert.ok(await win('SteamPanel').isVisible());
  assert.equal(await nav(62).getAttribute('aria-pressed'), 'false');

  // moved by its title bar: the same place after a reload
  const bar = win('SteamPanel').locator('.window-title');
  const box = await bar.boundingBox();
  await page.mouse.move(box.x + 60, box.y + 10);
  await page.mouse.down();
  await page.mouse.move(box.x + 60 - 90, box.y + 10 + 40, { steps: 5 });
  await page.mouse.up();
  const moved = await win('SteamPanel').boundingBox();
  await page.reload();
  await win('SteamPanel').waitFor({ state: 'visible' });
  const again = await win('SteamPanel').boundingBox();
  assert.ok(Math.abs(again.x - moved.x) < 2 && Math.abs(again.y - moved.y) < 2,
    `${JSON.stringify(moved)} -> ${JSON.stringify(again)}`);
  // every window fits the screen
  assert.ok(again.x + again.width <= 1366 && again.y + again.height <= 768);
  await page.keyboard.press('Escape');
  await win('SteamPanel').waitFor({ state: 'hidden' });
});

test('Alt+P pausa y continúa; Alt+N avanza un paso en pausa', async () => {
  await pickMenu(page, 'StdySt100');
  await pickMenu(page, 'StartFun');
  await until(async () => (await runState()) === 'running');
  await page.keyboard.press('Alt+P');
  await until(async () => (await runState()) === 'paused');
  const t = Number(await page.locator('#sim-time').getAttribute('data-value'));
  await page.keyboard.press('Alt+N');
  await until(async () => Number(await page.locator('#sim-time').getAttribute('data-value')) > t);
  assert.ok(Math.abs(Number(await page.locator('#sim-time').getAttribute('data-value')) - t - 0.1) < 1e-6);
  await page.keyboard.press('Alt+P');
  await until(async () => (await runState()) === 'running');
});

test('a 1024 px la barra superior cabe entera, con Paso, la velocidad, Correr y las alarmas', async () => {
  await page.setViewportSize({ width: 1024, height: 700 });
  await page.waitForTimeout(200);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
  for (const sel of ['#step', '#speed', '#run-value', '#alarm-button']) {
    const box = await page.locator(sel).boundingBox();
    assert.ok(box && box.x >= 0 && box.x + box.width <= 1024, sel);
  }
  await page.setViewportSize({ width: 1366, height: 768 });
});
