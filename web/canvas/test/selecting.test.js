import { test } from 'node:test';
import assert from 'node:assert/strict';
import { clickSelection, marqueeSelection } from '../selecting.js';

const built = [3, 7];

test('a click with Shift or Ctrl toggles one element and never empties the selection', () => {
  const rows = [
    // [name, picked, additive, expected]
    ['on the stage, no keys', null, false, []],
    ['on the stage, keys held', null, true, [3, 7]],
    ['on another, no keys', 9, false, [9]],
    ['on another, keys held', 9, true, [3, 7, 9]],
    ['on a selected one, no keys', 7, false, [3, 7]],
    ['on a selected one, keys held', 7, true, [3]],
  ];
  for (const [name, picked, additive, expected] of rows) assert.deepEqual(clickSelection(built, picked, additive), expected, name);
});

test('a marquee with Shift or Ctrl adds what it meets', () => {
  const rows = [
    ['meets others, no keys', [9, 11], false, [9, 11]],
    ['meets others, keys held', [9, 11], true, [3, 7, 9, 11]],
    ['meets a selected one and another, keys held', [7, 9], true, [3, 7, 9]],
    ['meets nothing, keys held', [], true, [3, 7]],
    ['meets nothing, no keys', [], false, []],
  ];
  for (const [name, hit, additive, expected] of rows) assert.deepEqual(marqueeSelection(built, hit, additive), expected, name);
});
