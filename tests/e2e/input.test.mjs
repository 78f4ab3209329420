// Keyboard entry on the steam panel: values typed field after field with fast Tabs land each in the
// field they were typed into, and the mode selector commits only a confirmed choice.
// The plant stays idle: no tick runs, so only the operator's commits change the panel's controls.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openSession, closeSession, state, until, sleep, post } from './support.mjs';

let session, calda, page;
const commits = []; // every POST /api/commit the page sends, in order

before(async () => {
  session = await openSession();
  ({ calda, page } = session);
  page.on('request', (r) => {
    if (r.method() === 'POST' && new URL(r.url()).pathname === '/api/commit') commits.push(JSON.parse(r.postData()));
  });
  await page.locator('[data-panel="MainPanel"] [data-control="60"]').first().click();
  await win().waitFor({ state: 'visible' });
});

after(async () => closeSession(session));

const win = () => page.locator('[data-panel="SteamPanel"]');
const field = (id) => win().locator(`[data-control="${id}"]`).first();

// The operator's controls of the steam panel as the server holds them: id -> value.
async function steamControls() {
  const p = (await state(calda.url)).panels.find((q) => q.name === 'SteamPanel');
  const m = new Map();
  for (const c of p.controls) if (['input', 'selector', 'switch'].includes(c.kind)) m.set(c.id, c.value);
  return { handle: p.handle, values: m };
}

// Deterministic pseudo-random numbers (mulberry32), so that a failure can be replayed from its seed.
function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Kp and Ti of the air and fuel loops and the main-steam pressure set-point (the air and fuel
// set-points are cascade slaves and keep their own value). Each field gets values from its own band,
// so a value found in another field is recognised at once.
const FIELDS = {
  18: (n) => (1 + 0.011 * n).toFixed(3),
  16: (n) => (20 + 0.7 * n).toFixed(1),
  8: (n) => (3 + 0.013 * n).toFixed(3),
  6: (n) => (150 + 0.9 * n).toFixed(1),
  24: (n) => (2300 + 1.3 * n).toFixed(1),
};

test('valores tecleados campo tras campo con tabuladores rápidos quedan cada uno en su control', async () => {
  const seed = Number(process.env.CALDA_INPUT_SEED ?? 20240611);
  const rand = rng(seed);
  const pick = (list) => list[Math.floor(rand() * list.length)];
  const pause = () => sleep(Math.floor(rand() * 31)); // 0..30 ms between keys
  const ids = Object.keys(FIELDS).map(Number);

  // Tab order of the window: every enabled control that takes focus, in document order.
  const order = await win().evaluate((w) => [...w.querySelectorAll('input, select, button')]
    .filter((e) => !e.disabled && e.tabIndex >= 0 && e.offsetParent !== null).map((e) => Number(e.dataset.control)));
  for (const id of ids) assert.ok(order.includes(id), `campo ${id} en el orden de tabulación`);
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e && e.closest('[data-panel="SteamPanel"]') ? Number(e.dataset.control) : null;
  });

  let n = 0;
  let held = null; // the field left focused by the repetition before
  for (let rep = 0; rep < 24; rep++) {
    const where = `semilla ${seed}, repetición ${rep}`;
    const before = await steamControls();
    commits.length = 0;
    const typed = []; // { control, value } in the order typed
    // A click into the field that already has the focus places the caret instead of selecting
    // the text: start from another one.
    let at = pick(ids.filter((i) => i !== held));
    await field(at).click();
    const steps = 2 + Math.floor(rand() * 4);
    for (let s = 0; s < steps; s++) {
      const text = FIELDS[at](++n);
      for (const ch of text) {
        await page.keyboard.press(ch);
        await pause();
      }
      typed.push({ control: at, value: Number(text) });
      if (s === steps - 1) break;
      // On to another field with Tab or Shift+Tab as many times as the controls between them.
      const next = pick(ids.filter((i) => i !== at));
      const d = order.indexOf(next) - order.indexOf(at);
      for (let k = 0; k < Math.abs(d); k++) {
        await page.keyboard.press(d > 0 ? 'Tab' : 'Shift+Tab');
        await pause();
      }
      at = next;
    }
    // The last field is left with Tab, or confirmed with Enter and kept.
    const i = order.indexOf(at);
    const byTab = rand() < 0.5 && i + 1 < order.length;
    await page.keyboard.press(byTab ? 'Tab' : 'Enter');
    const expectFocus = byTab ? order[i + 1] : at;
    held = expectFocus;

    const expected = new Map(before.values);
    for (const t of typed) expected.set(t.control, t.value);
    let after;
    await until(async () => {
      after = await steamControls();
      return [...expected].every(([id, v]) => after.values.get(id) === v);
    }, 5000).catch(() => {});
    assert.deepEqual(Object.fromEntries(after.values), Object.fromEntries(expected), `valores del servidor (${where})`);
    // the browser reports its requests to this process on its own channel: the server may hold the
    // last value before its request event has arrived here
    await until(async () => commits.length >= typed.length, 2000).catch(() => {});
    assert.deepEqual(commits, typed.map((t) => ({ panel: before.handle, ...t })), `peticiones enviadas (${where})`);
    assert.equal(await focused(), expectFocus, `foco (${where})`);
    // The page shows what the server holds, and no field is left waiting for an answer.
    await until(async () => (await win().locator('.ctl-input.pending').count()) === 0, 5000);
    const texts = await win().evaluate((w, list) => list.map((id) => w.querySelector(`input[data-control="${id}"]`).value), ids);
    assert.deepEqual(texts.map(Number), ids.map((id) => expected.get(id)), `campos de la página (${where})`);
  }
});

