import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createFrameWatch, mediaSettled } from '../settle.js';

// Whether the promise has settled once the events so far are handled.
const state = (promise) =>
  Promise.race([promise.then(() => 'settled'), new Promise((resolve) => setImmediate(() => resolve('pending')))]);

const makeWindow = () => {
  const window = new EventTarget();
  window.say = (source, data) => {
    const e = new Event('message');
    e.source = source;
    e.data = data;
    window.dispatchEvent(e);
  };
  return window;
};
const makeFrame = (src) => {
  const frame = new EventTarget();
  frame.getAttribute = (name) => (name === 'src' ? src : null);
  frame.contentWindow = { frame: src };
  return frame;
};

test('a code frame is shown once it says it wrote its code, a frame of a page once loaded', async () => {
  const window = makeWindow();
  const watch = createFrameWatch(window);
  const code = makeFrame('murel-project://code/');
  const page = makeFrame('murel-project://p1/page.html');
  const empty = makeFrame(null);
  const all = watch.settled([code, page, empty]);
  assert.equal(await state(watch.settled([empty])), 'settled');
  const both = watch.settled([code, page]);
  // Loaded, not yet written; a word from another frame, or another word.
  code.dispatchEvent(new Event('load'));
  window.say(page.contentWindow, { murelCodeWritten: true });
  window.say(code.contentWindow, { murelCodeReady: true });
  page.dispatchEvent(new Event('load'));
  assert.equal(await state(both), 'pending');
  window.say(code.contentWindow, { murelCodeWritten: true });
  assert.equal(await state(both), 'settled');
  // Only the newest list is waited for.
  assert.equal(await state(all), 'pending');
});

const makeMedia = ({ readyState = 0, networkState = 3, error = null, sources = 1 } = {}) => {
  const media = new EventTarget();
  Object.assign(media, { readyState, networkState, error });
  media.getAttribute = () => null;
  media.querySelector = (selector) => (selector === 'source' && sources > 0 ? {} : null);
  return media;
};

test('media are shown once they know their length or have failed', async () => {
  assert.equal(await state(mediaSettled([makeMedia({ readyState: 1 }), makeMedia({ sources: 0 })])), 'settled');
  assert.equal(await state(mediaSettled([makeMedia({ error: { code: 4 } })])), 'settled');
  // Just made: no source is chosen yet, which its state does not tell.
  const loading = makeMedia();
  const failing = makeMedia();
  const both = mediaSettled([loading, failing]);
  assert.equal(await state(both), 'pending');
  // A source that fails while another is still to be tried.
  failing.networkState = 2;
  failing.dispatchEvent(new Event('error'));
  assert.equal(await state(both), 'pending');
  failing.networkState = 3;
  failing.dispatchEvent(new Event('error'));
  assert.equal(await state(both), 'pending');
  loading.readyState = 1;
  loading.dispatchEvent(new Event('loadedmetadata'));
  assert.equal(await state(both), 'settled');
});
