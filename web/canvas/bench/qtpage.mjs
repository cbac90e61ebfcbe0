// qtpage.mjs: a page in Qt WebEngine, the editor's engine, for the page
// benchmarks: tests/bench/page_host.cpp shows it and this module drives it
// over the DevTools protocol with the few calls of playwright's page that
// the benchmarks use (playwright cannot attach to Qt WebEngine's Chromium).
//   launchQtPage({ width, height }) → { page, close }
// The host is build/bench/bench_page_host beside the resource folder, or
// MUREL_PAGE_HOST; `cmake --build build --target bench_page_host` makes it.
// Needs a WebSocket in node (node 22, or node 20 with --experimental-websocket).
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import path from 'node:path';
import { resourcesDir } from '../../test-support/browser.mjs';

const freePort = () => new Promise((resolve, reject) => {
  const server = createServer();
  server.once('error', reject);
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

const hostPath = () => process.env.MUREL_PAGE_HOST ?? path.resolve(resourcesDir(), '../../bench/bench_page_host');

// A DevTools session on the first page target at `port`.
const attach = async (port, guardMs) => {
  const end = Date.now() + guardMs;
  let target = null;
  while (!target) {
    try {
      const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
      target = list.find((t) => t.type === 'page') ?? null;
    } catch {
      // Not listening yet.
    }
    if (!target) {
      if (Date.now() > end) throw new Error('the page host shows no page');
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const ws = new WebSocket(target.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => {
    ws.onopen = resolve;
    ws.onerror = reject;
  });
  let last = 0;
  const waiting = new Map();
  const listeners = new Map();
  ws.onmessage = (message) => {
    const msg = JSON.parse(message.data);
    if (msg.id !== undefined) {
      const [resolve, reject] = waiting.get(msg.id) ?? [];
      waiting.delete(msg.id);
      if (msg.error) reject?.(new Error(`${msg.error.message} ${msg.error.data ?? ''}`));
      else resolve?.(msg.result);
      return;
    }
    for (const fn of [...(listeners.get(msg.method) ?? [])]) fn(msg.params);
  };
  const session = {
    send: (method, params = {}) => new Promise((resolve, reject) => {
      waiting.set(++last, [resolve, reject]);
      ws.send(JSON.stringify({ id: last, method, params }));
    }),
    on: (method, fn) => listeners.set(method, [...(listeners.get(method) ?? []), fn]),
    off: (method, fn) => listeners.set(method, (listeners.get(method) ?? []).filter((f) => f !== fn)),
    once: (method, fn) => {
      const one = (params) => {
        session.off(method, one);
        fn(params);
      };
      session.on(method, one);
    },
    close: () => ws.close(),
  };
  return session;
};

export const launchQtPage = async ({ width = 1200, height = 900, guardMs = 60000 } = {}) => {
  const port = await freePort();
  const host = spawn(hostPath(), [String(port), String(width), String(height)], {
    stdio: ['pipe', 'inherit', 'inherit'],
    env: {
      QT_QPA_PLATFORM: 'offscreen',
      QT_QUICK_BACKEND: 'software',
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_CHROMIUM_FLAGS: '--no-sandbox --disable-gpu',
      ...process.env,
    },
  });
  const exited = new Promise((resolve) => host.once('exit', resolve));
  const cdp = await attach(port, guardMs);
  await cdp.send('Page.enable');
  await cdp.send('Runtime.enable');
  const pageErrors = [];
  cdp.on('Runtime.exceptionThrown', ({ exceptionDetails }) => pageErrors.push(new Error(exceptionDetails.exception?.description ?? exceptionDetails.text)));
  const call = (fn, arg) => `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`;
  const evaluate = async (fn, arg) => {
    const r = await cdp.send('Runtime.evaluate', { expression: call(fn, arg), awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description ?? r.exceptionDetails.text);
    return r.result.value;
  };
  let buttons = 0;
  let at = [0, 0];
  const mouse = (type, button = 'none') => cdp.send('Input.dispatchMouseEvent', { type, x: at[0], y: at[1], button, buttons, clickCount: type === 'mouseMoved' ? 0 : 1 });
  const page = {
    pageErrors,
    cdp,
    addInitScript: (fn) => cdp.send('Page.addScriptToEvaluateOnNewDocument', { source: call(fn) }),
    goto: async (url) => {
      const loaded = new Promise((resolve) => cdp.once('Page.loadEventFired', resolve));
      await cdp.send('Page.navigate', { url });
      await loaded;
    },
    evaluate,
    waitForFunction: async (fn, arg) => {
      const end = Date.now() + guardMs;
      while (!(await evaluate(fn, arg))) {
        if (Date.now() > end) throw new Error(`waited in vain for ${fn}`);
        await new Promise((r) => setTimeout(r, 20));
      }
    },
    mouse: {
      move: (x, y) => {
        at = [x, y];
        return mouse('mouseMoved', buttons ? 'left' : 'none');
      },
      down: () => {
        buttons = 1;
        return mouse('mousePressed', 'left');
      },
      up: () => {
        buttons = 0;
        return mouse('mouseReleased', 'left');
      },
    },
    close: async () => {},
  };
  return {
    page,
    close: async () => {
      cdp.close();
      host.stdin.end();
      await exited;
    },
  };
};
