import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  readPath, pathArray, pathText, isClosed, splitCubic, pointAt, nearestOnPath, insertAnchor, removeAnchor, straighten, setOpen,
  readMotionAnchors, motionAnchors, motionInsertRecords, moveAnchorRecord, insertAnchorRecord, removeAnchorRecord, pathRecord,
  editPointRecord, adjustmentRecord,
} from '../bezier.js';

test('path JSON round trip with the 0.00001 snap and the open flag', () => {
  const text = '[[0.000005,10,-0.00001,10,5,10,1],[100,50.5,90,50,110,51]]';
  const anchors = readPath(text);
  assert.equal(anchors.length, 2);
  assert.equal(anchors[0].x, 0);
  assert.equal(anchors[0].c1[0], 0);
  assert.equal(anchors[0].start, true);
  assert.equal(anchors[1].start, false);
  assert.deepEqual(pathArray(anchors), [[0, 10, 0, 10, 5, 10, 1], [100, 50.5, 90, 50, 110, 51]]);
  assert.deepEqual(readPath(pathText(anchors)), anchors);
  // The flag counts only on the first anchor.
  assert.equal(readPath('[[0,0,0,0,0,0],[1,1,1,1,1,1,1]]')[1].start, false);
  assert.equal(pathArray(readPath('[[0,0,0,0,0,0],[1,1,1,1,1,1,1]]'))[1].length, 6);
  for (const bad of ['[[1,2,3]]', '[[1,2,3,4,5,6,7,8]]', '[["1",2,3,4,5,6]]', '{}', 'x', '[[1,2,3,4,5,1e400]]']) assert.equal(readPath(bad), null, bad);
  assert.equal(pathArray([{ x: NaN, y: 0, c1: [0, 0], c2: [0, 0] }]), null);
});

test('closed and open paths', () => {
  const open = readPath('[[0,0,0,0,0,0,1],[10,0,10,0,10,0]]');
  assert.equal(isClosed(open), false);
  assert.equal(isClosed(setOpen(open, false)), true);
  assert.equal(isClosed(setOpen(setOpen(open, false), true)), false);
  assert.equal(isClosed(readPath('[[0,0,0,0,0,0,1],[0,0,0,0,0,0]]')), true);
});

const P = [[0, 0], [30, 100], [70, -50], [100, 20]];

test('splitting keeps the curve', () => {
  const { left, right } = splitCubic(...P, 0.3);
  for (let k = 0; k <= 20; k++) {
    const t = k / 20;
    const a = pointAt(...left, t);
    const b = pointAt(...P, 0.3 * t);
    assert.ok(Math.hypot(a[0] - b[0], a[1] - b[1]) < 1e-9);
    const c = pointAt(...right, t);
    const d = pointAt(...P, 0.3 + 0.7 * t);
    assert.ok(Math.hypot(c[0] - d[0], c[1] - d[1]) < 1e-9);
  }
});

const anchorsOf = () => [
  { x: 0, y: 0, c1: [0, 0], c2: [30, 100], start: true, index: 0, time: 0 },
  { x: 100, y: 20, c1: [70, -50], c2: [100, 20], start: false, index: 1, time: 1000 },
];

test('an anchor inserted on a segment leaves the drawn curve as it was', () => {
  const anchors = anchorsOf();
  const hit = nearestOnPath(anchors, pointAt(...P, 0.6), false);
  assert.ok(Math.abs(hit.t - 0.6) < 1e-4);
  assert.ok(hit.distance < 1e-6);
  const { anchors: next, index } = insertAnchor(anchors, hit.from, hit.to, hit.t);
  assert.equal(index, 1);
  assert.equal(next.length, 3);
  for (let k = 0; k <= 40; k++) {
    const t = k / 40;
    const seg = t <= hit.t ? [next[0], next[1], t / hit.t] : [next[1], next[2], (t - hit.t) / (1 - hit.t)];
    const q = pointAt([seg[0].x, seg[0].y], seg[0].c2, seg[1].c1, [seg[1].x, seg[1].y], seg[2]);
    const r = pointAt(...P, t);
    assert.ok(Math.hypot(q[0] - r[0], q[1] - r[1]) < 1e-6, `at ${t}`);
  }
  assert.equal(removeAnchor(next, 1).length, 2);
});

