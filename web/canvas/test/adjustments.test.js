import { test } from 'node:test';
import assert from 'node:assert/strict';
import { adjustmentValues, adjustmentHandles, dragAdjustment } from '../adjustments.js';

test('handles sit where the values put them and dragging reads them back', () => {
  const cases = [
    [12, [0.2], 200, 100],
    [33, [0.3], 200, 100],
    [14, [0.1, 0.7, 0.25], 300, 120],
    [82, [0.4], 100, 100],
    [75, [0.1], 100, 80],
    [32, [0.4], 150, 90],
    [15, [0.4, 0.3], 200, 100],
    [16, [0.6, 0.5], 200, 100],
    [17, [0.4, 0.3], 100, 200],
    [18, [0.5, 0.7], 120, 200],
    [25, [0.3, 0.4], 300, 100],
    [26, [0.3, 0.4], 100, 300],
  ];
  for (const [type, values, w, h] of cases) {
    const points = adjustmentHandles(type, values, w, h);
    assert.ok(points.length > 0, `type ${type}`);
    points.forEach((p, k) => {
      const back = dragAdjustment(type, values, w, h, k, p);
      back.forEach((v, i) => assert.ok(Math.abs(v - values[i]) < 1e-3, `type ${type} handle ${k} value ${i}: ${v}`));
    });
  }
});

test('an arrow handle sits on the inner corner of its head', () => {
  // Right arrow 200 × 100: shaft 0.4 of 100, head 0.3 of 100 long.
  assert.deepEqual(adjustmentHandles(15, [0.4, 0.3], 200, 100), [[170, 30]]);
  // Up arrow 100 × 200: the head at the top, its corner 30 px down.
  assert.deepEqual(adjustmentHandles(17, [0.4, 0.3], 100, 200), [[30, 30]]);
});

test('values are clamped, defaults fill in, unknown shapes have no handles', () => {
  assert.deepEqual(dragAdjustment(12, [], 200, 100, 0, [500, 0]), [0.5]);
  assert.deepEqual(dragAdjustment(12, [0.2], 200, 100, 0, [-30, 0]), [0]);
  assert.deepEqual(adjustmentValues(14, [0.1]), [0.1, 0.625, 0.1667]);
  assert.deepEqual(adjustmentHandles(11, [], 100, 100), []);
  assert.deepEqual(dragAdjustment(12, [0.2], 200, 100, 0, [NaN, 0]), [0.2]);
});
