#!/usr/bin/env node
// Soak of the operator interface: a real calda at x50 with an event stream attached, from an
// operating point, for a number of minutes; samples the process's resident memory and the run state
// every 30 s and prints them, then whether memory stayed flat after the warm-up and whether a limit
// of simulation stopped the plant (when, on what).
//   tools/soak.mjs [--op 100|77.5] [--minutes 30] [--binary build/default/calda]
import { readFileSync } from 'node:fs';
import { startCalda, post, state, exited, sleep } from '../tests/e2e/support.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const op = arg('--op', '100');
const minutes = Number(arg('--minutes', '30'));
if (arg('--binary')) process.env.CALDA_BINARY = arg('--binary');

const rss = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);

const calda = await startCalda();
await post(calda.url, '/api/menu', { callback: op === '77.5' ? 'StdySt77' : 'StdySt100' });
await post(calda.url, '/api/menu', { callback: 'StartFun' });
await post(calda.url, '/api/speed', { factor: 50 });
const stream = new AbortController();
let bytes = 0;
fetch(new URL('/api/events', calda.url), { signal: stream.signal }).then(async (r) => {
  const reader = r.body.getReader();
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    bytes += value.length;
  }
}).catch(() => {});

const samples = [];
const end = Date.now() + minutes * 60000;
while (Date.now() < end) {
  await sleep(30000);
  const s = await state(calda.url);
  const sample = { wall_s: Math.round((Date.now() - (end - minutes * 60000)) / 1000), rss_kB: rss(calda.proc.pid),
    simTime: Math.round(s.run.simTime), state: s.run.state, limit: s.run.limit, stream_MB: +(bytes / 1e6).toFixed(1) };
  samples.push(sample);
  console.log(JSON.stringify(sample));
}
stream.abort();
await post(calda.url, '/api/menu', { callback: 'QuitFun' });
await exited(calda.proc);
const warm = samples.filter((x) => x.wall_s >= 120).map((x) => x.rss_kB);
const last = samples.at(-1);
console.log(JSON.stringify({
  op, minutes, rss_after_warmup_kB: warm.length ? { min: Math.min(...warm), max: Math.max(...warm) } : null,
  final_state: last?.state, limit: last?.limit ?? null, simulated_s: last?.simTime,
}));
