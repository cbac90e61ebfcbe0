// The preload of each resource kind on a small stand-in of a page, with a
// clock that moves only when the test says: an item ends by load, by error
// or by its bound, and the page's preload ends with it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadOne, preloadAll, ITEM_BOUND_MS } from '../loader.js';

class FakeElement extends EventTarget {
  constructor(document, tag) {
    super();
    this.ownerDocument = document;
    this.tagName = tag;
    this.children = [];
    this.attributes = {};
    this.style = {};
    this.parent = null;
    this.loads = 0;
    document.made.push(this);
  }

  setAttribute(name, value) {
    this.attributes[name] = String(value);
  }

  appendChild(child) {
    child.parent = this;
    this.children.push(child);
    return child;
  }

  remove() {
    if (this.parent) this.parent.children = this.parent.children.filter((c) => c !== this);
    this.parent = null;
  }

  load() {
    ++this.loads;
  }

  fire(name) {
    this.dispatchEvent(new Event(name));
  }
}

// A page at `base` whose loads answer only when the test fires them.
const fakePage = (base) => {
  const document = { baseURI: base, made: [], fetches: [] };
  class FakeImage extends FakeElement {
    constructor() {
      super(document, 'img');
    }
  }
  document.defaultView = {
    Image: FakeImage,
    AbortController,
    fetch: (url, init) => {
      const call = { url, aborted: false };
      document.fetches.push(call);
      init.signal?.addEventListener('abort', () => (call.aborted = true));
      // Never answers.
      return new Promise(() => {});
    },
  };
  document.createElement = (tag) => new FakeElement(document, tag);
  document.body = new FakeElement(document, 'body');
  document.made.length = 0;
  return document;
};

// setTimeout and clearTimeout that run only when fire() is called.
const manualTimers = () => {
  const pending = new Map();
  let next = 0;
  return {
    pending,
    setTimeout: (fn, ms) => {
      pending.set(++next, { fn, ms });
      return next;
    },
    clearTimeout: (id) => pending.delete(id),
    fire() {
      const due = [...pending.values()];
      pending.clear();
      due.forEach(({ fn }) => fn());
    },
  };
};

const settled = (promise) => {
  let state = 'pending';
  promise.then((value) => (state = value));
  return () => state;
};
const turn = () => new Promise((resolve) => setImmediate(resolve));

const quietWarnings = (t) => {
  const warnings = [];
  const original = console.warn;
  console.warn = (...args) => warnings.push(args.join(' '));
  t.after(() => (console.warn = original));
  return warnings;
};

// Each kind whose load never answers, from disk and over http.
const silentRows = [
  ['image', 'file:///x/show.html', { type: 'image', url: 'resources/a.png' }],
  ['image', 'http://site/show.html', { type: 'image', url: 'resources/a.svg' }],
  ['video', 'file:///x/show.html', { type: 'video', url: 'resources/v.webm', urls: ['resources/v.webm', 'resources/v.mp4'] }],
  ['audio', 'http://site/show.html', { type: 'audio', url: 'resources/s.ogg', urls: ['resources/s.ogg'] }],
  ['html from disk', 'file:///x/show.html', { type: 'html', url: 'resources/w.html' }],
  ['html over http', 'http://site/show.html', { type: 'html', url: 'resources/w.html' }],
];

for (const [name, base, item] of silentRows) {
  test(`a preload of ${name} that never answers ends at its bound and the page goes on`, async (t) => {
    const warnings = quietWarnings(t);
    const document = fakePage(base);
    const timers = manualTimers();
    const progress = [];
    const done = settled(preloadAll(document, [item], (n, total) => progress.push([n, total]), {}, timers));
    await turn();
    assert.equal(done(), 'pending');
    assert.deepEqual([...timers.pending.values()].map((p) => p.ms), [ITEM_BOUND_MS]);
    timers.fire();
    await turn();
    assert.equal(done(), undefined, 'preloadAll resolved');
    assert.deepEqual(progress, [[0, 1], [1, 1]]);
    assert.equal(warnings.length, 1);
    assert.match(warnings[0], new RegExp(`could not preload ${item.type} "${item.url}".*no answer`));
    // Nothing of the preload stays in the page or on the wire.
    assert.equal(document.body.children.length, 0);
    assert.ok(document.fetches.every((f) => f.aborted));
  });
}

