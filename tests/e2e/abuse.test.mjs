// The server under abuse: a thousand malformed, oversized or foreign requests, fifty event streams
// at once, clients that vanish mid-stream. It keeps serving the real page, its memory stays bounded,
// and nothing changes the plant that should not.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import net from 'node:net';
import { startCalda, post, state, exited, sleep } from './support.mjs';

let calda;
before(async () => { calda = await startCalda(); });
after(async () => { calda.proc.kill('SIGTERM'); await exited(calda.proc); });

const rssKB = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${calda.proc.pid}/status`, 'utf8'))[1]);

// A raw request on its own connection; resolves with the status line (or '' if the server closed).
function raw(text) {
  const { port } = new URL(calda.url);
  return new Promise((resolve) => {
    const sock = net.connect(Number(port), '127.0.0.1');
    let got = '';
    sock.on('data', (d) => { got += d; });
    sock.on('close', () => resolve(got.split('\r\n')[0]));
    sock.on('error', () => resolve(''));
    sock.setTimeout(3000, () => sock.destroy());
    sock.end(text);
  });
}

test('mil peticiones malformadas o ajenas no cambian nada y la página se sigue sirviendo', async () => {
  const before = await state(calda.url);
  const bodies = ['', '{', 'null', '[]', '"x"', '{"panel":{},"control":1}', '{"panel":1,"control":"2"}',
    '{"panel":1e999,"control":1}', '{"callback":123}', '{"factor":"1"}', '{"id":"3"}',
    JSON.stringify({ panel: 'SteamPanel', control: 18, value: 'x'.repeat(15000) }),
    '\u0000\u0001\u0002', '{"panel":"SteamPanel","control":18,"value":{"a":1}}'];
  const routes = ['/api/commit', '/api/menu', '/api/speed', '/api/step', '/api/dismiss', '/api/nada'];
  const rawRequests = [
    'GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n',
    'POST /api/menu HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 99999999\r\n\r\n{}',
    'GARBAGE\r\n\r\n',
    'GET /' + 'a'.repeat(20000) + ' HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n',
    'POST /api/menu HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\nContent-Type: application/json\r\n\r\nzz\r\n',
  ];
  let sent = 0;
  const statuses = new Map();
  const count = (s) => statuses.set(s, (statuses.get(s) ?? 0) + 1);
  for (let round = 0; sent < 1000; ++round) {
    const batch = [];
    for (const route of routes) {
      for (const body of bodies) {
        batch.push(post(calda.url, route, body).then((r) => count(r.status), () => count('error')));
        ++sent;
      }
    }
    batch.push(post(calda.url, '/api/menu', { callback: 'StartFun' }, { Origin: 'http://otro.example' })
      .then((r) => { assert.equal(r.status, 403); count(r.status); }));
    batch.push(fetch(new URL('/api/menu', calda.url), { method: 'POST', body: '{"callback":"StartFun"}' })
      .then((r) => count(r.status)));
    for (const text of rawRequests) batch.push(raw(text).then(count));
    sent += 2 + rawRequests.length;
    await Promise.all(batch);
  }
  assert.equal(statuses.get(200) ?? 0, 0, `ninguna petición mala prosperó: ${JSON.stringify([...statuses])}`);
  const after = await state(calda.url);
  assert.equal(after.run.state, before.run.state);
  assert.equal(after.run.simTime, before.run.simTime);
  const page = await fetch(calda.url);
  assert.equal(page.status, 200);
  assert.match(await page.text(), /<html/i);
});

test('cincuenta flujos de eventos a la vez, y clientes que se van a medias', async () => {
  await post(calda.url, '/api/menu', { callback: 'StdySt100' });
  await post(calda.url, '/api/menu', { callback: 'StartFun' });
  await post(calda.url, '/api/speed', { factor: 50 });
  const rss0 = rssKB();
  const streams = [];
  const received = new Array(50).fill(0);
  for (let i = 0; i < 50; ++i) {
    const ctl = new AbortController();
    streams.push(ctl);
    fetch(new URL('/api/events', calda.url), { signal: ctl.signal }).then(async (r) => {
      const reader = r.body.getReader();
      for (;;) { const { value, done } = await reader.read(); if (done) break; received[i] += value.length; }
    }).catch(() => {});
  }
  // half of them go away mid-stream, and come back, several times
  for (let k = 0; k < 5; ++k) {
    await sleep(400);
    for (let i = 0; i < 25; ++i) {
      streams[i].abort();
      const ctl = new AbortController();
      streams[i] = ctl;
      fetch(new URL('/api/events', calda.url), { signal: ctl.signal }).then(async (r) => {
        const reader = r.body.getReader();
        for (;;) { const { value, done } = await reader.read(); if (done) break; received[i] += value.length; }
      }).catch(() => {});
    }
  }
  await sleep(1000);
  assert.ok(received.every((n) => n > 0), 'every stream got changes');
  const s = await state(calda.url);
  assert.equal(s.run.state, 'running');
  for (const ctl of streams) ctl.abort();
  await sleep(500);
  // the simulation still answers and its memory stayed bounded
  assert.equal((await fetch(calda.url)).status, 200);
  assert.ok(rssKB() < rss0 + 64 * 1024, `memoria ${rss0} kB -> ${rssKB()} kB`);
});

// One raw request's whole answer (status line, headers and body), or '' if the server closed.
// With `more`, the request is left unfinished: the server answers before the rest would come.
function rawAnswer(text, { more = false } = {}) {
  const { port } = new URL(calda.url);
  return new Promise((resolve) => {
    const sock = net.connect(Number(port), '127.0.0.1');
    let got = '';
    sock.on('data', (d) => { got += d; });
    sock.on('close', () => resolve(got));
    sock.on('error', () => resolve(got));
    sock.setTimeout(3000, () => sock.destroy());
    const bytes = Buffer.from(text, 'latin1');  // \xff stays one byte
    if (more) sock.write(bytes);
    else sock.end(bytes);
  });
}

test('lo pequeño: trozos, intervalos, since, UTF-8 inválido, enteros y velocidades', async () => {
  const host = `Host: ${new URL(calda.url).host}\r\nConnection: close`;
  // a body in chunks is refused before it is read, however long it would be
  const rss0 = rssKB();
  const chunk = 'x'.repeat(65536);
  let chunked = `POST /api/menu HTTP/1.1\r\n${host}\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n`;
  chunked += `${chunk.length.toString(16)}\r\n${chunk}\r\n`;  // and, as far as the server knows, more to come
  assert.match(await rawAnswer(chunked, { more: true }), /^HTTP\/1\.1 411/);
  assert.ok(rssKB() - rss0 < 4096, 'no se guardó el cuerpo');
  // one byte range at most
  assert.match(await rawAnswer(`GET /app.js HTTP/1.1\r\n${host}\r\nRange: bytes=0-,0-,0-,0-\r\n\r\n`, { more: true }), /^HTTP\/1\.1 416/);
  assert.match(await rawAnswer(`GET /app.js HTTP/1.1\r\n${host}\r\nRange: bytes=0-9\r\n\r\n`, { more: true }), /^HTTP\/1\.1 206/);
  // a message number is a whole number from 0 on
  for (const since of ['-1', '5abc', '', '1e3']) {
    const r = await fetch(new URL(`/api/events?since=${encodeURIComponent(since)}`, calda.url));
    assert.equal(r.status, 400, since);
  }
  // bytes that are not UTF-8 in the path or the Host are answered, with a readable reason
  for (const text of [`GET /\xff\xfe HTTP/1.1\r\n${host}\r\n\r\n`,
    'GET /api/ui HTTP/1.1\r\nHost: \xff\r\nConnection: close\r\n\r\n']) {
    const answer = await rawAnswer(text, { more: true });
    assert.match(answer, /^HTTP\/1\.1 40[34]/);
    assert.doesNotMatch(answer, /EXCEPTION|json\.exception/i);
  }
  // an integer that does not fit is no panel (it would wrap to panel 2)
  const wrap = await post(calda.url, '/api/commit', { panel: 4294967298, control: 1 });
  assert.equal(wrap.status, 400);
  // a speed that would look stopped is no speed
  const crawl = await post(calda.url, '/api/speed', { factor: 5e-324 });
  assert.equal(crawl.status, 400);
});

// A page's own messages (the help) come in its answer: 300 of them leave nothing waiting for the
// other pages, and the waiting ones stay bounded.
test('los avisos que esperan están acotados y los de una página son solo suyos', async () => {
  for (let i = 0; i < 300; ++i) {
    const r = await post(calda.url, '/api/menu', { callback: 'HelpFun' });
    assert.ok(r.body.popups[0].title.startsWith('Ayuda'));
  }
  const s = await state(calda.url);
  assert.equal(s.popups.filter((p) => p.title.startsWith('Ayuda')).length, 0);
  assert.ok(s.popups.length <= 256);
});

// Pages that poll the state cannot slow the simulation down: the snapshot is made at most ten
// times a second, whoever asks. At x10, 60 clients polling without pause for 2 s leave the run
// going (before, they held it near x0.3); the bound is loose, a fraction of the real pace.
test('sesenta clientes que consultan el estado no frenan la simulación', async () => {
  await post(calda.url, '/api/speed', { factor: 10 });
  const t0 = (await state(calda.url)).run.simTime;
  const stop = Date.now() + 2000;
  let answers = 0;
  const pollers = Array.from({ length: 60 }, async () => {
    while (Date.now() < stop) {
      const r = await fetch(new URL('/api/ui', calda.url));
      assert.equal(r.status, 200);
      await r.arrayBuffer();
      ++answers;
    }
  });
  await Promise.all(pollers);
  const t1 = (await state(calda.url)).run.simTime;
  assert.ok(answers > 60, `respuestas: ${answers}`);
  assert.ok(t1 - t0 > 8, `la simulación avanzó ${t1 - t0} s en 2 s a x10`);
});
