import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeControl } from '../control.js';
import { readIndicator, indicatorDefaults } from '../../../player/indicator.js';

// The player's indicator without a canvas: set() as in indicator.js.
const fakeIndicator = () => ({
  settings: readIndicator({}),
  set(key, value) {
    this.settings = readIndicator({ ...this.settings, [key]: value });
  },
});

test('each setter reaches the indicator as the exported page reads it', () => {
  const cl = makeControl(fakeIndicator());
  cl.setDiameter(120);
  cl.setDensity(30);
  cl.setSpeed(4);
  cl.setRange(0.3);
  cl.setColor('#ff8000');
  cl.setShape('roundRect');
  assert.deepEqual(cl.current(), { diameter: 120, density: 30, range: 0.3, speed: 4, color: '#ff8000', shape: 'roundRect' });
});

const keep = [
  ['setDiameter', 'diameter', NaN],
  ['setDensity', 'density', Infinity],
  ['setSpeed', 'speed', 'fast'],
  ['setRange', 'range', undefined],
];
test('a number that is not finite keeps the previous value', () => {
  for (const [fn, key, bad] of keep) {
    const cl = makeControl(fakeIndicator());
    cl.setDiameter(80);
    cl.setDensity(12);
    cl.setSpeed(3);
    cl.setRange(0.5);
    const before = cl.current()[key];
    cl[fn](bad);
    assert.equal(cl.current()[key], before, `${fn}(${String(bad)})`);
  }
});

test('an unknown shape draws an oval and a malformed colour the default', () => {
  const cl = makeControl(fakeIndicator());
  cl.setShape('square');
  cl.setShape('star');
  assert.equal(cl.current().shape, 'oval');
  cl.setColor('red; background:url(x)');
  assert.equal(cl.current().color, indicatorDefaults.color);
});
