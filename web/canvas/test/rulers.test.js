import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rulerScene, markAt, rangeAt, rulerDragRecord, rulerClickRecord, rulerMenuArgs } from '../rulers.js';

const h = [[0, 0], [3, 480], [1, 800]];
const json = (r) => JSON.stringify(r);

test('ruler px map to scene px at the zoom', () => {
  assert.equal(rulerScene(130, 30, 2), 50);
  assert.equal(rulerScene(130, 30, 0), 100);
});

test('a mark is taken within a few view px, never the size-0 one', () => {
  assert.deepEqual(markAt(h, 803, 1), [1, 800]);
  assert.equal(markAt(h, 806, 1), null);
  assert.equal(markAt(h, 803, 2), null, '6 view px at zoom 2');
  assert.deepEqual(markAt(h, 810, 0.25), [1, 800]);
  assert.equal(markAt(h, 1, 1), null);
  assert.equal(markAt(undefined, 800, 1), null);
});

test('a range is the last breakpoint at or below the point', () => {
  assert.deepEqual([-5, 0, 479, 480, 799, 800, 5000].map((p) => rangeAt(h, p)), [0, 0, 0, 3, 3, 1, 1]);
});

test('a dragged breakpoint stays between its neighbours', () => {
  assert.equal(json(rulerDragRecord(h, 0, 3, 600.4)), '{"cmd":91,"isUndoCmd":true,"params":[{"type":1,"value":0},{"type":1,"value":3},{"type":1,"value":600}]}');
  assert.equal(rulerDragRecord(h, 0, 3, 900).params[2].value, 799);
  assert.equal(rulerDragRecord(h, 1, 1, 20000).params[2].value, 10000);
  assert.equal(rulerDragRecord(h, 0, 1, 100).params[2].value, 481);
  assert.equal(rulerDragRecord(h, 0, 0, 300), null, 'size-0 breakpoint');
  assert.equal(rulerDragRecord(h, 0, 9, 300), null, 'unknown id');
  assert.equal(rulerDragRecord(h, 0, 3, 480.2), null, 'unchanged');
  assert.equal(rulerDragRecord(h, 0, 3, NaN), null);
});

test('a click on a range switches that direction only while responsive', () => {
  const b = { responsiveMode: true, hCurrentId: 0, vCurrentId: 2, h, v: [[0, 0], [2, 300]] };
  assert.equal(json(rulerClickRecord(b, 0, 500)), '{"cmd":92,"isUndoCmd":false,"params":[{"type":1,"value":3},{"type":1,"value":2},{"type":4,"value":true}]}');
  assert.equal(json(rulerClickRecord(b, 1, 10)), '{"cmd":92,"isUndoCmd":false,"params":[{"type":1,"value":0},{"type":1,"value":0},{"type":4,"value":true}]}');
  assert.equal(rulerClickRecord(b, 0, 100), null, 'already current');
  assert.equal(rulerClickRecord({ ...b, responsiveMode: false }, 0, 500), null);
  assert.equal(rulerClickRecord(null, 0, 500), null);
});

test('a right-click names the breakpoint under the pointer or -1', () => {
  assert.deepEqual(rulerMenuArgs(h, 0, 802.4, 1), [0, 800, 802]);
  assert.deepEqual(rulerMenuArgs(h, 1, 640, 1), [1, -1, 640]);
});
