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
  await page.goto(url.href);
  assert.equal(await page.textContent('#out'), 'file:?a=1');
  await page.waitForTimeout(50);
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
  const frames = await page.evaluate(
    () =>
      new Promise((resolve) => {
        let count = 0;
        const start = performance.now();
        const tick = (now) => {
          ++count;
          if (now - start < 500) requestAnimationFrame(tick);
          else resolve(count);
        };
        requestAnimationFrame(tick);
      }),
  );
  // About 30 in half a second; a stalled clock gives one or two.
  assert.ok(frames >= 10, `only ${frames} frames in 500 ms`);
});
