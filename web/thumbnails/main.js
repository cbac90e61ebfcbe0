// main.js: the hidden thumbnail page. It connects to its own view's object
// on the host's channel (named in the address, "thumbnailServer"), says it
// is ready after every load, and for each
// requestRendering(json) draws the scene as the canvas draws it (the player's
// renderer through the canvas view, no timeline playing, the project's web
// fonts from the same service), scaled from the top left to fill the view,
// then answers readyToRender(scene id, request id, timedOut) once the
// scene's images, style sheets and fonts are in, its widgets show their
// content and its media know their length, or at once with timedOut when
// an image fails. The answer echoes the request's id, its ticket. Only
// the newest request is drawn and answered. On requestFrame() it redraws a
// box that shows nothing, so that one more frame follows the answer.

import { openChannel } from '../welcome/channel.js';
import { createMirror } from '../canvas/mirror.js';
import { createView } from '../canvas/view.js';
import { projectLinks, webFontServiceBase } from '../canvas/links.js';
import { nextFrame } from '../canvas/frame.js';
import { indexResources, resourceLinks } from '../player/resources.js';
import { readRequest, alignScene, waitForImages } from './request.js';
import { createFrameWatch, mediaSettled } from './settle.js';

const log = (...args) => console.warn('Murel thumbnails:', ...args);
const params = new URLSearchParams(window.location.search);
const box = document.getElementById('box');
const stage = document.getElementById('stage');
const outputCss = document.getElementById('output-css');
const tick = document.getElementById('murel-frame-tick');

const view = createView({ window, stage });
const frameWatch = createFrameWatch(window);
// The web-font style-sheet service, as the canvas page is given it.
const webFontBase = webFontServiceBase(params.get('webFontBaseUrl'));
let generation = 0;
const ANSWER_FRAMES = 6;
const afterFrames = (n, fn) => (n === 0 ? fn() : nextFrame(window, () => afterFrames(n - 1, fn)));

const loadImage = (url) =>
  new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(true);
    img.onerror = () => resolve(false);
    img.src = url;
  });

// Resolves once the style sheet has loaded or failed.
const linkSettled = (link) =>
  new Promise((resolve) => {
    link.addEventListener('load', () => resolve(true), { once: true });
    link.addEventListener('error', () => resolve(false), { once: true });
  });

// The project's web fonts and style sheets as links in the head, and a
// promise per link that settles when it has loaded. The same list as the
// last scene's keeps its links, so that they are not fetched again.
const setLinks = (mirror) => {
  const hrefs = projectLinks([...mirror.resources.values()], webFontBase);
  const current = [...document.querySelectorAll('link[data-project]')];
  if (current.length === hrefs.length && current.every((link, i) => link.dataset.project === hrefs[i])) {
    return current.map((link) => link.murelSettled);
  }
  for (const link of current) link.remove();
  return hrefs.map((href) => {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = href;
    link.dataset.project = href;
    link.murelSettled = linkSettled(link);
    document.head.appendChild(link);
    return link.murelSettled;
  });
};

// Once the style sheets are in, the drawing's layout asks for the faces
// its texts use; resolves when they have loaded or failed.
const fontsSettled = async (links) => {
  await Promise.all(links);
  void document.body.offsetHeight;
  await document.fonts.ready;
};

// Draws the request's scene; the style sheets still loading (null when the
// scene cannot be read).
const draw = (request) => {
  const mirror = createMirror(request.packet);
  if (!mirror) return null;
  outputCss.textContent = request.packet.outputCss;
  const links = setLinks(mirror);
  const { containerW, containerH, docAlign } = request.packet;
  box.style.width = `${containerW}px`;
  box.style.height = `${containerH}px`;
  box.style.transform = `scale(${request.zoom})`;
  view.show(mirror);
  view.flushNow();
  const root = stage.firstElementChild;
  const [left, top] = alignScene({
    containerW, containerH, width: root ? root.offsetWidth : 0, height: root ? root.offsetHeight : 0, align: docAlign,
  });
  stage.style.left = `${left}px`;
  stage.style.top = `${top}px`;
  return links;
};

const render = (server, text) => {
  const mine = ++generation;
  const request = readRequest(text);
  if (!request) {
    log('skipping a request that cannot be read');
    return;
  }
  const styles = draw(request);
  if (!styles) {
    log('skipping a scene that cannot be read');
    return;
  }
  // Watched from now: a widget may write its code before the images are in.
  const shown = Promise.all([
    frameWatch.settled([...stage.querySelectorAll('iframe')]),
    mediaSettled([...stage.querySelectorAll('audio, video')]),
  ]);
  const links = resourceLinks(indexResources(request.packet.resources), '');
  const urls = request.imageResources.map((id) => links.imageUrl(id));
  let answered = false;
  const answer = (timedOut) => {
    if (answered || mine !== generation) return;
    answered = true;
    // Some frames: the drawing is on screen before the host grabs it. A
    // medium's controls show its length, and a widget's frame its content,
    // a few frames after they are in (two were seen to miss them).
    afterFrames(ANSWER_FRAMES, () => {
      if (mine === generation) server.readyToRender(request.sceneId, request.requestId, timedOut);
    });
  };
  // A failed image never loads: it is answered at once, as incomplete, so
  // the host keeps what it has and asks later. Fonts, style sheets, widgets
  // and media that fail, or are still on their way at the time-out, are
  // drawn as they are, as the canvas shows them.
  let imagesIn = false;
  const timer = window.setTimeout(() => answer(!imagesIn), request.timeout);
  waitForImages(urls, loadImage)
    .then((ok) => {
      imagesIn = ok;
      return ok ? Promise.all([fontsSettled(styles), shown]).then(() => true) : false;
    })
    .then((done) => {
      window.clearTimeout(timer);
      answer(!done);
    });
};

openChannel(params.get('webChannelBaseUrl'), { WebSocket: window.WebSocket, QWebChannel: window.QWebChannel })
  .then((objects) => {
    const name = params.get('thumbnailServer') || '';
    const server = Object.prototype.hasOwnProperty.call(objects, name) ? objects[name] : null;
    if (!server || !server.requestRendering || typeof server.requestRendering.connect !== 'function') {
      log(`the host has no thumbnail server "${name}"`);
      return;
    }
    server.requestRendering.connect((text) => render(server, text));
    // Each ask steps the box through nine opacities, so that asks taken
    // within one frame still change it and it is painted again; all draw
    // below the smallest step of a pixel (and above 0.0004, below which
    // Chromium paints nothing): the frame shows what the last did.
    if (server.requestFrame && typeof server.requestFrame.connect === 'function') {
      let step = 0;
      server.requestFrame.connect(() => {
        step = (step + 1) % 9;
        tick.style.setProperty('opacity', String((5 + step) / 10000), 'important');
      });
    }
    server.clientConnect();
  })
  .catch((error) => log(error.message));
