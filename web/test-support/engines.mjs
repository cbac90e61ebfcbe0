// engines.mjs: the three browser engines that authors publish to, each
// started once and driven alike for page tests: Debian's chromium through
// playwright-core, Firefox ESR through WebDriver BiDi (puppeteer-core) and
// WebKitGTK's MiniBrowser through WebKitWebDriver (W3C WebDriver over HTTP,
// a few fetch calls here). Nothing is downloaded: the system browsers are
// used as they are.
//
// launchEngine(name) gives {name, version, open(url, viewport), close()};
// a page has evaluate(fn, arg), setViewport(size), click(x, y),
// screenshot(path) and close(). evaluate
// runs `fn` in the page as source text: it closes over nothing of node.
import { spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchBrowser, HANG_GUARD_MS } from './browser.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.WEBKIT_WEBDRIVER || '/usr/bin/WebKitWebDriver';

const source = (fn, arg) => `(${fn})(${JSON.stringify(arg ?? null)})`;

// Asks check() again, 50 ms after each answer, until it holds; throws
// what() (a message) once the guard has run out. However long each ask
// takes on a busy machine, only the guard's time ends the wait.
export const pollUntil = async (check, what) => {
  const deadline = Date.now() + HANG_GUARD_MS;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(await what());
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
};

const withGuard = (promise, what) => {
  let timer;
  const guard = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer`)), HANG_GUARD_MS);
  });
  return Promise.race([promise, guard]).finally(() => clearTimeout(timer));
};

// ---- chromium (playwright-core) ----

const launchChromium = async () => {
  const browser = await launchBrowser();
  const version = browser.context.browser()?.version() ?? '';
  return {
    name: 'chromium',
    version: `Chromium ${version}`.trim(),
    async open(url, viewport) {
      const page = await browser.newPage();
      await page.setViewportSize(viewport);
      await page.goto(url);
      return {
        evaluate: (fn, arg) => page.evaluate(source(fn, arg)),
        setViewport: (size) => page.setViewportSize(size),
        click: (x, y) => page.mouse.click(x, y),
        screenshot: (file) => page.screenshot({ path: file }),
        close: () => page.close(),
      };
    },
    close: () => browser.close(),
  };
};

// ---- Firefox ESR (puppeteer-core over WebDriver BiDi) ----

const launchFirefox = async () => {
  const { default: puppeteer } = await import('puppeteer-core');
  const profile = await mkdtemp(path.join(tmpdir(), 'murel-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    userDataDir: profile,
    // The default 30 s start and 180 s call limits are reached by a cold
    // start on a loaded machine: only the hang guard ends a wait.
    timeout: HANG_GUARD_MS,
    protocolTimeout: HANG_GUARD_MS,
    // As root under a HOME of its own the browser still starts; MOZ_HEADLESS
    // keeps it off any display the environment names.
    env: { ...process.env, MOZ_HEADLESS: '1', HOME: profile },
  });
  const version = await browser.version();
  return {
    name: 'firefox',
    version: version.replace(/^firefox\//i, 'Firefox ESR '),
    async open(url, viewport) {
      const page = await browser.newPage();
      page.setDefaultTimeout(HANG_GUARD_MS);
      page.setDefaultNavigationTimeout(HANG_GUARD_MS);
      await page.setViewport(viewport);
      await page.goto(url);
      return {
        evaluate: (fn, arg) => page.evaluate(source(fn, arg)),
        setViewport: (size) => page.setViewport(size),
        click: (x, y) => page.mouse.click(x, y),
        screenshot: (file) => page.screenshot({ path: file }),
        close: () => page.close(),
      };
    },
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
};

// ---- WebKitGTK (WebKitWebDriver, W3C WebDriver over HTTP) ----

const freePort = () =>
  new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });

// Starts Xvfb on a display it picks itself (the GTK MiniBrowser has no
// headless mode); resolves with the display name.
const startXvfb = () =>
  new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let text = '';
    let err = '';
    xvfb.stderr.on('data', (d) => (err += d));
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve({ process: xvfb, display: `:${text.trim()}` });
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${err}`)));
  });

