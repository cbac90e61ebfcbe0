import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isProjectAddress, metadataText, containRect, createProber, withThumbnail } from '../probe.js';

test('only a file at its project address is read', () => {
  const rows = [
    ['murel-project://0a1b/a b.webm', true],
    ['murel-project://0a1b/', false],
    ['/tmp/a.webm', false],
    ['file:///tmp/a.webm', false],
    ['https://example.com/a.webm', false],
    [undefined, false],
  ];
  for (const [address, read] of rows) assert.equal(isProjectAddress(address), read, address);
  const f = fakes();
  f.prober.probe('file:///m/a.ogg', 4);
  assert.ok(!f.media.src);
  assert.deepEqual(f.calls, [['cancel', 4]]);
});

test('metadata keeps finite durations and whole positive sizes only', () => {
  assert.deepEqual(JSON.parse(metadataText(2, 320, 240)), { duration: 2, width: 320, height: 240 });
  assert.deepEqual(JSON.parse(metadataText(1.5, 0, 0)), { duration: 1.5, width: 0, height: 0 });
  assert.deepEqual(JSON.parse(metadataText(1, 10.5, -3)), { duration: 1, width: 0, height: 0 });
  for (const d of [Infinity, NaN, -1, undefined]) assert.equal(metadataText(d, 1, 1), null);
});

test('a picture is letterboxed as object-fit: contain places it', () => {
  const rows = [
    [[320, 240, 120, 90], { x: 0, y: 0, width: 120, height: 90 }],
    [[160, 40, 120, 90], { x: 0, y: 30, width: 120, height: 30 }],
    [[90, 180, 120, 90], { x: 37.5, y: 0, width: 45, height: 90 }],
    [[60, 45, 240, 180], { x: 0, y: 0, width: 240, height: 180 }],
  ];
  for (const [args, box] of rows) assert.deepEqual(containRect(...args), box);
});

