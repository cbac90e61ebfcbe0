// probepages.mjs: opens addresses one after another in one browser of one
// engine (one profile, so cookies and storage carry from page to page as
// they do for the author), waits on each for the element "#probe" that the
// page's own script writes, and prints {"engine":…,"texts":[…]} as one JSON
// line, texts being the probes' texts in the order of the addresses.
// Tests of the C++ side run it on previewed pages.
//   node probepages.mjs ENGINE URL...
import { launchEngine } from './engines.mjs';

const [engineName, ...urls] = process.argv.slice(2);
if (!engineName || urls.length === 0) {
  console.error('usage: node probepages.mjs ENGINE URL...');
  process.exit(2);
}

// Runs in the page: its own script writes the probe when it has looked.
const probeText = () =>
  new Promise((resolve) => {
    const look = () => {
      const probe = document.getElementById('probe');
      if (!probe) return false;
      resolve(probe.textContent);
      return true;
    };
    if (look()) return;
    const watch = new MutationObserver(() => {
      if (look()) watch.disconnect();
    });
    watch.observe(document, { childList: true, subtree: true });
  });

const engine = await launchEngine(engineName);
try {
  const texts = [];
  for (const url of urls) {
    const page = await engine.open(url, { width: 640, height: 480 });
    try {
      texts.push(await page.evaluate(probeText));
    } finally {
      await page.close();
    }
  }
  console.log(JSON.stringify({ engine: engine.version, texts }));
} finally {
  await engine.close();
}
