// The server alone, as any HTTP client sees it: the state, the change stream, operator actions, and
// what it refuses (foreign origins and hosts, bad bodies), changing nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startCalda, post, state, exited, until } from './support.mjs';

let calda;
before(async () => { calda = await startCalda(); });
after(async () => { calda.proc.kill('SIGTERM'); await exited(calda.proc); });

test('el estado completo describe los 18 paneles y el menú', async () => {
  const s = await state(calda.url);
  assert.equal(s.panels.length, 18);
  assert.equal(s.run.state, 'idle');
  const main = s.panels.find((p) => p.name === 'MainPanel');
  assert.equal(main.visible, true);
  assert.ok(s.menu.some((m) => m.callback === 'StartFun'));
  const steam = s.panels.find((p) => p.name === 'SteamPanel');
  const chart = steam.controls.find((c) => c.id === 55);
  assert.equal(chart.kind, 'stripchart');
  assert.deepEqual(chart.traceNames, ['Combustible', 'Aire']);
});

test('rechaza lo que no viene de la propia página y no cambia nada', async () => {
  const foreign = await post(calda.url, '/api/menu', { callback: 'StartFun' }, { Origin: 'http://otro.example' });
  assert.equal(foreign.status, 403);
  const cross = await post(calda.url, '/api/menu', { callback: 'StartFun' }, { 'Sec-Fetch-Site': 'cross-site' });
  assert.equal(cross.status, 403);
  const r = await fetch(new URL('/api/menu', calda.url), { method: 'POST', body: '{"callback":"StartFun"}', headers: { 'Content-Type': 'text/plain' } });
  assert.equal(r.status, 415);
  const bad = [
    ['/api/menu', '{no es json'],
    ['/api/menu', { callback: 'NoExiste' }],
    ['/api/commit', { panel: 'NoExiste', control: 1 }],
    ['/api/commit', { panel: 'SteamPanel', control: 999, value: 1 }],
    ['/api/commit', { panel: 'SteamPanel', control: 18, value: 'abc' }],
    ['/api/commit', { panel: 'MainPanel', control: 8, value: 3 }],  // an indicator
    ['/api/speed', { factor: -1 }],
    ['/api/step', {}],  // not paused
  ];
  for (const [route, body] of bad) {
    const res = await post(calda.url, route, body);
    assert.equal(res.status, 400, `${route} ${JSON.stringify(body)}`);
    assert.equal(typeof res.body.error, 'string');
  }
  const big = await post(calda.url, '/api/menu', JSON.stringify({ callback: 'x'.repeat(100000) }));
  assert.ok(big.status >= 400);
  assert.equal((await state(calda.url)).run.state, 'idle');
});

test('START, la corrida avanza y el flujo de cambios la cuenta', async () => {
  const first = await state(calda.url);
  assert.equal((await post(calda.url, '/api/menu', { callback: 'StdySt100' })).status, 200);
  assert.equal((await post(calda.url, '/api/menu', { callback: 'StartFun' })).status, 200);
  assert.equal((await post(calda.url, '/api/speed', { factor: 10 })).status, 200);
  const controller = new AbortController();
  const r = await fetch(new URL(`/api/events?since=${first.seq}`, calda.url), { signal: controller.signal });
  const reader = r.body.getReader();
  const decoder = new TextDecoder();
  let text = '';
  const deadline = Date.now() + 5000;
  while (!/"simTime":[1-9]/.test(text) && Date.now() < deadline) {
    const { value } = await reader.read();
    text += decoder.decode(value);
  }
  controller.abort();
  assert.match(text, /"state":"running"/);
  assert.match(text, /"simTime":[1-9]/);
  const s = await until(async () => { const x = await state(calda.url); return x.run.simTime > 2 && x; });
  const main = s.panels.find((p) => p.name === 'MainPanel');
  assert.ok(Math.abs(main.controls.find((c) => c.id === 9).value - 600) < 1);  // MW
});

