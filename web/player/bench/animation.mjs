// animation.mjs: benchmark, not a test. 500 elements animate left, top,
// rotation, opacity and colour for 10 s in headless chromium, once played
// by the runtime and once as a plain CSS-animation page of the same
// elements and properties, in the same run. Prints per page the frame
// intervals seen by requestAnimationFrame (median, 99th percentile, share
// above 33 ms) and main-thread time per frame (DevTools
// Performance.getMetrics: TaskDuration over the run / frames).
//   MUREL_RESOURCES_DIR=build/bin/resources node web/player/bench/animation.mjs [seconds] [elements]
import { mkdtemp, writeFile, copyFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser } from '../../test-support/browser.mjs';

const seconds = Number(process.argv[2] ?? 10);
const count = Number(process.argv[3] ?? 500);
const DURATION = 10000;
const W = 1000;
const H = 680;
const COLUMNS = 25;

const place = (i) => [(i % COLUMNS) * 38, Math.floor(i / COLUMNS) * 32];
const colourA = [200, 40, 40, 255];
const colourB = [40, 60, 220, 255];

// The runtime's document: one scene, one 10 s timeline per element moving
// 300 px right, 40 px down, a full turn, opacity 100 → 20, red → blue.
const documentData = () => {
  const elems = [];
  const entries = [];
  for (let i = 0; i < count; i++) {
    const id = i + 1;
    const [x, y] = place(i);
    elems.push({ id, k: 6, n: `e${id}`, rp: [[0, 0, { f: [1, ...colourA], r: [x, y, 24, 20, 0] }]] });
    entries.push(
      { el: id, p: 'lt', t: 0, d: DURATION, s: `${x}px`, e: `${x + 300}px`, es: 0 },
      { el: id, p: 'tp', t: 0, d: DURATION, s: `${y}px`, e: `${y + 40}px`, es: 0 },
      { el: id, p: 'rZ', t: 0, d: DURATION, s: '0deg', e: '360deg', es: 0 },
      { el: id, p: 'o', t: 0, d: DURATION, s: 100, e: 20, es: 0 },
      { el: id, p: 'fc', t: 0, d: DURATION, s: colourA, e: colourB, es: 0 },
    );
  }
  return {
    w: W, h: H, mpv: 2, resources: [],
    scenes: [{
      id: 1, k: 8, n: 'Bench', aa: false, st: [0, 0],
      rp: [[0, 0, { f: [1, 255, 255, 255, 255], r: [0, 0, W, H, 0] }]],
      elems,
      timelines: [{ id: 1, n: 'Timeline', dur: DURATION, ra: [[0, 0, entries]] }],
    }],
  };
};

const runtimePage = `<!DOCTYPE html><html><head><meta charset="utf-8">
<style>html, body { margin: 0; } #stage { width: ${W}px; height: ${H}px; }</style>
<script src="muplayer.js"></script><script src="bench.js"></script></head>
<body><div id="stage"></div>
<script>OrvikMurel.openDoc('bench.js', 'stage', {});</script></body></html>`;

const cssPage = () => {
  const rules = [];
  const divs = [];
  for (let i = 0; i < count; i++) {
    const [x, y] = place(i);
    rules.push(`@keyframes k${i} { from { left: ${x}px; top: ${y}px; } to { left: ${x + 300}px; top: ${y + 40}px; } }`);
    divs.push(`<div style="left:${x}px;top:${y}px;animation-name:k${i},m"></div>`);
  }
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; }
#stage { position: relative; width: ${W}px; height: ${H}px; overflow: hidden; }
#stage div { position: absolute; width: 24px; height: 20px; animation-duration: ${DURATION}ms; animation-timing-function: linear; animation-fill-mode: forwards; }
@keyframes m { from { transform: rotate(0deg); opacity: 1; background-color: rgb(${colourA.slice(0, 3)}); } to { transform: rotate(360deg); opacity: 0.2; background-color: rgb(${colourB.slice(0, 3)}); } }
${rules.join('\n')}
</style></head><body><div id="stage">${divs.join('')}</div></body></html>`;
};

const measure = async (browser, url) => {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.querySelectorAll('#stage div').length > 0);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  const intervals = await page.evaluate((ms) => new Promise((resolve) => {
    const out = [];
    let last = null;
    const end = performance.now() + ms;
    const frame = (now) => {
      if (last !== null) out.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(frame);
      else resolve(out);
    };
    requestAnimationFrame(frame);
  }), seconds * 1000);
  const after = await metric();
  if (page.pageErrors.length) throw page.pageErrors[0];
  await page.close();
  const sorted = intervals.slice().sort((a, b) => a - b);
  const q = (f) => sorted[Math.min(sorted.length - 1, Math.floor(f * sorted.length))];
  const frames = intervals.length;
  return {
    frames,
    medianMs: +q(0.5).toFixed(2),
    p99Ms: +q(0.99).toFixed(2),
    over33Percent: +((100 * intervals.filter((v) => v > 33).length) / frames).toFixed(2),
    mainThreadMsPerFrame: +((1000 * (after.TaskDuration - before.TaskDuration)) / frames).toFixed(3),
    scriptMsPerFrame: +((1000 * (after.ScriptDuration - before.ScriptDuration)) / frames).toFixed(3),
    layoutMsPerFrame: +((1000 * (after.LayoutDuration - before.LayoutDuration)) / frames).toFixed(3),
    styleMsPerFrame: +((1000 * (after.RecalcStyleDuration - before.RecalcStyleDuration)) / frames).toFixed(3),
  };
};

const resources = process.env.MUREL_RESOURCES_DIR ?? path.resolve('build/bin/resources');
const dir = await mkdtemp(path.join(tmpdir(), 'murel-bench-'));
const browser = await launchBrowser();
try {
  await copyFile(path.join(resources, 'canvas/player/muplayer.js'), path.join(dir, 'muplayer.js'));
  await writeFile(path.join(dir, 'bench.js'), `OrvikMurel.loadedDocs.push(${JSON.stringify(documentData())});\n`);
  await writeFile(path.join(dir, 'runtime.html'), runtimePage);
  await writeFile(path.join(dir, 'css.html'), cssPage());
  const runtime = await measure(browser, pathToFileURL(path.join(dir, 'runtime.html')).href);
  const css = await measure(browser, pathToFileURL(path.join(dir, 'css.html')).href);
  const ratio = +(runtime.mainThreadMsPerFrame / css.mainThreadMsPerFrame).toFixed(2);
  console.log(JSON.stringify({ elements: count, seconds, runtime, css, mainThreadRatio: ratio }, null, 1));
} finally {
  await browser.close();
  await rm(dir, { recursive: true, force: true });
}
