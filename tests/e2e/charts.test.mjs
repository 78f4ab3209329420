// The strip charts as an operator reads them: absolute simulated time on the axis, a value axis that
// keeps the panel's range and widens when the data leave it, the set-point beside its measurement,
// marks for the loops' mode changes and the test, zoom and pan, and what a chart shows as CSV.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { openSession, closeSession, pickMenu, post, shotPath, until, simTimeOf, runStateOf } from './support.mjs';

let session, calda, page;

before(async () => {
  session = await openSession();
  ({ calda, page } = session);
});

after(async () => closeSession(session));

const simTime = () => simTimeOf(page);
const runState = () => runStateOf(page);
const nav = (id) => page.locator(`[data-panel="MainPanel"] [data-control="${id}"]`).first();
const win = (name) => page.locator(`[data-panel="${name}"].window`);
// the main-steam pressure chart of the steam panel: panel range 2000 … 2800 psia
const pressure = () => win('SteamPanel').locator('.ctl-chart[data-control="52"]');
const view = async (chart) => {
  const d = await chart.evaluate((el) => ({ ...el.dataset }));
  return { xmin: Number(d.xmin), xmax: Number(d.xmax), ymin: Number(d.ymin), ymax: Number(d.ymax),
    follow: d.follow, points: Number(d.points), marks: Number(d.marks) };
};

async function runTo(t, fast) {
  const r = await post(calda.url, '/api/run', { until: t });
  assert.equal(r.body.ok, true, JSON.stringify(r.body));
  if (fast) await page.locator('#speed').selectOption('max');
  await until(async () => (await runState()) === 'paused' && Math.abs((await simTime()) - t) < 0.06, 30000);
}

test('el eje de tiempo es el tiempo simulado y sigue a los datos desde el principio', async () => {
  await pickMenu(page, 'StdySt100');
  await pickMenu(page, 'StartFun');
  await until(async () => (await runState()) === 'running');
  await runTo(60, true);
  await nav(60).click();
  await win('SteamPanel').waitFor({ state: 'visible' });
  const chart = pressure();
  await until(async () => (await view(chart)).points >= 55);
  const v = await view(chart);
  // the first minute fills the chart: no empty 600 s window with the data squeezed at its right
  assert.ok(v.xmin < 3 && v.xmin >= 0, `xmin ${v.xmin}`);
  assert.ok(Math.abs(v.xmax - 60) < 1.1, `xmax ${v.xmax}`);
  assert.equal(v.follow, '1');
  // at the steady full-load point the panel's range is the view
  assert.equal(v.ymin, 2000);
  assert.equal(v.ymax, 2800);
  // the set-point of the pressure is drawn and read with the measurement (2415 psia)
  const legend = await chart.locator('.chart-legend').innerText();
  assert.match(legend, /Punto de ajuste/);
  assert.match(legend, /2415\.0/);
});

test('con el combustible en MAN y BAJAR la presión sale del intervalo del panel y sigue a la vista', async () => {
  for (const [control, value] of [[7, 0], [9], [9], [9]]) {
    const r = await post(calda.url, '/api/commit', value === undefined
      ? { panel: 'SteamPanel', control } : { panel: 'SteamPanel', control, value });
    assert.equal(r.body.ok, true, JSON.stringify(r.body));
  }
  await runTo(210);
  const chart = pressure();
  await until(async () => (await view(chart)).xmax > 209);
  const v = await view(chart);
  const shown = Number(await page.locator('[data-panel="SteamPanel"] [data-control="35"]').first()
    .getAttribute('data-value'));
  assert.ok(shown < 2000, `la presión ${shown} debía haber bajado de 2000 psia`);
  // the axis takes the low pressure in and keeps the panel's top
  assert.ok(v.ymin < shown, `ymin ${v.ymin} no incluye ${shown}`);
  assert.equal(v.ymax, 2800);
  // the fuel loop's switch to MAN is marked on the steam panel's charts, not on the others
  assert.ok(v.marks >= 1, `marcas: ${v.marks}`);
  await nav(62).click();
  await win('ReHtrPanel').waitFor({ state: 'visible' });
  const other = win('ReHtrPanel').locator('.ctl-chart').first();
  await until(async () => (await view(other)).xmax > 209);
  assert.equal((await view(other)).marks, 0);
  await page.keyboard.press('Escape');
  await win('ReHtrPanel').waitFor({ state: 'hidden' });
  await page.screenshot({ path: shotPath('grafico-presion-baja.png') });

  // fitted to the data, the axis spans what was shown, not the panel's range
  await chart.hover();
  await chart.locator('.ct-scale').click();
  const fitted = await view(chart);
  assert.ok(fitted.ymax < 2800 && fitted.ymin < shown, JSON.stringify(fitted));
  await chart.locator('.ct-scale').click();
});

