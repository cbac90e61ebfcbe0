// loader.js: loading a document: its data script through an inserted
// <script src> (file:// refuses fetch and XHR), its style sheet, and the
// resources the page waits for.

const warn = (...args) => console.warn('Murel player:', ...args);

// `loadedDocs` is an array whose push hands each document to the openDoc
// call whose script is running, found through document.currentScript.
export const createDocRegistry = (document) => {
  const waiting = new Map();
  const loadedDocs = [];
  Object.defineProperty(loadedDocs, 'push', {
    value(...docs) {
      const result = Array.prototype.push.apply(this, docs);
      const script = document.currentScript;
      const entry = waiting.get(script);
      if (entry) {
        waiting.delete(script);
        entry(docs[0]);
      }
      return result;
    },
  });
  const load = (src) =>
    new Promise((resolve, reject) => {
      const script = document.createElement('script');
      let pushed = false;
      waiting.set(script, (doc) => {
        pushed = true;
        resolve(doc);
      });
      script.addEventListener('error', () => {
        waiting.delete(script);
        reject(new Error(`the data script "${src}" could not be loaded`));
      });
      script.addEventListener('load', () => {
        waiting.delete(script);
        if (!pushed) reject(new Error(`the data script "${src}" gave no document`));
      });
      script.src = src;
      document.head.appendChild(script);
    });
  return { loadedDocs, load };
};

// Adds the document's style sheet unless the page has it; a missing sheet
// only warns. Resolves once the sheet applies, or has failed: the stage is
// placed in a container that the sheet lays out.
export const loadStyleSheet = (document, href) => {
  if (typeof href !== 'string' || href === '') return Promise.resolve();
  const present = [...document.querySelectorAll('link[rel="stylesheet"]')].find((l) => l.getAttribute('href') === href);
  // One the page itself links has applied or failed before its scripts
  // ran; one of ours may still be on its way.
  if (present) return Promise.resolve(present.murelSettled);
  const link = document.createElement('link');
  const settled = new Promise((resolve) => {
    link.addEventListener('load', () => resolve(), { once: true });
    link.addEventListener('error', () => resolve(), { once: true });
  });
  link.rel = 'stylesheet';
  link.addEventListener('error', () => warn(`style sheet "${href}" is missing`));
  link.murelSettled = settled;
  link.href = href;
  document.head.appendChild(link);
  return settled;
};

const loadOne = (document, { url, type }) =>
  new Promise((resolve) => {
    const done = () => resolve();
    const failed = () => {
      warn(`could not preload ${type} "${url}"`);
      resolve();
    };
    if (type === 'image') {
      const img = new document.defaultView.Image();
      img.onload = done;
      img.onerror = failed;
      img.src = url;
    } else if (type === 'audio' || type === 'video') {
      const media = document.createElement(type);
      media.preload = 'auto';
      media.muted = true;
      media.addEventListener('canplaythrough', done, { once: true });
      media.addEventListener('error', failed, { once: true });
      media.src = url;
      media.load();
    } else {
      const link = document.createElement('link');
      link.rel = 'prefetch';
      link.onload = () => {
        link.remove();
        done();
      };
      link.onerror = () => {
        link.remove();
        failed();
      };
      link.href = url;
      document.head.appendChild(link);
    }
  });

// Loads every item; a failed one counts as done. `onProgress(done, total)`;
// `onItem.start(item)` and `onItem.complete(item)` around each item.
export const preloadAll = async (document, items, onProgress = () => {}, onItem = {}) => {
  let count = 0;
  onProgress(0, items.length);
  await Promise.all(items.map((item) => {
    onItem.start?.(item);
    return loadOne(document, item).then(() => {
      onItem.complete?.(item);
      onProgress(++count, items.length);
    });
  }));
};
