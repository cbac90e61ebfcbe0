import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sanitizeSymbolData } from '../sanitize.js';
import { createSymbolPlayer } from '../../player/symbols.js';
import { groupPlaybacks, positionsAt } from '../../player/playback.js';
import { compileTimeline } from '../../player/timeline.js';

console.warn = () => {};

const move = (el, from, to, t = 0, d = 1000) => ({ el, p: 'lt', t, d, s: `${from}px`, e: `${to}px`, es: 0 });
const timeline = (dur, entries, extra = {}) => ({ id: 1, n: 'Main', dur, ra: [[0, 0, entries]], ...extra });
const box = (id, n, k, extra = {}) => ({ id, n, k, rp: [[0, 0, { r: [0, 0, 10, 10] }]], ...extra });

// The symbol an instance (element 2) plays: "A" moves 0 → 200 px in its
// first scene's second; "B" moves 0 → 50 px in the second scene's.
const innerSymbol = () => ({
  dur: 2000,
  scenes: [
    { id: 1, n: 'One', rp: [[0, 0, { r: [0, 0, 100, 100] }]], elems: [box(10, 'A', 5)], timelines: [timeline(1000, [move(10, 0, 200)])] },
    { id: 2, n: 'Two', rp: [[0, 0, { r: [0, 0, 100, 100] }]], elems: [box(20, 'B', 5)], timelines: [timeline(1000, [move(20, 0, 50)])] },
  ],
});

// The symbol the canvas holds: "Mover" runs 0 → 100 px in a second; the
// instance starts at 500 ms and is paused at 2,800 ms, 300 ms into its
// second scene.
const outerSymbol = () => ({
  dur: 3000,
  e: [[1, [101, 'https://example.com', true]]],
  scenes: [
    {
      id: 1,
      n: 'Main',
      rp: [[0, 0, { r: [0, 0, 300, 300] }]],
      e: [[1, [101, 'https://example.com', true]]],
      elems: [box(1, 'Mover', 5, { e: [[1, [101, 'https://example.com', true]]] }), box(2, 'Instance', 7, { rs: 9 })],
      timelines: [
        timeline(
          3000,
          [move(1, 0, 100), { el: 2, p: 'pb', t: 500, d: 2300, a: [1, 0, 1] }, { el: 2, p: 'pb', t: 2800, d: 0, a: [4, 1300] }],
          { e: [[150, [101, 'https://example.com', true]]] },
        ),
      ],
    },
  ],
});

// Scene views of plain records standing in for the DOM: each node keeps
// the values it was last drawn with.
const fakeNode = (elem, symbols) => {
  const node = { elem, el: {}, kind: elem.k, children: [], box: null, drawn: null, values: { ...elem.rp[0][2] } };
  node.apply = (values) => {
    node.drawn = values;
    node.box = { width: 100, height: 100 };
    return node.box;
  };
  for (const child of elem.elems ?? []) {
    const c = fakeNode(child, symbols);
    c.parent = node;
    node.children.push(c);
  }
  if (elem.k === 7) node.symbol = fakeSymbolHost(symbols[elem.rs], symbols);
  return node;
};
const fakeSymbolHost = (data, symbols) => ({
  data,
  el: { appendChild() {} },
  buildView(index) {
    return { root: fakeNode({ ...data.scenes[index], k: 8 }, symbols), el: { remove() {}, style: {} }, layoutKey: [0, 0] };
  },
  layoutView: () => false,
  size: () => [100, 100],
});

const heldPlayer = (symbols, rs) => {
  const node = { elem: { id: 100, k: 7, rs }, symbol: fakeSymbolHost(symbols[rs], symbols) };
  return createSymbolPlayer(node, null, { window: {} });
};
const drawnLeft = (player, id) => player.nodes.get(id)?.drawn?.r[0];

test('the canvas keeps the end values of animations and drops only event lists', () => {
  const clean = sanitizeSymbolData(outerSymbol(), null);
  assert.equal(clean.e, undefined);
  assert.equal(clean.scenes[0].e, undefined);
  assert.equal(clean.scenes[0].elems[0].e, undefined);
  assert.equal(clean.scenes[0].timelines[0].e, undefined);
  const entries = clean.scenes[0].timelines[0].ra[0][2];
  assert.deepEqual(entries[0], move(1, 0, 100));
  assert.equal(compileTimeline(clean.scenes[0].timelines[0]).tracks[0].entries.length, 1);
  // The canvas form of a timeline keeps them too.
  assert.equal(sanitizeSymbolData({ timelines: [{ anims: [move(1, 0, 5)] }] }, null).timelines[0].anims[0].e, '5px');
  // "p" outside animation data makes no entry of an element's events.
  assert.equal(sanitizeSymbolData({ elems: [{ id: 3, p: 'lt', e: [[1, []]] }] }, null).elems[0].e, undefined);
});

test('playback entries place what they drive at a timeline time', () => {
  const groups = groupPlaybacks(compileTimeline(outerSymbol().scenes[0].timelines[0]).playbacks);
  const rows = [
    [0, undefined],
    [500, 0],
    [1500, 1000],
    [2800, 1300],
    [3000, 1300],
  ];
  for (const [t, position] of rows) assert.equal(positionsAt(groups, t).get(2), position, `at ${t} ms`);
});

test('a held symbol shows its own and its nested symbols\u2019 timelines at the time', () => {
  const symbols = { 5: sanitizeSymbolData(outerSymbol(), null), 9: sanitizeSymbolData(innerSymbol(), null) };
  const player = heldPlayer(symbols, 5);
  // [time, Mover, the instance's scene, its moving element, where it is]
  const rows = [
    [0, 0, 0, 10, 0],
    [250, 25, 0, 10, 0],
    [1000, 100, 0, 10, 100],
    [1400, 100, 0, 10, 180],
    [2000, 100, 1, 20, 25],
    [3000, 100, 1, 20, 15],
    // Back before the instance's playback: at its start again.
    [400, 40, 0, 10, 0],
  ];
  for (const [t, mover, scene, inner, left] of rows) {
    player.holdAt(t);
    const child = player.children.get(2);
    assert.equal(drawnLeft(player, 1), mover, `Mover at ${t} ms`);
    assert.equal(child.index, scene, `scene at ${t} ms`);
    assert.equal(drawnLeft(child, inner), left, `element ${inner} at ${t} ms`);
    assert.ok(player.timelines.every((tl) => !tl.playing) && child.timelines.every((tl) => !tl.playing), `nothing plays at ${t} ms`);
  }
});
