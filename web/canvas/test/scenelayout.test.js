import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createMirror, applyPacket } from '../mirror.js';
import { layoutScene, sceneCorners, boundsOf } from '../geometry.js';
import { hitPath, marquee } from '../hittest.js';
import { guideLines, snapMove, snapMoveNear, guidesNear } from '../snapping.js';
import { createSceneLayout } from '../scenelayout.js';

console.warn = () => {};

const W = 640;
const H = 480;
const e = (type, value) => ({ type, value });
const packet = (cmd, params, isUndoCmd = false) => ({ cmd, isUndoCmd, params });
const move = (id, r, t) => packet(1000, [e(1, id), e(7, t ? { r, t } : { r })]);

// A grid of boxes; a turned group holding a scaled group with a box; a
// hidden group and a locked group, each with a child; a "d": 0 box; a
// symbol instance over the boxes; a box as wide as many cells and one far
// off the stage.
const scene = () => {
  const elems = [];
  for (let i = 0; i < 24; ++i) elems.push({ id: i + 1, k: 5, r: [(i % 6) * 100 + 10, Math.floor(i / 6) * 100 + 10, 60, 50] });
  elems.push(
    { id: 30, k: 6, r: [200, 150, 200, 120], t: [[0, 0, 30], [120, 80, 100]], elems: [
      { id: 31, k: 6, r: ['10%', 10, 100, 60], t: [[0, 0, 0], [150, 150, 100], [10, 0]], elems: [{ id: 32, k: 5, r: [5, 5, 40, 30] }] },
    ] },
    { id: 40, k: 6, r: [0, 300, 100, 100], visible: false, elems: [{ id: 41, k: 5, r: [0, 0, 50, 50] }] },
    { id: 50, k: 6, r: [500, 300, 100, 100], locked: true, elems: [{ id: 51, k: 5, r: [0, 0, 50, 50] }] },
    { id: 60, k: 5, r: [300, 20, 40, 40], d: 0 },
    { id: 70, k: 7, r: [380, 200, 150, 150] },
    { id: 80, k: 5, r: [-2000, 100, 5000, 30] },
    { id: 90, k: 5, r: [3e7, 3e7, 10, 10] },
  );
  return { scene: { id: 1000, k: 8, elems, timelines: [] }, containerW: W, containerH: H };
};

// The symbol instance paints on its left half only.
const paints = (point) => (elem) => elem.id !== 70 || point[0] < 455;

// Every answer of the kept layout is the plain walk's over a layout made
// afresh.
const sameAsWalk = (mirror, layout, name) => {
  const full = layoutScene(mirror.scene, mirror.containerW, mirror.containerH);
  const keep = (entry) => entry && { parent: entry.parent, box: entry.box, toScene: entry.toScene, visible: entry.visible, depth: entry.depth, elem: entry.elem };
  for (const [id, entry] of full) assert.deepEqual(keep(layout.get(id)), keep(entry), `${name}: element ${id}`);
  assert.deepEqual([...layout.entries().keys()].sort((a, b) => a - b), [...full.keys()].sort((a, b) => a - b), `${name}: no element left over`);
  for (let x = -5; x <= W + 5; x += 9) {
    for (let y = -5; y <= H + 5; y += 7) {
      const p = [x, y];
      assert.deepEqual(layout.hitPath(p, paints(p)), hitPath(full, mirror.scene.elems, p, paints(p)), `${name}: hit at ${p}`);
    }
  }
  for (const rect of [{ left: 0, top: 0, right: 50, bottom: 50 }, { left: 180, top: 140, right: 260, bottom: 200 }, { left: -10, top: -10, right: W + 10, bottom: H + 10 }, { left: 455, top: 0, right: 456, bottom: H }]) {
    assert.deepEqual(layout.marquee(rect), marquee(full, mirror.scene.elems, rect), `${name}: marquee ${JSON.stringify(rect)}`);
  }
  assert.deepEqual(layout.selected(), [...full.values()].filter((x) => x.elem.selected === true).map((x) => x.elem.id), `${name}: selection`);
  assert.equal(layout.hasSelection(), [...full.values()].some((x) => x.elem.selected === true), `${name}: any selected`);
};

