import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  packetContext, packet, geometryRecord, selectRecord, insertRecord, stageSizeRecord, breakpointRecord, layoutRecord,
  validBreakpointSize, isRunOnly, mixesRunOnly, pathText,
} from '../editpackets.js';

const mirror = { scene: { id: 4 }, symbolResourceId: -1, breakpoints: { responsiveMode: true, hCurrentId: 1, vCurrentId: 0, h: [[1, 375]] } };

test('the exact JSON of each record', async (t) => {
  const ctx = packetContext(mirror);
  const rows = [
    ['geometry', geometryRecord(7, [1, 0], { 0: 120, 2: 25.5 }),
      '{"cmd":1000,"isUndoCmd":true,"params":[{"type":1,"value":7},{"type":1,"value":1},{"type":1,"value":0},{"type":0},{"type":33,"value":[0,2]},{"type":2,"value":120},{"type":2,"value":25.5}]}'],
    ['select', selectRecord(7, true), '{"cmd":33,"isUndoCmd":false,"params":[{"type":1,"value":7},{"type":4,"value":true}]}'],
    ['insert div', insertRecord(5, { l: 10, t: 20, w: 100, h: 50 }, 12),
      '{"cmd":1,"isUndoCmd":true,"params":[{"type":11,"value":{"type":5,"path":{"l":10,"t":20,"w":100,"h":50},"id":0,"shapeType":12}}]}'],
    ['insert shape', insertRecord(9, { l: 0, t: 0, w: 100, h: 100 }, 33, { adjustments: [0.5] }),
      '{"cmd":1,"isUndoCmd":true,"params":[{"type":11,"value":{"type":9,"path":{"l":0,"t":0,"w":100,"h":100},"id":0,"shapeType":33}},{"type":1,"value":33},{"type":1,"value":1},{"type":2,"value":0.5}]}'],
    ['insert free-form', insertRecord(11, { l: 0, t: 0, w: 10, h: 0 }, 590, { path: pathText([[0, 0], [10, 0]]) }),
      '{"cmd":1,"isUndoCmd":true,"params":[{"type":11,"value":{"type":11,"path":{"l":0,"t":0,"w":10,"h":0},"id":0,"shapeType":590}},{"type":1,"value":590},{"type":5,"value":"[[0,0,0,0,0,0,1],[10,0,10,0,10,0]]"}]}'],
    ['stage width', stageSizeRecord(true, 900.4), '{"cmd":59,"isUndoCmd":false,"params":[{"type":1,"value":900}]}'],
    ['stage height clamped', stageSizeRecord(false, 5), '{"cmd":60,"isUndoCmd":false,"params":[{"type":1,"value":20}]}'],
    ['breakpoint', breakpointRecord(0, 1, 400), '{"cmd":91,"isUndoCmd":true,"params":[{"type":1,"value":0},{"type":1,"value":1},{"type":1,"value":400}]}'],
    ['layout', layoutRecord(1, 0, true), '{"cmd":92,"isUndoCmd":false,"params":[{"type":1,"value":1},{"type":1,"value":0},{"type":4,"value":true}]}'],
  ];
  for (const [name, record, json] of rows) await t.test(name, () => assert.equal(JSON.stringify(record), json));
  await t.test('packet', () => {
    assert.equal(JSON.stringify(packet(ctx, [], 'x')), '{"actions":[],"sceneId":4,"symbolResourceId":-1,"responsive":true,"hLayoutId":1,"vLayoutId":0,"text":"x"}');
  });
});

test('no record with a value that is not finite', () => {
  assert.equal(geometryRecord(7, [0, 0], { 0: NaN }), null);
  assert.equal(JSON.stringify(geometryRecord(7, [0, 0], { 0: Infinity, 2: 3 }).params[4]), '{"type":33,"value":[2]}');
  assert.equal(insertRecord(5, { l: NaN, t: 0, w: 1, h: 1 }, 11), null);
  assert.equal(insertRecord(5, { l: 0, t: 0, w: -1, h: 1 }, 11), null);
  assert.equal(stageSizeRecord(true, NaN), null);
  assert.equal(breakpointRecord(0, 0, 300), null);
  assert.equal(breakpointRecord(0, 2, 10001), null);
  assert.equal(selectRecord(-1, true), null);
});

test('breakpoint sizes between their neighbours', () => {
  const list = [[1, 375], [2, 768], [3, 1024]];
  assert.equal(validBreakpointSize(list, 2, 300), 376);
  assert.equal(validBreakpointSize(list, 2, 2000), 1023);
  assert.equal(validBreakpointSize(list, 3, 20000), 10000);
  assert.equal(validBreakpointSize(list, 1, -5), 1);
  assert.equal(validBreakpointSize(list, 9, 300), null);
});

test('run-only records stay apart', () => {
  assert.equal(isRunOnly([selectRecord(1, true), selectRecord(2, false)]), true);
  assert.equal(mixesRunOnly([stageSizeRecord(true, 900), geometryRecord(1, [0, 0], { 0: 1 })]), true);
  assert.equal(mixesRunOnly([geometryRecord(1, [0, 0], { 0: 1 })]), false);
});
