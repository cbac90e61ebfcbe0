import { test } from 'node:test';
import assert from 'node:assert/strict';
import { planeProjection, project, invertProjection, turnedValues, readTransform } from '../geometry.js';

const near = (a, b, eps = 1e-6) => assert.ok(Math.abs(a - b) <= eps, `${a} != ${b}`);

// A 800 × 600 stage turned 60° about X under a 1200 px perspective whose
// centre is the stage's, as the page draws it; the exact image of a point.
const seen = ([x, y]) => {
  const a = (-60 * Math.PI) / 180;
  const [cx, cy, d] = [400, 300, 1200];
  const Y = y * Math.cos(a);
  const Z = y * Math.sin(a);
  const s = d / (d - Z);
  return [cx + (x - cx) * s + 50, cy + (Y - cy) * s + 20];
};

test('four corners fix the projection of every stage point, both ways', () => {
  const corners = [[0, 0], [800, 0], [800, 600], [0, 600]];
  const m = planeProjection(corners, corners.map(seen));
  assert.ok(m);
  const back = invertProjection(m);
  for (const p of [[0, 0], [400, 300], [123, 456], [799, 1], [250, 590]]) {
    const v = project(m, p);
    const q = seen(p);
    near(v[0], q[0]);
    near(v[1], q[1]);
    const s = project(back, v);
    near(s[0], p[0]);
    near(s[1], p[1]);
  }
});

test('a flat stage is a scale and a shift', () => {
  const corners = [[0, 0], [100, 0], [100, 50], [0, 50]];
  const m = planeProjection(corners, corners.map(([x, y]) => [10 + 2 * x, 5 + 2 * y]));
  assert.deepEqual(project(m, [30, 40]).map((v) => +v.toFixed(9)), [70, 85]);
});

test('corners in line give no projection', () => {
  assert.equal(planeProjection([[0, 0], [1, 1], [2, 2], [3, 3]], [[0, 0], [1, 0], [1, 1], [0, 1]]), null);
  assert.equal(invertProjection([1, 2, 3, 2, 4, 6, 0, 0, 1]), null);
});

test('turned-view tools write Translate Z and Rotate X/Y', () => {
  const rows = [
    // [tool, stored "t", view delta, zoom, expected values]
    ['translate up 40 view px at zoom 2', 'translate', undefined, [5, -40], 2, { 86: 20 }],
    ['translate down from tz 10', 'translate', [[0, 0, 0], [100, 100, 100], [0, 0], [0, 0, 10]], [0, 30], 1, { 86: -20 }],
    ['translate sideways only', 'translate', undefined, [30, 0], 1, {}],
    ['rotate right and up', 'rotate', undefined, [20, -10], 1, { 87: 5, 88: 10 }],
    ['rotate from rx 30, ry -15', 'rotate', [[30, -15, 0]], [-10, 0], 1, { 88: -20 }],
    ['no motion', 'rotate', undefined, [0, 0], 1, {}],
  ];
  for (const [name, tool, t, delta, zoom, expected] of rows) {
    assert.deepEqual(turnedValues(tool, readTransform(t), delta, zoom), expected, name);
  }
});
