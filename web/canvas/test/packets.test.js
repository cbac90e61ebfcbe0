import { test } from 'node:test';
import assert from 'node:assert/strict';
import { packetList, readNotice } from '../packets.js';

const move = { cmd: 1000, isUndoCmd: false, params: [{ type: 1, value: 1 }] };
const key = { cmd: 27, isUndoCmd: false, params: [{ type: 7, value: { el: 1, p: 'lt' } }] };

// One dataChangedToJS call carries a command's packets as a JSON array; a
// lone packet still counts as a list of one, and text that is no JSON goes
// on as it is, for the mirror to refuse.
const rows = [
  ['a batch keeps its order', JSON.stringify([move, key, move]), [move, key, move]],
  ['an empty batch is no packet', '[]', []],
  ['a lone packet text', JSON.stringify(move), [move]],
  ['a lone packet object', move, [move]],
  ['text that is no JSON', '{"cmd":', ['{"cmd":']],
  ['a batch holding no packet', '[1,"x"]', [1, 'x']],
];

test('the packets of one call come out in order', () => {
  for (const [name, input, expected] of rows) assert.deepEqual(packetList(input), expected, name);
});

const bools = (...v) => v.map((value) => ({ type: 4, value }));
const notices = [
  ['the time after an edit', { cmd: 76, params: [{ type: 1, value: 500 }, ...bools(true)] }, { time: 500, seeking: true }],
  ['a time without its seeking flag', { cmd: 76, params: [{ type: 1, value: 0 }] }, { time: 0, seeking: false }],
  ['a time that is no whole number', { cmd: 76, params: [{ type: 2, value: 0.5 }] }, null],
  ['the end with both needs', { cmd: 41, params: bools(true, true) }, { updateScenePos: true, repaint: true, drawnTicket: 0 }],
  ['the end with a repaint alone', { cmd: 41, params: bools(false, true) }, { updateScenePos: false, repaint: true, drawnTicket: 0 }],
  ['the end of a long result', { cmd: 41, params: [...bools(true, false), { type: 1, value: 7 }] }, { updateScenePos: true, repaint: false, drawnTicket: 7 }],
  ['a ticket that is no whole number above 0', { cmd: 41, params: [...bools(true, false), { type: 1, value: -2 }] }, { updateScenePos: true, repaint: false, drawnTicket: 0 }],
  ['a bare ask without a ticket', { cmd: 41, params: bools(true, false, true) }, { updateScenePos: true, repaint: false, drawnTicket: 0 }],
  ['an end without entries', { cmd: 41, params: [] }, { updateScenePos: false, repaint: false, drawnTicket: 0 }],
  ['a model change', move, null],
  ['no packet', '{"cmd":41}', null],
];

test('a batch\'s time and end notices are read, model changes are not', () => {
  for (const [name, packet, expected] of notices) assert.deepEqual(readNotice(packet), expected, name);
});
