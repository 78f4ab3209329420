// The instructor's malfunctions in the browser: Instructor › Fallas… lists the faults by system,
// inserts one now (or at a time to come) with its value, shows the active ones with their severity
// and time, and clears them; every insertion and clearance is in the action log in a scenario's
// words; a fault the model cannot take is refused with the catalogue's reason.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openSession, closeSession, pickMenu, post, shotPath, until, simTimeOf } from './support.mjs';

let calda, browser, page, dir;

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'calda-faults-'));
  ({ calda, browser, page } = await openSession(['--ic-dir', dir]));
});

after(async () => {
  await closeSession({ calda, browser });
  rmSync(dir, { recursive: true, force: true });
});

const get = async route => (await fetch(new URL(route, calda.url))).json();
const act = async (route, body) => {
  const r = await post(calda.url, route, body);
  assert.equal(r.status, 200, JSON.stringify(r.body));
  return r.body;
};

test('el instructor inserta una falla desde el panel, la ve activa con su severidad y la quita', async () => {
  await act('/api/menu', { callback: 'StdySt100' });
  await act('/api/menu', { callback: 'StartFun' });
  await act('/api/speed', { factor: 10 });
  await until(async () => (await simTimeOf(page)) >= 2, 20000, 20);

  await pickMenu(page, 'instr:faults');
  const panel = page.locator('.fault-panel');
  await panel.waitFor();
  assert.match(await panel.locator('.fault-active').innerText(), /Ninguna falla activa/);
  // the faults by system, the drives with what a trip does
  const systems = await panel.locator('.fault-id optgroup').evaluateAll(gs => gs.map(g => g.label));
  assert.deepEqual(systems, ['Combustión', 'Aire y gases', 'Caldera', 'Sobrecalentador', 'Turbina y generador',
    'Recalentador', 'Condensado', 'Agua de alimentación']);
  await panel.locator('.fault-id').selectOption('CondPmp');
  assert.match(await panel.locator('.fault-about').innerText(), /se admite hasta 60 %/);

  // a bias on the drum-level transmitter, now
  await panel.locator('.fault-id').selectOption('TxDrumLevel');
  await panel.locator('.fault-mode').selectOption('sesgo');
  assert.ok(await panel.locator('input[name="rate"]').isHidden());
  await panel.locator('input[name="value"]').fill('2');
  await panel.locator('.fault-insert').click();
  const row = panel.locator('.fault-row[data-fault="TxDrumLevel"]');
  await until(async () => (await row.count()) === 1 && /2 nivel/.test(await row.innerText()), 10000);
  assert.match(await row.innerText(), /Caldera[\s\S]*falla TxDrumLevel sesgo 2[\s\S]*hasta quitarla/);

  // a stuck valve at a time to come stays pending until then
  const t = await simTimeOf(page);
  await panel.locator('.fault-id').selectOption('FwVlvPos');
  await panel.locator('.fault-mode').selectOption('atascada');
  await panel.locator('input[name="start"]').fill(String(Math.ceil(t) + 600));
  await panel.locator('.fault-insert').click();
  const stuck = panel.locator('.fault-row[data-fault="FwVlvPos"]');
  await until(async () => (await stuck.count()) === 1, 10000);
  assert.match(await stuck.innerText(), /pendiente/);
  await page.screenshot({ path: shotPath('fallas.png') });

  // the catalogue variables say the same as the panel
  const data = await get('/api/malfunctions');
  assert.equal(data.active.length, 2);

  // a pump trip the model cannot take is refused with the reason
  const refused = await post(calda.url, '/api/malfunctions/insert', { fault: 'CircPmp', mode: 'pérdida', value: 100 });
  assert.equal(refused.status, 400);
  assert.match(refused.body.error, /no numéricos/);

  await panel.locator('.fault-row[data-fault="TxDrumLevel"] .fault-clear').click();
  await until(async () => (await row.count()) === 0, 10000);
  await panel.locator('.fault-clear-all').click();
  await until(async () => /Ninguna falla activa/.test(await panel.locator('.fault-active').innerText()), 10000);

  // the log has them in a scenario's words
  const log = await get('/api/actions?from=0');
  const actions = log.records.map(r => r.action);
  assert.ok(actions.includes('falla TxDrumLevel sesgo 2'), actions.join('\n'));
  assert.ok(actions.some(a => /^falla FwVlvPos atascada inicio \d+$/.test(a)), actions.join('\n'));
  assert.ok(actions.includes('quitar-falla TxDrumLevel'));
  assert.ok(actions.includes('quitar-falla todas'));
});
