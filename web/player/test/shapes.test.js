import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shapePath, shapeTypes, freeformPath, freeformShape, isClosedPath, arrowHead } from '../shapes.js';

const registered = [11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 41, 42, 44,
  53, 56, 57, 61, 69, 71, 72, 73, 74, 75, 81, 82, 83, 85, 89, 101];

const corners = (d) => [...d.matchAll(/(-?[\d.]+) (-?[\d.]+)/g)].map((m) => [Number(m[1]), Number(m[2])]);

test('every registered predefined shape has an outline inside its box', () => {
  assert.deepEqual(shapeTypes, registered);
  for (const type of registered) {
    const d = shapePath(type, undefined, 200, 100);
    assert.ok(d && !/NaN|undefined|Infinity/.test(d), `type ${type}: ${d}`);
  }
  assert.equal(shapePath(23, [], 10, 10), null);
});

const outlineRows = [
  [11, [], 'M 0 0 L 200 0 L 200 100 L 0 100 Z'],
  [22, [], 'M 100 0 L 200 50 L 100 100 L 0 50 Z'],
  [33, [0], 'M 0 0 L 200 100 L 0 100 Z'],
  [15, [0.5, 0.5], 'M 0 25 L 150 25 L 150 0 L 200 50 L 150 100 L 150 75 L 0 75 Z'],
  [17, [0.5, 0.5], 'M 25 200 L 25 50 L 0 50 L 50 0 L 100 50 L 75 50 L 75 200 Z', 100, 200],
];
test('outlines follow their adjustments', () => {
  for (const [type, adj, d, w = 200, h = 100] of outlineRows) assert.equal(shapePath(type, adj, w, h), d, `type ${type}`);
});

test('a star has twice its points as corners', () => {
  for (const [type, points] of [[81, 4], [82, 5], [89, 12], [101, 24]]) assert.equal(corners(shapePath(type, [], 100, 100)).length, points * 2);
});

const line = [[0, 0, 0, 0, 0, 0, 1], [100, 0, 100, 0, 100, 0]];
const triangle = [[0, 0, 0, 0, 0, 0], [100, 0, 100, 0, 100, 0], [50, 80, 50, 80, 50, 80]];
test('free-form paths are open only with the start flag', () => {
  assert.equal(isClosedPath(line), false);
  assert.equal(isClosedPath(triangle), true);
  assert.equal(freeformPath(line), 'M 0 0 C 0 0 100 0 100 0');
  assert.equal(freeformPath(triangle), 'M 0 0 C 0 0 100 0 100 0 C 100 0 50 80 50 80 C 50 80 0 0 0 0 Z');
});

test('arrow heads sit on the ends of open paths, end first', () => {
  const shape = freeformShape([591, line, 1, 4, 2, 0], 2);
  assert.equal(shape.heads.length, 2);
  assert.equal(shape.heads[0].d, 'M 100 0 L 94 3 L 94 -3 Z');
  assert.equal(shape.heads[1].filled, false);
  assert.equal(shape.heads[1].d, 'M 4 -2 L 0 0 L 4 2');
  assert.equal(freeformShape([590, line], 2).heads.length, 0);
  assert.equal(freeformShape([594, triangle, 1, 4], 2).heads.length, 0);
  assert.equal(arrowHead(6, 4, [0, 0], [1, 0], 1), null);
  assert.equal(freeformShape([590, [[0, 0, 0]]], 1), null);
});
