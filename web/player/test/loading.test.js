// Loading in chromium: the built bundle (resources/canvas/player/muplayer.js
// of the build tree) on small pages served from loopback, where a picture
// can be held back to keep the page loading.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm, writeFile, mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launchBrowser, resourcesDir } from '../../test-support/browser.mjs';

// A 2 × 2 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR4nGM4ISf3H4QZYAwARzQIDWbIDqkAAAAASUVORK5CYII=', 'base64');

let dir;
let server;
let origin;
let browser;
const held = new Map(); // path → {gate, release, arrived, came}

// Holds the answer for the page's `pathname` back until release() is called;
// `arrived` resolves once the browser has asked for it.
const holdBackPath = (pathname) => {
  let release;
  let came;
  const gate = new Promise((resolve) => {
    release = resolve;
  });
  const arrived = new Promise((resolve) => {
    came = resolve;
  });
  held.set(pathname, { gate, release, arrived, came });
  return Object.assign(() => release(), { arrived });
};
const holdBack = (name) => holdBackPath(`/resources/${name}`);

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), 'murel-loading-'));
  await writeFile(path.join(dir, 'muplayer.js'), await readFile(path.join(resourcesDir(), 'canvas/player/muplayer.js')));
  await mkdir(path.join(dir, 'resources'));
  for (const name of ['pic.png', 'slow.png']) await writeFile(path.join(dir, 'resources', name), PNG);
  server = createServer(async (req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const hold = held.get(url);
    if (hold) {
      hold.came();
      await hold.gate;
    }
    try {
      const body = await readFile(path.join(dir, path.normalize(url).replace(/^([/\\])+/, '')));
      const type = url.endsWith('.png') ? 'image/png' : url.endsWith('.js') ? 'text/javascript' : url.endsWith('.css') ? 'text/css' : 'text/html';
      res.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchBrowser();
});

after(async () => {
  for (const { release } of held.values()) release();
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  await rm(dir, { recursive: true, force: true });
});

// A document data script as the export writes it.
const dataScript = (doc) => `(function(Murel) {\n\tvar docData = ${JSON.stringify(doc)};\n\tvar f = [];\n\tdocData.f = f;\n\tMurel.loadedDocs.push(docData);\n}(OrvikMurel)); `;

const box = (id, name, r, fill, extra = {}) => ({ id, k: 5, n: name, rp: [[0, 0, { r: [...r, 0], f: [1, ...fill, 255], ...extra }]] });
const documentWith = (elems, extra = {}) => ({
  v: 3, mpv: 2, w: 200, h: 100, resourceFolder: 'resources', resources: [], ...extra,
  scenes: [{ id: 1, k: 8, n: 'S', rp: [[0, 0, { r: [0, 0, 200, 100, 0], f: [1, 255, 255, 255, 255] }]], elems, timelines: [], st: [0, 0] }],
});
const withPicture = (file, extra = {}) =>
  documentWith([{ id: 1, k: 0, n: 'Pic', rs: 1, rp: [[0, 0, { r: [0, 0, 20, 20, 0], f: [0] }]] }], { resources: [[1, 0, file, file]], ...extra });

let pageCount = 0;
// Writes the page and its data scripts; `body` is the page's load script.
const makePage = async (scripts, body, containers = ['stage']) => {
  const name = `page${++pageCount}`;
  for (const [file, text] of Object.entries(scripts)) await writeFile(path.join(dir, file), text);
  await writeFile(path.join(dir, `${name}.html`), `<!DOCTYPE html><html><head><meta charset="utf-8"><script src="muplayer.js"></script></head><body style="margin:0">${
    containers.map((id) => `<div id="${id}" style="width:200px;height:100px"></div>`).join('')}<script>${body}</script></body></html>`);
  return `${origin}/${name}.html`;
};

const openPage = async (url) => {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
  page.consoleMessages = messages;
  // A held-back picture holds the load event too.
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  return page;
};

// Resolves with the page's first console message that `match` takes, whether
// it came already or comes later.
const consoleMessage = (page, match) => {
  const seen = page.consoleMessages.find(match);
  if (seen) return Promise.resolve(seen);
  return page.waitForEvent('console', { predicate: (m) => match({ type: m.type(), text: m.text() }) });
};

// Returns once the page has run an animation frame that was asked for after
// everything asked for so far: the indicator and the players, which ask for
// their next frame in each one, have drawn at least once more.
const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));

// Whether the indicator's canvas holds an opaque pixel of the colour.
const indicatorShows = (page, color) =>
  page.evaluate((hex) => {
    const canvas = document.querySelector('.murel-indicator');
    if (!canvas) return false;
    const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    for (let i = 0; i < data.length; i += 4) {
      if (data[i + 3] > 200 && want.every((v, k) => Math.abs(data[i + k] - v) <= 2)) return true;
    }
    return false;
  }, color);

