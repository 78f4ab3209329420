// The report prints on A4: rendered for print at the width of an A4 page's text (210 mm less its
// 12 mm margins), nothing is wider than the page, and Chromium's own PDF of it has A4 pages.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { binary, launch, shotPath } from './support.mjs';

let browser, dir, report;

before(async () => {
  dir = mkdtempSync(path.join(tmpdir(), 'calda-report-'));
  report = path.join(dir, 'prueba1.html');
  const r = spawnSync(binary, ['run', '--test', '1', '--test-start', '300', '--test-loops', '3', '--at', '20:KREV3Mode=1',
    '--until', '900', '--vars', 'CondPmpSpeed,FncPress', '--accept', 'SupHtrOutTemp:1459.67±15@300',
    '--csv', path.join(dir, 'prueba1.csv'), '--report', report], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  rmSync(dir, { recursive: true, force: true });
});

test('el informe impreso cabe en A4', async () => {
  const mmToPx = 96 / 25.4;
  const textWidth = Math.floor((210 - 2 * 12) * mmToPx); // 703 px
  const page = await browser.newPage({ viewport: { width: textWidth, height: 1000 } });
  await page.goto('file://' + report);
  await page.emulateMedia({ media: 'print' });
  const widest = await page.evaluate(() => {
    let w = document.documentElement.scrollWidth;
    for (const e of document.querySelectorAll('figure, table, pre, header, svg')) w = Math.max(w, e.getBoundingClientRect().right);
    return Math.ceil(w);
  });
  assert.ok(widest <= textWidth, `${widest} px de ancho en ${textWidth} px`);
  await page.screenshot({ path: shotPath('informe-impreso.png'), fullPage: false });

  const pdf = await page.pdf({ format: 'A4', preferCSSPageSize: true });
  const text = pdf.toString('latin1');
  const boxes = [...text.matchAll(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/g)].map((m) => [Number(m[1]), Number(m[2])]);
  assert.ok(boxes.length >= 2, 'el informe ocupa páginas');
  for (const [w, h] of boxes) {
    assert.ok(Math.abs(w - 595.92) < 1 && Math.abs(h - 842.88) < 1, `página de ${w} × ${h} pt`);
  }
  await page.close();
  assert.match(readFileSync(report, 'utf8'), /Criterios de aceptación/);
});
