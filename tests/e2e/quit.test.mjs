// QUIT and APAGAR end the simulator for every page: each asks first, a cancel changes nothing, and
// once the simulator ends every open page says so.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startCalda, launch, exited, pickMenu, shotPath, until } from './support.mjs';

let calda, browser, pages;

before(async () => {
  calda = await startCalda();
  browser = await launch();
  pages = [];
  for (let i = 0; i < 2; ++i) {
    const p = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await p.goto(calda.url);
    await p.waitForSelector('[data-panel="MainPanel"]');
    pages.push(p);
  }
});

after(async () => {
  await browser?.close();
  if (calda.proc.exitCode === null) {
    calda.proc.kill('SIGTERM');
    await exited(calda.proc);
  }
});

test('QUIT y APAGAR preguntan antes, y al terminar cada página lo dice', async () => {
  const [a, b] = pages;
  await pickMenu(a, 'StdySt100');
  await pickMenu(a, 'StartFun');
  await until(async () => (await b.locator('#run-state').getAttribute('data-state')) === 'running');

  // APAGAR: asked, cancelled with Esc; QUIT: asked, cancelled with its button
  await a.locator('.btn-danger', { hasText: 'APAGAR' }).click();
  const ask = a.locator('.confirm-dialog');
  await ask.waitFor();
  assert.match(await ask.innerText(), /todas las páginas/);
  assert.equal(await a.evaluate(() => document.activeElement.className), 'btn confirm-no');
  await a.keyboard.press('Escape');
  await ask.waitFor({ state: 'detached' });
  await pickMenu(a, 'QuitFun');
  await ask.waitFor();
  await a.locator('.confirm-no').click();
  await ask.waitFor({ state: 'detached' });
  await a.waitForTimeout(300);
  assert.equal(calda.proc.exitCode, null, 'el simulador sigue');
  assert.equal(await b.locator('#run-state').getAttribute('data-state'), 'running');

  // confirmed: the program ends, and both pages say so
  await pickMenu(a, 'QuitFun');
  await a.locator('.confirm-yes').click();
  for (const p of [a, b]) {
    await p.locator('.ended-screen').waitFor({ timeout: 10000 });
    assert.match(await p.locator('.ended-screen').innerText(), /La simulación terminó/);
  }
  await b.screenshot({ path: shotPath('terminada.png') });
  assert.equal(await exited(calda.proc), 0);
});