const shapes = [['oval', '#e02020'], ['spiral', '#20a040'], ['square', '#2040e0'], ['rect', '#c0a000'], ['roundRect', '#a020c0']];

for (const [shape, color] of shapes) {
  test(`a held-back picture keeps the "${shape}" indicator up in its colour`, async (t) => {
    const file = `slow-${shape}.png`;
    await writeFile(path.join(dir, 'resources', file), PNG);
    const release = holdBack(file);
    t.after(release);
    const li = { diameter: 40, density: 8, range: 1, speed: 1, color, shape };
    const url = await makePage({ [`${shape}.js`]: dataScript(withPicture(file)) },
      `OrvikMurel.openDoc('${shape}.js', 'stage', {paused: true, preloaderOptions: ${JSON.stringify(li)}});`);
    const page = await openPage(url);
    t.after(() => page.close());
    await page.waitForSelector('.murel-indicator');
    await nextFrame(page);
    assert.equal(await indicatorShows(page, color), true);
    assert.equal(await indicatorShows(page, '#000000'), false);
    assert.equal(await page.$('.murel-stage'), null);
    release();
    await page.waitForSelector('.murel-stage .murel-element[data-name="Pic"]');
    assert.equal(await page.$('.murel-indicator'), null);
    assert.deepEqual(page.pageErrors, []);
  });
}

test('a preloader document plays until the document is ready, then gives way', async (t) => {
  const release = holdBack('slow.png');
  t.after(release);
  const preloader = documentWith([box(1, 'Pre', [10, 10, 50, 30], [0, 200, 0])]);
  const url = await makePage({ 'main.js': dataScript(withPicture('slow.png')) },
    `(function(Murel) { preloaderDocData = ${JSON.stringify(preloader)}; preloaderDocData.f = []; preloaderDocData.li = false;
     Murel.openDoc('main.js', 'stage', {paused: false, preloaderDoc: preloaderDocData, center: 'none'}); })(OrvikMurel);`);
  const page = await openPage(url);
  t.after(() => page.close());
  await page.waitForSelector('.murel-element[data-name="Pre"]');
  await nextFrame(page);
  assert.equal(await page.$eval('.murel-element[data-name="Pre"]', (el) => getComputedStyle(el).backgroundColor), 'rgb(0, 200, 0)');
  assert.equal(await page.$('.murel-indicator'), null, 'li false: no indicator');
  assert.equal(await page.$('.murel-element[data-name="Pic"]'), null);
  release();
  await page.waitForSelector('.murel-element[data-name="Pic"]');
  assert.equal(await page.$('.murel-element[data-name="Pre"]'), null);
  assert.equal(await page.$$eval('#stage > .murel-stage', (list) => list.length), 1);
  assert.deepEqual(page.pageErrors, []);
});

test('a preloader document with its own indicator shows both', async (t) => {
  const release = holdBack('slow.png');
  t.after(release);
  const preloader = documentWith([box(1, 'Pre', [10, 10, 50, 30], [0, 200, 0])], { li: { color: '#ff8000', shape: 'square', diameter: 30 } });
  const url = await makePage({ 'main2.js': dataScript(withPicture('slow.png')) },
    `OrvikMurel.openDoc('main2.js', 'stage', {preloaderDoc: ${JSON.stringify(preloader)}});`);
  const page = await openPage(url);
  t.after(() => page.close());
  await page.waitForSelector('.murel-element[data-name="Pre"]');
  await page.waitForSelector('.murel-indicator');
  await nextFrame(page);
  assert.equal(await indicatorShows(page, '#ff8000'), true);
  release();
  await page.waitForSelector('.murel-element[data-name="Pic"]');
  assert.equal(await page.$('.murel-indicator'), null);
  assert.equal(await page.$('.murel-element[data-name="Pre"]'), null);
});

test('a missing resource and a missing style sheet only warn; no "cssUrl" is fine', async (t) => {
  const url = await makePage({
    'gone.js': dataScript(withPicture('not-there.png', { cssUrl: 'not-there.css' })),
    'plain.js': dataScript(documentWith([box(1, 'Plain', [0, 0, 10, 10], [0, 0, 255])])),
  }, `OrvikMurel.openDoc('gone.js', 'a', {}); OrvikMurel.openDoc('plain.js', 'b', {});`, ['a', 'b']);
  const page = await openPage(url);
  t.after(() => page.close());
  await page.waitForSelector('#a .murel-element[data-name="Pic"]');
  await page.waitForSelector('#b .murel-element[data-name="Plain"]');
  // The picture's warning comes before its stage; the style sheet's once the
  // browser has given up on it, at no set time: wait for each.
  await consoleMessage(page, (m) => m.type === 'warning' && m.text.includes('could not preload image') && m.text.includes('not-there.png'));
  await consoleMessage(page, (m) => m.type === 'warning' && m.text.includes('not-there.css'));
  assert.deepEqual(await page.$$eval('link[rel="stylesheet"]', (l) => l.map((x) => x.getAttribute('href'))), ['not-there.css']);
  assert.equal(await page.$('.murel-message'), null);
  assert.deepEqual(page.pageErrors, []);
});

