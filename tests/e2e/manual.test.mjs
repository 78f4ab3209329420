// The manual in the browser: its chapters in both languages, served by the program itself.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { startCalda, launch, exited, pickMenu } from './support.mjs';

let calda;
let browser;
before(async () => {
  calda = await startCalda();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  calda?.proc.kill('SIGTERM');
  await exited(calda.proc);
});

test('each chapter of docs/ is served as it is in the repository, in both languages', async () => {
  for (const lang of ['es', 'en']) {
    for (const file of readdirSync(`docs/${lang}`).filter((f) => f.endsWith('.md'))) {
      const r = await fetch(new URL(`/manual/raw/${lang}/${file}`, calda.url));
      assert.equal(r.status, 200, `${lang}/${file}`);
      assert.equal(await r.text(), readFileSync(`docs/${lang}/${file}`, 'utf8'), `${lang}/${file}`);
    }
  }
  for (const missing of ['/manual/es/nada.md', '/manual/raw/es/nada.md', '/manual/fr/', '/manual/es/../README.md'])
    assert.equal((await fetch(new URL(missing, calda.url))).status, 404, missing);
});

test('a page of the manual shows its chapter, the chapters and the other language', async () => {
  const page = await browser.newPage();
  await page.goto(new URL('/manual', calda.url).href);
  await page.waitForURL(/\/manual\/es\/$/);
  await page.locator('#manual-page h1').waitFor();
  assert.equal(await page.locator('html').getAttribute('lang'), 'es');
  assert.equal(await page.locator('#manual-page h1').textContent(), 'Manual de Calda');
  assert.match(await page.title(), /^Manual de Calda — Calda$/);
  // to English on the same page, and a chapter from the bar
  await page.locator('#manual-lang').click();
  await page.waitForURL(/\/manual\/en\/index\.md$/);
  await page.locator('#manual-page h1').waitFor();
  assert.equal(await page.locator('#manual-page h1').textContent(), 'Calda manual');
  assert.equal(await page.locator('#manual-chapters a[aria-current="page"]').textContent(), 'Home');
  await page.close();
});

test('the help menu opens the manual, and a panel\'s title bar its section of the manual', async () => {
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
  await page.goto(calda.url);
  await page.waitForSelector('[data-panel="MainPanel"]');
  const opened = page.context().waitForEvent('page');
  await pickMenu(page, 'page:manual');
  const manual = await opened;
  await manual.waitForURL(/\/manual\/es\/$/);
  await manual.locator('#manual-page h1').waitFor();
  assert.equal(await manual.locator('#manual-page h1').textContent(), 'Manual de Calda');
  await manual.close();

  await page.locator('[data-ctl-callback="ShowSteamPanel"], button:has-text("VAPOR")').first().click();
  const link = page.locator('[data-panel="SteamPanel"] .wt-manual');
  await link.waitFor({ state: 'visible' });
  const href = await link.getAttribute('href');
  assert.equal(href, '/manual/es/panels.md#SteamPanel');
  // the section is there
  const section = await browser.newPage();
  await section.goto(new URL(href, calda.url).href);
  await section.locator('#manual-page h1').waitFor();
  assert.equal(await section.locator('#SteamPanel').count(), 1);
  await section.close();
  await page.close();
});
