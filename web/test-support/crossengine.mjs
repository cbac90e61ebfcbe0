// crossengine.mjs: plays exported page sets in chromium, Firefox ESR and
// WebKitGTK (engines.mjs), each engine started once, with
// requestAnimationFrame and time on one virtual clock (virtualclock.js)
// that this script moves: every engine draws the same moments. Prints one
// JSON line {engines: {name: {version, pages: {page: [sample…]}, errors}}}
// for tests/export/engines to compare with the model.
//   node crossengine.mjs CASE.json [ENGINE…]
//
// CASE.json: {pages: [{name, html, phases: [{viewport: [w, h]?, container:
// [w, h]?, click: element name?, frames, ms, picture: path?}]}]}. A phase
// first resizes the window or the page's container (the stage's parent, as
// a page that embeds the document narrower than the window) or clicks the
// middle of the named element, then moves the clock `frames` times by
// `ms`, sampling after each move (a first phase sample also before the
// first move); with `picture` it ends with a screenshot at that path, the
// engine's name and ".png" added. A sample: {phase, time (the document's),
// now (the clock's), scene (index), stage (its place in the window),
// stageSize (its own width and height), elements: {name: values}}, the
// elements of a symbol named after their instance ("Instance/Element");
// a text element's values hold text: {family (the block's
// computed font-family), width (of its laid-out words, stage pixels),
// lastFamilyWidth (of the same words in the list's last family alone), runs
// ({title: the same three} for each part of the text that has a title)}.
//
// Media: WebKitGTK plays an autoplay video with its sound where chromium and
// Firefox hold it until a gesture; nothing here reads whether a medium
// plays, so that difference of the engines' policies passes.
//
// A page with `laws` instead of phases is opened as it is, at its `html`
// file, and read by textlaws.js once its stage shows, its style sheets have
// loaded and each font of `laws.fonts` ("18px Family", as CSS names a font)
// has: its sample is {texts: what textlaws.js answers}; with `laws.picture`
// a screenshot follows at that path, the engine's name and ".png" added.
//
// A page with `kinds` instead of phases is opened as it is, at its `url`
// (or its `html` file; with `serve` that file's folder over http on
// loopback, answered as a web server does: servefolder.mjs), and plays on
// the real clock until it holds what `kinds` asks for: {scene (the index
// it reaches), frames (how many frames said they loaded), media (how many
// media elements)}. Its sample: {scene, started,
// log (window.murelKindsLog, kept by the project's own script), media
// [{name, ready, error}], fonts [{family, style, status}], css (the
// --murel-kinds-css value of the root), addresses (what the page's elements
// load, relative to the page's folder where they lie below it), requests
// (the served folder's answers of 400 and above)}.
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ENGINES, launchEngine, pollUntil } from './engines.mjs';
import { serveFolder } from './servefolder.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [caseFile, ...asked] = process.argv.slice(2);
if (!caseFile) {
  console.error('usage: node crossengine.mjs CASE.json [ENGINE…]');
  process.exit(2);
}
const testCase = JSON.parse(await readFile(caseFile, 'utf8'));
const textReader = await readFile(path.join(here, 'textlaws.js'), 'utf8');
const engines = asked.length ? asked : ENGINES;
const clockScript = await readFile(path.join(here, 'virtualclock.js'), 'utf8');

// A copy of the entry page beside it, with the clock ahead of every script.
const clockedPage = async (html) => {
  const text = await readFile(html, 'utf8');
  const at = text.search(/<head[^>]*>/i);
  if (at < 0) throw new Error(`${html}: no head`);
  const end = text.indexOf('>', at) + 1;
  const file = html.replace(/\.html$/, '.clocked.html');
  await writeFile(file, `${text.slice(0, end)}\n<script>${clockScript}</script>${text.slice(end)}`);
  return pathToFileURL(file).href;
};

