import { test } from 'node:test';
import assert from 'node:assert/strict';
import { indexResources, resourceLinks, preloadItems, mediaSourceType } from '../resources.js';
import { readIndicator, indicatorMarks } from '../indicator.js';

const quiet = (fn) => {
  const original = console.warn;
  console.warn = () => {};
  try {
    return fn();
  } finally {
    console.warn = original;
  }
};

const list = [[1, 0, 'a b.png', 'a b.png'], [2, 1, 'song', ['s 1.mp3', 's.ogg']], [3, 7, 'page', 'p.html'], [4, 2, 'clip', ['c.mp4']],
  [5, 3, 'sym', { scenes: [{ id: 1, k: 8, elems: [{ id: 1, k: 2, rs: 4, pl: true }] }] }], 'bad', [6]];
test('resources resolve by id and kind, malformed entries skipped', () => {
  const index = quiet(() => indexResources(list));
  assert.equal(index.size, 5);
  const links = resourceLinks(index, 'resources');
  assert.equal(links.imageUrl(1), 'resources/a%20b.png');
  assert.equal(links.imageUrl(2), null);
  assert.deepEqual(links.mediaUrls(2), ['resources/s%201.mp3', 'resources/s.ogg']);
  assert.equal(links.fileUrl(3), 'resources/p.html');
  assert.equal(links.symbol(5).scenes.length, 1);
  const doc = { scenes: [{ id: 1, k: 8, elems: [{ id: 2, k: 1, rs: 2, pl: false }] }] };
  assert.deepEqual(preloadItems(doc, links, index), [
    { url: 'resources/a%20b.png', type: 'image' },
    { url: 'resources/p.html', type: 'html' },
    { url: 'resources/c.mp4', urls: ['resources/c.mp4'], type: 'video' },
  ]);
  // A sound in two formats, shown twice, is one item: the engine loads the
  // one file it can play.
  const twice = { scenes: [{ id: 1, k: 8, elems: [{ id: 2, k: 1, rs: 2 }, { id: 3, k: 1, rs: 2, pl: true }] }] };
  assert.deepEqual(preloadItems(twice, links, index).filter((i) => i.type === 'audio'), [
    { url: 'resources/s%201.mp3', urls: ['resources/s%201.mp3', 'resources/s.ogg'], type: 'audio' },
  ]);
});

const typeRows = [['resources/a.WebM', 'video/webm'], ['a%20b.mp3?x', 'audio/mpeg'], ['c.ogv#t=1', 'video/ogg'], ['bad%zz.wav', 'audio/wav'], ['noext', ''], ['x.mov', '']];
test('a media file is typed by its suffix', () => {
  for (const [url, type] of typeRows) assert.equal(mediaSourceType(url), type, url);
});

test('indicator settings are checked and the trail fades behind the lead', () => {
  assert.deepEqual(readIndicator({}), { diameter: 60, density: 9, range: 1, speed: 1, color: '#2090e6', shape: 'oval' });
  assert.deepEqual(readIndicator({ diameter: 'x', color: 'red;', shape: 'hex', density: 0 }), { diameter: 60, density: 1, range: 1, speed: 1, color: '#2090e6', shape: 'oval' });
  const marks = indicatorMarks(readIndicator({ density: 4, range: 0.5 }), 0);
  assert.deepEqual(marks.map((m) => +m.alpha.toFixed(2)), [1, 0.12, 0.12, 0.5]);
});
