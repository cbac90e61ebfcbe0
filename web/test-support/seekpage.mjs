// seekpage.mjs: opens a page paused, seeks its main timeline through the
// API to each time and prints, per time, the drawn styles of every element
// with a name, as one JSON line: [{time, elements: {name: styles}}].
// Tests of the C++ side compare them with the model's values.
//   node seekpage.mjs URL TIME…
import { launchBrowser } from './browser.mjs';

const [url, ...times] = process.argv.slice(2);
if (!url) {
  console.error('usage: node seekpage.mjs URL TIME…');
  process.exit(2);
}
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.OrvikMurel && document.querySelector('.murel-element[data-name]'));
  const out = [];
  for (const time of times.map(Number)) {
    out.push({
      time,
      elements: await page.evaluate((t) => {
        OrvikMurel.getDocument().getMainTimeline().seek(t);
        const styles = {};
        for (const el of document.querySelectorAll('.murel-element[data-name]')) {
          const s = el.style;
          const cs = getComputedStyle(el);
          // A clipped element's blur is an SVG filter of its own (renderer.js).
          const gauss = el.querySelector(':scope > [data-part="blur"] feGaussianBlur');
          // A text's family, and the families its own HTML sets, as drawn.
          const text = el.querySelector(':scope > [data-part="textLayer"] > [data-part="text"]');
          const inner = text ? [...text.querySelectorAll('[style*="font-family"], font[face]')] : [];
          styles[el.dataset.name] = {
            left: s.left, top: s.top, width: s.width, opacity: s.opacity, transform: s.transform,
            background: cs.backgroundColor, borderWidth: cs.borderTopWidth, display: cs.display,
            fontFamily: text ? text.style.fontFamily : '', innerFamilies: inner.map((e) => getComputedStyle(e).fontFamily),
            clipPath: s.clipPath, filter: s.filter.replace(/url\([^)]*\)/, () => `blur(${gauss?.getAttribute('stdDeviation')}px)`),
          };
        }
        return styles;
      }, time),
    });
  }
  console.log(JSON.stringify({ samples: out, errors: page.pageErrors.map((e) => e.message) }));
} finally {
  await browser.close();
}
