import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  computeBox, geometryValues, storedWidth, storedHeight, storedPosition, readTransform, transformMatrix, inverseTransformMatrix,
  transformToParent, transformFromParent, mapPoint, multiply, layoutScene, sceneToLocal, withGeometry, sceneBounds, sceneCorners, boundsOf,
} from '../geometry.js';

const near = (a, b, eps = 1e-9) => assert.ok(Math.abs(a - b) <= eps, `${a} != ${b}`);
const nearPoint = (p, q, eps = 1e-9) => q.forEach((v, i) => near(p[i], v, eps));

test('stored values to px and back', async (t) => {
  const rows = [
    // [record, parent w, h, expected box fields, edit, expected record 1000 values]
    ['auto height ratio 2 at width 200', { r: [0, 0, 200, '200a'] }, 800, 600, { width: 200, height: 100 }, { height: 50 }, { 5: 400 }],
    ['auto width 1.5 at height 100', { r: [0, 0, '150a', 100] }, 800, 600, { width: 150, height: 100 }, { width: 300 }, { 4: 300 }],
    ['x 25 % of 800', { r: ['25%', 0, 10, 10] }, 800, 600, { left: 200 }, { left: 400 }, { 0: 50 }],
    ['top-right anchor with a border', { r: [10, 0, 100, 50, 1], l: [1, 2, 0, 0, 0, 255] }, 500, 300, { left: 386 }, { left: 386 }, { 0: 10 }],
    ['top-right anchor, border style none', { r: [10, 0, 100, 50, 1] }, 500, 300, { left: 390 }, { left: 380 }, { 0: 20 }],
    ['bottom-left anchor', { r: [0, 10, 100, 50, 3] }, 500, 300, { top: 240 }, { top: 230 }, { 2: 20 }],
    ['width 50 % of 400', { r: [0, 0, '50%', 20] }, 400, 300, { width: 200 }, { width: 100 }, { 4: 25 }],
  ];
  for (const [name, record, pw, ph, box, edit, values] of rows) {
    await t.test(name, () => {
      const b = computeBox(record, pw, ph, 5);
      for (const [k, v] of Object.entries(box)) near(b[k], v);
      const out = geometryValues(record, 5, pw, ph, edit);
      assert.deepEqual(Object.keys(out).sort(), Object.keys(values).sort());
      for (const [k, v] of Object.entries(values)) near(out[k], v);
    });
  }
});

test('a shape keeps its border on the outline', () => {
  near(computeBox({ r: [10, 0, 100, 50, 1], l: [1, 2, 0, 0, 0, 255] }, 500, 300, 9).left, 390);
});

test('no finite value means no value', () => {
  assert.equal(storedPosition(100, 1, 0), null);
  assert.equal(storedWidth(100, 1, 0, 50), null);
  assert.equal(storedHeight(100, 1, 0, 50), null);
  assert.equal(storedWidth(100, 2, 800, 0), 0);
  assert.equal(storedHeight(0, 2, 800, 100), 0);
  assert.deepEqual(geometryValues({ r: ['10%', '10%', 10, 10] }, 5, 0, 0, { left: 5, top: 5 }), {});
});

test('the own matrix in its order and its inverse', () => {
  const m = transformMatrix(readTransform([[0, 0, 90], [100, 100, 100], [0, 0], [10, 20, 0]]));
  nearPoint(mapPoint(m, [1, 0, 0]), [10, 21, 0]);
  const skew = readTransform([[0, 0, 0], [100, 100, 100], [45, 0]]);
  nearPoint(mapPoint(transformMatrix(skew), [0, 1, 0]), [1, 1, 0]);
  nearPoint(mapPoint(inverseTransformMatrix(skew), [1, 1, 0]), [0, 1, 0]);
  const all = readTransform([[10, 20, 30], [150, 80, 120], [12, -7], [5, 6, 7]]);
  const id = multiply(transformMatrix(all), inverseTransformMatrix(all));
  id.forEach((row, i) => row.forEach((v, j) => near(v, i === j ? 1 : 0, 1e-9)));
  // Scale before skew before rotation: a scaled unit x then turned 90°.
  nearPoint(mapPoint(transformMatrix(readTransform([[0, 0, 90], [200, 100, 100]])), [1, 0, 0]), [0, 2, 0]);
  assert.equal(inverseTransformMatrix(readTransform([[0, 0, 0], [0, 100, 100]])), null);
  const none = transformMatrix(readTransform(undefined));
  none.forEach((row, i) => row.forEach((v, j) => near(v, i === j ? 1 : 0)));
});

