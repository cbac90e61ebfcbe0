// checkplayer.mjs: opens the exported, previewed and responsive pages of
// the sample project that tests/export/pageset/tst_playerpage.cpp writes,
// and checks them in headless chromium: each element's box against the
// model's boxes (case.json), DOM and computed styles per element kind,
// stage placement, fitting and the responsive layout. Writes a PNG of the
// exported page when case.json names one. Prints one JSON line
// {"checks": n, "failures": [...]}.
//   node checkplayer.mjs CASE.json
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser } from './browser.mjs';

const TOLERANCE = 0.5;
const testCase = JSON.parse(await readFile(process.argv[2], 'utf8'));
const failures = [];
let checks = 0;
const check = (ok, message) => {
  checks += 1;
  if (!ok) failures.push(message);
};
const equal = (actual, expected, what) => check(actual === expected, `${what}: ${JSON.stringify(actual)} instead of ${JSON.stringify(expected)}`);

// Waits until the stage shows the scene, every picture has loaded and the
// fonts the text asks for are in.
const settle = async (page) => {
  await page.waitForSelector('.murel-stage .murel-element[data-name="Picture"] img', { state: 'attached' });
  await page.waitForFunction(() => [...document.querySelectorAll('.murel-stage img')].every((img) => img.complete));
  await page.evaluate(() => document.fonts.ready.then(() => {}));
  // The player's clock asked for its frame first: two frames on, it has drawn.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
};

// The border boxes of the named elements of the document's scene (symbol
// contents left out), in stage pixels.
const pageBoxes = (page) =>
  page.evaluate(() => {
    const stage = document.querySelector('.murel-stage');
    const s = stage.getBoundingClientRect();
    const scale = s.width / stage.offsetWidth;
    const boxes = {};
    for (const el of stage.querySelectorAll('.murel-element[data-name]')) {
      if (el.dataset.kind === '8' || el.closest('.murel-symbol')) continue;
      const r = el.getBoundingClientRect();
      boxes[el.dataset.name] = [(r.left - s.left) / scale, (r.top - s.top) / scale, r.width / scale, r.height / scale];
    }
    return boxes;
  });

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

const stageRect = (page) =>
  page.evaluate(() => {
    const stage = document.querySelector('.murel-stage');
    const r = stage.getBoundingClientRect();
    const c = stage.parentElement.getBoundingClientRect();
    return { x: r.left - c.left, y: r.top - c.top, width: r.width, height: r.height, scale: r.width / stage.offsetWidth };
  });

// What each element kind put into the DOM, with the computed styles that
// matter for it.
const domFacts = (page) =>
  page.evaluate(() => {
    const byName = (name) => document.querySelector(`.murel-stage .murel-element[data-name="${name}"]`);
    const style = (el) => (el ? getComputedStyle(el) : {});
    const picture = byName('Picture');
    const img = picture?.querySelector('img');
    const title = byName('Title');
    const text = title?.querySelector('[data-part="text"]');
    const box = byName('Box');
    const group = byName('Group');
    const star = byName('Star');
    const line = byName('Line');
    const widget = byName('Widget')?.querySelector('iframe');
    const audio = byName('Sound')?.querySelector('audio');
    const video = byName('Film')?.querySelector('video');
    const instance = byName('Instance');
    const scene = document.querySelector('.murel-stage .murel-element[data-kind="8"]');
    const paths = (el) => [...(el?.querySelectorAll('svg path:not(clipPath path)') ?? [])];
    return {
      scene: { background: style(scene).backgroundColor, width: scene?.offsetWidth, height: scene?.offsetHeight },
      picture: {
        alt: img?.getAttribute('alt'), natural: img?.naturalWidth, src: img?.getAttribute('src'),
        border: `${style(picture).borderTopStyle} ${style(picture).borderTopWidth}`,
      },
      title: {
        text: text?.textContent, bold: text?.querySelector('b')?.textContent, family: style(text).fontFamily,
        size: style(text).fontSize, color: style(text).color,
      },
      box: {
        background: style(box).backgroundColor, border: `${style(box).borderTopStyle} ${style(box).borderTopWidth}`,
        shadow: style(box).boxShadow, transform: style(box).transform,
      },
      group: {
        border: `${style(group).borderTopStyle} ${style(group).borderTopWidth}`,
        inner: group?.querySelector('.murel-element[data-name="Inner"]') ? style(group.querySelector('[data-name="Inner"]')).backgroundColor : null,
      },
      star: {
        d: paths(star)[0]?.getAttribute('d') ?? '', stroke: paths(star)[0]?.getAttribute('stroke'),
        fill: style(star?.querySelector('[data-part="fill"]')).backgroundColor, border: style(star).borderTopStyle,
      },
      line: { d: paths(line)[0]?.getAttribute('d') ?? '', width: paths(line)[0]?.getAttribute('stroke-width'), fill: style(line?.querySelector('[data-part="fill"]')).backgroundColor },
      widget: { srcdoc: widget?.getAttribute('srcdoc') ?? '', sandbox: widget?.getAttribute('sandbox') ?? '' },
      audio: audio && {
        sources: [...audio.querySelectorAll('source')].map((s) => s.getAttribute('src')),
        controls: audio.controls, loop: audio.loop, volume: audio.volume, preload: audio.preload,
      },
      video: video && { sources: [...video.querySelectorAll('source')].map((s) => s.getAttribute('src')) },
      instance: {
        symbol: !!instance?.querySelector('.murel-symbol'),
        dot: style(instance?.querySelector('.murel-symbol .murel-element[data-name="Dot"] [data-part="fill"]')).backgroundColor ?? null,
      },
      indicator: !!document.querySelector('.murel-indicator'),
      message: document.querySelector('.murel-message')?.textContent ?? null,
    };
  });

