// main.js: the hidden media probe page. It connects to the host's getter
// object (its name for this page in the address, "getter"), says once that
// it is ready for its load, and answers each getInfo(load, ticket, address)
// addressed to it with onMetadataLoaded(ticket, json) or
// cancelCurrentLoadingProcess(ticket).

import { openChannel } from '../welcome/channel.js';
import { createProber } from './probe.js';
import { loadOf, serveRequests } from './requests.js';

const log = (...args) => console.warn('Murel media probe:', ...args);
const media = document.getElementById('media');
const canvas = document.getElementById('thumbnail');
// As many pixels as the view has, so that the picture is as sharp as it.
if (canvas.clientWidth > 0 && canvas.clientHeight > 0) {
  canvas.width = Math.round(canvas.clientWidth * window.devicePixelRatio);
  canvas.height = Math.round(canvas.clientHeight * window.devicePixelRatio);
}
const params = new URLSearchParams(window.location.search);

const load = loadOf(window.location.search);

openChannel(params.get('webChannelBaseUrl'), { WebSocket: window.WebSocket, QWebChannel: window.QWebChannel })
  .then((objects) => {
    const name = params.get('getter') || '';
    const getter = Object.prototype.hasOwnProperty.call(objects, name) ? objects[name] : null;
    const served = serveRequests(getter, load, ({ answer, cancel }) =>
      createProber({ media, canvas, window, answer, cancel }));
    if (!served) log(`the host has no getter "${name}" or the page no load`);
  })
  .catch((error) => log(error.message));