test('motion insert: 32 for both neighbours then 29, indexes as before', () => {
  const records = motionInsertRecords(5, anchorsOf(), 0, 1, 0.5);
  assert.deepEqual(records.map((r) => r.cmd), [32, 32, 29]);
  assert.deepEqual(records.map((r) => r.params[1].value), [0, 1, 1]);
  const ins = records[2].params;
  assert.equal(ins.length, 9);
  assert.deepEqual(ins[8], { type: 1, value: -1 });
  assert.ok(ins.slice(2, 8).every((p) => p.type === 2 && Number.isFinite(p.value)));
  // The neighbours keep their positions; only their handles change.
  assert.deepEqual([records[0].params[2].value, records[0].params[3].value], [0, 0]);
  assert.deepEqual([records[1].params[2].value, records[1].params[3].value], [100, 20]);
});

test('motion anchors from "cp" entries of the element only', () => {
  const anims = [
    { el: 4, p: 'pos', cp: [[0, 0, 0, 0, 5, 5, 0, 0], [50, 50, 40, 40, 60, 60, 1, 500]] },
    { el: 4, p: 'pos', cp: [[50, 50, 40, 40, 60, 60, 1, 500], [90, 0, 80, 0, 90, 0, 2, 1000]] },
    { el: 9, p: 'pos', cp: [[1, 1, 1, 1, 1, 1, 0, 0]] },
    { el: 4, p: 'o', cp: [[1, 1, 1, 1, 1, 1, 7, 0]] },
  ];
  const list = motionAnchors(anims, 4);
  assert.deepEqual(list.map((a) => a.index), [0, 1, 2]);
  assert.deepEqual(list.map((a) => a.time), [0, 500, 1000]);
  assert.deepEqual(readMotionAnchors([[1, 2, 3, 4, 5, 6]]), []);
});

test('records carry finite numbers only and counts as sent', () => {
  const a = { x: 1, y: 2, c1: [3, 4], c2: [5, 6] };
  assert.equal(moveAnchorRecord(1, 0, a).params.length, 8);
  assert.deepEqual(moveAnchorRecord(1, 0, a, true).params[8], { type: 4, value: true });
  assert.equal(moveAnchorRecord(1, 0, { ...a, x: Infinity }), null);
  assert.equal(insertAnchorRecord(1, 0, { ...a, c2: [NaN, 0] }), null);
  assert.deepEqual(removeAnchorRecord(2, 3).params, [{ type: 1, value: 2 }, { type: 1, value: 3 }]);
  assert.equal(removeAnchorRecord(2, -1), null);
  const path = pathRecord(3, readPath('[[0,0,0,0,0,0,1],[10,0,10,0,10,0]]'));
  assert.equal(path.cmd, 1037);
  assert.equal(path.params[1].value, '[[0,0,0,0,0,0,1],[10,0,10,0,10,0]]');
  assert.deepEqual(editPointRecord(3, true), { cmd: 1038, isUndoCmd: false, params: [{ type: 1, value: 3 }, { type: 4, value: true }] });
  const adj = adjustmentRecord(8, [0.2, 0.5]);
  assert.deepEqual(adj.params, [{ type: 1, value: 8 }, { type: 1, value: 2 }, { type: 2, value: 0.2 }, { type: 2, value: 0.5 }]);
  assert.equal(adjustmentRecord(8, [0.2, NaN]), null);
  assert.equal(straighten(readPath('[[0,0,0,0,5,5],[10,0,8,3,10,0]]'), 1)[0].c2[0], 0);
});