test('arrastrar amplía, Mayús+arrastrar desplaza, doble clic vuelve a seguir y el CSV es lo que se ve', async () => {
  const chart = pressure();
  const plot = chart.locator('.u-over');
  const box = await plot.boundingBox();
  const y = box.y + box.height / 2;
  const all = await view(chart);
  // a span dragged over the middle fifth
  await page.mouse.move(box.x + box.width * 0.4, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.6, y, { steps: 6 });
  await page.mouse.up();
  await until(async () => (await view(chart)).follow === '0');
  const zoomed = await view(chart);
  const span = zoomed.xmax - zoomed.xmin;
  const fifth = (all.xmax - all.xmin) / 5;
  assert.ok(span > 0.8 * fifth && span < 1.2 * fifth, `intervalo ${span} s, no ${fifth} s`);
  assert.ok(await chart.locator('.ct-follow').isVisible());

  // panned by half the plot's width to the left: earlier times
  await page.keyboard.down('Shift');
  await page.mouse.move(box.x + box.width * 0.3, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.8, y, { steps: 6 });
  await page.mouse.up();
  await page.keyboard.up('Shift');
  const panned = await view(chart);
  assert.ok(panned.xmin < zoomed.xmin - 10, `${zoomed.xmin} -> ${panned.xmin}`);
  assert.ok(Math.abs((panned.xmax - panned.xmin) - span) < 1e-6);

  // the view stays put while the run goes on
  await runTo(220);
  assert.equal((await view(chart)).xmin, panned.xmin);

  // the export holds the points of the view, every one with its time, value and set-point
  const [download] = await Promise.all([page.waitForEvent('download'), chart.locator('.ct-csv').click()]);
  assert.match(download.suggestedFilename(), /^SteamPanel-52-t\d+-\d+\.csv$/);
  const text = readFileSync(await download.path(), 'utf8');
  const [head, ...rows] = text.trim().split('\n');
  assert.equal(head, 'SimTime [s],Presión del vapor principal [psia],Punto de ajuste [psia]');
  assert.ok(rows.length >= span - 2 && rows.length <= span + 2, `${rows.length} filas para ${span} s`);
  for (const row of rows) {
    const [t, p, sp] = row.split(',').map(Number);
    assert.ok(t >= panned.xmin && t <= panned.xmax, `t ${t} fuera de la vista`);
    assert.ok(p > 1000 && p < 3000);
    assert.equal(sp, 2415);
  }

  await plot.dblclick({ position: { x: box.width / 2, y: box.height / 2 } });
  await until(async () => (await view(chart)).follow === '1');
  assert.ok((await view(chart)).xmax > 219);
});

test('una página que se abre recibe las marcas que guarda el servidor', async () => {
  // a new page: the marks kept by the server come with the state
  const other = await session.browser.newPage({ viewport: { width: 1366, height: 768 } });
  await other.goto(calda.url);
  await other.waitForSelector('[data-panel="MainPanel"]');
  const chart = other.locator('[data-panel="SteamPanel"].window .ctl-chart[data-control="52"]');
  await chart.waitFor({ state: 'visible' });
  await until(async () => Number(await chart.getAttribute('data-marks')) >= 1);
  await other.close();
});
