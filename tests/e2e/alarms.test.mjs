// The run that stops where it is asked, at any speed, and the process alarms as an operator meets
// them: a falling main-steam pressure raises its alarms in the banner and the list; they are
// acknowledged one by one and all at once; back in AUTO they clear, and the history tells it all.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSession, closeSession, pickMenu, post, shotPath, until, simTimeOf, runStateOf } from './support.mjs';

let session, calda, page;

before(async () => {
  session = await openSession();
  ({ calda, page } = session);
});

after(async () => closeSession(session));

const simTime = () => simTimeOf(page);
const runState = () => runStateOf(page);
const banner = page => page.locator('#alarm-banner');

async function runUntil(mode, seconds) {
  await page.locator('#run-mode').selectOption(mode);
  await page.locator('#run-value').fill(String(seconds));
  await page.locator('#run-until button[type=submit]').click();
}

test('«Correr hasta» se detiene en el tiempo pedido a la velocidad máxima', async () => {
  await pickMenu(page, 'StdySt100');
  await pickMenu(page, 'StartFun');
  await until(async () => (await runState()) === 'running');
  await page.locator('#speed').selectOption('max');
  // at full speed a PAUSE lands wherever the click reaches the simulation, and the page says where
  await until(async () => (await simTime()) > 5);
  await page.locator('.tool-PauseFun').click();
  await until(async () => (await runState()) === 'paused');
  const pausedAt = await simTime();
  await until(async () => /Pausa en t = /.test(await page.locator('.toasts').innerText()));
  // fuel in MAN, lowered three times: the pressure falls
  for (const [control, value] of [[7, 0], [9], [9], [9]]) {
    const r = await post(calda.url, '/api/commit', value === undefined
      ? { panel: 'SteamPanel', control } : { panel: 'SteamPanel', control, value });
    assert.equal(r.body.ok, true, JSON.stringify(r.body));
  }
  const target = Math.ceil(pausedAt) + 150;
  await runUntil('until', target);
  await until(async () => (await runState()) === 'paused' && (await simTime()) > pausedAt + 1, 20000);
  assert.ok(Math.abs((await simTime()) - target) < 0.051, `se detuvo en ${await simTime()}, no en ${target}`);
  const again = await simTime();
  await runUntil('for', 2.5);
  await until(async () => (await runState()) === 'paused' && (await simTime()) > again + 1, 20000);
  assert.ok(Math.abs((await simTime()) - (again + 2.5)) < 0.051);
  // a time gone by is refused with its reason, and the run stays paused
  await runUntil('until', 10);
  await until(async () => /ya pasó/.test(await page.locator('.toasts').innerText()));
  assert.equal(await runState(), 'paused');
});

test('una alarma se activa, se reconoce y vuelve a la normalidad', async () => {
  // by now the pressure is below 2150 psia: its high-priority alarm leads the banner
  const b = banner(page);
  await b.waitFor({ state: 'visible' });
  assert.equal(await b.getAttribute('data-priority'), '1');
  assert.match(await b.innerText(), /presión del vapor principal muy baja/);
  assert.equal(await b.getAttribute('data-waiting'), 'yes');
  await page.screenshot({ path: shotPath('alarmas-banner.png') });

  await page.locator('#alarm-button').click();
  const list = page.locator('.alarm-list');
  await list.waitFor();
  const low = list.locator('tr[data-alarm="MainStmPressL"]');
  assert.match(await low.innerText(), /Activa, sin reconocer/);
  await page.screenshot({ path: shotPath('alarmas-lista.png') });
  await low.locator('button').click();
  await until(async () => /Activa, reconocida/.test(await low.innerText()));
  assert.match(await list.locator('tr[data-alarm="MainStmPressLL"]').innerText(), /sin reconocer/);
  await list.locator('.al-ack-all').click();
  await until(async () => (await b.getAttribute('data-waiting')) === 'no');
  const ackAgain = await post(calda.url, '/api/alarms/ack', { alarm: 0 });
  assert.equal(ackAgain.body.ok, false);
  assert.match(ackAgain.body.refused, /Ninguna alarma espera reconocimiento/);
  const bad = await post(calda.url, '/api/alarms/ack', { alarm: 999 });
  assert.equal(bad.status, 400);

  // fuel back in AUTO: the pressure recovers past the deadbands and the acknowledged alarms clear
  const auto = await post(calda.url, '/api/commit', { panel: 'SteamPanel', control: 7, value: 1 });
  assert.equal(auto.body.ok, true);
  await runUntil('for', 900);
  await until(async () => (await runState()) === 'paused' && !(await low.count()), 30000);
  await until(async () => !(await list.locator('tr[data-alarm^="MainStmPress"]').count()), 5000);
  await list.locator('.al-tab', { hasText: 'Historial' }).click();
  const history = await list.innerText();
  for (const what of ['Activa', 'Reconocida', 'Normal']) assert.match(history, new RegExp(what));
  // Esc closes the list from within it
  await list.focus();
  await page.keyboard.press('Escape');
  await list.waitFor({ state: 'detached' });
});
