// The renderer in chromium: a node's element declares inline exactly what
// its writes say (every property of its kind, defaults included) however
// the element was made, so author style sheets win and lose as they did.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { launchBrowser } from '../../test-support/browser.mjs';

const playerDir = path.dirname(path.dirname(fileURLToPath(import.meta.url)));

let browser;
let page;
before(async () => {
  const bundle = await build({
    stdin: {
      contents: [
        "import { buildNode, writtenStyles, applyFrame } from './renderer.js'; import { overlayValues } from './animvalues.js';",
        "import { createPlayer } from './player.js'; import { mountStage } from './stage.js'; import { indexResources, resourceLinks } from './resources.js';",
        'Object.assign(window, { buildNode, writtenStyles, applyFrame, overlayValues, createPlayer, mountStage, indexResources, resourceLinks });',
      ].join(' '),
      resolveDir: playerDir,
    },
    bundle: true, write: false, format: 'iife', logLevel: 'silent',
  });
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.setContent('<!DOCTYPE html><div id="host" style="position:relative;width:800px;height:600px"></div>');
  await page.addScriptTag({ content: bundle.outputFiles[0].text });
  // Every element under a root with its inline declarations and attributes,
  // and a drawing context whose resource 1 is a picture.
  await page.addScriptTag({
    content: `window.describeTree = (root) => [root, ...root.querySelectorAll('*')].map((el) => [
      el.getAttribute('data-part'),
      [...el.style].map((p) => p + ': ' + el.style.getPropertyValue(p)).sort(),
      [...el.attributes].filter((a) => a.name !== 'style').map((a) => a.name + '=' + a.value).sort(),
      el.children.length === 0 ? el.textContent : '',
    ]);
    window.pictureCtx = () => ({ document, preserve3d: false, nextId: (x) => x + '-1',
      imageUrl: (id) => (id === 1 ? 'data:image/gif;base64,R0lGODlhAQABAAAAACw=' : null) });`,
  });
});
after(async () => browser?.close());

const TXT = (html) => [html, 'Arial', 18, [0, 0, 0, 255], [0, 0, 0, 0], 'bold', 1, 1, 0, 4, 128, 120, 2, 1, 0.5];
const cases = {
  'a box of defaults': [{ id: 1, k: 5 }, false],
  'a filled, bordered box': [{ id: 2, k: 5, r: [10, 20, 16, 20, 0], f: [1, 220, 65, 65, 255], l: [1, 2, 120, 22, 0, 255], fe: [0, 0, 100, 100, 100, 0, 0, 0], txt: TXT('') }, false],
  'every style group': [{ id: 3, k: 5, r: [1, 2, 30, 40, 0], f: [2, 0, 45, [[0, 255, 0, 0, 255], [100, 0, 0, 255, 128]]], l: [3, 4, 1, 2, 3, 255], lr: [4, '50%', 0, 2], sh: [5, 90, 3, 0, 0, 0, 128], fe: [10, 20, 90, 100, 100, 0, 0, 1], wc: [2, 12], o: 50, of: 1, d: 0, c: 'pointer', t: [[10, 20, 30], [150, 100, 100], [5, 0], [3, 4, 5], [0, 100, 0]], cl: 'a b', tl: 'tip', txt: TXT('<b>hi</b>') }, true],
  'a shape': [{ id: 4, k: 9, r: [0, 0, 100, 80, 0], s: [5, []], f: [1, 1, 2, 3, 255], l: [2, 3, 9, 9, 9, 255] }, false],
  'a scene root in 3D': [{ id: 5, k: 8, r: [0, 0, 800, 600, 0], f: [1, 255, 255, 255, 255], pso: [50, 40, 1200] }, true],
  'an unknown kind': [{ id: 6, k: 42, r: [0, 0, 10, 10, 0], o: 20 }, false],
};

