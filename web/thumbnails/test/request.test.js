import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readRequest, alignScene, waitForImages } from '../request.js';

const good = {
  requestId: 3, scene: { id: 5, elems: [] }, resources: [], imageResources: [2, 2, 4], outputCss: 'p{}',
  docAlign: 132, containerW: 1000, containerH: 750, zoomFactor: 0.16, timeout: 50,
};

test('a request is read with its images once each', () => {
  const r = readRequest(JSON.stringify(good));
  assert.equal(r.requestId, 3);
  assert.equal(r.sceneId, 5);
  assert.deepEqual(r.imageResources, [2, 4]);
  assert.equal(r.zoom, 0.16);
  assert.equal(r.timeout, 50);
  assert.equal(r.packet.outputCss, 'p{}');
});

const bad = [
  ['not json', '{'],
  ['no scene', { ...good, scene: undefined }],
  ['zero width', { ...good, containerW: 0 }],
  ['negative zoom', { ...good, zoomFactor: -1 }],
  ['infinite height', { ...good, containerH: Infinity }],
  ['text size', { ...good, containerW: '100' }],
  ['fractional request', { ...good, requestId: 1.5 }],
  ['image ids not numbers', { ...good, imageResources: ['a'] }],
  ['css not text', { ...good, outputCss: 5 }],
  ['resources not a list', { ...good, resources: {} }],
];
test('requests of the wrong kind are refused', () => {
  for (const [name, value] of bad) assert.equal(readRequest(typeof value === 'string' ? value : JSON.stringify(value)), null, name);
  assert.equal(readRequest('{"requestId":1,"scene":{"id":1},"containerW":1e999,"containerH":1,"zoomFactor":1}'), null);
});

test('the scene follows the stage alignment', () => {
  const box = { containerW: 1000, containerH: 750, width: 800, height: 600 };
  assert.deepEqual(alignScene({ ...box, align: 0 }), [0, 0]);
  assert.deepEqual(alignScene({ ...box, align: 132 }), [100, 75]);
  assert.deepEqual(alignScene({ ...box, align: 4 }), [100, 0]);
  assert.deepEqual(alignScene({ ...box, align: 2 | 64 }), [200, 150]);
});

test('images are ready only when every one loaded', async () => {
  const load = (url) => Promise.resolve(url !== 'missing');
  assert.equal(await waitForImages(['a', 'b'], load), true);
  assert.equal(await waitForImages(['a', 'missing'], load), false);
  assert.equal(await waitForImages([null], load), false);
  assert.equal(await waitForImages([], load), true);
});
