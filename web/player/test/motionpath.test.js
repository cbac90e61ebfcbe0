import { test } from 'node:test';
import assert from 'node:assert/strict';
import { curvePoints, stretchPath, pointAtFraction } from '../motionpath.js';
import { compileTimeline, valuesAt } from '../timeline.js';
import { readFileSync } from 'node:fs';

// The model's own results, written by tests/tools/qtsampler.
const qtSamples = JSON.parse(readFileSync(new URL('./fixtures/qtsamples.json', import.meta.url), 'utf8'));

const straight = (x, y) => [x, y, x, y, x, y];

test('a straight piece of 40 px is cached as 12 points', () => {
  const anchor = (x) => ({ pos: [x, 0], c1: [x, 0], c2: [x, 0] });
  const points = curvePoints(anchor(0), anchor(40));
  assert.equal(points.length, 12);
  assert.deepEqual(points[0], [0, 0]);
  assert.deepEqual(points[11], [40, 0]);
  // Handles on the ends make the cubic slow at both ends: x = 40 (3h² - 2h³).
  const h = 1 / 11;
  assert.ok(Math.abs(points[1][0] - 40 * (3 * h * h - 2 * h ** 3)) < 1e-9);
  assert.ok(Math.abs(points[10][0] - 40 * (3 * (10 * h) ** 2 - 2 * (10 * h) ** 3)) < 1e-9);
});

test('the point sits at a fraction of the length, clamped to the ends', () => {
  const path = stretchPath([straight(100, 100), straight(300, 100), straight(300, 300)]);
  const rows = [
    [0.5, 300, 100, 0],
    [0.75, 300, 200, 90],
    [0.25, 200, 100, 0],
    [-0.2, 100, 100, 0],
    [1.3, 300, 300, 90],
  ];
  for (const [f, x, y, angle] of rows) {
    const at = pointAtFraction(path, f);
    assert.ok(Math.abs(at.x - x) < 1e-9 && Math.abs(at.y - y) < 1e-9, `fraction ${f}: ${at.x}, ${at.y}`);
    assert.ok(Math.abs(at.angle - angle) < 1e-9, `fraction ${f}: angle ${at.angle}`);
  }
});

test('a stretch without anchors has no point', () => {
  assert.equal(pointAtFraction(stretchPath([]), 0.5), null);
});

test('the location follows the model along a curved path', () => {
  const { entries, samples } = qtSamples.motionPath;
  const compiled = compileTimeline({ id: 1, dur: 3200, ra: [[0, 0, entries]] }, [0, 0]);
  for (const [t, x, y] of samples) {
    const [ax, ay] = valuesAt(compiled, t)[-1].pos;
    assert.ok(Math.abs(ax - x) <= 0.5 && Math.abs(ay - y) <= 0.5, `at ${t} ms: (${ax}, ${ay}) != (${x}, ${y})`);
  }
});

test('auto-orient turns the element along its direction of travel', () => {
  const entry = (t, d, s, e, cp) => ({ el: 4, p: 'pos', t, d, s, e, es: 0, cp, ao: true });
  const ra = [[0, 0, [entry(0, 1000, [0, 0], [100, 0], [straight(0, 0), straight(100, 0)]),
    entry(1000, 1000, [100, 0], [100, 100], [straight(100, 0), straight(100, 100)])]]];
  const compiled = compileTimeline({ dur: 2000, ra }, [0, 0]);
  const rows = [[-5, 0], [500, 0], [1500, 90], [2500, 90]];
  for (const [t, angle] of rows) assert.ok(Math.abs(valuesAt(compiled, t)[4].ao - angle) < 1e-9, `at ${t}`);
  const plain = compileTimeline({ dur: 2000, ra: [[0, 0, [{ ...ra[0][2][0], ao: false }]]] }, [0, 0]);
  assert.equal(valuesAt(plain, 500)[4].ao, undefined);
});
