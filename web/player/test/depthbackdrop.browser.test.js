// A played scene in depth in chromium: the stage's background is the
// backdrop of the scene's 3D space, so a box leaning back on X shows whole,
// its far half in front of the background, not behind it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../../test-support/browser.mjs';
import { writePage } from './pagefixture.mjs';

const BOX = [20, 150, 70];
const scene = (fill, boxes) => ({
  id: 1, n: 'Deep', k: 8, t3d: true,
  rp: [[0, 0, { r: [0, 0, 400, 300, 0], f: fill, pso: [50, 50, 1200] }]],
  elems: boxes,
  timelines: [{ id: 1, n: 'Main', dur: 0, ra: [[0, 0, []]] }],
});
const box = (id, rx, extra = {}) => ({ id, n: `Box${id}`, k: 5, rp: [[0, 0, { r: [100, 80, 200, 120, 0], f: [1, ...BOX, 255], t: [[rx, 0, 0]], ...extra }]] });
const group = (id, child) => ({ id, n: `Group${id}`, k: 6, rp: [[0, 0, { r: [0, 0, 400, 300, 0] }]], elems: [child] });

const docs = {
  'on a white stage': { w: 400, h: 300, scenes: [scene([1, 255, 255, 255, 255], [box(2, 40)])] },
  'leaning forward': { w: 400, h: 300, scenes: [scene([1, 255, 255, 255, 255], [box(2, -40)])] },
  'inside a group': { w: 400, h: 300, scenes: [scene([1, 255, 255, 255, 255], [group(3, box(2, 40))])] },
};

let browser;
let page;
let site;
before(async () => {
  site = await writePage({ docs });
  browser = await launchBrowser();
  page = await browser.newPage();
});
after(async () => {
  await browser?.close();
  await site?.remove();
});

// The colour the browser shows at a page point, read from a screenshot.
const pixelAt = async ([x, y]) => {
  const png = await page.screenshot({ clip: { x: Math.round(x), y: Math.round(y), width: 1, height: 1 } });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = 1;
    c.height = 1;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return [...g.getImageData(0, 0, 1, 1).data.slice(0, 3)];
  }, png.toString('base64'));
};
const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 12);

for (const name of Object.keys(docs)) {
  test(`a box turned on X shows whole ${name}`, async () => {
    await page.goto(site.url(name));
    assert.equal(await page.evaluate(() => window.ready), true);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const rect = await page.evaluate(() => {
      const r = document.querySelector('[data-name="Box2"]').getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    // Turned 40° the box is about 120 × cos 40° ≈ 92 px high.
    assert.ok(rect[3] > 80 && rect[3] < 110, `height ${rect[3]}`);
    const x = rect[0] + rect[2] / 2;
    for (const at of [0.2, 0.8]) {
      const rgb = await pixelAt([x, rect[1] + rect[3] * at]);
      assert.ok(near(rgb, BOX), `at ${at} of its height the page shows ${rgb}`);
    }
  });
}
