// loader.js: loading a document: its data script through an inserted
// <script src> (file:// refuses fetch and XHR), its style sheet, and the
// resources the page waits for.

import { appendMediaSources } from './resources.js';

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

// How long an item may go without news of its load (its end, or progress
// where the kind reports it) before the page goes on without it: its
// element loads it when shown. No engine is then held by an event it never
// fires.
export const ITEM_BOUND_MS = 10000;

const isHttpUrl = (document, url) => {
  try {
    return /^https?:$/.test(new URL(url, document.baseURI).protocol);
  } catch {
    return false;
  }
};

// Each kind starts its load with what every engine reports on, from disk
// and over http, and calls end(true) when loaded, end(false) when failed,
// heard() on progress; it gives back what stops it.
const starters = {
  // A picture (SVG too) reports load and error in every engine.
  image(document, { url }, end) {
    const img = new document.defaultView.Image();
    img.onload = () => end(true);
    img.onerror = () => end(false);
    img.src = url;
    return () => {
      img.onload = null;
      img.onerror = null;
    };
  },
  // A sound or video loads as its element will: the engine picks the first
  // of its files it can play. An error on the last file means none could
  // be used.
  media(document, { type, urls }, end, heard) {
    const media = document.createElement(type);
    media.muted = true;
    media.preload = 'auto';
    const sources = appendMediaSources(document, media, urls);
    const failed = () => end(false);
    const listeners = [
      [media, 'canplaythrough', () => end(true)],
      [media, 'error', failed],
      [media, 'progress', heard],
      [sources[sources.length - 1], 'error', failed],
    ];
    for (const [target, name, fn] of listeners) target?.addEventListener(name, fn);
    if (!sources.length) queueMicrotask(failed);
    else media.load();
    return (loaded) => {
      for (const [target, name, fn] of listeners) target?.removeEventListener(name, fn);
      // Given up on: the element shown later loads the file itself.
      if (!loaded) {
        sources.forEach((s) => s.remove());
        media.load();
      }
    };
  },
  // An HTML file: fetched where pages may fetch (http), else opened in a
  // hidden frame that runs no script, whose load every engine reports (a
  // prefetch link of a file: address reports nothing in Firefox).
  html(document, { url }, end, heard) {
    const window = document.defaultView;
    if (isHttpUrl(document, url) && typeof window.fetch === 'function') {
      const abort = typeof window.AbortController === 'function' ? new window.AbortController() : null;
      window
        .fetch(url, { credentials: 'same-origin', signal: abort?.signal })
        .then(async (response) => {
          if (!response.ok) return end(false);
          const reader = response.body?.getReader?.();
          if (reader) {
            for (;;) {
              const { done } = await reader.read();
              if (done) break;
              heard();
            }
          } else {
            await response.arrayBuffer();
          }
          return end(true);
        })
        .catch(() => end(false));
      return () => abort?.abort();
    }
    const frame = document.createElement('iframe');
    frame.setAttribute('sandbox', '');
    frame.setAttribute('aria-hidden', 'true');
    frame.tabIndex = -1;
    frame.style.cssText = 'position:absolute;width:0;height:0;border:0;visibility:hidden';
    frame.addEventListener('load', () => end(true), { once: true });
    frame.src = url;
    (document.body ?? document.documentElement).appendChild(frame);
    return () => frame.remove();
  },
};

// Loads one item; resolves with true when it loaded, false when it failed
// or ran out of time (each with a warning). `timers` gives setTimeout and
// clearTimeout.
export const loadOne = (document, item, timers = document.defaultView, boundMs = ITEM_BOUND_MS) =>
  new Promise((resolve) => {
    const start = starters[item.type === 'audio' || item.type === 'video' ? 'media' : item.type];
    let stop = null;
    let timer = null;
    let result = null;
    const end = (loaded, why) => {
      if (result !== null) return;
      result = loaded;
      timers.clearTimeout(timer);
      if (!loaded) warn(`could not preload ${item.type} "${item.url}"${why ? ` (${why})` : ''}; its element loads it when shown`);
      try {
        stop?.(loaded);
      } finally {
        resolve(loaded);
      }
    };
    const heard = () => {
      if (result !== null) return;
      timers.clearTimeout(timer);
      timer = timers.setTimeout(() => end(false, `no answer in ${boundMs / 1000} s`), boundMs);
    };
    if (!start) {
      end(false, 'unknown kind');
      return;
    }
    heard();
    try {
      stop = start(document, item, (loaded) => end(loaded), heard);
    } catch (error) {
      end(false, error?.message ?? String(error));
    }
    // Ended while it started: what it started is stopped now.
    if (result !== null) stop?.(result);
  });

// Loads every item; one that failed or ran out of time counts as done.
// `onProgress(done, total)`; `onItem.start(item)` and
// `onItem.complete(item)` around each item.
export const preloadAll = async (document, items, onProgress = () => {}, onItem = {}, timers = document.defaultView,
  boundMs = ITEM_BOUND_MS) => {
  let count = 0;
  onProgress(0, items.length);
  await Promise.all(items.map((item) => {
    onItem.start?.(item);
    return loadOne(document, item, timers, boundMs).then(() => {
      onItem.complete?.(item);
      onProgress(++count, items.length);
    });
  }));
};
