// A symbol instance in chromium takes clicks only where it paints: on its
// own fill or border and on what its symbol draws. A click on the rest of
// its box reaches what lies below it, here a button with a click event.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../../test-support/browser.mjs';
import { writePage, openDoc, box } from './pagefixture.mjs';

// The instance's box (10, 10)–(390, 290) holds the button; the symbol
// draws one dot at (200, 150)–(260, 190) of it.
const INSTANCE = [10, 10, 380, 280];
const DOT = box(1, 'Dot', 5, [190, 140, 60, 40]);
// A group as large as the symbol's stage around the dot, as converting a
// group makes it.
const groupOf = (record) => ({ id: 3, k: 6, n: 'Group', rp: [[0, 0, { r: [0, 0, 380, 280, 0], ...record }]], elems: [DOT] });
const symbolOf = (sceneRecord = {}, elems = [DOT]) => ({
  scenes: [{
    id: 1, k: 8, n: 'S1', rp: [[0, 0, { r: [0, 0, 380, 280, 0], ...sceneRecord }]], timelines: [{ id: 1, n: 'Timeline', dur: 1000, ra: [[0, 0, []]] }],
    elems,
  }],
});

const docOf = (instanceRecord, sceneRecord, elems) => ({
  w: 400, h: 300, mpv: 2, resourceFolder: 'resources',
  resources: [[2, 3, 'Sym', symbolOf(sceneRecord, elems)]],
  scenes: [{
    id: 1, k: 8, n: 'One', aa: false, st: [0, 0],
    rp: [[0, 0, { f: [1, 255, 255, 255, 255], r: [0, 0, 400, 300, 0] }]],
    elems: [
      box(1, 'Button', 5, [40, 40, 80, 40], { e: [[100, [103, 1]]] }),
      { id: 2, k: 7, n: 'Sym', rs: 2, rp: [[0, 0, { r: [...INSTANCE, 0], ...instanceRecord }]], e: [[100, [103, 2]]] },
    ],
    timelines: [{ id: 1, n: 'Timeline', dur: 1000, ra: [[0, 0, []]] }],
  }],
});

const FUNCTIONS = `[
  [1, 'button', function () { window.log.push('button'); }],
  [2, 'instance', function () { window.log.push('instance'); }]
]`;

const AT = { button: [80, 60], dot: [230, 170], empty: [330, 250], border: [13, 150] };

// name: [instance record, symbol scene record, {click point: the click
// events that run}, the symbol's elements].
const ROWS = {
  'no fill': [{}, {}, { button: ['button'], dot: ['instance'], empty: [], border: [] }],
  'a transparent fill': [{ f: [1, 255, 0, 0, 0] }, {}, { button: ['button'], dot: ['instance'], empty: [] }],
  'a fill': [{ f: [1, 255, 0, 0, 255] }, {}, { button: ['instance'], dot: ['instance'], empty: ['instance'] }],
  'a gradient': [{ f: [2, 0, 90, [[0, 255, 0, 0, 255], [100, 0, 0, 255, 255]]] }, {}, { button: ['instance'], empty: ['instance'] }],
  'a border only': [{ l: [1, 6, 0, 0, 0, 255] }, {}, { button: ['button'], dot: ['instance'], empty: [], border: ['instance'] }],
  'a transparent border': [{ l: [1, 6, 0, 0, 0, 0] }, {}, { button: ['button'], border: [] }],
  'a border and a fill': [{ l: [1, 6, 0, 0, 0, 255], f: [1, 0, 255, 0, 255] }, {}, { button: ['instance'], border: ['instance'] }],
  'a symbol scene with a background': [{}, { f: [1, 0, 0, 255, 255] }, { button: ['instance'], dot: ['instance'], empty: ['instance'] }],
  'a group in its symbol': [{}, {}, { button: ['button'], dot: ['instance'], empty: [] }, [groupOf({})]],
  'a filled group in its symbol': [{}, {}, { button: ['instance'], dot: ['instance'] }, [groupOf({ f: [1, 9, 9, 9, 255] })]],
  'a group with a border in its symbol': [{}, {}, { button: ['button'], border: ['instance'] }, [groupOf({ l: [1, 4, 0, 0, 0, 255] })]],
};

let browser;
let fixture;
before(async () => {
  browser = await launchBrowser();
  const docs = {};
  for (const [name, [instanceRecord, sceneRecord, , elems]] of Object.entries(ROWS)) docs[name] = docOf(instanceRecord, sceneRecord, elems);
  fixture = await writePage({ docs, functions: FUNCTIONS });
});
after(async () => {
  await browser?.close();
  await fixture?.remove();
});

for (const [name, [, , clicks]] of Object.entries(ROWS)) {
  test(`an instance with ${name} takes the clicks where it paints`, async () => {
    const page = await openDoc(browser, fixture, name);
    for (const [where, expected] of Object.entries(clicks)) {
      await page.mouse.click(...AT[where]);
      // The click's events ran in its own task, ahead of this round trip.
      const ran = await page.evaluate(() => window.log.splice(0));
      assert.deepEqual(ran, expected, `a click on the ${where}`);
    }
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });
}
