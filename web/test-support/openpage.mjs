// openpage.mjs: opens one address in headless chromium, waits for a
// selector and prints {"found":…,"errors":[…]} as one JSON line. Tests of
// the C++ side run it on exported and previewed pages.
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
  try {
    // playwright's own timeout only guards against a page that never shows it.
    await page.waitForSelector(selector, { state: 'attached' });
  } catch {
    found = false;
  }
  const errors = page.pageErrors.map((e) => e.message);
  console.log(JSON.stringify({ found, errors }));
} finally {
  await browser.close();
}
