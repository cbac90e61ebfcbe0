// spriteplay.mjs: opens an exported page, seeks its main timeline to each
// time and prints, as one JSON line, where the picture of the element named
// "Sprite" sits inside its box: {samples: [{time, left, top}], errors}.
//   node spriteplay.mjs URL TIME…
import { launchBrowser } from '../../web/test-support/browser.mjs';

const [url, ...times] = process.argv.slice(2);
if (!url) {
  console.error('usage: node spriteplay.mjs URL TIME…');
  process.exit(2);
}
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  // Waits end on their condition; the time-out only catches a hang, never a
  // slow, loaded machine.
  page.setDefaultTimeout(120_000);
  await page.goto(url);
  await page.waitForFunction(() => window.OrvikMurel && document.querySelector('.murel-element[data-name="Sprite"] img'));
  const samples = [];
  for (const time of times.map(Number)) {
    samples.push(
      await page.evaluate((t) => {
        OrvikMurel.getDocument().getMainTimeline().seek(t);
        const img = document.querySelector('.murel-element[data-name="Sprite"] img');
        return { time: t, left: img.style.left, top: img.style.top };
      }, time),
    );
  }
  console.log(JSON.stringify({ samples, errors: page.pageErrors.map((e) => e.message) }));
} finally {
  await browser.close();
}
