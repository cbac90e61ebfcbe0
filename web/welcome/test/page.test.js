// The built welcome page in chromium, opened from file:// as the host opens
// it. The host's channel is played by a fake QWebChannel put in before the
// page's scripts run (qrc: does not exist outside Qt).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, resourceUrl } from '../../test-support/browser.mjs';

const PAGE = 'welcome/muwelcome.html';
const CHANNEL = 'ws://127.0.0.1:9/?token=0123';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());

function fakeHost(recent) {
  window.hostCalls = [];
  let list = recent;
  const listeners = [];
  window.setRecent = (next) => {
    list = next;
    for (const listener of listeners) listener();
  };
  window.WebSocket = class {
    constructor(url) {
      window.socketUrl = url;
      setTimeout(() => this.onopen(), 0);
    }
  };
  const welcome = {
    newProject: () => window.hostCalls.push(['newProject']),
    openProject: () => window.hostCalls.push(['openProject']),
    openRecentProject: (p) => window.hostCalls.push(['openRecentProject', p]),
    recentProjects: (callback) => setTimeout(() => callback(list), 0),
    recentProjectsChanged: { connect: (listener) => listeners.push(listener) },
  };
  window.QWebChannel = class {
    constructor(transport, ready) {
      ready({ objects: { 'welcome@s3cret': welcome } });
    }
  };
}

const rowsOf = (page) =>
  page.$$eval('#recent-list .recent', (rows) =>
    rows.map((row) => [row.querySelector('.name').textContent, row.querySelector('.folder').textContent, row.title]),
  );

test('without a channel the page shows its buttons, disabled, and throws nothing', async () => {
  const page = await browser.newPage();
  await page.goto(resourceUrl(PAGE));
  for (const id of ['#new-project', '#open-project']) {
    assert.ok(await page.isVisible(id), id);
    assert.ok(await page.isDisabled(id), id);
  }
  assert.equal(await page.textContent('#new-project .title'), 'New Project');
  assert.ok(await page.isVisible('#recent-empty'));
  assert.deepEqual(page.pageErrors, []);
});

test('with the host the page lists recent projects as text and calls the host', async () => {
  const page = await browser.newPage();
  await page.addInitScript(fakeHost, [
    { name: '<b>x</b>.murel', path: '/home/ann/<b>x</b>.murel' },
    { name: 'intro.murelpack', path: '/home/ann/work/intro.murelpack' },
    { name: 42, path: '/bad' },
  ]);
  await page.goto(resourceUrl(PAGE, { webChannelBaseUrl: CHANNEL, welcome: 'welcome@s3cret', lang: '' }));
  await page.waitForSelector('body.connected');
  // The host's address, asking for the host's messages in batches.
  assert.equal(await page.evaluate(() => window.socketUrl), `${CHANNEL}&batch=1`);
  await page.waitForSelector('#recent-list .recent');

  assert.deepEqual(await rowsOf(page), [
    ['<b>x</b>.murel', '/home/ann', '/home/ann/<b>x</b>.murel'],
    ['intro.murelpack', '/home/ann/work', '/home/ann/work/intro.murelpack'],
  ]);
  assert.equal(await page.$$eval('#recent-list b', (found) => found.length), 0);
  assert.ok(await page.isHidden('#recent-empty'));

  if (process.env.MUREL_SCREENSHOT_DIR) {
    await page.screenshot({ path: path.join(process.env.MUREL_SCREENSHOT_DIR, 'welcome-chromium.png') });
  }

  await page.click('#recent-list li:nth-child(2) .recent');
  await page.click('#new-project');
  await page.click('#open-project');
  assert.deepEqual(await page.evaluate(() => window.hostCalls), [
    ['openRecentProject', '/home/ann/work/intro.murelpack'],
    ['newProject'],
    ['openProject'],
  ]);

  // The host says the list changed: the page asks again and redraws.
  await page.evaluate(() => window.setRecent([]));
  await page.waitForSelector('#recent-empty', { state: 'visible' });
  assert.deepEqual(await rowsOf(page), []);
  assert.deepEqual(page.pageErrors, []);
});

test('an address that is not a WebSocket is not opened', async () => {
  const page = await browser.newPage();
  await page.addInitScript(fakeHost, []);
  // The page says when it has given up on the address.
  const refused = page.waitForEvent('console', { predicate: (m) => m.type() === 'warning' && m.text().includes('no web channel address') });
  await page.goto(resourceUrl(PAGE, { webChannelBaseUrl: 'http://example.com/' }));
  await refused;
  assert.equal(await page.evaluate(() => window.socketUrl), undefined);
  assert.ok(await page.isDisabled('#new-project'));
  assert.deepEqual(page.pageErrors, []);
});

// The program's theme comes in the address; the page's colours follow it
// whatever the desktop prefers.
test('the page takes the dark look when the host says theme=dark, else the light one', async () => {
  const looks = {};
  for (const theme of ['dark', 'light', '']) {
    const page = await browser.newPage();
    await page.emulateMedia({ colorScheme: theme === 'dark' ? 'light' : 'dark' });
    await page.goto(resourceUrl(PAGE, { webChannelBaseUrl: '', lang: '', theme }));
    looks[theme] = await page.evaluate(async () => {
      // The buttons ease into their colours.
      await Promise.all(document.getAnimations().map((a) => a.finished));
      const style = getComputedStyle(document.documentElement);
      const button = getComputedStyle(document.getElementById('open-project'));
      return { ground: style.backgroundColor, text: style.color, button: button.backgroundColor };
    });
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  }
  assert.deepEqual(looks.dark, { ground: 'rgb(29, 32, 39)', text: 'rgb(230, 232, 238)', button: 'rgb(38, 42, 51)' });
  assert.deepEqual(looks.light, { ground: 'rgb(244, 245, 248)', text: 'rgb(31, 35, 48)', button: 'rgb(255, 255, 255)' });
  assert.deepEqual(looks[''], looks.light);
});
