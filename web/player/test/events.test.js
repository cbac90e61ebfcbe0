import { test } from 'node:test';
import assert from 'node:assert/strict';
import { detectSwipe, readEvents } from '../events.js';

const path = (...points) => points.map(([x, y, t]) => ({ x, y, t }));

test('swipes are quick, long and mostly sideways', () => {
  const cases = [
    [path([200, 100, 0], [150, 105, 50], [100, 110, 120]), 110],
    [path([100, 100, 0], [220, 90, 200]), 111],
    [path([100, 100, 0], [130, 100, 100]), null],
    [path([100, 100, 0], [200, 180, 100]), null],
    [path([100, 100, 0], [300, 100, 1500]), null],
    [path([100, 100, 0]), null],
  ];
  for (const [samples, expected] of cases) assert.equal(detectSwipe(samples), expected);
});

test('event groups keep their actions in order and skip malformed groups', () => {
  const map = readEvents([[53, [101, 'u', true]], [100, [70, 5], [103, 2]], 'x', [null], [100, [71, 5]]]);
  assert.deepEqual(map.get(100), [[70, 5], [103, 2], [71, 5]]);
  assert.deepEqual(map.get(53), [[101, 'u', true]]);
  assert.equal(map.size, 2);
});