// A media element, a canvas that records what is drawn on it, and a window
// whose time and page frames the test moves.
const fakes = () => {
  const media = new EventTarget();
  // blackDraws: how many draws of the element come out black.
  Object.assign(media, { duration: NaN, videoWidth: 0, videoHeight: 0, readyState: 0, src: '', loads: 0, seeks: [], blackDraws: 0 });
  media.load = () => { media.loads += 1; };
  let t = media.currentTime;
  Object.defineProperty(media, 'currentTime', { get: () => t, set: (v) => { t = v; media.seeks.push(v); } });
  const drawn = [];
  let black = true;
  const context = {
    fillRect: (...box) => {
      drawn.push(['fill', context.fillStyle, ...box]);
      black = context.fillStyle === '#000';
    },
    // The frame the element holds when it is drawn.
    drawImage: (source, ...box) => {
      drawn.push(['image', source.currentTime, ...box]);
      black = source.blackDraws > 0;
      if (black) source.blackDraws -= 1;
    },
    getImageData: () => ({ data: black ? new Uint8ClampedArray(8) : Uint8ClampedArray.of(0, 0, 0, 255, 200, 30, 10, 255) }),
  };
  const canvas = { width: 120, height: 90, getContext: (kind) => (kind === '2d' ? context : null) };
  let now = 0;
  let next = 1;
  const timers = new Map();
  const frames = new Map();
  const window = {
    setTimeout: (fn, ms) => { timers.set(next, [now + ms, fn]); return next++; },
    clearTimeout: (id) => timers.delete(id),
    requestAnimationFrame: (fn) => { frames.set(next, fn); return next++; },
    cancelAnimationFrame: (id) => frames.delete(id),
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
  // One page frame: the callbacks asked for before it.
  const frame = () => {
    const due = [...frames];
    frames.clear();
    for (const [, fn] of due) fn(now);
  };
  const calls = [];
  // Answers name their ticket only where the probe was given one.
  const withTicket = (call, ticket) => (ticket === undefined ? call : [...call, ticket]);
  const prober = createProber({
    media,
    canvas,
    window,
    answer: (text, ticket) => calls.push(withTicket(['answer', JSON.parse(text)], ticket)),
    cancel: (ticket) => calls.push(withTicket(['cancel'], ticket)),
  });
  const fire = (type) => media.dispatchEvent(new Event(type));
  return { media, drawn, advance, frame, calls, prober, fire };
};

test('audio is answered at its metadata with a zero size', () => {
  const f = fakes();
  f.prober.probe('murel-project://h/a.ogg');
  assert.equal(f.media.src, 'murel-project://h/a.ogg');
  assert.equal(f.media.crossOrigin, 'anonymous');
  f.media.duration = 1.5;
  f.fire('loadedmetadata');
  assert.deepEqual(f.calls, [['answer', { duration: 1.5, width: 0, height: 0 }]]);
  f.advance(20000);
  assert.equal(f.calls.length, 1);
});

// A video probe up to its metadata: 2 s of 320 x 240, the element holding
// no frame yet.
const loadedVideo = () => {
  const f = fakes();
  f.prober.probe('murel-project://h/v.webm');
  Object.assign(f.media, { duration: 2, videoWidth: 320, videoHeight: 240, readyState: 1 });
  f.fire('loadedmetadata');
  return f;
};
const videoAnswer = [['answer', { duration: 2, width: 320, height: 240 }]];
const blackCanvas = ['fill', '#000', 0, 0, 120, 90];

test('a video is answered three page frames after its sought frame is drawn, with no time passing', () => {
  const f = loadedVideo();
  assert.deepEqual(f.media.seeks, [1]);
  f.frame();
  assert.deepEqual(f.drawn, [blackCanvas]);
  f.media.readyState = 4;
  f.fire('seeked');
  assert.deepEqual(f.drawn, [blackCanvas, blackCanvas, ['image', 1, 0, 0, 120, 90]]);
  f.frame();
  f.frame();
  assert.deepEqual(f.calls, []);
  f.frame();
  assert.deepEqual(f.calls, videoAnswer);
  f.frame();
  f.advance(20000);
  assert.deepEqual(f.calls, videoAnswer);
  assert.equal(f.drawn.length, 3);
});

test('a video waits for page frames however long they take', () => {
  const f = loadedVideo();
  f.media.readyState = 2;
  f.fire('seeked');
  f.advance(9000);
  assert.deepEqual(f.calls, []);
  f.frame();
  f.frame();
  f.frame();
  assert.deepEqual(f.calls, videoAnswer);
});

test('a sought frame that is not there yet is drawn when the element has it', () => {
  const f = loadedVideo();
  f.fire('seeked');
  f.frame();
  f.frame();
  assert.deepEqual(f.calls, []);
  assert.deepEqual(f.drawn, [blackCanvas]);
  f.media.readyState = 3;
  f.fire('canplay');
  f.fire('loadeddata');
  assert.deepEqual(f.drawn.slice(1), [blackCanvas, ['image', 1, 0, 0, 120, 90]]);
  f.frame();
  f.frame();
  f.frame();
  assert.deepEqual(f.calls, videoAnswer);
});

test('a sought frame that draws black is drawn again at the next page frames', () => {
  const rows = [
    // [black draws, page frames until the picture is drawn]
    [1, 1],
    [3, 3],
    // A black frame: drawn again ten times, then answered as it is.
    [100, 10],
  ];
  for (const [blackDraws, frames] of rows) {
    const f = loadedVideo();
    f.media.readyState = 4;
    f.media.blackDraws = blackDraws;
    f.fire('seeked');
    for (let i = 0; i < frames; i += 1) {
      assert.deepEqual(f.calls, []);
      f.frame();
    }
    const images = f.drawn.filter(([kind]) => kind === 'image');
    assert.equal(images.length, frames + 1);
    for (let i = 0; i < 3; i += 1) f.frame();
    assert.deepEqual(f.calls, videoAnswer);
    assert.equal(f.drawn.filter(([kind]) => kind === 'image').length, frames + 1);
  }
});

test('a video with no page frames ends in one cancel at the probe limit', () => {
  const f = loadedVideo();
  f.media.readyState = 4;
  f.fire('seeked');
  f.advance(9999);
  assert.deepEqual(f.calls, []);
  f.advance(1);
  assert.deepEqual(f.calls, [['cancel']]);
  for (let i = 0; i < 3; i += 1) f.frame();
  assert.deepEqual(f.calls, [['cancel']]);
});

test('a new probe makes the canvas black and drops the frames asked for the old one', () => {
  const f = loadedVideo();
  f.media.readyState = 4;
  f.fire('seeked');
  f.frame();
  f.prober.probe('murel-project://h/b.ogg');
  assert.deepEqual(f.drawn.at(-1), blackCanvas);
  for (let i = 0; i < 3; i += 1) f.frame();
  assert.deepEqual(f.calls, []);
});

test('an unknown length is read by seeking to the end, else cancelled', () => {
  const f = fakes();
  f.prober.probe('murel-project://h/live.webm');
  f.media.duration = Infinity;
  f.fire('loadedmetadata');
  assert.equal(f.media.seeks[0], 1e101);
  f.media.duration = 3;
  f.fire('durationchange');
  assert.deepEqual(f.calls, [['answer', { duration: 3, width: 0, height: 0 }]]);

  const g = fakes();
  g.prober.probe('murel-project://h/endless.webm');
  g.media.duration = Infinity;
  g.fire('loadedmetadata');
  g.fire('seeked');
  assert.deepEqual(g.calls, [['cancel']]);
});

test('errors and silence end in exactly one cancel', () => {
  const f = fakes();
  f.prober.probe('murel-project://h/x.webm');
  f.fire('error');
  f.fire('error');
  f.advance(20000);
  assert.deepEqual(f.calls, [['cancel']]);

  const g = fakes();
  g.prober.probe('murel-project://h/slow.webm');
  g.advance(9999);
  assert.deepEqual(g.calls, []);
  g.advance(1);
  assert.deepEqual(g.calls, [['cancel']]);
});

test('a new probe ends the one under way without a call', () => {
  const f = fakes();
  f.prober.probe('murel-project://h/first.webm');
  f.prober.probe('murel-project://h/second.ogg');
  f.media.duration = 4;
  f.fire('loadedmetadata');
  f.advance(20000);
  assert.deepEqual(f.calls, [['answer', { duration: 4, width: 0, height: 0 }]]);
});

test('each probe ends under the ticket it was started with', () => {
  const f = fakes();
  f.prober.probe('murel-project://h/late.webm', 7);
  f.prober.probe('murel-project://h/next.ogg', 8);
  f.media.duration = 3;
  f.fire('loadedmetadata');
  f.prober.probe('murel-project://h/broken.webm', 9);
  f.fire('error');
  f.advance(20000);
  assert.deepEqual(f.calls, [['answer', { duration: 3, width: 0, height: 0 }, 8], ['cancel', 9]]);
});

test('the answer carries the canvas picture where the canvas can be read', () => {
  const text = '{"duration":2,"width":320,"height":240}';
  const png = 'data:image/png;base64,iVBORw0KGgo=';
  const cases = [
    [{ toDataURL: () => png }, { duration: 2, width: 320, height: 240, thumbnail: png }],
    [{ toDataURL: () => { throw new Error('tainted'); } }, { duration: 2, width: 320, height: 240 }],
    [{ toDataURL: () => 'data:,' }, { duration: 2, width: 320, height: 240 }],
  ];
  for (const [canvas, expected] of cases) assert.deepEqual(JSON.parse(withThumbnail(text, canvas)), expected);
});
