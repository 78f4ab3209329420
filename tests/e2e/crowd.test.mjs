// A crowd of hostile clients cannot lock the operator out. Away from loopback (the key asked for),
// 200 connections that send nothing or trickle their headers a byte at a time, and 100 event
// streams, hold no worker: a client with the key still gets the page and a commit through within
// one second. A client without the key is refused at once, one address gets only so many
// connections, and a request that never completes is closed after its deadline.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { startCalda, post, exited, until, sleep } from './support.mjs';

// 127.0.0.2 is on the loopback interface but not the local address: calda asks for the key. Every
// 127.x address is this machine, so each hostile client can have an address of its own.
const LISTEN = '127.0.0.2';
const PER_ADDRESS = 32;  // connections one address may have open away from loopback

// A raw connection from `localAddress`, with what it received and when it was closed.
function connectFrom(port, localAddress) {
  const c = { got: '', closedAt: null, connected: null };
  c.sock = net.connect({ host: LISTEN, port, localAddress });
  c.sock.setEncoding('latin1');
  c.sock.on('data', (d) => { c.got += d; });
  c.sock.on('error', () => {});
  c.sock.on('close', () => { c.closedAt = Date.now(); });
  c.connected = new Promise((resolve) => {
    c.sock.on('connect', () => { c.openedAt = Date.now(); resolve(true); });
    c.sock.on('close', () => resolve(false));
  });
  return c;
}

test('doscientas conexiones lentas y cien flujos no dejan fuera al operador con la clave', { timeout: 60000 }, async () => {
  const calda = await startCalda(['--listen', LISTEN]);
  const url = new URL(calda.url);
  const token = url.searchParams.get('token');
  const port = Number(url.port);
  const all = [];
  let trickle = null;
  try {
    // 100 that send nothing, 100 that send a request's head a byte at a time, never finishing it
    const idle = [];
    const slow = [];
    for (let i = 0; i < 100; ++i) idle.push(connectFrom(port, `127.0.0.${2 + i}`));
    for (let i = 0; i < 100; ++i) slow.push(connectFrom(port, `127.0.0.${102 + i}`));
    const head = `GET / HTTP/1.1\r\nHost: ${url.host}\r\nX-Calda-Token: ${token}\r\nX-Relleno: ${'a'.repeat(500)}`;
    const sent = new Array(slow.length).fill(0);
    trickle = setInterval(() => {
      slow.forEach((c, i) => {
        if (c.openedAt && c.closedAt === null && sent[i] < head.length) c.sock.write(head[sent[i]++]);
      });
    }, 100);
    // 100 event streams with the key
    const streams = [];
    for (let i = 0; i < 100; ++i) {
      const c = connectFrom(port, `127.0.1.${1 + i}`);
      c.sock.write(`GET /api/events HTTP/1.1\r\nHost: ${url.host}\r\nX-Calda-Token: ${token}\r\n\r\n`);
      streams.push(c);
    }
    all.push(...idle, ...slow, ...streams);
    assert.ok((await Promise.all(all.map((c) => c.connected))).every(Boolean), 'todas conectaron');
    await until(() => streams.every((c) => c.got.length > 0), 5000);
    for (const c of streams) assert.match(c.got, /^HTTP\/1\.1 200[^]*text\/event-stream/);

    // the operator, from 127.0.0.1, with the key
    const t0 = performance.now();
    const page = await fetch(new URL('/', url.origin), { headers: { 'X-Calda-Token': token } });
    const html = await page.text();
    const commit = await post(url.origin, '/api/commit', { panel: 'SteamPanel', control: 18, value: 2.5 },
      { 'X-Calda-Token': token });
    const elapsed = performance.now() - t0;
    assert.equal(page.status, 200);
    assert.match(html, /<html/i);
    assert.equal(commit.status, 200);
    assert.equal(commit.body.ok, true);
    assert.ok(elapsed < 1000, `la página y el commit tardaron ${elapsed.toFixed(0)} ms`);
    assert.ok(all.every((c) => c.closedAt === null), 'las conexiones hostiles seguían abiertas');

    // without the key: refused at once
    const bare = await fetch(new URL('/', url.origin));
    assert.equal(bare.status, 401);
    assert.match((await bare.json()).error, /clave/);

    // one address opening more connections than it may: the extra ones are cut off with a 429
    const many = [];
    for (let i = 0; i < PER_ADDRESS + 8; ++i) many.push(connectFrom(port, '127.0.2.1'));
    all.push(...many);
    await Promise.all(many.map((c) => c.connected));
    const cut = () => many.filter((c) => c.closedAt !== null);
    await until(() => cut().length >= 8, 2000);
    await sleep(300);
    assert.equal(cut().length, 8);
    for (const c of cut()) assert.match(c.got, /^HTTP\/1\.1 429/);

    // connections that never complete a request are closed after the deadline (a few seconds),
    // a slow one with a 408; the streams stay
    await until(() => [...idle, ...slow].every((c) => c.closedAt !== null), 10000, 100);
    for (const c of [...idle, ...slow]) {
      const lived = c.closedAt - c.openedAt;
      assert.ok(lived >= 3000 && lived <= 9000, `abierta ${lived} ms`);
    }
    for (const c of idle) assert.equal(c.got, '');
    for (const c of slow) assert.match(c.got, /^HTTP\/1\.1 408/);
    assert.ok(streams.every((c) => c.closedAt === null), 'los flujos siguen abiertos');
  } finally {
    clearInterval(trickle);
    for (const c of all) c.sock.destroy();
    calda.proc.kill('SIGTERM');
    await exited(calda.proc);
  }
});
