// Record and replay: a session driven through the HTTP interface at x50 while the program writes its
// own trend file; the recording, downloaded from the action log, replayed with calda run --scenario,
// writes that file byte for byte. The log lists the session's actions newest first and filters them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { binary, openSession, closeSession, exited, pickMenu, post, shotPath, until, simTimeOf, runStateOf } from './support.mjs';

const VARS = 'Kp_AirCtrl,Mode_FuelCtrl,Out_FuelCtrl,KREV3Mode,SupHtrOutTemp,SupHtrOutPress,DrumLevel,GenDamping,' +
  'TxValue_DrumLevel,FwVlvPos,ActFault_FwVlvPos';
let calda, browser, page, dir, trend;

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'calda-rec-'));
  trend = path.join(dir, 'sesion.csv');
  ({ calda, browser, page } = await openSession(['--ic-dir', dir, '--csv', trend, '--vars', VARS],
                                               { acceptDownloads: true }));
});

after(async () => {
  await closeSession({ calda, browser });
  rmSync(dir, { recursive: true, force: true });
});

const simTime = () => simTimeOf(page);
const act = async (route, body) => {
  const r = await post(calda.url, route, body);
  assert.equal(r.status, 200, JSON.stringify(r.body));
  return r.body;
};
const after_ = async t => until(async () => (await simTime()) >= t, 30000, 20);

test('una sesión grabada a x50 se reproduce byte a byte con calda run --scenario', async () => {
  await pickMenu(page, 'instr:log');
  const log = page.locator('.action-log');
  await log.waitFor();
  await log.locator('.log-record').click();
  await page.locator('.rec-badge').waitFor({ state: 'visible' });

  await act('/api/menu', { callback: 'StdySt100' });
  await act('/api/menu', { callback: 'StartFun' });
  await act('/api/speed', { factor: 50 });
  // the operator's actions land at whatever tick they reach the simulation
  await after_(5);
  await act('/api/commit', { panel: 'SteamPanel', control: 18, value: 3 });      // Kp of the air loop
  await after_(10);
  await act('/api/commit', { panel: 'SuperHtrPanel', control: 25, value: 1 });   // loop 3 identifies
  await after_(15);
  const refused = await act('/api/commit', { panel: 'SteamPanel', control: 16, value: 0 });  // Ti = 0: refused
  assert.equal(refused.ok, false);
  await act('/api/commit', { panel: 'SteamPanel', control: 7, value: 0 });       // fuel to MAN
  await act('/api/commit', { panel: 'SteamPanel', control: 11 });                // SUBIR
  await act('/api/model/damping', { value: 0.53 });
  await after_(25);
  await act('/api/commit', { panel: 'SteamPanel', control: 9 });                 // BAJAR
  // malfunctions: one now with a ramp, one at a time to come, then every one cleared
  await act('/api/malfunctions/insert', { fault: 'TxDrumLevel', mode: 'sesgo', value: 1, ramp: 5 });
  await act('/api/malfunctions/insert', { fault: 'FwVlvPos', mode: 'atascada', start: 40 });
  await after_(50);
  await act('/api/malfunctions/clear', { fault: 'todas' });
  await act('/api/run', { until: 60 });
  await act('/api/speed', { factor: 'max' });
  await until(async () => (await runStateOf(page)) === 'paused' && Math.abs((await simTime()) - 60) < 0.06, 30000);

  // the log, newest first: the speed and the run-until on top; filtered by text and by outcome
  await until(async () => (await log.locator('.log-row').count()) >= 12);
  assert.match(await log.locator('.log-row').nth(0).innerText(), /velocidad máxima/);
  assert.match(await log.locator('.log-row').nth(1).innerText(), /correr hasta t = 60\.0 s/);
  await log.locator('.log-filter').fill('SteamPanel');
  await until(async () => (await log.locator('.log-row').count()) === 5);
  for (const row of await log.locator('.log-action').allInnerTexts()) assert.match(row, /^SteamPanel:/);
  await log.locator('.log-outcome').selectOption('refused');
  await until(async () => (await log.locator('.log-row').count()) === 1);
  assert.match(await log.locator('.log-row').innerText(), /SteamPanel:16=0[\s\S]*Rechazada: El tiempo integral debe ser mayor que cero/);
  await log.locator('.log-filter').fill('');
  await log.locator('.log-outcome').selectOption('all');
  await page.screenshot({ path: shotPath('registro-acciones.png') });

  // the recording ends and its scenario is downloaded
  await log.locator('.log-record').click();
  await page.locator('.rec-badge').waitFor({ state: 'hidden' });
  const download = page.waitForEvent('download');
  await log.locator('.log-download').click();
  const file = path.join(dir, 'grabado.txt');
  await (await download).saveAs(file);
  const scenario = readFileSync(file, 'utf8');
  assert.match(scenario, /^op ninguno/m);
  assert.match(scenario, /^0\.0 StdySt100$/m);
  assert.match(scenario, /^# [\d.]+ SteamPanel:16=0 {2}\(rechazada: /m);
  assert.match(scenario, /^[\d.]+ GenDamping = 0\.53$/m);
  assert.match(scenario, /^[\d.]+ falla TxDrumLevel sesgo 1 rampa 5$/m);
  assert.match(scenario, /^[\d.]+ falla FwVlvPos atascada inicio 40$/m);
  assert.match(scenario, /^[\d.]+ quitar-falla todas$/m);
  assert.match(scenario, /^60\.0 fin/m);

  // the program ends, its trend file complete; the replay writes the same bytes
  await act('/api/menu', { callback: 'QuitFun' });
  assert.equal(await exited(calda.proc, 10000), 0);
  const replay = path.join(dir, 'repeticion.csv');
  const r = spawnSync(binary, ['run', '--scenario', file, '--vars', VARS, '--csv', replay, '--ic-dir', dir], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  const recorded = readFileSync(trend);
  assert.ok(recorded.length > 1000);
  assert.ok(recorded.equals(readFileSync(replay)), 'la repetición difiere de la sesión');
  assert.match(r.stderr, /aviso: .*amortiguamiento de 0\.53 p\.u\./);
});
