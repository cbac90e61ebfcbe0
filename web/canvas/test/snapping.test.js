import { test } from 'node:test';
import assert from 'node:assert/strict';
import { guideLines, snapMove, snapValue, snapAxis } from '../snapping.js';

const lines = guideLines(800, 600, [{ left: 300, top: 100, right: 400, bottom: 200 }], { h: [375], v: [] });
const box = { left: 100, top: 100, right: 200, bottom: 150 };

test('snap in and out of range', async (t) => {
  const rows = [
    // [dx, dy, zoom, expected dx, dy, guide x, guide y]
    ['right edge onto the sibling', 96, 13, 1, 100, 13, 300, null],
    ['just out of reach', 93, 13, 1, 93, 13, null, null],
    ['reach is in view px', 93, 13, 0.5, 100, 25, 300, 150],
    ['centre onto the stage centre', 248, 173, 1, 250, 175, 400, 300],
    ['onto a breakpoint guide', 174, 13, 1, 175, 13, 375, null],
  ];
  for (const [name, dx, dy, zoom, ex, ey, gx, gy] of rows) {
    await t.test(name, () => {
      const out = snapMove(box, dx, dy, lines, { zoom });
      assert.equal(out.dx, ex);
      assert.equal(out.dy, ey);
      assert.deepEqual(out.guides, { x: gx, y: gy });
    });
  }
});

test('ties go to the first line, nearer beats earlier', () => {
  assert.deepEqual(snapAxis([10], [7, 13], 6), { shift: -3, line: 7 });
  assert.deepEqual(snapAxis([10], [5, 12], 6), { shift: 2, line: 12 });
});

test('off leaves the move alone', () => {
  assert.deepEqual(snapMove(box, 96, 13, lines, { enabled: false }), { dx: 96, dy: 13, guides: { x: null, y: null } });
  assert.deepEqual(snapValue(297, lines.x, { enabled: false }), { value: 297, line: null });
  assert.deepEqual(snapValue(297, lines.x), { value: 300, line: 300 });
});
