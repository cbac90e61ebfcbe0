// roadcheck.mjs: the browser half of the author's road test
// (tests/road/). Opens the previewed page (from the preview server) and the
// exported entry page (from disk) in headless chromium and checks that the
// scene shows: each named element's box against the editor's own boxes at
// the given times, the picture loaded (from the preview server when
// previewed) and the text, drawn as wide as on the canvas; played from the
// start, an element where the case's "replay" has it at its times, and the
// first scene still on show after "waits".playMs when it does not advance
// on its own. Writes a PNG of
// the exported page when the case names one. Prints one JSON line {"checks": n, "failures": [...]}.
//   node roadcheck.mjs CASE.json
import { readFile } from 'node:fs/promises';
import { launchBrowser } from './browser.mjs';

const TOLERANCE = 0.5;
const testCase = JSON.parse(await readFile(process.argv[2], 'utf8'));
const failures = [];
let checks = 0;
const check = (ok, message) => {
  checks += 1;
  if (!ok) failures.push(message);
};

// The stage shows the scene, every picture has settled and the fonts the
// text asks for are in (the text's width depends on them).
const settle = async (page) => {
  await page.waitForSelector('.murel-stage .murel-element', { state: 'attached' });
  await page.waitForFunction(() => [...document.querySelectorAll('.murel-stage img')].every((img) => img.complete));
  await page.evaluate(() => document.fonts.ready.then(() => {}));
  // The player's clock asked for its frame first: two frames on, it has drawn.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
};

// Border boxes of the named elements in stage pixels.
const pageBoxes = (page) =>
  page.evaluate(() => {
    const stage = document.querySelector('.murel-stage');
    const s = stage.getBoundingClientRect();
    const scale = s.width / stage.offsetWidth;
    const boxes = {};
    for (const el of stage.querySelectorAll('.murel-element[data-name]')) {
      if (el.dataset.kind === '8') continue;
      const r = el.getBoundingClientRect();
      boxes[el.dataset.name] = [(r.left - s.left) / scale, (r.top - s.top) / scale, r.width / scale, r.height / scale];
    }
    return boxes;
  });

// The stage's own size (before any fitting scale) against the project's.
const checkStage = async (page, label) => {
  const size = await page.evaluate(() => {
    const stage = document.querySelector('.murel-stage');
    return [stage.offsetWidth, stage.offsetHeight];
  });
  check(size[0] === testCase.stage[0] && size[1] === testCase.stage[1], `${label}: the stage is ${size} instead of ${testCase.stage}`);
};

const compareBoxes = async (page, expected, label) => {
  const actual = await pageBoxes(page);
  for (const [name, box] of Object.entries(expected)) {
    const got = actual[name];
    if (!got) {
      check(false, `${label}: "${name}" is not on the page`);
      continue;
    }
    const off = Math.max(...box.map((v, i) => Math.abs(v - got[i])));
    check(off <= TOLERANCE, `${label}: "${name}" at ${got.map((v) => v.toFixed(2))} instead of ${box.map((v) => v.toFixed(2))}`);
  }
};

// The picture's address and whether it decoded; the text's words and how
// wide they are drawn in stage pixels.
const content = (page, imageName, textName) =>
  page.evaluate(([image, text]) => {
    const img = document.querySelector(`.murel-stage .murel-element[data-name="${image}"] img`);
    const words = document.querySelector(`.murel-stage .murel-element[data-name="${text}"]`);
    const stage = document.querySelector('.murel-stage');
    let width = -1;
    if (words) {
      let left = Infinity;
      let right = -Infinity;
      const walker = document.createTreeWalker(words, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (!node.data.trim()) continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        const box = range.getBoundingClientRect();
        left = Math.min(left, box.left);
        right = Math.max(right, box.right);
      }
      if (right > left) width = (right - left) / (stage.getBoundingClientRect().width / stage.offsetWidth);
    }
    return {
      src: img ? img.currentSrc || img.src : null,
      loaded: !!img && img.complete && img.naturalWidth > 0,
      text: words ? words.textContent.trim() : null,
      width,
    };
  }, [imageName, textName]);

const checkContent = async (page, label, origin) => {
  const got = await content(page, testCase.image, testCase.textName);
  check(got.loaded, `${label}: the picture did not load (${got.src})`);
  if (origin) check(typeof got.src === 'string' && got.src.startsWith(origin), `${label}: the picture came from ${got.src}, not ${origin}`);
  check(got.text === testCase.text, `${label}: the text reads ${JSON.stringify(got.text)}`);
  // The same face as on the canvas draws the words equally wide.
  if (Number.isFinite(testCase.textWidth)) {
    check(Math.abs(got.width - testCase.textWidth) <= TOLERANCE,
      `${label}: the text is ${got.width.toFixed(2)} px wide, on the canvas ${testCase.textWidth.toFixed(2)} px`);
  }
};

// Pauses the page's document at ms (through the scripting API) and steps
// the page's clock by nothing, which draws it there now; false when the
// page has no such document.
const seek = (page, ms) =>
  page.evaluate((t) => {
    const doc = window.OrvikMurel?.getDocument?.();
    if (!doc || doc.pauseAt(t) !== true) return false;
    window.OrvikMurel.clock.step(0);
    return true;
  }, ms);