// In the page: the drawn values of every named element, with its border
// box in stage pixels; inside a symbol under its instance's name.
const sample = () => {
  const stage = document.querySelector('.murel-stage');
  const s = stage.getBoundingClientRect();
  const scale = s.width / stage.offsetWidth;
  const doc = window.OrvikMurel.getDocument();
  const elements = {};
  const nameOf = (el) => {
    const symbol = el.parentElement?.closest('.murel-symbol');
    const instance = symbol?.closest('.murel-element[data-name]');
    return instance ? `${nameOf(instance)}/${el.dataset.name}` : el.dataset.name;
  };
  for (const el of stage.querySelectorAll('.murel-element[data-name]')) {
    if (el.dataset.kind === '8') continue;
    const st = el.style;
    const cs = getComputedStyle(el);
    const r = el.getBoundingClientRect();
    // A clipped element's blur is an SVG filter of its own (renderer.js).
    const gauss = el.querySelector(':scope > [data-part="blur"] feGaussianBlur');
    const block = el.querySelector(':scope > [data-part="textLayer"] > [data-part="text"]');
    let text;
    if (block) {
      const widthOf = (node) => {
        const words = document.createRange();
        words.selectNodeContents(node);
        return words.getBoundingClientRect().width / scale;
      };
      // The words of node, and the same words in the last family of its
      // list alone (the face the engine falls back to), set beside it in
      // place so that they take the same styles, on one line as node's are.
      const measure = (node) => {
        const family = getComputedStyle(node).fontFamily;
        const last = node.cloneNode(true);
        last.style.fontFamily = family.split(',').pop().trim();
        last.style.position = 'absolute';
        last.style.visibility = 'hidden';
        last.style.whiteSpace = 'nowrap';
        node.parentNode.appendChild(last);
        const values = { family, width: widthOf(node), lastFamilyWidth: widthOf(last) };
        last.remove();
        return values;
      };
      const runs = {};
      for (const run of block.querySelectorAll('[title]')) runs[run.getAttribute('title')] = measure(run);
      text = { ...measure(block), runs };
    }
    elements[nameOf(el)] = {
      text,
      left: st.left, top: st.top, width: st.width, height: st.height, opacity: st.opacity, transform: st.transform,
      clipPath: st.clipPath, filter: st.filter.replace(/url\([^)]*\)/, () => `blur(${gauss?.getAttribute('stdDeviation')}px)`),
      background: cs.backgroundColor, borderWidth: cs.borderTopWidth, display: cs.display,
      box: [(r.left - s.left) / scale, (r.top - s.top) / scale, r.width / scale, r.height / scale],
    };
  }
  return {
    time: doc.getMainTimeline()?.getTime() ?? null, now: window.murelVirtualClock.now, scene: doc.getSceneIndex(),
    stage: [s.left, s.top], stageSize: [stage.offsetWidth, stage.offsetHeight], elements,
  };
};

const middleOf = (name) => {
  const r = document.querySelector(`.murel-stage .murel-element[data-name="${name}"]`).getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
};

const ready = () => !!(window.OrvikMurel?.getDocument?.() && document.querySelector('.murel-stage .murel-element[data-name]'));

const playPage = async (engine, page) => {
  const first = page.phases[0]?.viewport ?? [800, 600];
  const tab = await engine.open(await clockedPage(page.html), { width: first[0], height: first[1] });
  try {
    // The data script loads on its own; the clock stands still meanwhile.
    await pollUntil(() => tab.evaluate(ready), async () => {
      const errors = await tab.evaluate(() => window.murelVirtualClock?.errors ?? []);
      return `${page.name}: the document did not open ${JSON.stringify(errors)}`;
    });
    // The stage follows the window's size once the browser has updated the
    // rendering (a resize observer).
    await tab.evaluate(() => window.murelVirtualClock.settle());
    const samples = [];
    for (const [index, phase] of page.phases.entries()) {
      if (phase.viewport && index > 0) {
        await tab.setViewport({ width: phase.viewport[0], height: phase.viewport[1] });
        await tab.evaluate(() => window.murelVirtualClock.settle());
      }
      if (phase.container) {
        await tab.evaluate(([w, h]) => {
          const container = document.querySelector('.murel-stage').parentElement;
          container.style.width = `${w}px`;
          container.style.height = `${h}px`;
        }, phase.container);
        await tab.evaluate(() => window.murelVirtualClock.settle());
      }
      if (phase.click) {
        await tab.evaluate(() => window.murelVirtualClock.settle());
        const [x, y] = await tab.evaluate(middleOf, phase.click);
        const before = await tab.evaluate(() => window.murelVirtualClock.clicks);
        await tab.click(x, y);
        // Once the page has the click, its handlers have run.
        await pollUntil(
          async () => (await tab.evaluate(() => window.murelVirtualClock.clicks)) !== before,
          () => `${page.name}: the click on "${phase.click}" did not reach the page`,
        );
      }
      if (index === 0 || phase.viewport || phase.container || phase.click) {
        samples.push({ phase: index, ...(await tab.evaluate(sample)) });
      }
      for (let i = 0; i < phase.frames; ++i) {
        await tab.evaluate((ms) => window.murelVirtualClock.frame(ms), phase.ms);
        samples.push({ phase: index, ...(await tab.evaluate(sample)) });
      }
      if (phase.picture) {
        await tab.evaluate(() => window.murelVirtualClock.settle());
        await tab.screenshot(`${phase.picture}-${engine.name}.png`);
      }
    }
    const errors = await tab.evaluate(() => window.murelVirtualClock.errors);
    return { samples, errors };
  } finally {
    await tab.close();
  }
};

