// Image elements in chromium: one without a picture draws nothing of its
// own (no broken-image frame), one with a picture shows it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { launchBrowser } from '../../test-support/browser.mjs';
import { writePage, openDoc } from './pagefixture.mjs';

const PICTURE = '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><rect width="40" height="40" fill="#e00000"/></svg>';
const image = (id, name, rs, r) => ({ id, k: 0, n: name, rs, rp: [[0, 0, { r: [...r, 0], ir: [0, 0, '100%', '100%'] }]] });

const doc = {
  w: 400, h: 300, mpv: 2, resourceFolder: 'resources',
  resources: [[1, 0, 'Pic', 'pic.svg']],
  scenes: [{
    id: 1, k: 8, n: 'S', st: [0, 0],
    rp: [[0, 0, { f: [1, 255, 255, 255, 255], r: [0, 0, 400, 300, 0] }]],
    elems: [image(1, 'NoResource', -1, [20, 20, 100, 80]), image(2, 'Picture', 1, [200, 20, 100, 80]), image(3, 'UnknownResource', 9, [20, 150, 100, 80])],
    timelines: [{ id: 1, n: 'Timeline', dur: 1000, ra: [[0, 0, []]] }],
  }],
};

let browser;
let fixture;
let page;
before(async () => {
  browser = await launchBrowser();
  fixture = await writePage({ docs: { images: doc } });
  await writeFile(path.join(fixture.dir, 'resources/pic.svg'), PICTURE);
  page = await openDoc(browser, fixture, 'images');
  await page.evaluate(() => Promise.all([...document.images].map((i) => i.decode().catch(() => {}))));
});
after(async () => {
  await browser?.close();
  await fixture?.remove();
});

// Counts of white, red and other pixels of the page inside a rectangle
// around the element's box (2 px of margin catches a frame on its edge).
const pixels = async (name) => {
  const box = await page.evaluate((n) => {
    const r = OrvikMurel.getDocument().getElement(n).getDomElement().getBoundingClientRect();
    return { x: r.left - 2, y: r.top - 2, width: r.width + 4, height: r.height + 4 };
  }, name);
  const png = await page.screenshot({ clip: box });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const out = { white: 0, red: 0, other: 0 };
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] > 250 && d[i + 1] > 250 && d[i + 2] > 250) out.white++;
      else if (d[i] > 200 && d[i + 1] < 30 && d[i + 2] < 30) out.red++;
      else out.other++;
    }
    return out;
  }, png.toString('base64'));
};

for (const name of ['NoResource', 'UnknownResource']) {
  test(`an image without a picture (${name}) draws nothing over the scene`, async () => {
    const p = await pixels(name);
    assert.equal(p.red + p.other, 0, JSON.stringify(p));
    assert.equal(await page.evaluate((n) => OrvikMurel.getDocument().getElement(n).getDomElement().querySelectorAll('img').length, name), 0);
  });
}

test('an image with a picture shows it over its whole box', async () => {
  const p = await pixels('Picture');
  assert.ok(p.red >= 100 * 80 * 0.95, JSON.stringify(p));
});
