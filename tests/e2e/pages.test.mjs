// Two pages on one simulator: a message raised by one page's own action (the help, a refused
// entry) is shown on that page alone, and a message of the simulation itself is shown on both and
// accepted on each without closing it on the other.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startCalda, launch, exited, pickMenu, post, until } from './support.mjs';

let calda, browser, a, b;

before(async () => {
  calda = await startCalda();
  browser = await launch();
  [a, b] = await Promise.all([0, 1].map(async () => {
    const p = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await p.goto(calda.url);
    await p.waitForSelector('[data-panel="MainPanel"]');
    return p;
  }));
});

after(async () => {
  await browser?.close();
  calda.proc.kill('SIGTERM');
  await exited(calda.proc);
});

const dialog = (p) => p.locator('.dialog:not(.confirm-dialog)');

test('la ayuda de una página no bloquea la otra', async () => {
  await pickMenu(a, 'HelpFun');
  await dialog(a).waitFor();
  assert.match(await dialog(a).locator('.dialog-title').innerText(), /Ayuda/);
  await b.waitForTimeout(400);
  assert.equal(await dialog(b).count(), 0, 'la otra página no muestra la ayuda');
  // the other page works meanwhile
  await pickMenu(b, 'StdySt100');
  await pickMenu(b, 'StartFun');
  await until(async () => (await b.locator('#run-state').getAttribute('data-state')) === 'running');
  await dialog(a).locator('button.dialog-ok').click();
  await dialog(a).waitFor({ state: 'detached' });
  // nor does a page that opens now see it
  const s = await (await fetch(new URL('/api/ui', calda.url))).json();
  assert.equal(s.popups.filter((p) => /Ayuda/.test(p.title)).length, 0);
});

test('un aviso de la simulación se acepta en cada página por separado', async () => {
  // a loop marked for a test without a model: the simulation says so to every page at the start
  await post(calda.url, '/api/menu', { callback: 'QuitFun' }).catch(() => {});
  await exited(calda.proc);
  calda = await startCalda();
  for (const p of [a, b]) {
    await p.goto(calda.url);
    await p.waitForSelector('[data-panel="MainPanel"]');
  }
  await post(calda.url, '/api/menu', { callback: 'Test1100' });
  for (const [control, value] of [[3, 1], [6, 1]]) {  // the test starts at 1 s, loop 1 marked
    const r = await post(calda.url, '/api/commit', { panel: 'ParPanel', control, value });
    assert.equal(r.status, 200, JSON.stringify(r.body));
  }
  await post(calda.url, '/api/commit', { panel: 'ParPanel', control: 60 });
  await post(calda.url, '/api/menu', { callback: 'StartFun' });
  for (const p of [a, b]) {
    await dialog(p).waitFor({ timeout: 10000 });
    assert.match(await dialog(p).innerText(), /no tiene un modelo identificado/);
  }
  await dialog(a).locator('button.dialog-ok').click();
  await dialog(a).waitFor({ state: 'detached' });
  await b.waitForTimeout(400);
  assert.equal(await dialog(b).count(), 1, 'la otra página lo sigue mostrando');
  await dialog(b).locator('button.dialog-ok').click();
  await dialog(b).waitFor({ state: 'detached' });
});