// In the page: what a page of every resource kind holds once it has played.
const kindsState = () => {
  const doc = window.OrvikMurel && window.OrvikMurel.getDocument ? window.OrvikMurel.getDocument() : null;
  const media = [...document.querySelectorAll('.murel-stage video, .murel-stage audio')].map((m) => {
    const owner = m.closest('.murel-element[data-name]');
    return { name: owner ? owner.dataset.name : '', ready: m.readyState, error: m.error ? m.error.code : 0 };
  });
  const fonts = [];
  document.fonts.forEach((f) => fonts.push({ family: f.family.replace(/["']/g, ''), style: f.style, status: f.status }));
  const folder = new URL('.', location.href).href;
  const addresses = [...document.querySelectorAll('img[src], source[src], iframe[src], script[src], link[href]')]
    .map((el) => (el.src || el.href))
    .map((a) => (a.startsWith(folder) ? decodeURIComponent(a.slice(folder.length)) : a))
    .sort();
  return {
    scene: doc ? doc.getSceneIndex() : -1,
    started: !!document.querySelector('.murel-stage .murel-element[data-name]'),
    log: window.murelKindsLog || null,
    media,
    fonts,
    css: getComputedStyle(document.documentElement).getPropertyValue('--murel-kinds-css').trim(),
    addresses,
  };
};

const checkPage = async (engine, page) => {
  let served = null;
  let url = page.url;
  if (!url && page.serve) {
    served = await serveFolder(path.dirname(page.html));
    url = `${served.origin}/${encodeURIComponent(path.basename(page.html))}`;
  } else if (!url) {
    url = pathToFileURL(page.html).href;
  }
  const tab = await engine.open(url, { width: 800, height: 600 });
  try {
    const want = page.kinds;
    const holds = (s) => s.started && s.scene === want.scene && (s.log?.frames?.length ?? 0) >= want.frames
      && s.media.length === want.media && s.media.every((m) => m.ready >= 3 || m.error)
      && s.fonts.every((f) => f.status !== 'loading');
    let last = null;
    const errors = [];
    // A page that never holds it is reported with what it held; the next
    // page still plays.
    await pollUntil(async () => holds((last = await tab.evaluate(kindsState))),
      () => `${page.name}: ${url} did not hold ${JSON.stringify(want)}: ${JSON.stringify(last)}`)
      .catch((error) => errors.push(error.message));
    return { samples: [{ ...last, url, requests: served?.failed ?? [] }], errors };
  } finally {
    await tab.close();
    await served?.close();
  }
};

// In the page: whether its texts are shown as a reader ends up seeing
// them; asks for the fonts it waits for, as a text that uses them does.
const textsShown = (fonts) => {
  if (!document.querySelector('.murel-stage .murel-element[data-name]')) return false;
  if ([...document.querySelectorAll('link[rel=stylesheet]')].some((l) => !l.sheet)) return false;
  for (const font of fonts) document.fonts.load(font);
  return document.fonts.status === 'loaded' && fonts.every((font) => document.fonts.check(font));
};

const readPage = async (engine, page) => {
  // WebKitGTK's window stays inside the 1600 × 1200 screen of its Xvfb.
  const tab = await engine.open(pathToFileURL(page.html).href, { width: 1100, height: 1100 });
  try {
    await pollUntil(() => tab.evaluate(textsShown, page.laws.fonts ?? []),
      () => `${page.name}: the texts did not show with their fonts`);
    const texts = await tab.evaluate(textReader, '.murel-stage');
    if (page.laws.picture) {
      // Once a frame has been drawn with what was read.
      await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      await tab.screenshot(`${page.laws.picture}-${engine.name}.png`);
    }
    return { samples: [{ texts }], errors: [] };
  } finally {
    await tab.close();
  }
};

// The engines play side by side, each in its own browser.
const playEngine = async (name) => {
  const result = { version: '', pages: {}, errors: [] };
  const started = Date.now();
  let engine = null;
  try {
    engine = await launchEngine(name);
    result.version = engine.version;
    for (const page of testCase.pages) {
      const played = await (page.laws ? readPage(engine, page) : page.kinds ? checkPage(engine, page) : playPage(engine, page));
      result.pages[page.name] = played.samples;
      for (const error of played.errors) result.errors.push(`${page.name}: ${error}`);
    }
  } catch (error) {
    result.errors.push(`stopped: ${error.stack ?? error}`);
  } finally {
    await engine?.close().catch((error) => result.errors.push(`close: ${error.message}`));
  }
  result.seconds = (Date.now() - started) / 1000;
  return result;
};
const results = await Promise.all(engines.map(playEngine));
const out = { engines: Object.fromEntries(engines.map((name, i) => [name, results[i]])) };
// A driver's connection kept alive would hold the process a while longer:
// it ends once the line is out (a pipe takes it in parts).
process.stdout.write(`${JSON.stringify(out)}\n`, () => process.exit(0));