const stopProcess = (child) =>
  new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
  });

const launchWebKit = async () => {
  const xvfb = await startXvfb();
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: { ...process.env, DISPLAY: xvfb.display, WAYLAND_DISPLAY: '', GDK_BACKEND: 'x11', LIBGL_ALWAYS_SOFTWARE: '1' },
  });
  let driverLog = '';
  driver.stderr.on('data', (d) => (driverLog += d));
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, route, body) => {
    const response = await withGuard(
      fetch(base + route, { method, headers: { 'content-type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body) }),
      `WebKitWebDriver ${method} ${route}`,
    );
    const json = await response.json();
    if (!response.ok || json.value?.error) throw new Error(`WebKitWebDriver ${method} ${route}: ${json.value?.error} ${json.value?.message ?? ''}`);
    return json.value;
  };
  // The driver listens a moment after it starts.
  let lastError = null;
  try {
    await pollUntil(async () => {
      if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended (${driver.exitCode})`);
      try {
        const status = await call('GET', '/status');
        return status.ready !== false;
      } catch (error) {
        lastError = error;
        return false;
      }
    }, () => `no answer: ${lastError?.message ?? 'not ready'}`);
  } catch (error) {
    await stopProcess(driver);
    await stopProcess(xvfb.process);
    throw new Error(`WebKitWebDriver did not start: ${error.message} ${driverLog}`);
  }
  const session = await call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { args: ['--automation'] } } },
  });
  const id = session.sessionId;
  const s = (route) => `/session/${id}${route}`;
  const version = `WebKitGTK ${session.capabilities?.browserVersion ?? ''}`.trim();
  const pointer = (actions) =>
    call('POST', s('/actions'), { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  const press = (x, y) => [
    { type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 0 },
    { type: 'pointerDown', button: 0 },
    { type: 'pointerUp', button: 0 },
  ];
  const innerSize = () => call('POST', s('/execute/sync'), { script: 'return [innerWidth, innerHeight];', args: [] });
  // The window's outer size that gives the asked inner size: the window's
  // decorations are what its outer size has over the page's. The page sees
  // a new size some time after the driver answers, later on a busy
  // machine, so the size is read again until it is the one asked for.
  const setViewport = async ({ width, height }) => {
    const outer = await call('GET', s('/window/rect'));
    const inner = await innerSize();
    await call('POST', s('/window/rect'), { width: width + outer.width - inner[0], height: height + outer.height - inner[1] });
    const deadline = Date.now() + HANG_GUARD_MS;
    let got = await innerSize();
    while ((got[0] !== width || got[1] !== height) && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 50));
      got = await innerSize();
    }
    // The browser's tool bar keeps the window from getting narrower than
    // about 450 px.
    if (got[0] !== width || got[1] !== height) throw new Error(`WebKitGTK: a ${width} × ${height} view came out ${got[0]} × ${got[1]}`);
  };
  return {
    name: 'webkit',
    version,
    async open(url, viewport) {
      await call('POST', s('/url'), { url });
      await setViewport(viewport);
      return {
        evaluate: (fn, arg) => call('POST', s('/execute/sync'), { script: `return ${source(fn, arg)};`, args: [] }),
        setViewport,
        click: (x, y) => pointer(press(x, y)),
        async screenshot(file) {
          await writeFile(file, Buffer.from(await call('GET', s('/screenshot')), 'base64'));
        },
        // One window serves every page.
        close: () => call('POST', s('/url'), { url: 'about:blank' }),
      };
    },
    async close() {
      try {
        await call('DELETE', s(''));
      } finally {
        await stopProcess(driver);
        await stopProcess(xvfb.process);
      }
    },
  };
};

export const launchEngine = (name) => {
  if (name === 'chromium') return launchChromium();
  if (name === 'firefox') return launchFirefox();
  if (name === 'webkit') return launchWebKit();
  throw new Error(`unknown engine ${name}`);
};