// [name, what the mirror's host sends, or a change the page makes itself]
const rows = [
  ['as opened', []],
  ['a box moved', [move(8, [250, 110, 60, 50])]],
  ['a box moved onto another', [move(3, [110, 10, 60, 50])]],
  ['the turned group moved: what it holds moves with it', [move(30, [260, 100, 200, 120], [[0, 0, 45], [100, 100, 100]])]],
  ['the inner group resized: its box in percent of it follows', [move(31, ['20%', 0, 150, 90])]],
  ['a box hidden, then shown', [packet(1006, [e(1, 5), e(4, false)]), packet(1006, [e(1, 9), e(4, false)]), packet(1006, [e(1, 9), e(4, true)])]],
  ['a group shown: its child takes the pointer', [packet(1006, [e(1, 40), e(4, true)])]],
  ['a group unlocked: its child takes the pointer', [packet(1005, [e(1, 50), e(4, false)])]],
  ['a box locked', [packet(1005, [e(1, 14), e(4, true)])]],
  ['elements selected', [packet(33, [e(1, 2), e(4, true)]), packet(33, [e(1, 32), e(4, true)]), packet(33, [e(1, 30), e(4, true)])]],
  ['a selected element unselected', [packet(33, [e(1, 32), e(4, false)])]],
  ['a box added on top, selected', [packet(1, [e(11, { id: 100, k: 5, r: [20, 20, 200, 200], selected: true }), e(1, -1), e(1, 1000), e(1, 8)])]],
  ['a group added inside a group', [packet(1, [e(11, { id: 110, k: 6, r: [0, 0, 80, 80], elems: [{ id: 111, k: 5, r: [10, 10, 20, 20], selected: true }] }), e(1, 0), e(1, 30), e(1, 6)])]],
  ['a group removed with what it holds', [packet(2, [e(1, 110), e(1, -1), e(1, 30), e(1, 6)])]],
  ['a selected box removed', [packet(2, [e(1, 2), e(1, -1), e(1, 1000), e(1, 8)])]],
  ['a box moved into the turned group', [packet(3, [e(1, 7), e(1, 0), e(7, { r: [0, 0, 30, 30] }), e(1, 31), e(1, 6)])]],
  ['a box brought to the front', [packet(4, [e(1, 1), e(1, 40)])]],
  ['an element replaced by one of the same id', [packet(1, [e(11, { id: 30, k: 5, r: [0, 0, 640, 480] }), e(1, 2), e(1, 1000), e(1, 8)])]],
  ['the stage resized', [packet(59, [e(1, 800)]), packet(60, [e(1, 300)])]],
];

test('the kept layout answers as a walk of the whole scene, after every change', () => {
  const mirror = createMirror(scene());
  const layout = createSceneLayout();
  layout.reset(mirror);
  for (const [name, packets] of rows) {
    for (const p of packets) {
      const note = applyPacket(mirror, p);
      assert.ok(note, `${name}: packet ${p.cmd} applies`);
      layout.noted(note);
    }
    sameAsWalk(mirror, layout, name);
  }
});

test('a record the page changes itself is laid out again once said', () => {
  const mirror = createMirror(scene());
  const layout = createSceneLayout();
  layout.reset(mirror);
  sameAsWalk(mirror, layout, 'as opened');
  const box = mirror.index.get(10).elem;
  box.r = [400, 400, 80, 30];
  layout.touch([10], ['r']);
  sameAsWalk(mirror, layout, 'moved by the page');
  mirror.index.get(11).elem.selected = true;
  layout.touch([11], ['selected']);
  sameAsWalk(mirror, layout, 'selected by the page');
  // Drawn at a time whose values put a box elsewhere.
  const shown = new Map([[12, { r: [5, 5, 30, 30] }]]);
  const animated = createSceneLayout({ valuesOf: (elem) => (shown.has(elem.id) ? { ...elem, ...shown.get(elem.id) } : elem) });
  animated.reset(mirror);
  const walk = () => layoutScene(mirror.scene, W, H, (elem) => (shown.has(elem.id) ? { ...elem, ...shown.get(elem.id) } : elem));
  assert.deepEqual(animated.get(12).box, walk().get(12).box);
  shown.set(12, { r: [300, 300, 30, 30] });
  animated.moved(12);
  assert.deepEqual(animated.get(12).box, walk().get(12).box);
  for (const p of [[305, 305], [10, 10], [520, 120], [520, 180]]) assert.deepEqual(animated.hitPath(p), hitPath(walk(), mirror.scene.elems, p), `hit at ${p}`);
  assert.deepEqual(animated.hitPath([305, 305]), [12]);
});

// The lines guideLines lists from the siblings that stay, as the move
// looked them up before, and the same lines found near the box.
const plainLines = (full, parents, moving, breakpoints) => {
  const siblings = [];
  for (const [id, entry] of full) if (parents.has(entry.parent) && !moving.has(id) && entry.visible) siblings.push(boundsOf(sceneCorners(entry)));
  return guideLines(W, H, siblings, breakpoints);
};

