// openpage.mjs: opens one address in headless chromium, waits for a
// selector and prints {"found":…,"text":…,"errors":[…]} as one JSON line,
// text being the found element's text. Tests of the C++ side run it on
// exported and previewed pages.
//   node openpage.mjs URL SELECTOR
import { launchBrowser } from './browser.mjs';

const [url, selector] = process.argv.slice(2);
if (!url || !selector) {
  console.error('usage: node openpage.mjs URL SELECTOR');
  process.exit(2);
}
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(url);
  let found = true;
  let text = null;
  try {
    // playwright's own timeout only guards against a page that never shows it.
    const element = await page.waitForSelector(selector, { state: 'attached' });
    text = await element.textContent();
  } catch {
    found = false;
  }
  const errors = page.pageErrors.map((e) => e.message);
  console.log(JSON.stringify({ found, text, errors }));
} finally {
  await browser.close();
}
