import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mergeRecord, parseLength, computeBox, readTransform, transformCss, transformMatrix, transformToParent, mapPoint, multiply } from '../records.js';

const quiet = (fn) => {
  const original = console.warn;
  const warnings = [];
  console.warn = (...args) => warnings.push(args);
  try {
    return [fn(), warnings];
  } finally {
    console.warn = original;
  }
};

const rp = [
  [0, 0, { r: [10, 20, 100, 50, 0], l: [1, 2, 0, 0, 0, 255], o: 50, f: [1, 1, 2, 3, 255] }],
  [3, 0, { r: [5, 5, 60, 40, 0], or: ['l', 'o'] }],
  [2, 0, { f: [0] }],
];
const mergeRows = [
  [[0, 0], { r: [10, 20, 100, 50, 0], l: [1, 2, 0, 0, 0, 255], o: 50, f: [1, 1, 2, 3, 255] }],
  [[3, 0], { r: [5, 5, 60, 40, 0], f: [1, 1, 2, 3, 255] }],
  [[2, 0], { r: [10, 20, 100, 50, 0], l: [1, 2, 0, 0, 0, 255], o: 50, f: [0] }],
  [[4, 0], { r: [10, 20, 100, 50, 0], l: [1, 2, 0, 0, 0, 255], o: 50, f: [1, 1, 2, 3, 255] }],
];
test('a layout record overrides the base, and its "or" groups fall back to defaults', () => {
  for (const [layout, merged] of mergeRows) assert.deepEqual(mergeRecord(rp, layout), merged, String(layout));
});

test('malformed layout entries are skipped with a warning', () => {
  const [merged, warnings] = quiet(() => mergeRecord([[0, 0, { o: 20 }], [1, 0], 'x', [1, 0, null]], [1, 0]));
  assert.deepEqual(merged, { o: 20 });
  assert.equal(warnings.length, 3);
});

const lengthRows = [
  ['50%', { value: 0.5, unit: '%' }],
  ['120a', { value: 1.2, unit: 'a' }],
  [12.5, { value: 12.5, unit: 'px' }],
  ['33.3333%', { value: 0.333333, unit: '%' }],
  ['-10%', { value: -0.1, unit: '%' }],
  ['12px', null],
  ['%', null],
  [null, null],
  [Infinity, null],
];
test('lengths read px numbers, percent and auto-ratio texts', () => {
  for (const [text, length] of lengthRows) assert.deepEqual(parseLength(text), length, String(text));
});

const boxRows = [
  // record, parent, kind, box
  [{ r: [10, 20, 100, 50, 0], l: [1, 2, 0, 0, 0, 255] }, [800, 600], 0, { left: 10, top: 20, width: 100, height: 50, border: 2 }],
  [{ r: [10, 0, 100, 50, 1], l: [1, 2, 0, 0, 0, 255] }, [500, 600], 0, { left: 386, top: 0, width: 100, height: 50, border: 2 }],
  [{ r: [10, 0, 100, 50, 1] }, [500, 600], 0, { left: 390, top: 0, width: 100, height: 50, border: 0 }],
  [{ r: [10, 30, 100, 50, 2] }, [500, 600], 0, { left: 390, top: 520, width: 100, height: 50, border: 0 }],
  [{ r: [10, 30, 100, 50, 3] }, [500, 600], 0, { left: 10, top: 520, width: 100, height: 50, border: 0 }],
  [{ r: ['25%', '50%', '50%', '10%', 0] }, [800, 600], 0, { left: 200, top: 300, width: 400, height: 60, border: 0 }],
  [{ r: [0, 0, 200, '200a', 0] }, [800, 600], 0, { left: 0, top: 0, width: 200, height: 100, border: 0 }],
  [{ r: [0, 0, '150a', 100, 0] }, [800, 600], 0, { left: 0, top: 0, width: 150, height: 100, border: 0 }],
  [{ r: [0, 0, 100, 50, 0], l: [1, 4, 0, 0, 0, 255] }, [800, 600], 9, { left: 0, top: 0, width: 100, height: 50, border: 0 }],
];
test('boxes follow units, anchors and the border outside the content box', () => {
  for (const [record, [pw, ph], kind, box] of boxRows) assert.deepEqual(computeBox(record, pw, ph, kind), box, JSON.stringify(record));
});

const close = (actual, expected) => {
  actual.forEach((v, i) => assert.ok(Math.abs(v - expected[i]) < 1e-9, `${actual} is not ${expected}`));
};

test('transform groups read with their defaults', () => {
  assert.deepEqual(readTransform([[0, 0, 30]]), { rx: 0, ry: 0, rz: 30, sx: 1, sy: 1, sz: 1, kx: 0, ky: 0, tx: 0, ty: 0, tz: 0, ox: 0.5, oy: 0.5, oz: 0 });
  assert.equal(readTransform([[], [], [], [10, 0, 0]]).tx, 10);
  assert.equal(readTransform([[], [], [], [], [0, 50, 0]]).ox, 0);
  assert.equal(transformCss(readTransform([[0, 0, 30], [200, 100, 100], [], [10, 0, 0]])), 'translate3d(10px, 0px, 0px) rotateZ(30deg) scale3d(2, 1, 1)');
  assert.equal(transformCss(readTransform(undefined)), '');
});

const matrixRows = [
  ['translate then rotate z', readTransform([[0, 0, 90], [], [], [10, 20, 0]]), [1, 0, 0], [10, 21, 0]],
  ['skew x', readTransform([[], [], [45, 0]]), [0, 1, 0], [1, 1, 0]],
  ['no record', readTransform(undefined), [3, 4, 5], [3, 4, 5]],
];
test('own matrices map the points of the model', () => {
  for (const [name, tf, point, mapped] of matrixRows) {
    assert.doesNotThrow(() => close(mapPoint(transformMatrix(tf), point), mapped), name);
  }
});

test('the box centre stays put under a rotation about the centre', () => {
  const box = computeBox({ r: [10, 20, 100, 50, 0] }, 800, 600, 0);
  const m = transformToParent(box, readTransform([[0, 0, 30]]));
  close(mapPoint(m, [50, 25]), [60, 45, 0]);
  close(mapPoint(transformToParent(computeBox({ r: [10, 20, 100, 50, 0], l: [1, 2, 0, 0, 0, 255] }, 800, 600, 0), readTransform(undefined)), [104, 54]), [114, 74, 0]);
});

test('multiply gives the row-by-column sums bit for bit, negative zeros included', () => {
  const reference = (a, b) => a.map((row) => [0, 1, 2, 3].map((c) => row.reduce((sum, v, k) => sum + v * b[k][c], 0)));
  let seed = 7;
  const rand = () => {
    seed = (seed * 16807) % 2147483647;
    return seed / 2147483647;
  };
  const pick = () => [0, -0, 1, -1, 0.1, 1e-17, 1e17, 3.3333333333][Math.floor(rand() * 8)] * (rand() < 0.5 ? rand() * 100 : 1);
  for (let n = 0; n < 200; ++n) {
    const a = [0, 1, 2, 3].map(() => [0, 1, 2, 3].map(pick));
    const b = [0, 1, 2, 3].map(() => [0, 1, 2, 3].map(pick));
    const got = multiply(a, b);
    const want = reference(a, b);
    for (let r = 0; r < 4; ++r) for (let c = 0; c < 4; ++c) assert.ok(Object.is(got[r][c], want[r][c]), `${got[r][c]} vs ${want[r][c]}`);
  }
});
