import { test } from 'node:test';
import assert from 'node:assert/strict';
import { getBreakpointBySize } from '../layouts.js';

const widths = { h: [[1, 0], [2, 375], [3, 768], [4, 1024]] };
const rows = [
  [widths, 1000, 500, [3, 0]],
  [widths, 1024, 500, [4, 0]],
  [widths, 374, 500, [1, 0]],
  [widths, 500, 300, [2, 0]],
  [{ h: [[1, 0], [2, 375]], v: [[5, 0], [6, 400]] }, 400, 400, [2, 6]],
  [{}, 1000, 500, [0, 0]],
  [{ h: [[1, 100]] }, 50, 50, [0, 0]],
  [{ h: [[1, 0], 'bad', [3]] }, 50, 50, [1, 0]],
];
test('the layout of a stage size is the last breakpoint at or below it', () => {
  for (const [b, w, h, key] of rows) assert.deepEqual(getBreakpointBySize(b, w, h), key, JSON.stringify([b, w, h]));
});
