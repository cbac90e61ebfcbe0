// animation.mjs: benchmark, not a test. 500 elements animate left, top,
// rotation, opacity and colour for 10 s in headless chromium, once played
// by the runtime and twice by a plain requestAnimationFrame loop writing
// the same style properties, in the same run: once on bare divs, once on
// the very markup the runtime builds (every inline declaration an exported
// element carries), so that the second ratio is the runtime's own cost
// over the same style work. Prints per
// page the frame intervals seen by requestAnimationFrame (median, 99th
// percentile, share above 33 ms) and main-thread time per frame (DevTools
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

// As an exported page has it: the data script comes only through openDoc.
const runtimePage = (options = {}) => `<!DOCTYPE html><html><head><meta charset="utf-8">
<style>html, body { margin: 0; } #stage { width: ${W}px; height: ${H}px; }</style>
<script src="muplayer.js"></script></head>
<body><div id="stage"></div>
<script>OrvikMurel.openDoc('bench.js', 'stage', ${JSON.stringify(options)});</script></body></html>`;

// The floor: the same elements and motion written by one plain
// requestAnimationFrame loop that sets the same style properties, linear
// in time, with nothing else on the page. `selector` finds the animated
// elements in the stage's markup.
const plainLoop = (selector) => `<script>
const divs = Array.from(document.querySelectorAll('${selector}'));
const places = divs.map((d) => [parseFloat(d.style.left), parseFloat(d.style.top)]);
const a = ${JSON.stringify(colourA)};
const b = ${JSON.stringify(colourB)};
const mix = (f, i) => Math.round(a[i] + (b[i] - a[i]) * f);
let start = null;
const frame = (now) => {
  if (start === null) start = now;
  const f = Math.min(1, (now - start) / ${DURATION});
  const colour = 'rgba(' + mix(f, 0) + ', ' + mix(f, 1) + ', ' + mix(f, 2) + ', 1)';
  for (let i = 0; i < divs.length; i++) {
    const s = divs[i].style;
    s.left = (places[i][0] + 300 * f) + 'px';
    s.top = (places[i][1] + 40 * f) + 'px';
    s.transform = 'rotate(' + (360 * f) + 'deg)';
    s.opacity = String(1 - 0.8 * f);
    s.backgroundColor = colour;
  }
  if (f < 1) requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
</script>`;

// On bare divs that declare only their place.
const plainPage = () => {
  const divs = [];
  for (let i = 0; i < count; i++) {
    const [x, y] = place(i);
    divs.push(`<div style="left:${x}px;top:${y}px"></div>`);
  }
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; }
#stage { position: relative; width: ${W}px; height: ${H}px; overflow: hidden; }
#stage div { position: absolute; width: 24px; height: 20px; }
</style></head><body><div id="stage">${divs.join('')}</div>
${plainLoop('#stage div')}</body></html>`;
};

// On the markup the runtime builds (`stage`, the outer HTML of its stage),
// with every inline declaration an exported element carries.
const sameDomPage = (stage) => `<!DOCTYPE html><html><head><meta charset="utf-8">
<style>html, body { margin: 0; } #stage { width: ${W}px; height: ${H}px; }</style></head>
<body>${stage}
${plainLoop('#stage [data-kind="6"]')}</body></html>`;

// The runtime's stage, built and not yet played.
const runtimeStage = async (browser, url) => {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction((n) => document.querySelectorAll('#stage [data-kind="6"]').length === n, count);
  const stage = await page.evaluate(() => document.getElementById('stage').outerHTML);
  if (page.pageErrors.length) throw page.pageErrors[0];
  await page.close();
  return stage;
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
  await writeFile(path.join(dir, 'runtime.html'), runtimePage());
  await writeFile(path.join(dir, 'plain.html'), plainPage());
  // The runtime's page as it stands before the first frame: its markup is
  // the DOM of the second floor.
  await writeFile(path.join(dir, 'paused.html'), runtimePage({ paused: true }));
  const url = (name) => pathToFileURL(path.join(dir, name)).href;
  await writeFile(path.join(dir, 'samedom.html'), sameDomPage(await runtimeStage(browser, url('paused.html'))));
  const runtime = await measure(browser, url('runtime.html'));
  const plain = await measure(browser, url('plain.html'));
  const sameDom = await measure(browser, url('samedom.html'));
  const ratio = +(runtime.mainThreadMsPerFrame / plain.mainThreadMsPerFrame).toFixed(2);
  const sameDomRatio = +(runtime.mainThreadMsPerFrame / sameDom.mainThreadMsPerFrame).toFixed(2);
  console.log(JSON.stringify({ elements: count, seconds, runtime, plain, sameDom, mainThreadRatio: ratio, sameDomRatio }, null, 1));
  // The rows scripts/bench.sh gathers (tests/bench/benchrow.h has the form).
  // Slow frames beside the same-DOM loop's in the same run: must hold in
  // every run, not only in the median.
  const slowOver = +(runtime.over33Percent - sameDom.over33Percent).toFixed(2);
  const scriptRatio = +(runtime.scriptMsPerFrame / sameDom.scriptMsPerFrame).toFixed(2);
  const leanScriptRatio = +(runtime.scriptMsPerFrame / plain.scriptMsPerFrame).toFixed(2);
  console.log(`row\tplayer frames above 33 ms\t${runtime.over33Percent}\t<=\t1\t%`);
  console.log(`row\tsame-DOM loop frames above 33 ms\t${sameDom.over33Percent}\t=\t0\t%`);
  console.log(`row\tplayer slow frames - same-DOM loop's\t${slowOver}\t<=each\t0.5\tpp`);
  console.log(`row\tplayer script / plain loop script, same DOM\t${scriptRatio}\t<=\t1.3\tx`);
  console.log(`row\tplayer script / plain loop script\t${leanScriptRatio}\t<=\t1.3\tx`);
  console.log(`row\tplayer main thread / plain loop\t${ratio}\t<=\t1.5\tx`);
  console.log(`row\tplayer main thread / plain loop, same DOM\t${sameDomRatio}\t<=\t1.5\tx`);
} finally {
  await browser.close();
  await rm(dir, { recursive: true, force: true });
}