const checkDom = async (page, label) => {
  const f = await domFacts(page);
  equal(f.scene.background, 'rgb(255, 255, 255)', `${label}: scene fill`);
  equal(f.picture.alt, 'A checker board', `${label}: picture alt`);
  equal(f.picture.natural, 32, `${label}: picture loaded`);
  check(/(^|\/)a%20b%231\.png$/.test(f.picture.src ?? ''), `${label}: picture address ${f.picture.src}`);
  equal(f.picture.border, 'solid 2px', `${label}: picture border`);
  equal(f.title.text, 'Hello Murel', `${label}: text`);
  equal(f.title.bold, 'Murel', `${label}: text markup`);
  check(/DejaVu Sans/.test(f.title.family ?? ''), `${label}: font family ${f.title.family}`);
  equal(f.title.size, '24px', `${label}: font size`);
  equal(f.title.color, 'rgb(67, 67, 67)', `${label}: text colour`);
  equal(f.box.background, 'rgb(74, 134, 232)', `${label}: div fill`);
  equal(f.box.border, 'dotted 3px', `${label}: div border`);
  equal(f.box.shadow, 'rgba(0, 0, 0, 0.5) 0px 5px 4px 0px', `${label}: div shadow`);
  check(/^matrix\(0\.96592/.test(f.box.transform), `${label}: div rotation ${f.box.transform}`);
  equal(f.group.border, 'dashed 2px', `${label}: group border`);
  equal(f.group.inner, 'rgb(0, 160, 80)', `${label}: group child`);
  check(/^M/.test(f.star.d), `${label}: shape outline "${f.star.d}"`);
  equal(f.star.stroke, 'rgba(120, 60, 0, 1)', `${label}: shape border colour`);
  equal(f.star.fill, 'rgb(255, 200, 0)', `${label}: shape fill`);
  equal(f.star.border, 'none', `${label}: shape has no box border`);
  check(/^M/.test(f.line.d), `${label}: free-form path "${f.line.d}"`);
  equal(f.line.width, '3', `${label}: free-form line width`);
  equal(f.line.fill, 'rgba(0, 0, 0, 0)', `${label}: free-form without fill`);
  check(f.widget.srcdoc.includes('Inline <i>widget</i>'), `${label}: widget srcdoc "${f.widget.srcdoc}"`);
  check(f.widget.sandbox.includes('allow-scripts') && !f.widget.sandbox.includes('allow-same-origin'), `${label}: widget sandbox "${f.widget.sandbox}"`);
  check(!!f.audio, `${label}: audio element`);
  if (f.audio) {
    equal(f.audio.sources.length, 1, `${label}: audio sources`);
    check(/(^|\/)tone\.mp3$/.test(f.audio.sources[0] ?? ''), `${label}: audio source ${f.audio.sources[0]}`);
    equal(f.audio.controls, true, `${label}: audio controls`);
    equal(f.audio.loop, true, `${label}: audio loop`);
    equal(f.audio.volume, 0.5, `${label}: audio volume`);
    equal(f.audio.preload, 'none', `${label}: audio preload`);
  }
  check(!!f.video && /(^|\/)film\.mp4$/.test(f.video.sources[0] ?? ''), `${label}: video source ${JSON.stringify(f.video)}`);
  equal(f.instance.symbol, true, `${label}: symbol stage`);
  equal(f.instance.dot, 'rgb(200, 0, 80)', `${label}: symbol content`);
  equal(f.indicator, false, `${label}: indicator gone`);
  equal(f.message, null, `${label}: no message`);
};

const open = async (browser, url, viewport) => {
  const page = await browser.newPage();
  await page.setViewportSize(viewport);
  await page.goto(url);
  await settle(page);
  return page;
};

const noErrors = (page, label) => check(page.pageErrors.length === 0, `${label}: page errors ${page.pageErrors.map((e) => e.message).join('; ')}`);

const browser = await launchBrowser();
try {
  // Exported and previewed: the base layout at 800 × 600.
  for (const [label, url] of [['exported', testCase.exported], ['previewed', testCase.previewed]]) {
    const page = await open(browser, url, { width: 800, height: 600 });
    await checkDom(page, label);
    await compareBoxes(page, testCase.base, label);
    const rect = await stageRect(page);
    equal(JSON.stringify(rect), JSON.stringify({ x: 0, y: 0, width: 800, height: 600, scale: 1 }), `${label}: stage at 800 × 600`);
    if (label === 'exported' && testCase.png) {
      await mkdir(path.dirname(testCase.png), { recursive: true });
      await page.screenshot({ path: testCase.png });
    }
    noErrors(page, label);
    await page.close();
  }

  // Centred both ways (the project's setting) in 1200 × 900.
  {
    const page = await open(browser, testCase.exported, { width: 1200, height: 900 });
    const rect = await stageRect(page);
    equal(JSON.stringify(rect), JSON.stringify({ x: 200, y: 150, width: 800, height: 600, scale: 1 }), 'centred stage');
    await compareBoxes(page, testCase.base, 'centred');
    noErrors(page, 'centred');
    await page.close();
  }

  // Fitted into 400 × 300: half size.
  {
    const harness = path.join(testCase.exportFolder, 'fit-harness.html');
    await writeFile(harness, '<!DOCTYPE html><html><head><meta charset="utf-8"><script src="muplayer.js"></script></head>'
      + '<body style="margin:0"><div id="fit" style="width:400px;height:300px"></div>'
      + '<script>OrvikMurel.openDoc("sample.js", "fit", {autofit: true, paused: true});</script></body></html>');
    const page = await open(browser, pathToFileURL(harness).href, { width: 800, height: 600 });
    const rect = await stageRect(page);
    equal(JSON.stringify(rect), JSON.stringify({ x: 0, y: 0, width: 400, height: 300, scale: 0.5 }), 'fitted stage');
    await compareBoxes(page, testCase.base, 'fitted');
    noErrors(page, 'fitted');
    await page.close();
  }

  // Responsive: 500 wide picks the 375 layout, whose group has its border
  // reset; 1000 wide is back to the base border; 500 again resets it.
  {
    const page = await open(browser, testCase.responsive, { width: 500, height: 600 });
    const border = () => page.evaluate(() => {
      const s = getComputedStyle(document.querySelector('.murel-element[data-name="Group"]'));
      return `${s.borderTopStyle} ${s.borderTopWidth}`;
    });
    const rect = await stageRect(page);
    equal(JSON.stringify(rect), JSON.stringify({ x: 0, y: 0, width: 500, height: 600, scale: 1 }), 'responsive stage');
    equal(await border(), 'none 0px', 'the 375 layout resets the group border');
    await compareBoxes(page, testCase.narrow, 'narrow');
    await page.setViewportSize({ width: 1000, height: 600 });
    await page.waitForFunction(() => document.querySelector('.murel-stage').offsetWidth === 1000);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    equal(await border(), 'dashed 2px', 'the 768 layout keeps the base border');
    await page.setViewportSize({ width: 500, height: 600 });
    await page.waitForFunction(() => document.querySelector('.murel-stage').offsetWidth === 500);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    equal(await border(), 'none 0px', 'back in the 375 layout');
    await compareBoxes(page, testCase.narrow, 'narrow again');
    noErrors(page, 'responsive');
    await page.close();
  }
} catch (error) {
  failures.push(`stopped: ${error.stack ?? error}`);
} finally {
  await browser.close();
}
console.log(JSON.stringify({ checks, failures }));