test('a move snaps to the guides found near it as to every guide listed', () => {
  const mirror = createMirror(scene());
  const layout = createSceneLayout();
  layout.reset(mirror);
  const full = layoutScene(mirror.scene, W, H);
  const breakpoints = { h: [320, 480], v: [240] };
  // [moving ids, box of the move, moves (dx, dy), zoom]
  const cases = [
    [[8], [6, 6.5, 7, -3, 90, 250, 0.5, -0.5, 3.25, 1e-9], 1],
    [[8], [0, 12, -15, 40, 87.5, 190], 0.5],
    [[1, 2], [0, 3, 6, 10, 150, 300], 2],
    [[32], [0, 1, -4, 8, 33], 1],
    [[7, 32], [0, 2, 20, 44, 97], 1],
  ];
  let snapped = 0;
  for (const [ids, moves, zoom] of cases) {
    const moving = new Set(ids);
    const entries = ids.map((id) => full.get(id));
    const parents = new Set(entries.map((x) => x.parent));
    const box = boundsOf(entries.flatMap((x) => sceneCorners(x)));
    const lines = plainLines(full, parents, moving, breakpoints);
    const near = guidesNear(W, H, layout.siblingEdges(parents, moving), breakpoints);
    for (const dx of moves) {
      for (const dy of moves) {
        const want = snapMove(box, dx, dy, lines, { zoom });
        assert.deepEqual(snapMoveNear(box, dx, dy, near, { zoom }), want, `${ids} by ${dx}, ${dy} at ${zoom}`);
        if (want.guides.x !== null || want.guides.y !== null) snapped += 1;
      }
    }
  }
  // The table reaches the guides, not only the free moves.
  assert.ok(snapped > 20, `${snapped} snapped moves`);
});

test('edges of a sibling that moved, came or went are found where they are now', () => {
  const mirror = createMirror(scene());
  const layout = createSceneLayout();
  layout.reset(mirror);
  const near = (moving) => layout.siblingEdges(new Set([0]), new Set(moving));
  // The edges at x = v, one line for each place.
  const at = (lookup, v) => lookup('x', v - 0.5, v + 0.5).filter((line) => line.v === v).length;
  const first = near([1]);
  assert.equal(at(first, 333), 0);
  const apply = (p) => layout.noted(applyPacket(mirror, p));
  apply(move(3, [333, 10, 60, 50]));
  apply(packet(1, [e(11, { id: 120, k: 5, r: [611, 0, 2, 2] }), e(1, -1), e(1, 1000), e(1, 8)]));
  assert.equal(at(first, 333), 1);
  assert.equal(at(first, 611), 1);
  apply(packet(2, [e(1, 120), e(1, -1), e(1, 1000), e(1, 8)]));
  assert.equal(at(first, 611), 0);
  // The moving element's own edges are never a guide.
  assert.equal(at(near([3]), 333), 0);
  assert.equal(at(near([3]), 393), 0);
  assert.equal(at(first, 393), 1);
});

test('edges found after many elements moved at once are those of a walk', () => {
  const many = { scene: { id: 1000, k: 8, timelines: [], elems: Array.from({ length: 300 }, (_, i) => ({ id: i + 1, k: 5, r: [(i % 20) * 31, Math.floor(i / 20) * 29, 20, 20] })) }, containerW: W, containerH: H };
  const mirror = createMirror(many);
  const layout = createSceneLayout();
  layout.reset(mirror);
  const moving = new Set([1]);
  const near = guidesNear(W, H, layout.siblingEdges(new Set([0]), moving));
  // An undo of a move of 200: every box shifted by 7 and 3 px, in one batch.
  for (let id = 50; id < 250; ++id) {
    const r = mirror.index.get(id).elem.r;
    layout.noted(applyPacket(mirror, move(id, [r[0] + 7, r[1] + 3, 20, 20])));
  }
  const full = layoutScene(mirror.scene, W, H);
  const lines = plainLines(full, new Set([0]), moving, { h: [], v: [] });
  const box = boundsOf(sceneCorners(full.get(1)));
  for (let dx = 0; dx < 300; dx += 4.5) {
    for (let dy = 0; dy < 200; dy += 6.5) assert.deepEqual(snapMoveNear(box, dx, dy, near), snapMove(box, dx, dy, lines), `by ${dx}, ${dy}`);
  }
});
