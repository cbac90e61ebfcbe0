import { test } from 'node:test';
import assert from 'node:assert/strict';
import { ease, EASING_TYPES } from '../easing.js';
import { readFileSync } from 'node:fs';

// The model's own results, written by tests/tools/qtsampler.
const qtSamples = JSON.parse(readFileSync(new URL('./fixtures/qtsamples.json', import.meta.url), 'utf8'));

test('every type the model stores has a curve', () => {
  assert.equal(EASING_TYPES, 47);
  assert.deepEqual(Object.keys(qtSamples.easing).map(Number), [...Array(47).keys()]);
});

test('curves match QEasingCurve at every sampled point', () => {
  const steps = qtSamples.steps;
  for (const [type, values] of Object.entries(qtSamples.easing)) {
    // Qt solves the spline curves approximately.
    const tolerance = Number(type) >= 45 ? 1e-4 : 1e-6;
    values.forEach((expected, i) => {
      const actual = ease(Number(type), i / steps);
      assert.ok(Math.abs(actual - expected) <= tolerance, `type ${type} at ${i / steps}: ${actual} != ${expected}`);
    });
  }
});

test('known values of the overshooting and spline curves', () => {
  const rows = [
    [34, 0.25, 0.81741],
    [46, 0.5, 0.48754],
    [45, 0.5, 0.5],
  ];
  for (const [type, t, y] of rows) assert.ok(Math.abs(ease(type, t) - y) < 1e-4, `type ${type}`);
});

test('progress outside [0, 1] is clamped and unknown types are linear', () => {
  assert.equal(ease(3, -0.5), 0);
  assert.equal(ease(3, 1.5), 1);
  assert.equal(ease(47, 0.3), 0.3);
  assert.equal(ease(undefined, 0.7), 0.7);
});
