// main.js: the hidden media probe page. It connects to the host's
// "info_getter" object, says once that it is ready, and answers each
// getInfo(path) with onMetadataLoaded(json) or cancelCurrentLoadingProcess().

import { openChannel } from '../welcome/channel.js';
import { createProber } from './probe.js';

const log = (...args) => console.warn('Murel media probe:', ...args);
const media = document.getElementById('media');
const canvas = document.getElementById('thumbnail');
// As many pixels as the view has, so that the picture is as sharp as it.
if (canvas.clientWidth > 0 && canvas.clientHeight > 0) {
  canvas.width = Math.round(canvas.clientWidth * window.devicePixelRatio);
  canvas.height = Math.round(canvas.clientHeight * window.devicePixelRatio);
}
const params = new URLSearchParams(window.location.search);

openChannel(params.get('webChannelBaseUrl'), { WebSocket: window.WebSocket, QWebChannel: window.QWebChannel })
  .then((objects) => {
    const getter = objects.info_getter;
    if (!getter || !getter.getInfo || typeof getter.getInfo.connect !== 'function') {
      log('the host has no "info_getter"');
      return;
    }
    const prober = createProber({
      media,
      canvas,
      window,
      answer: (text) => getter.onMetadataLoaded(text),
      cancel: () => getter.cancelCurrentLoadingProcess(),
    });
    getter.getInfo.connect((path) => {
      if (typeof path === 'string' && path !== '') prober.probe(path);
      else getter.cancelCurrentLoadingProcess();
    });
    getter.pageReady();
  })
  .catch((error) => log(error.message));
