import { test } from 'node:test';
import assert from 'node:assert/strict';
import { layoutScene } from '../geometry.js';
import { hitPath, pickFromPath, handlePoints, hitHandle, marquee } from '../hittest.js';

// A turned, scaled group holding a skewed group with a box, and a locked,
// a hidden and a "d": 0 element on top.
const scene = {
  elems: [
    { id: 1, k: 6, r: [100, 100, 200, 200], t: [[0, 0, 45], [150, 150, 100]], elems: [
      { id: 2, k: 6, r: [0, 0, 200, 200], t: [[0, 0, 0], [100, 100, 100], [20, 0]], elems: [{ id: 3, k: 5, r: [50, 50, 100, 100] }] },
    ] },
    { id: 4, k: 5, r: [0, 0, 50, 50], locked: true },
    { id: 5, k: 5, r: [0, 60, 50, 50], visible: false },
    { id: 6, k: 5, r: [0, 120, 50, 50], d: 0 },
    { id: 7, k: 5, r: [0, 0, 50, 200] },
  ],
};
const layout = layoutScene(scene, 800, 600);

test('hits through nested transforms', () => {
  // The group's centre (200, 200) lies inside the inner box after every transform.
  assert.deepEqual(hitPath(layout, scene.elems, [200, 200]), [1, 2, 3]);
  // Outside the turned square's corner but inside its unturned box.
  assert.deepEqual(hitPath(layout, scene.elems, [52, 52]), []);
  // Inside the turned, scaled diamond, above its unturned box.
  assert.deepEqual(hitPath(layout, scene.elems, [200, 0]), [1, 2]);
});

test('locked, hidden and "d": 0 elements are passed over', () => {
  assert.deepEqual(hitPath(layout, scene.elems, [10, 10]), [7]);
  assert.deepEqual(hitPath(layout, scene.elems, [10, 70]), [7]);
  assert.deepEqual(hitPath(layout, scene.elems, [10, 130]), [7]);
});

test('a click takes the outermost, a selected group gives its child', () => {
  const path = [1, 2, 3];
  assert.equal(pickFromPath(path, () => false), 1);
  assert.equal(pickFromPath(path, (id) => id === 1), 2);
  assert.equal(pickFromPath(path, (id) => id <= 2), 3);
  assert.equal(pickFromPath(path, () => true), 3);
  assert.equal(pickFromPath([], () => false), null);
});

test('handles keep their view size at every zoom', async (t) => {
  const box = layoutScene({ elems: [{ id: 1, k: 5, r: [100, 100, 200, 100] }] }, 800, 600).get(1);
  for (const zoom of [0.25, 1, 4]) {
    await t.test(`zoom ${zoom}`, () => {
      const toView = ([x, y]) => [x * zoom + 30, y * zoom + 40];
      const points = handlePoints(box, toView);
      assert.deepEqual(points.se, [300 * zoom + 30, 200 * zoom + 40]);
      assert.equal(hitHandle(points, [300 * zoom + 30 + 5, 200 * zoom + 40 - 5]), 'se');
      assert.equal(hitHandle(points, [300 * zoom + 30 + 6, 200 * zoom + 40]), null);
      assert.equal(hitHandle(points, [200 * zoom + 30, 100 * zoom + 40 - 24]), 'rotate');
      assert.equal(hitHandle(points, [200 * zoom + 30, 100 * zoom + 40]), 'n');
    });
  }
});

test('marquee takes the top-level elements it meets', () => {
  assert.deepEqual(marquee(layout, scene.elems, { left: 0, top: 0, right: 20, bottom: 20 }), [7]);
  assert.deepEqual(marquee(layout, scene.elems, { left: 190, top: 190, right: 210, bottom: 210 }), [1]);
});

test('a symbol instance is hit only where it paints', () => {
  // An instance over a box, as large as the stage; the box lies below it.
  const stacked = { elems: [{ id: 1, k: 5, r: [10, 10, 50, 50] }, { id: 2, k: 7, r: [0, 0, 400, 300] }] };
  const boxes = layoutScene(stacked, 400, 300);
  const paintsNothing = () => false;
  assert.deepEqual(hitPath(boxes, stacked.elems, [20, 20], paintsNothing), [1]);
  assert.deepEqual(hitPath(boxes, stacked.elems, [200, 200], paintsNothing), []);
  assert.deepEqual(hitPath(boxes, stacked.elems, [20, 20], (elem) => elem.id === 2), [2]);
  // Other kinds are hit by their box, whatever the page paints.
  assert.deepEqual(hitPath(boxes, [stacked.elems[0]], [20, 20], paintsNothing), [1]);
});
