// benchpage.mjs: what the canvas page benchmarks share: a stand-in host
// channel installed before the page's scripts, the page opened with it, and
// a scene packet of 1,000 boxes, each its own fill and border.
import { resourceUrl } from '../../test-support/browser.mjs';

export const fakeChannel = () => {
  const handlers = {};
  const object = new Proxy({}, {
    get(target, name) {
      if (typeof name !== 'string' || name === 'then') return undefined;
      if (name === 'getDoubleClickToEditText') return (cb) => cb('');
      return Object.assign((...a) => a.filter((x) => typeof x === 'function').forEach((cb) => cb(undefined)), {
        connect: (fn) => (handlers[name] = handlers[name] || []).push(fn),
      });
    },
  });
  window.fake = { emit: (name, ...a) => (handlers[name] || []).forEach((fn) => fn(...a)), handlers };
  window.WebSocket = class {
    constructor() {
      setTimeout(() => this.onopen && this.onopen(), 0);
    }
  };
  // Kept when the page's qwebchannel.js loads after it, as it does in Qt
  // WebEngine, which serves it from its own resources.
  const channel = function QWebChannel(socket, cb) {
    setTimeout(() => cb({ objects: { mucanvas_0: object } }), 0);
  };
  Object.defineProperty(window, 'QWebChannel', { get: () => channel, set: () => {} });
};

const hsv = (h, s, v) => {
  const f = (n) => {
    const k = (n + h / 60) % 6;
    return Math.round(v * (1 - s * Math.max(0, Math.min(k, 4 - k, 1))));
  };
  return [f(5), f(3), f(1)];
};
export const makePacket = () => {
  const elems = [];
  for (let i = 0; i < 1000; ++i) {
    const fill = hsv((i * 7) % 360, 180 / 255, 220);
    const line = hsv((i * 11) % 360, 1, 120);
    elems.push({ id: i + 1, n: `box${i}`, k: 5, r: [(i % 50) * 20, Math.floor(i / 50) * 25, 16, 20], f: [1, ...fill, 255], l: [1, 1 + (i % 3), ...line, 255] });
  }
  return JSON.stringify({
    scene: { id: 1, n: 'S', k: 8, f: [1, 255, 255, 255, 255], currentTime: 0, elems, timelines: [] },
    resources: [], outputCss: '', symbolResourceId: -1, containerW: 1000, containerH: 500, docAlign: 0,
    autoAddKeyframe: false, showContainerHandler: false, transformTools: 0, zoomFactor: 1, fitToViewport: false, showRuler: true, snapEnabled: true,
  });
};

// Opens the canvas page in `page` (playwright's, or qtpage.mjs's) on the
// stand-in channel and waits until it is connected. In the page,
// endOfFrame() resolves with the time once the next frame is drawn.
export const openCanvasPage = async (page) => {
  await page.addInitScript(fakeChannel);
  await page.goto(resourceUrl('canvas/index.html', { webChannelBaseUrl: 'ws://127.0.0.1:1/?token=t' }));
  await page.evaluate(() => {
    window.canvasId = 0;
  });
  await page.waitForFunction(() => window.MurelCanvas?.bridge);
  await page.evaluate(() => {
    window.endOfFrame = () => new Promise((resolve) => requestAnimationFrame(() => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => resolve(performance.now());
      ch.port2.postMessage(0);
    }));
  });
};