test('to and from the parent about the origin', () => {
  const record = { r: [10, 20, 100, 50], t: [[0, 0, 30]] };
  const box = computeBox(record, 500, 500, 5);
  const tf = readTransform(record.t);
  nearPoint(mapPoint(transformToParent(box, tf, 0), [50, 25]), [60, 45]);
  nearPoint(mapPoint(transformFromParent(box, tf, 0), [60, 45]), [50, 25]);
});

test('scene mapping through nested groups', () => {
  const scene = {
    elems: [{ id: 1, k: 6, r: [100, 50, 200, 200], l: [1, 4, 0, 0, 0, 255], t: [[0, 0, 90]], elems: [{ id: 2, k: 5, r: [10, 0, '50%', 20] }] }],
  };
  const layout = layoutScene(scene, 800, 600);
  const child = layout.get(2);
  near(child.box.width, 100);
  // Group: border box 208 × 208 at (100, 50), turned 90° about its centre
  // (204, 154); the child's corner sits at (10 + 4, 4) in it.
  const p = mapPoint(child.toScene, [0, 0]);
  nearPoint(p.slice(0, 2), [204 - (4 - 104), 154 + (14 - 104)]);
  nearPoint(sceneToLocal(child.toScene, p), [0, 0]);
});

test('boxes follow the values drawn, children inside them; the record stays the entry element', () => {
  const scene = { elems: [{ id: 1, k: 6, r: [100, 100, 200, 200], elems: [{ id: 2, k: 5, r: [10, 20, 50, 50] }] }] };
  // At the shown time the group is drawn 200 px lower and hidden.
  const shown = (elem) => (elem.id === 1 ? { ...elem, r: [100, 300, 200, 200], d: 0 } : elem);
  const layout = layoutScene(scene, 800, 600, shown);
  const group = layout.get(1);
  assert.equal(group.elem, scene.elems[0]);
  near(group.box.top, 300);
  assert.equal(group.visible, false);
  nearPoint(mapPoint(layout.get(2).toScene, [0, 0]).slice(0, 2), [110, 320]);
  near(layoutScene(scene, 800, 600).get(1).box.top, 100);
});

test('the preview record stores the values as the model would', () => {
  const r = withGeometry({ r: ['25%', 10, '150a', 100, 0] }, { 0: 50, 4: 300, 7: 150, 11: 30 });
  assert.deepEqual(r.r, ['50%', 10, '300a', 100, 0]);
  assert.deepEqual(r.t[0], [0, 0, 30]);
  assert.deepEqual(r.t[1], [150, 100, 100]);
});

test('the bounds of an element are those of its corners, to the last bit', () => {
  const scene = { elems: [
    { id: 1, k: 6, r: [10.3, 20.7, 200, 100], l: [1, 3, 0, 0, 0, 255], t: [[10, 20, 33.3], [120, 80, 100], [5, -7], [3.1, 4.2, 5], [30, 70, 10]], elems: [
      { id: 2, k: 5, r: ['12.5%', 7, '33%', 41.1], t: [[0, 0, -71], [100, 100, 100], [0, 0], [0.1, 0.2, 0]] },
    ] },
    { id: 3, k: 5, r: [1 / 3, 2 / 3, 17, 19] },
  ] };
  for (const [id, entry] of layoutScene(scene, 800, 600)) assert.deepEqual(sceneBounds(entry), boundsOf(sceneCorners(entry)), `element ${id}`);
});