// The answer says what the action did: a selector value outside its items is not taken (400); a
// command the simulation refuses answers so, with its reason (here the air loop's set-point, which
// the pressure loop produces); an applied one answers ok.
test('la respuesta dice lo que hizo la acción', async () => {
  const outside = await post(calda.url, '/api/commit', { panel: 'SteamPanel', control: 34, value: 99 });
  assert.equal(outside.status, 400);
  assert.match(outside.body.error, /solo admite 1, 2, 3, 4, 5/);
  const locked = await post(calda.url, '/api/commit', { panel: 'SteamPanel', control: 14, value: 3 });
  assert.equal(locked.status, 200);
  assert.equal(locked.body.ok, false);
  assert.match(locked.body.refused, /esclavo del controlador de Presión/);
  const taken = await post(calda.url, '/api/commit', { panel: 'SteamPanel', control: 18, value: 2.5 });
  assert.equal(taken.status, 200);
  assert.equal(taken.body.ok, true);
  const dimmed = await post(calda.url, '/api/commit', { panel: 'SteamPanel', control: 21 });  // SUBIR in AUTO
  assert.equal(dimmed.status, 409);
  assert.match(dimmed.body.error, /desactivado/);
});

// Opened with the key in its address, the whole page works: its scripts, style and charts come with
// the key in an HttpOnly, SameSite=Strict cookie, and the operator's actions go through.
test('con la clave en la dirección, la página entera funciona', async () => {
  const { launch } = await import('./support.mjs');
  const remote = await startCalda(['--listen', '127.0.0.2']);
  const browser = await launch();
  try {
    const url = new URL(remote.url);
    const token = url.searchParams.get('token');
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    const refused = [];
    page.on('response', (r) => { if (r.status() === 401) refused.push(r.url()); });
    const first = await page.goto(remote.url);
    const cookie = (await first.headerValue('set-cookie')) ?? '';
    assert.match(cookie, /HttpOnly/);
    assert.match(cookie, /SameSite=Strict/);
    await page.waitForSelector('[data-panel="MainPanel"]', { timeout: 10000 });
    const { pickMenu } = await import('./support.mjs');
    await pickMenu(page, 'StdySt100');
    await pickMenu(page, 'StartFun');
    const running = await until(async () => {
      const r = await fetch(new URL('/api/ui', url.origin), { headers: { 'X-Calda-Token': token } });
      const s = await r.json();
      return s.run.state === 'running' && s;
    });
    assert.equal(running.run.state, 'running');
    assert.deepEqual(refused, []);
    assert.equal(await page.locator('text=Conectando con el simulador').count(), 0);
  } finally {
    await browser.close();
    remote.proc.kill('SIGTERM');
    await exited(remote.proc);
  }
});

test('un puerto ocupado se dice con claridad, nombrando --port', async () => {
  const { spawn } = await import('node:child_process');
  const { binary } = await import('./support.mjs');
  const port = new URL(calda.url).port;
  const second = spawn(binary, ['--port', port], { stdio: ['ignore', 'pipe', 'pipe'] });
  let err = '';
  second.stderr.on('data', (d) => { err += d; });
  assert.equal(await exited(second, 5000), 2);
  assert.match(err, /--port/);
});

test('fuera de la máquina local cada petición lleva la clave impresa', async () => {
  // 127.0.0.2 is on the loopback interface but not the local address: calda asks for the key
  const remote = await startCalda(['--listen', '127.0.0.2']);
  try {
    const url = new URL(remote.url);
    const token = url.searchParams.get('token');
    assert.match(token ?? '', /^[0-9a-f]{32}$/);
    const bare = new URL('/api/ui', url.origin);
    assert.equal((await fetch(bare)).status, 401);
    assert.equal((await fetch(bare, { headers: { 'X-Calda-Token': 'f'.repeat(32) } })).status, 401);
    assert.equal((await fetch(bare, { headers: { 'X-Calda-Token': token } })).status, 200);
    assert.equal((await fetch(new URL(`/?token=${token}`, url.origin))).status, 200);
    const res = await post(url.origin, '/api/menu', { callback: 'StartFun' });
    assert.equal(res.status, 401);
  } finally {
    remote.proc.kill('SIGTERM');
    await exited(remote.proc);
  }
});