// Builds and applies twice: the renderer's own node, and a bare div given
// the same writes one by one through the CSSOM, in the order they were made.
const declarations = (elem, preserve3d) => page.evaluate(([e, p3]) => {
  const ctx = { document, preserve3d: p3, nextId: (x) => `${x}-1`, imageUrl: () => null, fileUrl: () => null, mediaUrls: () => [], createSymbolView: () => null };
  const node = window.buildNode(e, ctx);
  node.apply(e, 800, 600);
  const bare = document.createElement('div');
  bare.style.position = 'absolute';
  bare.style.boxSizing = 'content-box';
  bare.style.margin = '0';
  bare.style.padding = '0';
  // What the node holds as written: its kind's element's values, then its own.
  for (const [name, value] of window.writtenStyles(node)) if (!name.includes(':')) bare.style[name] = value;
  const list = (el) => [...el.style].map((p) => `${p}: ${el.style.getPropertyValue(p)}`).sort();
  // And the same author rule by id over both, in the document.
  const sheet = document.createElement('style');
  sheet.textContent = '#probe-a, #probe-b { opacity: 0.3; border-left-color: rgb(1, 2, 3); cursor: move; }';
  document.head.appendChild(sheet);
  node.el.id = 'probe-a';
  bare.id = 'probe-b';
  const host = document.getElementById('host');
  host.append(node.el, bare);
  const computed = (el) => ['opacity', 'border-left-color', 'cursor', 'background-color', 'transform', 'left', 'display'].map((p) => getComputedStyle(el).getPropertyValue(p));
  const out = { got: list(node.el), want: list(bare), gotComputed: computed(node.el), wantComputed: computed(bare), count: node.el.style.length };
  node.el.remove();
  bare.remove();
  sheet.remove();
  return out;
}, [elem, preserve3d]);

for (const [name, [elem, preserve3d]] of Object.entries(cases)) {
  test(`${name}: the element declares inline what its writes say`, async () => {
    const d = await declarations(elem, preserve3d);
    assert.deepEqual(d.got, d.want);
    assert.deepEqual(d.gotComputed, d.wantComputed);
    // Defaults are declared too, not left to the style sheets.
    assert.ok(d.count > 30, `${d.count} declarations`);
  });
}

test('nodes made one after another do not share style', async () => {
  const texts = await page.evaluate(() => {
    const ctx = { document, preserve3d: false, nextId: (x) => x, imageUrl: () => null };
    const a = window.buildNode({ id: 1, k: 5 }, ctx);
    a.apply({ r: [0, 0, 5, 5, 0], o: 10 }, 100, 100);
    const b = window.buildNode({ id: 2, k: 5 }, ctx);
    b.apply({ r: [0, 0, 5, 5, 0] }, 100, 100);
    return [a.el.style.opacity, b.el.style.opacity, b.el.dataset.id, b.el.className];
  });
  assert.deepEqual(texts, ['0.1', '1', '2', 'murel-element']);
});

