// The operator interface in a real browser against a real calda: what an operator does in a session
// and what the page shows.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSession, closeSession, pickMenu, exited, shotPath, until, state, sleep, simTimeOf } from './support.mjs';

let session, calda, page;

before(async () => {
  session = await openSession();
  ({ calda, page } = session);
});

after(async () => closeSession(session));

const menu = (callback) => pickMenu(page, callback);
const win = (name) => page.locator(`[data-panel="${name}"]`);
const ctl = (panel, id) => win(panel).locator(`[data-control="${id}"]`).first();
const num = async (panel, id) => Number(await ctl(panel, id).getAttribute('data-value'));
const simTime = () => simTimeOf(page);

async function okDialog() {
  const d = page.locator('.dialog:visible').first();
  await d.waitFor();
  const title = await d.locator('.dialog-title').innerText();
  const text = await d.locator('.dialog-text').innerText();
  await d.locator('button.dialog-ok').click();
  return { title, text };
}

test('el punto de 100 %, START, y el tiempo y la potencia avanzan', async () => {
  await menu('StdySt100');
  await menu('StartFun');
  await until(async () => (await page.locator('#run-state').getAttribute('data-state')) === 'running');
  await until(async () => (await simTime()) >= 2, 10000);
  assert.ok(Math.abs((await num('MainPanel', 9)) - 600) < 1, 'potencia en MW');
  // the figures watched first, under the schematic's title: power on its demand, 2415 psia, level 0
  const figure = async (name) => Number(await page.locator(`[data-figure="${name}"]`).getAttribute('data-value'));
  assert.ok(Math.abs((await figure('power')) - 600) < 1);
  assert.ok(Math.abs((await figure('pressure')) - 2415) < 2);
  assert.ok(Math.abs(await figure('drumLevel')) < 0.1);
  assert.match(await page.locator('[data-figure="power"]').innerText(), /^600 \/ 600$/);
  const t = await simTime();
  await until(async () => (await simTime()) > t + 0.9, 5000);
  await page.screenshot({ path: shotPath('panel-principal.png') });
});

test('cada panel de la planta se abre, dibuja sus gráficas y se cierra', async () => {
  const panels = [[60, 'SteamPanel'], [61, 'SuperHtrPanel'], [62, 'ReHtrPanel'], [63, 'TurbinePanel'],
    [64, 'CondPanel'], [65, 'FeedWtrPanel']];
  for (const [button, name] of panels) {
    await ctl('MainPanel', button).click();
    await win(name).waitFor({ state: 'visible' });
    const charts = win(name).locator('[data-points]');
    assert.ok((await charts.count()) >= 4, name);
    await until(async () => Number(await charts.first().getAttribute('data-points')) > 0);
    if (name === 'SteamPanel') await page.screenshot({ path: shotPath('panel-vapor.png') });
    await ctl(name, 60).click();
    await win(name).waitFor({ state: 'hidden' });
  }
});

test('una sintonía, una estación en MAN con SUBIR, y un punto de ajuste bloqueado', async () => {
  await ctl('MainPanel', 60).click();
  await win('SteamPanel').waitFor({ state: 'visible' });
  const kp = ctl('SteamPanel', 18);
  await kp.fill('2.5');
  await kp.press('Enter');
  await until(async () => (await state(calda.url)).panels.find((p) => p.name === 'SteamPanel')
    .controls.find((c) => c.id === 18).value === 2.5);

  // the air loop to MAN: its SUBIR button comes alive and raises the output
  assert.equal(await ctl('SteamPanel', 21).isDisabled(), true);
  const mode = ctl('SteamPanel', 17);
  const settled = async (v) => (await mode.getAttribute('data-value')) === v
    && !(await mode.getAttribute('class')).includes('pending');
  await mode.click();
  await until(async () => !(await ctl('SteamPanel', 21).isDisabled()));
  await until(() => settled('0'));
  await sleep(1200);  // one display refresh: the output shown is now the one held in MAN
  const before = await num('SteamPanel', 20);
  await ctl('SteamPanel', 21).click();
  await until(async () => Math.abs((await num('SteamPanel', 20)) - (before + 0.1)) < 1e-6, 5000);
  await mode.click();  // back to AUTO
  await until(async () => await ctl('SteamPanel', 21).isDisabled());
  await until(() => settled('1'));

  // the air demand is a cascade slave: typing it while running only explains why not
  const sp = ctl('SteamPanel', 14);
  await sp.fill('500');
  await sp.press('Enter');
  const popup = await okDialog();
  assert.equal(popup.title, 'Aviso: Controlador de Aire');
  assert.match(popup.text, /esclavo del controlador de Presión/);
  await ctl('SteamPanel', 60).click();
});

test('QUIT, confirmado, termina el proceso', async () => {
  await menu('QuitFun');
  await page.locator('.confirm-yes').click();
  assert.equal(await exited(calda.proc, 5000), 0);
  await until(async () => (await page.locator('#run-state').getAttribute('data-state')) === 'ended', 5000)
    .catch(() => {});  // the page may already have lost the server
});
