import { test } from 'node:test';
import assert from 'node:assert/strict';
import { freeformMode, simplify, anchorsOf, freeformRecord, constrainLine } from '../freeform.js';
import { isClosedPath, readAnchors } from '../../player/shapes.js';

const pathOf = (record) => JSON.parse(record.params[2].value);
const boxOf = (record) => record.params[0].value.path;

test('each free-form type collects its points its own way', () => {
  assert.deepEqual([589, 590, 591, 592, 593, 594, 595, 596, 11].map(freeformMode), [null, 'line', 'line', 'line', 'points', 'points', 'scribble', null, null]);
});

test('a line is one record with two box-relative anchors, open', () => {
  const r = freeformRecord(590, [[300, 200], [350, 210], [400, 160]]);
  assert.equal(JSON.stringify(r),
    '{"cmd":1,"isUndoCmd":true,"params":[{"type":11,"value":{"type":11,"path":{"l":300,"t":160,"w":100,"h":40},"id":0,"shapeType":590}},' +
    '{"type":1,"value":590},{"type":5,"value":"[[0,40,0,40,0,40,1],[100,0,100,0,100,0]]"}]}');
  assert.equal(isClosedPath(readAnchors(pathOf(r))), false);
});

test('clicked points close only when asked and keep the last point once', () => {
  const pts = [[10, 10], [110, 10], [110, 60], [10, 10]];
  const closed = freeformRecord(594, pts, { closed: true });
  assert.deepEqual(pathOf(closed), [[0, 0, 0, 0, 0, 0], [100, 0, 100, 0, 100, 0], [100, 50, 100, 50, 100, 50]]);
  assert.equal(isClosedPath(readAnchors(pathOf(closed))), true);
  const open = freeformRecord(594, pts.slice(0, 3));
  assert.equal(pathOf(open)[0][6], 1);
  assert.equal(isClosedPath(readAnchors(pathOf(open))), false);
  // Two points cannot enclose anything.
  assert.equal(isClosedPath(readAnchors(pathOf(freeformRecord(594, [[0, 0], [5, 5]], { closed: true })))), false);
});

test('a curve gets smooth handles and a box that holds them', () => {
  const anchors = anchorsOf([[0, 0], [60, 60], [120, 0]], { smooth: true });
  assert.deepEqual(anchors[1], [60, 60, 40, 60, 80, 60]);
  assert.deepEqual(anchors[0], [0, 0, -10, -10, 10, 10]);
  const r = freeformRecord(593, [[0, 0], [60, 60], [120, 0]]);
  assert.deepEqual(boxOf(r), { l: -10, t: -10, w: 140, h: 70 });
  assert.ok(pathOf(r).flat().every((v) => v >= 0));
});

test('unusable input makes no record', () => {
  for (const [type, pts] of [[590, [[1, 1]]], [590, [[1, 1], [1, 1]]], [594, [[0, 0], [NaN, 4]]], [596, [[0, 0], [9, 9]]], [11, [[0, 0], [9, 9]]]]) {
    assert.equal(freeformRecord(type, pts), null, `${type} ${JSON.stringify(pts)}`);
  }
});

test('a scribble is simplified within the tolerance', () => {
  const stroke = [];
  for (let x = 0; x <= 100; x += 1) stroke.push([x, x <= 50 ? 0.2 * Math.sin(x) : x - 50]);
  const out = simplify(stroke, 1);
  assert.deepEqual(out[0], [0, 0]);
  assert.deepEqual(out[out.length - 1], [100, 50]);
  assert.ok(out.length <= 4, JSON.stringify(out));
  assert.ok(out.some(([x]) => Math.abs(x - 50) <= 1));
  assert.deepEqual(simplify([[0, 0], [0, 0], [5, 5]], 1), [[0, 0], [5, 5]]);
});

test('Shift keeps a line straight or diagonal', () => {
  assert.deepEqual(constrainLine([0, 0], [100, 20]), [100, 0]);
  assert.deepEqual(constrainLine([0, 0], [-10, 80]), [0, 80]);
  assert.deepEqual(constrainLine([0, 0], [-60, 50]), [-60, 60]);
});