test('an item that answers ends at once; a failed one is left for its element', async (t) => {
  const warnings = quietWarnings(t);
  const document = fakePage('file:///x/show.html');
  const timers = manualTimers();
  const items = [
    { type: 'image', url: 'resources/a.png' },
    { type: 'image', url: 'resources/gone.png' },
    { type: 'html', url: 'resources/w.html' },
  ];
  const progress = [];
  const done = settled(preloadAll(document, items, (n, total) => progress.push([n, total]), {}, timers));
  const [picture, missing] = document.made.filter((e) => e.tagName === 'img');
  const frame = document.body.children[0];
  assert.equal(frame.tagName, 'iframe');
  // A frame that runs no script of the file.
  assert.equal(frame.attributes.sandbox, '');
  picture.onload();
  missing.onerror();
  frame.fire('load');
  await turn();
  assert.equal(done(), undefined);
  assert.deepEqual(progress, [[0, 3], [1, 3], [2, 3], [3, 3]]);
  assert.equal(timers.pending.size, 0, 'no bound left running');
  assert.equal(document.body.children.length, 0, 'the frame is gone');
  assert.equal(warnings.length, 1);
  assert.match(warnings[0], /could not preload image "resources\/gone\.png"/);
});

test('a medium loads from the sources its element will have; progress moves its bound on', async (t) => {
  const warnings = quietWarnings(t);
  const document = fakePage('http://site/show.html');
  const timers = manualTimers();
  const urls = ['resources/v%201.webm', 'resources/v.mp4', 'resources/v.xyz'];
  const result = settled(loadOne(document, { type: 'video', url: urls[0], urls }, timers));
  const video = document.made.find((e) => e.tagName === 'video');
  assert.equal(video.muted, true);
  assert.equal(video.preload, 'auto');
  assert.deepEqual(video.children.map((s) => [s.src, s.type]), [
    ['resources/v%201.webm', 'video/webm'], ['resources/v.mp4', 'video/mp4'], ['resources/v.xyz', undefined],
  ]);
  const [firstBound] = timers.pending.keys();
  video.fire('progress');
  assert.equal(timers.pending.has(firstBound), false);
  assert.equal(timers.pending.size, 1);
  video.fire('canplaythrough');
  await turn();
  assert.equal(result(), true);
  assert.equal(timers.pending.size, 0);
  assert.deepEqual(warnings, []);
});

const mediaFailures = [
  ['its last source fails', (video) => video.children.at(-1).fire('error')],
  ['the element fails', (video) => video.fire('error')],
];
for (const [name, fail] of mediaFailures) {
  test(`a medium ends failed and stops loading when ${name}`, async (t) => {
    const warnings = quietWarnings(t);
    const document = fakePage('file:///x/show.html');
    const timers = manualTimers();
    const urls = ['resources/a.ogg', 'resources/a.mp3'];
    const result = settled(loadOne(document, { type: 'audio', url: urls[0], urls }, timers));
    const audio = document.made.find((e) => e.tagName === 'audio');
    // The first source failing alone is no failure: the next one is tried.
    audio.children[0].fire('error');
    await turn();
    assert.equal(result(), 'pending');
    fail(audio);
    await turn();
    assert.equal(result(), false);
    assert.equal(audio.children.length, 0);
    assert.equal(audio.loads, 2, 'loaded again without sources: the download stops');
    assert.equal(warnings.length, 1);
  });
}

test('a fetch over http reads the file and ends by its answer', async (t) => {
  const warnings = quietWarnings(t);
  const rows = [
    [200, true],
    [404, false],
  ];
  for (const [status, loaded] of rows) {
    const document = fakePage('http://site/show.html');
    const chunks = [new Uint8Array(3), new Uint8Array(2)];
    document.defaultView.fetch = async () => ({
      ok: status === 200,
      body: { getReader: () => ({ read: async () => (chunks.length ? { done: false, value: chunks.shift() } : { done: true }) }) },
    });
    const timers = manualTimers();
    assert.equal(await loadOne(document, { type: 'html', url: 'resources/w.html' }, timers), loaded, `status ${status}`);
    assert.equal(timers.pending.size, 0);
  }
  assert.equal(warnings.length, 1);
});
