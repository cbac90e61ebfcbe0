// drag.mjs: benchmark, not a test. The canvas page in headless chromium with
// a 500-element scene and a stand-in host channel: 5 s idle, then 5 s of
// dragging one element with one real mouse move a frame. Prints the frame
// rate requestAnimationFrame sees in each phase, their ratio, and the median
// time the page spends in one pointermove (every listener, capture to
// bubble on window).
//   MUREL_RESOURCES_DIR=build/bin/resources node web/canvas/bench/drag.mjs [seconds] [elements]
import { launchBrowser, resourceUrl } from '../../test-support/browser.mjs';

const seconds = Number(process.argv[2] ?? 5);
const count = Number(process.argv[3] ?? 500);
const W = 1000;
const H = 700;
const COLUMNS = 25;

// The host's object: calls are counted, nothing is echoed.
const fakeChannel = () => {
  const handlers = {};
  const calls = {};
  const object = new Proxy({}, {
    get(target, name) {
      if (typeof name !== 'string' || name === 'then') return undefined;
      if (name === 'getDoubleClickToEditText') return (cb) => cb('');
      return Object.assign((...args) => {
        calls[name] = (calls[name] ?? 0) + 1;
        args.filter((a) => typeof a === 'function').forEach((cb) => cb(undefined));
      }, { connect: (fn) => (handlers[name] = handlers[name] || []).push(fn) });
    },
  });
  window.fake = { calls, emit: (name, ...args) => (handlers[name] || []).forEach((fn) => fn(...args)) };
  window.WebSocket = class {
    constructor() {
      setTimeout(() => this.onopen && this.onopen(), 0);
    }
  };
  window.QWebChannel = function QWebChannel(socket, cb) {
    setTimeout(() => cb({ objects: { mucanvas_0: object } }), 0);
  };
};

const scenePacket = () => {
  const elems = [];
  for (let i = 0; i < count; i++) {
    const x = (i % COLUMNS) * 40;
    const y = Math.floor(i / COLUMNS) * 34;
    elems.push({ id: i + 1, n: `e${i + 1}`, k: 5, r: [x, y, 30, 24], f: [1, 40 + (i % 200), 90, 200, 255] });
  }
  return {
    scene: { id: 1, n: 'Bench', k: 8, f: [1, 255, 255, 255, 255], currentTime: 0, elems, timelines: [{ id: 1, n: 'Main', dur: 0, anims: [] }] },
    resources: [], outputCss: '', symbolResourceId: -1, containerW: W, containerH: H, docAlign: 0,
    autoAddKeyframe: false, showContainerHandler: false, transformTools: 0, zoomFactor: 1, fitToViewport: false, showRuler: true, snapEnabled: true,
  };
};

// Frame intervals requestAnimationFrame sees from now for ms.
const frames = (page, ms) => page.evaluate((span) => new Promise((resolve) => {
  const out = [];
  let last = null;
  const end = performance.now() + span;
  const frame = (now) => {
    if (last !== null) out.push(now - last);
    last = now;
    if (now < end) requestAnimationFrame(frame);
    else resolve(out);
  };
  requestAnimationFrame(frame);
}), ms);
const fps = (intervals) => +(1000 / (intervals.reduce((a, b) => a + b, 0) / intervals.length)).toFixed(2);
const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  await page.addInitScript(fakeChannel);
  await page.goto(resourceUrl('canvas/index.html', { webChannelBaseUrl: 'ws://127.0.0.1:1/?token=t' }));
  await page.evaluate(() => {
    window.canvasId = 0;
  });
  await page.waitForFunction(() => window.fake.calls.sendSceneDataToJS > 0);
  await page.evaluate((packet) => window.fake.emit('currentSceneChanged', true, JSON.stringify(packet)), scenePacket());
  await page.waitForFunction((n) => document.querySelectorAll('#stage .murel-element').length >= n, count);
  // Handler time: window capture runs first, window bubble last.
  await page.evaluate(() => {
    window.moveMs = [];
    let start = 0;
    window.addEventListener('pointermove', () => (start = performance.now()), true);
    window.addEventListener('pointermove', () => window.moveMs.push(performance.now() - start), false);
  });

  const idle = await frames(page, seconds * 1000);

  const box = await page.evaluate(() => {
    const r = document.querySelector('#stage [data-id="1"]').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  await page.mouse.move(box[0], box[1]);
  await page.mouse.down();
  const dragging = frames(page, seconds * 1000);
  const end = Date.now() + seconds * 1000;
  let moves = 0;
  // One move a frame: the next waits for the frame time to pass (a move
  // returns once the page has handled it).
  const start = Date.now();
  while (Date.now() < end) {
    moves += 1;
    await page.mouse.move(box[0] + 300 * Math.sin(moves / 40), box[1] + 200 * (1 - Math.cos(moves / 40)));
    const wait = start + (moves * 1000) / 60 - Date.now();
    if (wait > 0) await new Promise((r) => setTimeout(r, wait));
  }
  const busy = await dragging;
  await page.mouse.up();
  const moveMs = await page.evaluate(() => window.moveMs);
  const packets = await page.evaluate(() => window.fake.calls.submitCommandFromJS ?? 0);
  if (page.pageErrors?.length) throw page.pageErrors[0];
  console.log(JSON.stringify({
    elements: count,
    seconds,
    idleFps: fps(idle),
    dragFps: fps(busy),
    ratio: +(fps(busy) / fps(idle)).toFixed(3),
    moves,
    packetsSent: packets,
    medianMoveHandlerMs: +median(moveMs).toFixed(3),
    p95MoveHandlerMs: +moveMs.slice().sort((a, b) => a - b)[Math.floor(moveMs.length * 0.95)].toFixed(3),
  }, null, 1));
} finally {
  await browser.close();
}