// Plays the page's document from its start on its clock stepped by hand,
// all in one task so that no frame of the browser's own comes between, and
// gives the named elements' boxes at each asked time: what triggers do
// on the way shows, which a seek would skip.
const playedBoxes = (page, times) =>
  page.evaluate((wanted) => {
    const doc = window.OrvikMurel?.getDocument?.();
    if (!doc) return null;
    const stage = document.querySelector('.murel-stage');
    const boxes = () => {
      const s = stage.getBoundingClientRect();
      const scale = s.width / stage.offsetWidth;
      const out = {};
      for (const el of stage.querySelectorAll('.murel-element[data-name]')) {
        const r = el.getBoundingClientRect();
        out[el.dataset.name] = [(r.left - s.left) / scale, (r.top - s.top) / scale, r.width / scale, r.height / scale];
      }
      return out;
    };
    const clock = window.OrvikMurel.clock;
    doc.start();
    clock.step(0);
    const seen = {};
    let now = 0;
    for (const t of [...wanted].sort((a, b) => a - b)) {
      while (now < t) {
        const ms = Math.min(10, t - now);
        clock.step(ms);
        now += ms;
      }
      seen[t] = boxes();
    }
    return seen;
  }, times);

const checkReplay = async (page, label) => {
  const { name, times } = testCase.replay;
  const seen = await playedBoxes(page, Object.keys(times).map(Number));
  check(seen !== null, `${label}: the page has no document to play`);
  if (!seen) return;
  for (const [ms, box] of Object.entries(times)) {
    const got = seen[ms]?.[name];
    if (!got) {
      check(false, `${label}: "${name}" is not on the page at ${ms} ms`);
      continue;
    }
    const off = Math.max(...box.map((v, i) => Math.abs(v - got[i])));
    check(off <= TOLERANCE, `${label}: played to ${ms} ms, "${name}" is at ${got.map((v) => v.toFixed(2))} instead of ${box.map((v) => v.toFixed(2))}`);
  }
};

// Plays the document from its start to ms on its clock and gives the index
// of the scene then on show and the number of scenes.
const playedScene = (page, ms) =>
  page.evaluate((end) => {
    const doc = window.OrvikMurel?.getDocument?.();
    if (!doc) return null;
    const clock = window.OrvikMurel.clock;
    doc.start();
    clock.step(0);
    for (let now = 0; now < end; now += 10) clock.step(Math.min(10, end - now));
    return { index: doc.getSceneIndex(), count: doc.getSceneCount() };
  }, ms);

const checkWaits = async (page, label) => {
  const { scenes, playMs } = testCase.waits;
  const seen = await playedScene(page, playMs);
  check(seen !== null, `${label}: the page has no document to play`);
  if (!seen) return;
  check(seen.count === scenes, `${label}: the page has ${seen.count} scenes instead of ${scenes}`);
  check(seen.index === 0, `${label}: played to ${playMs} ms, scene ${seen.index + 1} is on show, not the first`);
};

const browser = await launchBrowser();
try {
  if (testCase.previewed) {
    const page = await browser.newPage();
    const served = [];
    page.on('response', (response) => served.push([response.url(), response.status()]));
    const origin = new URL(testCase.previewed).origin;
    await page.goto(testCase.previewed);
    await settle(page);
    await checkContent(page, 'preview', origin);
    const picture = served.find(([url]) => /\.(png|jpe?g|gif|webp)$/i.test(new URL(url).pathname));
    check(!!picture && picture[1] === 200, `preview: the server gave the picture ${JSON.stringify(picture)}`);
    await checkStage(page, 'preview');
    check(await seek(page, 0), 'preview: cannot pause at 0 ms');
    await compareBoxes(page, testCase.times['0'], 'preview at 0 ms');
    check(page.pageErrors.length === 0, `preview: page errors ${page.pageErrors.map(String).join('; ')}`);
    await page.close();
  }
  if (testCase.exported) {
    const page = await browser.newPage();
    await page.setViewportSize({ width: 1000, height: 700 });
    await page.goto(testCase.exported);
    await settle(page);
    await checkContent(page, 'export', 'file:');
    await checkStage(page, 'export');
    for (const [ms, boxes] of Object.entries(testCase.times)) {
      check(await seek(page, Number(ms)), `export: cannot pause at ${ms} ms`);
      await compareBoxes(page, boxes, `export at ${ms} ms`);
    }
    if (testCase.replay) await checkReplay(page, 'export');
    if (testCase.waits) await checkWaits(page, 'export');
    check(page.pageErrors.length === 0, `export: page errors ${page.pageErrors.map(String).join('; ')}`);
    if (testCase.png) {
      await seek(page, 0);
      await page.screenshot({ path: testCase.png });
    }
    await page.close();
  }
} catch (error) {
  failures.push(`browser: ${error.message}`);
} finally {
  await browser.close();
}
process.stdout.write(`${JSON.stringify({ checks, failures })}\n`);
