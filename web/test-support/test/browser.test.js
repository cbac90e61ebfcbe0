import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser } from '../browser.mjs';

test('chromium opens a file page, runs its script and reports its errors', async (t) => {
  const dir = await mkdtemp(path.join(tmpdir(), 'murel-harness-'));
  const browser = await launchBrowser();
  t.after(async () => {
    await browser.close();
    await rm(dir, { recursive: true, force: true });
  });
  const file = path.join(dir, 'page.html');
  await writeFile(
    file,
    '<!DOCTYPE html><p id="out"></p><script>' +
      "document.getElementById('out').textContent = location.protocol + location.search;" +
      "setTimeout(() => { throw new Error('boom'); }, 0);" +
      '</script>',
  );
  const page = await browser.newPage();
  const url = pathToFileURL(file);
  url.searchParams.set('a', '1');
  const thrown = page.waitForEvent('pageerror');
  await page.goto(url.href);
  assert.equal(await page.textContent('#out'), 'file:?a=1');
  // The error comes from a timer of the page, at no set time after the load.
  await thrown;
  assert.deepEqual(
    page.pageErrors.map((e) => e.message),
    ['boom'],
  );
});

test('animation frames run headless', async (t) => {
  const browser = await launchBrowser();
  t.after(() => browser.close());
  const page = await browser.newPage();
  await page.setContent('<!DOCTYPE html><body></body>');
  // Ten frames, however long they take; a stalled clock never gets there
  // and the wait's guard ends the test.
  await page.evaluate(() => {
    window.frameTimes = [];
    const tick = (now) => {
      window.frameTimes.push(now);
      if (window.frameTimes.length < 10) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.waitForFunction(() => window.frameTimes.length === 10);
  const times = await page.evaluate(() => window.frameTimes);
  // Each frame comes later than the one before.
  for (let i = 1; i < times.length; ++i) assert.ok(times[i] > times[i - 1], JSON.stringify(times));
});