// WebKit draws a clipped element that has a layer of its own without its
// blur: such an element blurs through an SVG filter of its own, as much;
// one without a clip keeps blur().
const blurRows = [
  ['a clipped box', { wc: [1, 2, 0, 0, 3], fe: [0, 0, 100, 100, 100, 0, 0, 4] }, 'url(#murel-blur-1)', '4'],
  ['a box clipped round, inverted too', { wc: [2, 20], fe: [10, 0, 100, 100, 100, 0, 0, 2.5] }, 'invert(10%) url(#murel-blur-1)', '2.5'],
  ['a box without a clip', { fe: [0, 0, 100, 100, 100, 0, 0, 4] }, 'blur(4px)', null],
  ['a clipped box without a blur', { wc: [1, 2, 0, 0, 3], fe: [10, 0, 100, 100, 100, 0, 0, 0] }, 'invert(10%)', null],
];
test('a clipped element blurs through an SVG filter of its own, others through blur()', async () => {
  const got = await page.evaluate((rows) => rows.map(([, values]) => {
    const ctx = { document, preserve3d: false, nextId: (x) => `${x}-1`, imageUrl: () => null };
    const elem = { id: 1, k: 5 };
    const node = window.buildNode(elem, ctx);
    node.apply({ r: [0, 0, 100, 50, 0], ...values }, 800, 600);
    const filter = node.el.querySelector(':scope > [data-part="blur"] filter');
    return [node.el.style.filter.replace(/"/g, ''), filter?.querySelector('feGaussianBlur').getAttribute('stdDeviation') ?? null,
      filter ? filter.getAttribute('color-interpolation-filters') : 'sRGB'];
  }), blurRows);
  blurRows.forEach(([name, , filter, deviation], i) => assert.deepEqual(got[i], [filter, deviation, 'sRGB'], name));
});

// A playing timeline lays a few values over an element's record each frame
// and names them: the node works out again only the style groups they
// touch, and the values of the frame before. Each frame, the element must
// declare what a fresh node given the whole overlaid record declares.
const animatedRecords = {
  'a box': { id: 7, k: 5, r: [10, 20, 30, 40, 0], f: [1, 220, 65, 65, 255], l: [1, 2, 120, 22, 0, 255], lr: [4, 4, 4, 4], sh: [5, 90, 3, 0, 0, 0, 128], fe: [0, 0, 100, 100, 100, 0, 0, 0], wc: [1, 1, 2, 3, 4], o: 80, t: [[0, 0, 10]] },
  'a box anchored bottom right': { id: 8, k: 5, r: [10, 20, '10%', 40, 2], f: [1, 1, 2, 3, 255], l: [2, 3, 9, 9, 9, 255] },
  'a bordered box anchored top right': { id: 12, k: 5, r: [10, 20, 30, 40, 1], f: [1, 1, 2, 3, 255], l: [1, 3, 9, 9, 9, 255] },
  'a bordered box anchored bottom left': { id: 13, k: 5, r: [10, 20, 30, 40, 3], f: [1, 1, 2, 3, 255], l: [1, 3, 9, 9, 9, 255] },
  'a clipped, blurred box': { id: 15, k: 5, r: [10, 20, 30, 40, 0], f: [1, 1, 2, 3, 255], wc: [2, 4], fe: [0, 0, 100, 100, 100, 0, 0, 3] },
  'a box turned, scaled, skewed and moved': { id: 14, k: 5, r: [10, 20, 30, 40, 0], f: [1, 1, 2, 3, 255], t: [[0, 0, 10], [150, 100, 100], [5, 0], [3, 4, 5], [0, 100, 0]] },
  'a shape': { id: 9, k: 9, r: [0, 0, 100, 80, 0], s: [5, []], f: [1, 1, 2, 3, 255], l: [2, 3, 9, 9, 9, 255], sh: [5, 90, 3, 0, 0, 0, 128], txt: TXT('<i>x</i>') },
  'a text': { id: 10, k: 4, r: [5, 5, 100, 30, 0], txt: TXT('<b>hi</b>') },
  'an image': { id: 11, k: 0, rs: 1, r: [5, 5, 100, 30, 0], ir: [0, 0, '100%', '100%'], alt: 'a picture' },
};
const animatedFrames = [
  [{ lt: '15px', o: 50 }, 800],
  [{ lt: '16.5px', rZ: '45deg' }, 800],
  [{ fc: [1, 2, 3, 255] }, 800],
  [{ lw: '5px', lc: [9, 9, 9, 255] }, 800],
  [{ lw: '6px' }, 400],
  [{ shd: '8px', fbf: '2px' }, 400],
  [{ crt: '5px', tlr: '10px' }, 400],
  [{ pos: [3, 4], ao: 30, w: '50%' }, 400],
  [{}, 400],
  [{ d: 0, sX: 50 }, 400],
  [{ vol: 20 }, 400],
  [{ tc: [1, 2, 3, 255], fz: '20px' }, 400],
  [{ iX: '-5px', iW: '150%', rZ: '5deg' }, 400],
  [{ rZ: '6deg' }, 400],
];

// Plays `frames` on a node of each record and, after each frame, describes
// it beside a fresh node given the whole overlaid record. With `shortWay` a
// frame is drawn as the player draws it: applyFrame first, apply when that
// declines; `steady` counts the frames applyFrame drew.
const playFrames = (records, frames, shortWay) => page.evaluate(([records, frames, shortWay]) => {
  const ctx = window.pictureCtx();
  const list = window.describeTree;
  const out = {};
  for (const [name, record] of Object.entries(records)) {
    const node = window.buildNode(record, ctx);
    node.apply(record, 800, 600);
    // The playing node's overlays reuse their copies, as the player's do.
    const scratch = {};
    let steady = 0;
    const played = frames.map(([animated, parentWidth]) => {
      let box = shortWay ? window.applyFrame(node, record, animated, parentWidth, 600) : null;
      if (box) steady += 1;
      else box = node.apply(window.overlayValues(record, animated, scratch), parentWidth, 600, { record, animated });
      const fresh = window.buildNode(record, ctx);
      const freshBox = fresh.apply(window.overlayValues(record, animated), parentWidth, 600);
      return { frame: JSON.stringify(animated), got: list(node.el), want: list(fresh.el), box: JSON.stringify(box), freshBox: JSON.stringify(freshBox) };
    });
    out[name] = { frames: played, steady };
  }
  return out;
}, [records, frames, shortWay]);

test('frames of a playing timeline leave each element as a full apply would', async () => {
  const results = await playFrames(animatedRecords, animatedFrames, false);
  for (const [name, { frames }] of Object.entries(results)) {
    for (const { frame, got, want } of frames) assert.deepEqual(got, want, `${name}, ${frame}`);
  }
});

// Frames as a playing timeline gives them most often: box position and
// rotation as bare numbers, opacity and a colour. Drawn as the player draws
// them, each frame must again leave the element as a fresh node given the
// whole overlaid record.
const steadyFrames = [
  [{ lt: 15, tp: 3, rZ: 10, o: 50, fc: [1, 2, 3, 255] }, 800],
  [{ lt: 15.25, tp: 3.5, rZ: 10.5, o: 49.5, fc: [1, 2, 3, 255] }, 800],
  [{ lt: 16.123456789, tp: 3.5, rZ: 11, o: 49.5, fc: [1, 2, 4, 255] }, 800],
  [{ lt: 17, rZ: 12, fc: [5, 2, 4, 128] }, 800],
  [{ tp: -4, o: 0 }, 800],
  [{ o: 10 }, 800],
  [{ lt: 1, tp: 1 }, 400],
  [{ lt: 2, tp: 1, rZ: NaN }, 400],
  [{ lt: 3, tp: 2, w: 40 }, 400],
  [{ lt: 4, tp: 2, fc: [0, 0, 0, 0] }, 400],
  [{ lt: 5, tp: 2, fc: [0, 0, 0, 0] }, 400],
];

const plainBoxes = new Set(['a box', 'a box anchored bottom right', 'a bordered box anchored top right', 'a bordered box anchored bottom left', 'a box turned, scaled, skewed and moved']);
test('frames of position, rotation, opacity and colour leave each element as a full apply would', async () => {
  const results = await playFrames(animatedRecords, steadyFrames, true);
  for (const [name, { frames, steady }] of Object.entries(results)) {
    for (const { frame, got, want, box, freshBox } of frames) {
      assert.deepEqual(got, want, `${name}, ${frame}`);
      assert.equal(box, freshBox, `${name}, ${frame}: box`);
    }
    // The plain boxes take the short way for most frames.
    if (plainBoxes.has(name)) assert.ok(steady >= 6, `${name}: ${steady} frames the short way`);
  }
});

// The design canvas places elements by their transforms (placeByTransform):
// an element moved among thousands is then drawn again alone. Every
// element, and every part and child inside it, is drawn where and as large
// as the exported page draws it, however it was built, applied, moved or
// animated (to within the 1/64 px a layout rounds a left to); its left and
// top stay 0.
const placedTree = {
  id: 20, k: 6, r: ['10%', 20, 300, 200, 1], l: [1, 3, 0, 0, 0, 255], t: [[0, 0, 20], [120, 90, 100], [0, 0], [5, -4, 0], [30, 70, 0]], elems: [
    { id: 21, k: 5, r: [10, 10, 50, 40, 2], f: [1, 200, 0, 0, 255] },
    { id: 22, k: 5, r: [12.5, '30%', '20%', 30], t: [[0, 0, -15]], l: [1, 2, 9, 9, 9, 255] },
    { id: 23, k: 6, r: [100, 50, 80, 60], elems: [{ id: 24, k: 5, r: [3, 4, 10, 10], t: [[10, 0, 0], [100, 100, 100], [0, 0], [0, 0, 7]] }] },
  ],
};
test('an element placed by its transform is drawn where the exported page draws it', async () => {
  const faults = await page.evaluate(([records, frames, tree]) => {
    const host = document.getElementById('host');
    const holders = [false, true].map(() => {
      const holder = document.createElement('div');
      holder.setAttribute('style', 'position:absolute;left:0;top:0;width:800px;height:600px');
      host.appendChild(holder);
      return holder;
    });
    const ctxs = [false, true].map((placeByTransform) => ({ ...window.pictureCtx(), placeByTransform }));
    const out = [];
    const rects = (el) => [el, ...el.querySelectorAll('*')].map((x) => {
      const r = x.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    const compare = (what, nodes) => {
      const [plain, placed] = nodes.map((n) => rects(n.el));
      plain.forEach((r, i) => {
        // Layout puts a left on a grid of 1/64 px, a transform where it says.
        if (r.some((v, k) => Math.abs(v - placed[i][k]) > 1 / 64 + 1e-3)) out.push(`${what}: part ${i} at ${placed[i]} for ${r}`);
      });
      for (const x of [nodes[1].el, ...nodes[1].el.querySelectorAll('.murel-element')]) {
        if (x.style.left !== '0px' || x.style.top !== '0px') out.push(`${what}: left ${x.style.left}, top ${x.style.top}`);
      }
    };
    const applyTree = (node, record, w, h) => {
      const box = node.apply(record, w, h);
      node.children.forEach((child, i) => applyTree(child, record.elems[i], box.width, box.height));
    };
    // A tree, built, then moved, turned and resized by a full apply.
    const trees = ctxs.map((ctx, i) => {
      const node = window.buildNode(tree, ctx);
      holders[i].appendChild(node.el);
      applyTree(node, tree, 800, 600);
      return node;
    });
    compare('the tree', trees);
    const changed = { ...tree, r: [40, 60, 320, 180, 0], t: [[0, 0, 5]], elems: tree.elems.map((e) => ({ ...e, r: [e.r[0], 15, e.r[2], e.r[3]] })) };
    trees.forEach((node) => applyTree(node, changed, 800, 600));
    compare('the tree changed', trees);
    trees.forEach((node) => node.el.remove());
    // Each record played, frame by frame, as the player draws frames.
    for (const [name, record] of Object.entries(records)) {
      const nodes = ctxs.map((ctx, i) => {
        const node = window.buildNode(record, ctx);
        holders[i].appendChild(node.el);
        node.apply(record, 800, 600);
        return node;
      });
      compare(name, nodes);
      for (const [animated, parentWidth] of frames) {
        for (const node of nodes) {
          if (!window.applyFrame(node, record, animated, parentWidth, 600)) node.apply(window.overlayValues(record, animated), parentWidth, 600, { record, animated });
        }
        compare(`${name}, ${JSON.stringify(animated)}`, nodes);
      }
      nodes.forEach((node) => node.el.remove());
    }
    holders.forEach((holder) => holder.remove());
    return out;
  }, [animatedRecords, [...steadyFrames, ...animatedFrames], placedTree]);
  assert.deepEqual(faults, []);
});

// Elements turning alike share their transform's text; one that also
// scales, skews or moves keeps its own.
test('elements turned alike in one frame each keep the rest of their transform', async () => {
  const records = [animatedRecords['a box'], animatedRecords['a box turned, scaled, skewed and moved'], animatedRecords['a box']];
  const frames = [{ rZ: 20 }, { rZ: 20.5 }];
  const results = await page.evaluate(([records, frames]) => {
    const ctx = window.pictureCtx();
    const nodes = records.map((record) => {
      const node = window.buildNode(record, ctx);
      node.apply(record, 800, 600);
      return node;
    });
    return frames.flatMap((animated) => records.map((record, i) => {
      const steady = window.applyFrame(nodes[i], record, animated, 800, 600) !== null;
      const fresh = window.buildNode(record, ctx);
      fresh.apply(window.overlayValues(record, animated), 800, 600);
      return { steady, got: window.describeTree(nodes[i].el), want: window.describeTree(fresh.el) };
    }));
  }, [records, frames]);
  for (const [i, { got, want }] of results.entries()) assert.deepEqual(got, want, `element ${i % 3}, frame ${Math.floor(i / 3)}`);
  assert.ok(results.slice(3).every((r) => r.steady));
});

// Two timelines: the main one animates element 12, the other element 11 in
// most of its style groups, its size too (its child 13 is half as big).
const handedBackDoc = {
  w: 400, h: 300, resources: [],
  scenes: [{
    id: 1, k: 8, n: 'Scene', rp: [[0, 0, { r: [0, 0, 400, 300, 0], f: [1, 255, 255, 255, 255] }]],
    elems: [
      {
        id: 11, k: 5, rp: [[0, 0, { r: [10, 20, 100, 80, 0], f: [1, 220, 65, 65, 255], l: [1, 2, 120, 22, 0, 255], lr: [4, 4, 4, 4], sh: [5, 90, 3, 0, 0, 0, 128], fe: [0, 0, 100, 100, 100, 0, 0, 0], wc: [1, 1, 2, 3, 4], o: 80, t: [[0, 0, 10]], txt: TXT('<b>hi</b>') }]],
        elems: [{ id: 13, k: 5, rp: [[0, 0, { r: [0, 0, '50%', '50%', 0], f: [1, 1, 2, 3, 255] }]] }],
      },
      { id: 12, k: 5, rp: [[0, 0, { r: [200, 20, 50, 50, 0], f: [1, 9, 9, 9, 255] }]] },
    ],
    timelines: [
      { id: 1, n: 'Main', dur: 1000, ra: [[0, 0, [{ el: 12, p: 'o', t: 0, d: 1000, s: 100, e: 0 }]]] },
      {
        id: 2, n: 'Other', dur: 1000, ra: [[0, 0, [
          { el: 11, p: 'lt', t: 0, d: 1000, s: '10px', e: '110px' },
          { el: 11, p: 'w', t: 0, d: 1000, s: '100px', e: '160px' },
          { el: 11, p: 'o', t: 0, d: 1000, s: 80, e: 20 },
          { el: 11, p: 'rZ', t: 0, d: 1000, s: '10deg', e: '90deg' },
          { el: 11, p: 'fc', t: 0, d: 1000, s: [220, 65, 65, 255], e: [0, 0, 255, 255] },
          { el: 11, p: 'lw', t: 0, d: 1000, s: '2px', e: '8px' },
          { el: 11, p: 'shd', t: 0, d: 1000, s: 3, e: 9 },
          { el: 11, p: 'fbf', t: 0, d: 1000, s: 0, e: 4 },
          { el: 11, p: 'tlr', t: 0, d: 1000, s: '4px', e: '20px' },
          { el: 11, p: 'crt', t: 0, d: 1000, s: '1px', e: '10px' },
          { el: 11, p: 'fz', t: 0, d: 1000, s: '18px', e: '30px' },
        ]]],
      },
    ],
  }],
};

// An element whose animation goes away while others play on must be drawn
// again from its record alone: what a stage that never played shows.
test('an element no timeline animates any more is drawn as its record says', async () => {
  const result = await page.evaluate((doc) => {
    const list = window.describeTree;
    // Both stages with the same id prefix: their SVG reference ids match.
    const mount = () => {
      const container = document.createElement('div');
      document.body.appendChild(container);
      const links = resourceLinks(indexResources(doc.resources), '');
      return { container, stage: window.mountStage(container, doc, links, {}, { idPrefix: 'x' }) };
    };
    const played = mount();
    const player = window.createPlayer({ data: doc, host: played.stage.host, env: { window, clock: null } });
    player.activateScene(0, null, false);
    const [main, other] = player.timelines;
    const elementOf = (mounted) => mounted.container.querySelector('[data-id="11"]');
    const frames = [];
    for (const t of [300, 600]) {
      main.seekQuietly(t);
      other.seekQuietly(t);
      player.render();
      frames.push(list(elementOf(played)));
    }
    // Nothing takes a timeline back yet; one that leaves the elements alone
    // again stands for any way an element's animation ends.
    other.touched = false;
    main.seekQuietly(900);
    player.render();
    const reference = mount();
    const out = { animated: frames, handedBack: list(elementOf(played)), want: list(elementOf(reference)), mainOpacity: played.container.querySelector('[data-id="12"]').style.opacity };
    played.container.remove();
    reference.container.remove();
    return out;
  }, handedBackDoc);
  // The frames before did animate the element.
  for (const frame of result.animated) assert.notDeepEqual(frame, result.want);
  assert.deepEqual(result.handedBack, result.want);
  assert.equal(result.mainOpacity, '0.1');
});

test('a frame that animates the opacity reads no other style group of the record', async () => {
  const reads = await page.evaluate(() => {
    const ctx = { document, preserve3d: false, nextId: (x) => x, imageUrl: () => null };
    const record = { r: [0, 0, 10, 10, 0], l: [1, 2, 1, 2, 3, 255], f: [1, 1, 2, 3, 255], sh: [5, 90, 3, 0, 0, 0, 128], fe: [1, 0, 100, 100, 100, 0, 0, 0], wc: [2, 4], t: [[0, 0, 5]], lr: [1, 1, 1, 1] };
    const node = window.buildNode({ id: 1, k: 5 }, ctx);
    node.apply(record, 100, 100);
    const read = [];
    const values = { o: 50 };
    for (const [key, value] of Object.entries(record)) {
      Object.defineProperty(values, key, { enumerable: true, get: () => (read.push(key), value) });
    }
    node.apply(values, 100, 100, { record, animated: { o: 50 } });
    return { read: [...new Set(read)].sort(), opacity: node.el.style.opacity };
  });
  assert.deepEqual(reads, { read: [], opacity: '0.5' });
});

// The canvas edits its records in place and names the keys it changed.
test('a record changed in place writes what a fresh node draws, reading only the groups of the keys named', async () => {
  const result = await page.evaluate(() => {
    const ctx = { document, preserve3d: false, nextId: (x) => `${x}-${Math.random()}`, imageUrl: () => null };
    const base = () => ({ r: [0, 0, 10, 10, 0], l: [1, 2, 1, 2, 3, 255], f: [1, 1, 2, 3, 255], sh: [5, 90, 3, 0, 0, 0, 128], t: [[0, 0, 5]], lr: [1, 1, 1, 1] });
    const rows = [
      ['move', ['r', 't'], (rec) => Object.assign(rec, { r: [4, 5, 10, 10, 0], t: [[0, 0, 30]] })],
      ['resize a clipped blur', ['r'], (rec) => Object.assign(rec, { r: [0, 0, 40, 20, 0] }), { wc: [2, 4], fe: [1, 0, 100, 100, 100, 0, 0, 3] }],
      ['unknown key', ['zz'], (rec) => Object.assign(rec, { f: [1, 9, 9, 9, 255], zz: 1 })],
    ];
    // The element and its parts as markup, the filter ids left out.
    const styles = (node) => node.el.outerHTML.replace(/murel-blur-[0-9.]+/g, 'blur');
    const out = rows.map(([name, keys, edit, extra = {}]) => {
      const record = { ...base(), ...extra };
      const node = window.buildNode({ id: 1, k: 5 }, ctx);
      node.apply(record, 100, 100);
      edit(record);
      node.apply(record, 100, 100, { record, changed: keys });
      const fresh = window.buildNode({ id: 1, k: 5 }, ctx);
      fresh.apply(record, 100, 100);
      return [name, styles(node), styles(fresh)];
    });
    // Only the transform changed: the other keys are not read.
    const record = base();
    const node = window.buildNode({ id: 1, k: 5 }, ctx);
    node.apply(record, 100, 100);
    const read = [];
    for (const [key, value] of Object.entries(record)) {
      Object.defineProperty(record, key, { enumerable: true, get: () => (read.push(key), value) });
    }
    node.apply(record, 100, 100, { record, changed: ['t'] });
    return { out, read: [...new Set(read)].sort() };
  });
  for (const [name, drawn, fresh] of result.out) assert.deepEqual(drawn, fresh, name);
  assert.deepEqual(result.read, ['t']);
});
