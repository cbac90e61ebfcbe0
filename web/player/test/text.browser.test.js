// Text layers in chromium: a box shows its text above its own parts and
// below its child elements. A box without text, or with an empty one, has
// no text layer until the API writes into it: without a text it stays
// hidden, with an empty one it shows in that text's style. Lines of mixed
// sizes keep apart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launchBrowser } from '../../test-support/browser.mjs';
import { writePage, openDoc, TXT } from './pagefixture.mjs';

const laws = readFileSync(new URL('../../test-support/textlaws.js', import.meta.url), 'utf8');
const bigWords = '<span style="font-size: 40px;">words set bigger</span> in a small <span style="font-size: 40px;">block wrap over lines</span>';
const rec = (r, more = {}) => [[0, 0, { f: [1, 200, 200, 200, 255], r: [...r, 0], ...more }]];
const doc = {
  w: 400, h: 300, mpv: 2, resourceFolder: 'resources', resources: [],
  scenes: [{
    id: 1, k: 8, n: 'S', st: [0, 0],
    rp: [[0, 0, { f: [1, 255, 255, 255, 255], r: [0, 0, 400, 300, 0] }]],
    elems: [
      { id: 1, k: 5, n: 'Plain', rp: rec([10, 10, 100, 50]), elems: [{ id: 2, k: 5, n: 'Inner', rp: rec([5, 5, 20, 20]) }] },
      { id: 3, k: 5, n: 'Worded', rp: rec([150, 10, 100, 50], { txt: TXT('words') }), elems: [{ id: 4, k: 5, n: 'Under', rp: rec([5, 5, 20, 20]) }] },
      { id: 5, k: 9, n: 'Star', rp: rec([10, 100, 100, 80], { s: [5, []], txt: TXT('star') }) },
      { id: 6, k: 6, n: 'Group', rp: rec([200, 100, 100, 80]) },
      { id: 7, k: 5, n: 'Blank', rp: rec([300, 10, 80, 50], { txt: TXT('') }) },
      { id: 8, k: 4, n: 'Big', rp: rec([10, 190, 260, 100], { txt: TXT(bigWords) }) },
    ],
    timelines: [{ id: 1, n: 'Timeline', dur: 1000, ra: [[0, 0, []]] }],
  }],
};

let browser;
let fixture;
let page;
before(async () => {
  browser = await launchBrowser();
  fixture = await writePage({ docs: { text: doc } });
  page = await openDoc(browser, fixture, 'text');
});
after(async () => {
  await browser?.close();
  await fixture?.remove();
});

// The element's own children: parts by name, child elements by id.
const children = (name) => page.evaluate((n) => [...OrvikMurel.getDocument().getElement(n).getDomElement().children]
  .map((c) => c.dataset.part ?? `#${c.dataset.id}`), name);
const layerDisplay = (name) => page.evaluate((n) => {
  const layer = OrvikMurel.getDocument().getElement(n).getDomElement().querySelector(':scope > [data-part="textLayer"]');
  return layer ? getComputedStyle(layer).display : null;
}, name);

test('a text shows above the parts and below the child elements', async () => {
  assert.deepEqual(await children('Worded'), ['textLayer', '#4']);
  assert.deepEqual(await children('Star'), ['fill', 'svg', 'textLayer']);
  assert.equal(await layerDisplay('Worded'), 'flex');
  assert.equal(await page.evaluate(() => OrvikMurel.getDocument().getElement('Star').getText()), 'star');
});

test('a box without text has no text layer', async () => {
  assert.deepEqual(await children('Plain'), ['#2']);
  assert.deepEqual(await children('Group'), []);
  assert.equal(await page.evaluate(() => OrvikMurel.getDocument().getElement('Plain').getText()), '');
});

test('a text the API writes into a box without one is kept, hidden, before the child elements', async () => {
  await page.evaluate(() => OrvikMurel.getDocument().getElement('Plain').setText('<b>late</b>'));
  assert.deepEqual(await children('Plain'), ['textLayer', '#2']);
  assert.equal(await layerDisplay('Plain'), 'none');
  assert.equal(await page.evaluate(() => OrvikMurel.getDocument().getElement('Plain').getText()), '<b>late</b>');
  // A group has no text to write.
  await page.evaluate(() => OrvikMurel.getDocument().getElement('Group').setText('x'));
  assert.deepEqual(await children('Group'), []);
});

test('an empty text makes no layer until the API writes one, which shows in the text\'s style', async () => {
  assert.deepEqual(await children('Blank'), []);
  await page.evaluate(() => OrvikMurel.getDocument().getElement('Blank').setText('now'));
  assert.deepEqual(await children('Blank'), ['textLayer']);
  assert.equal(await layerDisplay('Blank'), 'flex');
  const style = await page.evaluate(() => {
    const block = OrvikMurel.getDocument().getElement('Blank').getDomElement().querySelector('[data-part="text"]');
    return [block.textContent, block.style.fontSize, block.style.lineHeight, block.parentElement.style.justifyContent];
  });
  assert.deepEqual(style, ['now', '16px', '1.2', 'center']);
});

// Words set bigger than their block, as the text tool bar sets them, wrap
// onto lines that keep apart: the line height scales with each run.
test('lines of words bigger than their block keep apart', async () => {
  const lines = await page.evaluate(`(${laws})('.murel-stage')`);
  const big = lines.Big.lines;
  assert.ok(big.length >= 3, JSON.stringify(big));
  for (let i = 1; i < big.length; ++i) assert.ok(big[i - 1].bottom <= big[i].top + 1, JSON.stringify(big));
});
