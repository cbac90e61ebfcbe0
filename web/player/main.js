// main.js: the runtime's entry. Defines window.OrvikMurel with `loadedDocs`
// (filled by document data scripts) and `openDoc(dataFileName,
// containerId, options)` (called by the page's load script), and wires
// loading, preloader and stage. Animation is left to the clock, which can
// drive each node's `apply`.

import { createDocRegistry, loadStyleSheet, preloadAll } from './loader.js';
import { LoadingIndicator } from './indicator.js';
import { indexResources, resourceLinks, preloadItems } from './resources.js';
import { mountStage } from './stage.js';
import { createClock } from './clock.js';
import { createPlayer, watchMainTimeline } from './player.js';
import './symbols.js';
import { readEvents, WINDOW_EVENTS, EVENT } from './events.js';
import { PreloaderApi, EventApi } from './api.js';

const PLAYER_VERSION = 2;

const showMessage = (container, text) => {
  const box = container.ownerDocument.createElement('div');
  box.className = 'murel-message';
  box.style.padding = '1em';
  box.style.font = '14px sans-serif';
  box.style.color = '#a00';
  box.textContent = text;
  container.appendChild(box);
  return box;
};

const isDocument = (doc) => doc && typeof doc === 'object' && !Array.isArray(doc);
const isPreloaderDoc = (doc) => isDocument(doc) && Array.isArray(doc.scenes) && doc.scenes.length > 0;

const install = (window) => {
  const { document } = window;
  const registry = createDocRegistry(document);
  const clock = createClock(window);
  const documents = new WeakMap();
  let lastDocument = null;
  let opened = 0;

  // A document's player: its functions, its window events, its clock.
  const startPlayer = (doc, host, { paused, isPreloader = false }) => {
    const player = createPlayer({ data: doc, host, env: { window, clock } });
    player.functions = new Map();
    for (const entry of Array.isArray(doc.f) ? doc.f : []) {
      if (Array.isArray(entry) && Number.isInteger(entry[0]) && typeof entry[2] === 'function') player.functions.set(entry[0], entry[2]);
    }
    watchMainTimeline(player);
    documents.set(doc, player.api);
    if (!isPreloader) lastDocument = player.api;
    player.fireDocument(EVENT.create);
    player.activateScene(0, null, !paused);
    for (const [type, name] of Object.entries(WINDOW_EVENTS)) {
      const t = Number(type);
      window.addEventListener(name, (ev) => {
        player.fireDocument(t, ev);
        player.fireScene(t, ev);
      });
    }
    window.addEventListener('pagehide', () => player.fireDocument(EVENT.destroy));
    player.stopClock = clock.add((ms) => player.tick(ms));
    player.fireDocument(EVENT.ready);
    return player;
  };

  // The preloader: a preloader document played in the container, with its
  // own indicator ("li") or none (false), or the built-in indicator.
  const showPreloader = (container, options, env) => {
    const parts = [];
    const doc = options.preloaderDoc;
    let indicatorProps = options.preloaderOptions;
    if (isPreloaderDoc(doc)) {
      const index = indexResources(doc.resources);
      const links = resourceLinks(index, typeof doc.resourceFolder === 'string' ? doc.resourceFolder : '');
      const mounted = mountStage(container, doc, links, options, { ...env, idPrefix: `${env.idPrefix}p` });
      const player = startPlayer(doc, mounted.host, { paused: false, isPreloader: true });
      const events = readEvents(doc.pe);
      const api = new PreloaderApi(env.preloading);
      env.preloaderEvent = (type) => player.runWith(events.get(type), api, new EventApi(type, api, null));
      parts.push({ remove: () => { player.stopClock(); mounted.remove(); } });
      indicatorProps = doc.li === false ? null : doc.li ?? null;
    } else if (isDocument(doc)) {
      indicatorProps = {};
    }
    if (indicatorProps && typeof indicatorProps === 'object') {
      const indicator = new LoadingIndicator(document, indicatorProps);
      const el = indicator.el;
      el.style.position = 'absolute';
      el.style.left = '50%';
      el.style.top = '50%';
      el.style.transform = 'translate(-50%, -50%)';
      el.style.zIndex = '1';
      if (window.getComputedStyle(container).position === 'static') container.style.position = 'relative';
      if (container.clientHeight === 0) container.style.minHeight = `${indicator.settings.diameter}px`;
      container.appendChild(el);
      indicator.play();
      parts.push({ remove: () => { indicator.stop(); el.remove(); } });
    }
    return () => parts.forEach((p) => p.remove());
  };

  const openDoc = (dataFileName, containerId, options = {}) => {
    const opts = options && typeof options === 'object' ? options : {};
    const container = document.getElementById(containerId);
    const player = { options: opts, paused: opts.paused === true, doc: null, stage: null };
    if (!container) {
      console.error(`Murel player: no element with the id "${containerId}"`);
      player.ready = Promise.reject(new Error('no container'));
      player.ready.catch(() => {});
      return player;
    }
    const env = { baseUrl: document.baseURI, idPrefix: `d${++opened}`, preloading: { done: 0, total: 0, item: '' } };
    const hidePreloader = showPreloader(container, opts, env);
    const preloaderEvent = (type) => env.preloaderEvent?.(type);
    player.ready = registry
      .load(String(dataFileName))
      .then(async (doc) => {
        if (!isDocument(doc)) throw new Error('the data script gave no document object');
        if (Number.isFinite(doc.mpv) && doc.mpv > PLAYER_VERSION) {
          hidePreloader();
          showMessage(container, 'This content needs a newer version of the player.');
          console.error(`Murel player: the document needs player version ${doc.mpv}; this is version ${PLAYER_VERSION}`);
          return player;
        }
        player.doc = doc;
        const styled = loadStyleSheet(document, doc.cssUrl);
        const index = indexResources(doc.resources);
        const links = resourceLinks(index, typeof doc.resourceFolder === 'string' ? doc.resourceFolder : '');
        preloaderEvent(EVENT.preloaderStart);
        await preloadAll(document, preloadItems(doc, links, index), (done, total) => {
          player.progress = total ? done / total : 1;
          Object.assign(env.preloading, { done, total });
          if (done > 0) preloaderEvent(EVENT.preloaderProgress);
        }, {
          start: (item) => {
            env.preloading.item = item.url;
            preloaderEvent(EVENT.itemStart);
          },
          complete: (item) => {
            env.preloading.item = item.url;
            preloaderEvent(EVENT.itemComplete);
          },
        });
        preloaderEvent(EVENT.preloaderComplete);
        // The sheet lays out the container (the body's margin, its size):
        // placed before it applies, the stage's first frame would stand
        // elsewhere.
        await styled;
        hidePreloader();
        player.stage = mountStage(container, doc, links, opts, env);
        player.player = startPlayer(doc, player.stage.host, { paused: player.paused });
        player.api = player.player.api;
        return player;
      })
      .catch((error) => {
        hidePreloader();
        showMessage(container, 'The content could not be loaded.');
        console.error('Murel player:', error.message ?? error);
        return player;
      });
    return player;
  };

  // The API document of a data file's document object (the scope script's
  // getDocument); the last opened one when the object is unknown.
  const getDocument = (docData) => (docData && documents.get(docData)) || lastDocument;

  window.OrvikMurel = { loadedDocs: registry.loadedDocs, openDoc, getDocument, version: PLAYER_VERSION, clock };
};

if (typeof window !== 'undefined' && !window.OrvikMurel) install(window);