test('las flechas en el selector de modo no confirman nada; Intro o un clic en la lista sí, una vez', async () => {
  const sel = field(34);
  const mode = async () => (await steamControls()).values.get(34);
  const shown = () => sel.evaluate((s) => s.value);
  const begin = await steamControls();
  assert.equal(begin.values.get(34), 4, 'el lazo 2 empieza en PID');
  commits.length = 0;

  await sel.focus();
  for (const key of ['ArrowDown', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowLeft', 'Home', 'End', 'ArrowRight', 'PageUp', 'f']) {
    await page.keyboard.press(key);
    await sleep(15);
  }
  assert.equal(await shown(), '3', 'la elección pendiente se ve (Fijo)');
  await sleep(300);
  assert.deepEqual(commits, [], 'las flechas no envían nada');
  assert.deepEqual(await steamControls(), begin, 'nada cambió en el servidor');
  await page.keyboard.press('Escape');
  assert.equal(await shown(), '4', 'Esc vuelve al modo de la planta');

  // Arrows then Enter: exactly the chosen mode, once.
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await until(async () => (await mode()) === 5, 5000);
  await sleep(300);
  assert.deepEqual(commits, [{ panel: begin.handle, control: 34, value: 5 }]);
  assert.equal(await shown(), '5');

  // A choice left by leaving the selector is dropped.
  commits.length = 0;
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  assert.equal(await shown(), '3');
  await page.keyboard.press('Tab');
  assert.equal(await shown(), '5', 'al salir vuelve al modo de la planta');
  await sleep(300);
  assert.deepEqual(commits, []);
  assert.equal(await mode(), 5);

  // The list: it opens on the plant's mode even with a choice pending; Escape or a click elsewhere
  // closes it with nothing committed; a click on an item, or Enter on the item reached with the
  // arrows, commits that item once.
  const list = page.locator('.sel-list');
  const item = (v) => list.locator(`[data-value="${v}"]`);
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('ArrowUp');
  assert.equal(await shown(), '4');
  await page.keyboard.press('Alt+ArrowDown');
  await list.waitFor();
  assert.equal(await shown(), '5');
  assert.equal(await item(5).getAttribute('aria-selected'), 'true');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Escape');
  await list.waitFor({ state: 'detached' });
  await sel.click();
  await item(1).hover();
  await win().locator('.window-title').click({ position: { x: 5, y: 5 } });
  await list.waitFor({ state: 'detached' });
  await sleep(300);
  assert.deepEqual(commits, []);
  assert.equal(await mode(), 5);

  await sel.click();
  await item(3).click();
  await until(async () => (await mode()) === 3, 5000);
  await sleep(300);
  assert.deepEqual(commits, [{ panel: begin.handle, control: 34, value: 3 }]);
  assert.equal(await shown(), '3');

  commits.length = 0;
  await page.keyboard.press('Space');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await until(async () => (await mode()) === 4, 5000);
  await sleep(300);
  assert.deepEqual(commits, [{ panel: begin.handle, control: 34, value: 4 }]);
  assert.deepEqual(await steamControls(), begin, 'de vuelta en PID y nada más cambió');
});

test('un aviso que llega mientras se teclea no confirma el texto a medias; el foco vuelve al campo', async () => {
  const before = await steamControls();
  commits.length = 0;
  const kp = field(8);
  await kp.click();
  await page.keyboard.type('2.4');
  // START without an operating point: the simulation tells every page it starts from 100 %
  await post(calda.url, '/api/menu', { callback: 'StartFun' });
  const ok = page.locator('.dialog button.dialog-ok');
  await ok.waitFor();
  await sleep(200);
  assert.deepEqual(commits, [], 'el texto a medias no se envía');
  await page.keyboard.press('Enter'); // accepts the pop-up
  await ok.waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => document.activeElement?.dataset.control), '8', 'el foco vuelve al campo');
  await page.keyboard.type('75');
  await page.keyboard.press('Tab');
  await until(async () => (await steamControls()).values.get(8) === 2.475, 5000);
  assert.deepEqual(commits, [{ panel: before.handle, control: 8, value: 2.475 }]);
  const expected = new Map(before.values).set(8, 2.475);
  assert.deepEqual((await steamControls()).values, expected);
});
