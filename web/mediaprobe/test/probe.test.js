import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileUrl, metadataText, createProber } from '../probe.js';

test('paths become file URLs with their special characters encoded', () => {
  const rows = [
    ['/tmp/a b/c.webm', 'file:///tmp/a%20b/c.webm'],
    ["/tmp/it's #1?/50%.ogg", 'file:///tmp/it%27s%20%231%3F/50%25.ogg'],
    ['/x/ünï.wav', 'file:///x/%C3%BCn%C3%AF.wav'],
  ];
  for (const [path, url] of rows) assert.equal(fileUrl(path), url);
});

test('metadata keeps finite durations and whole positive sizes only', () => {
  assert.deepEqual(JSON.parse(metadataText(2, 320, 240)), { duration: 2, width: 320, height: 240 });
  assert.deepEqual(JSON.parse(metadataText(1.5, 0, 0)), { duration: 1.5, width: 0, height: 0 });
  assert.deepEqual(JSON.parse(metadataText(1, 10.5, -3)), { duration: 1, width: 0, height: 0 });
  for (const d of [Infinity, NaN, -1, undefined]) assert.equal(metadataText(d, 1, 1), null);
});

// A media element and a window whose time the test moves.
const fakes = () => {
  const media = new EventTarget();
  Object.assign(media, { duration: NaN, videoWidth: 0, videoHeight: 0, src: '', loads: 0, seeks: [] });
  media.load = () => { media.loads += 1; };
  let t = media.currentTime;
  Object.defineProperty(media, 'currentTime', { get: () => t, set: (v) => { t = v; media.seeks.push(v); } });
  let now = 0;
  let next = 1;
  const timers = new Map();
  const window = {
    setTimeout: (fn, ms) => { timers.set(next, [now + ms, fn]); return next++; },
    clearTimeout: (id) => timers.delete(id),
    requestAnimationFrame: () => 0,
    cancelAnimationFrame: () => {},
  };
  // Runs the due timers in time order, including those they start.
  const advance = (ms) => {
    const end = now + ms;
    for (;;) {
      const due = [...timers].filter(([, [at]]) => at <= end).sort((a, b) => a[1][0] - b[1][0]);
      if (due.length === 0) break;
      const [id, [at, fn]] = due[0];
      timers.delete(id);
      now = at;
      fn(now);
    }
    now = end;
  };
  const calls = [];
  const prober = createProber({ media, window, answer: (text) => calls.push(['answer', JSON.parse(text)]), cancel: () => calls.push(['cancel']) });
  const fire = (type) => media.dispatchEvent(new Event(type));
  return { media, advance, calls, prober, fire };
};

test('audio is answered at its metadata with a zero size', () => {
  const f = fakes();
  f.prober.probe('/m/a.ogg');
  assert.equal(f.media.src, 'file:///m/a.ogg');
  f.media.duration = 1.5;
  f.fire('loadedmetadata');
  assert.deepEqual(f.calls, [['answer', { duration: 1.5, width: 0, height: 0 }]]);
  f.advance(20000);
  assert.equal(f.calls.length, 1);
});

test('video is answered only after its seek and a frame', () => {
  const f = fakes();
  f.prober.probe('/m/v.webm');
  Object.assign(f.media, { duration: 2, videoWidth: 320, videoHeight: 240 });
  f.fire('loadedmetadata');
  assert.deepEqual(f.calls, []);
  assert.deepEqual(f.media.seeks, [1]);
  f.fire('seeked');
  f.advance(150);
  assert.deepEqual(f.calls, []);
  f.advance(100);
  assert.deepEqual(f.calls, [['answer', { duration: 2, width: 320, height: 240 }]]);
});

// A video element whose frame callbacks the test calls.
const framedVideo = () => {
  const f = fakes();
  f.callbacks = [];
  f.media.requestVideoFrameCallback = (fn) => { f.callbacks.push(fn); };
  f.present = (mediaTime) => f.callbacks.splice(0).forEach((fn) => fn(0, { mediaTime }));
  f.prober.probe('/m/v.webm');
  Object.assign(f.media, { duration: 2, videoWidth: 320, videoHeight: 240 });
  f.fire('loadedmetadata');
  return f;
};
const videoAnswer = [['answer', { duration: 2, width: 320, height: 240 }]];

test('a video waits for its sought frame to be presented, however long the seek takes', () => {
  const f = framedVideo();
  f.fire('seeked');
  f.advance(3000);
  assert.deepEqual(f.calls, []);
  f.present(1);
  f.advance(200);
  assert.deepEqual(f.calls, videoAnswer);
});

test('a sought frame presented before the seek ends is not missed', () => {
  const f = framedVideo();
  f.present(1);
  f.advance(3000);
  assert.deepEqual(f.calls, []);
  f.fire('seeked');
  f.advance(200);
  assert.deepEqual(f.calls, videoAnswer);
});

test('a frame from before the seek does not count', () => {
  const f = framedVideo();
  f.present(0);
  f.fire('seeked');
  f.advance(3000);
  assert.deepEqual(f.calls, []);
  f.present(1);
  f.advance(200);
  assert.deepEqual(f.calls, videoAnswer);
});

test('a frame that is never reported ends the wait at the guard', () => {
  const f = framedVideo();
  f.fire('seeked');
  f.advance(3900);
  assert.deepEqual(f.calls, []);
  f.advance(400);
  assert.equal(f.calls.length, 1);
});

test('an unknown length is read by seeking to the end, else cancelled', () => {
  const f = fakes();
  f.prober.probe('/m/live.webm');
  f.media.duration = Infinity;
  f.fire('loadedmetadata');
  assert.equal(f.media.seeks[0], 1e101);
  f.media.duration = 3;
  f.fire('durationchange');
  assert.deepEqual(f.calls, [['answer', { duration: 3, width: 0, height: 0 }]]);

  const g = fakes();
  g.prober.probe('/m/endless.webm');
  g.media.duration = Infinity;
  g.fire('loadedmetadata');
  g.fire('seeked');
  assert.deepEqual(g.calls, [['cancel']]);
});

test('errors and silence end in exactly one cancel', () => {
  const f = fakes();
  f.prober.probe('/m/x.webm');
  f.fire('error');
  f.fire('error');
  f.advance(20000);
  assert.deepEqual(f.calls, [['cancel']]);

  const g = fakes();
  g.prober.probe('/m/slow.webm');
  g.advance(9999);
  assert.deepEqual(g.calls, []);
  g.advance(1);
  assert.deepEqual(g.calls, [['cancel']]);
});

test('a new probe ends the one under way without a call', () => {
  const f = fakes();
  f.prober.probe('/m/first.webm');
  f.prober.probe('/m/second.ogg');
  f.media.duration = 4;
  f.fire('loadedmetadata');
  f.advance(20000);
  assert.deepEqual(f.calls, [['answer', { duration: 4, width: 0, height: 0 }]]);
});