test('a data script that is missing, pushes nothing or needs a newer player leaves a message', async (t) => {
  const url = await makePage({
    'silent.js': '/* no document */',
    'newer.js': dataScript(documentWith([], { mpv: 3 })),
  }, `OrvikMurel.openDoc('absent.js', 'a', {preloaderOptions: {}});
      OrvikMurel.openDoc('silent.js', 'b', {});
      OrvikMurel.openDoc('newer.js', 'c', {});`, ['a', 'b', 'c']);
  const page = await openPage(url);
  t.after(() => page.close());
  for (const id of ['a', 'b', 'c']) await page.waitForSelector(`#${id} .murel-message`);
  const texts = await page.$$eval('.murel-message', (list) => list.map((m) => `${m.parentElement.id}: ${m.textContent}`));
  assert.deepEqual(texts, [
    'a: The content could not be loaded.',
    'b: The content could not be loaded.',
    'c: This content needs a newer version of the player.',
  ]);
  assert.equal(await page.$('.murel-indicator'), null);
  assert.equal(await page.$('.murel-stage'), null);
  const errors = page.consoleMessages.filter((m) => m.type === 'error').map((m) => m.text).join('\n');
  assert.match(errors, /absent\.js/);
  assert.match(errors, /silent\.js/);
  assert.match(errors, /player version 3/);
});

test('two openDoc calls on one page each get their own document', async (t) => {
  const url = await makePage({
    'one.js': dataScript(documentWith([box(1, 'One', [0, 0, 10, 10], [255, 0, 0])])),
    'two.js': dataScript(documentWith([box(1, 'Two', [0, 0, 10, 10], [0, 0, 255])], { w: 100, h: 50 })),
  }, `window.docs = [OrvikMurel.openDoc('two.js', 'a', {}), OrvikMurel.openDoc('one.js', 'b', {})];`, ['a', 'b']);
  const page = await openPage(url);
  t.after(() => page.close());
  await page.waitForSelector('#a .murel-element[data-name="Two"]');
  await page.waitForSelector('#b .murel-element[data-name="One"]');
  assert.equal(await page.$('#a [data-name="One"]'), null);
  assert.equal(await page.$('#b [data-name="Two"]'), null);
  assert.deepEqual(await page.$$eval('.murel-stage', (l) => l.map((s) => `${s.parentElement.id} ${s.offsetWidth}x${s.offsetHeight}`)), ['a 100x50', 'b 200x100']);
  assert.equal(await page.evaluate(() => OrvikMurel.loadedDocs.length), 2);
  assert.deepEqual(page.pageErrors, []);
});

// The export's page: the body keeps the browser's margin and the container
// has no size until the document's style sheet applies.
const STYLE = `html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; }
body > div:first-of-type { position: absolute; left: 0; top: 0; width: 100%; height: 100%; overflow: hidden; }`;

for (const center of ['none', 'both']) {
  test(`with its style sheet held back the stage ("${center}") stands at its place in its first frame`, async (t) => {
    const name = `styled-${center}`;
    await writeFile(path.join(dir, `${name}.css`), STYLE);
    await writeFile(path.join(dir, `${name}.js`), dataScript(documentWith([box(1, 'Box', [0, 0, 50, 50], [255, 0, 0])], { cssUrl: `${name}.css` })));
    // The place the stage has in the first frame that draws it, read
    // before that frame is laid out and painted.
    await writeFile(path.join(dir, `${name}.html`), `<!DOCTYPE html><html><head><meta charset="utf-8"><script src="muplayer.js"></script></head>
<body><div id="stage"></div><script>
const watch = () => {
  const stage = document.querySelector('.murel-stage');
  if (!stage) return requestAnimationFrame(watch);
  const r = stage.getBoundingClientRect();
  window.firstFrame = [r.left, r.top];
};
requestAnimationFrame(watch);
window.murelDoc = OrvikMurel.openDoc('${name}.js', 'stage', {paused: true, center: '${center}'});
</script></body></html>`);
    const release = holdBackPath(`/${name}.css`);
    t.after(release);
    const page = await openPage(`${origin}/${name}.html`);
    t.after(() => page.close());
    // The document is in and preloaded, the sheet asked for and not given:
    // a frame drawn now shows a stage placed already.
    await page.waitForFunction(() => window.murelDoc.progress === 1);
    await release.arrived;
    await nextFrame(page);
    release();
    await page.waitForFunction(() => window.firstFrame !== undefined);
    const [width, height] = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
    const place = center === 'both' ? [(width - 200) / 2, (height - 100) / 2] : [0, 0];
    assert.deepEqual(await page.evaluate(() => window.firstFrame), place);
    assert.deepEqual(page.pageErrors, []);
  });
}
