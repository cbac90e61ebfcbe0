import { test } from 'node:test';
import assert from 'node:assert/strict';
import { canvasLink } from '../channel.js';

const BASE = 'ws://127.0.0.1:4567/?token=abc';

// [address, id, scope, expected address, expected name]
const rows = [
  [BASE, 3, 'f00d', 'ws://127.0.0.1:4567/?token=abc&scope=f00d', 'mucanvas_3@f00d'],
  // A scope already in the address is the host's last word, not the page's.
  ['ws://127.0.0.1:4567/?token=abc&scope=old', 3, 'new', 'ws://127.0.0.1:4567/?token=abc&scope=new', 'mucanvas_3@new'],
  [BASE, 0, '', BASE, 'mucanvas_0'],
  [BASE, 0, undefined, BASE, 'mucanvas_0'],
  ['not a url', 2, 'beef', null, 'mucanvas_2@beef'],
];

test('a load with a secret reaches its own object through an address that names it', () => {
  for (const [address, id, scope, expectedAddress, expectedName] of rows) {
    assert.deepEqual(canvasLink(address, id, scope), { address: expectedAddress, name: expectedName }, `${address} ${scope}`);
  }
});
