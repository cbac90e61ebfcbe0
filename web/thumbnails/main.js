// main.js: the hidden thumbnail page. It connects to the host's
// "muThumbnailServer", says it is ready after every load, and for each
// requestRendering(json) draws the scene as the canvas draws it (the player's
// renderer through the canvas view, no timeline playing), scaled from the
// top left to fill the view, then answers readyToRender(scene id, request
// id, timedOut) once the scene's images are in. Only the newest request is
// drawn and answered.

import { openChannel } from '../welcome/channel.js';
import { createMirror } from '../canvas/mirror.js';
import { createView } from '../canvas/view.js';
import { projectLinks } from '../canvas/links.js';
import { nextFrame } from '../canvas/frame.js';
import { indexResources, resourceLinks } from '../player/resources.js';
import { readRequest, alignScene, waitForImages } from './request.js';

const log = (...args) => console.warn('Murel thumbnails:', ...args);
const params = new URLSearchParams(window.location.search);
const box = document.getElementById('box');
const stage = document.getElementById('stage');
const outputCss = document.getElementById('output-css');

const view = createView({ window, stage });
let generation = 0;

const loadImage = (url) =>
  new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(true);
    img.onerror = () => resolve(false);
    img.src = url;
  });

const setLinks = (mirror) => {
  for (const link of document.querySelectorAll('link[data-project]')) link.remove();
  for (const href of projectLinks([...mirror.resources.values()], null)) {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = href;
    link.dataset.project = '';
    document.head.appendChild(link);
  }
};

const draw = (request) => {
  const mirror = createMirror(request.packet);
  if (!mirror) return false;
  outputCss.textContent = request.packet.outputCss;
  setLinks(mirror);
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
  return true;
};

const render = (server, text) => {
  const mine = ++generation;
  const request = readRequest(text);
  if (!request) {
    log('skipping a request that cannot be read');
    return;
  }
  if (!draw(request)) {
    log('skipping a scene that cannot be read');
    return;
  }
  const links = resourceLinks(indexResources(request.packet.resources), '');
  const urls = request.imageResources.map((id) => links.imageUrl(id));
  let answered = false;
  const answer = (timedOut) => {
    if (answered || mine !== generation) return;
    answered = true;
    // Two frames: the drawing is on screen before the host grabs it.
    nextFrame(window, () => nextFrame(window, () => {
      if (mine === generation) server.readyToRender(request.sceneId, request.requestId, timedOut);
    }));
  };
  const timer = window.setTimeout(() => answer(true), request.timeout);
  // A failed image never loads: the time-out answers for it.
  waitForImages(urls, loadImage).then((ok) => {
    if (!ok) return;
    window.clearTimeout(timer);
    answer(false);
  });
};

openChannel(params.get('webChannelBaseUrl'), { WebSocket: window.WebSocket, QWebChannel: window.QWebChannel })
  .then((objects) => {
    const server = objects.muThumbnailServer;
    if (!server || !server.requestRendering || typeof server.requestRendering.connect !== 'function') {
      log('the host has no "muThumbnailServer"');
      return;
    }
    server.requestRendering.connect((text) => render(server, text));
    server.clientConnect();
  })
  .catch((error) => log(error.message));
