// channel.js: the canvas page's link to its "mucanvas_<id>" object: the
// canvas id (set by the host before or after this script runs), the socket
// and the web channel. Constructors come in as arguments, so tests pass
// their own.

import { batchedAddress, channelTransport } from '../channel/transport.js';

// Signals of the canvas object the page listens to.
export const SIGNALS = [
  'currentSceneChanged', 'dataChangedToJS', 'play', 'pause', 'setCurrentTime', 'autoKeyframeModeChanged',
  'zoomFactorChanged', 'fitToViewportChanged', 'snapEnabledChanged', 'rulerVisibilityChanged',
  'containerHandlerVisibilityChanged', 'transformToolChanged', 'changeStageView', 'finishAllTask', 'needRepaint',
  'needUpdateScenePos', 'textEditShortcutsChanged', 'execTextEditorCommand', 'startEditText', 'stopEditText',
  'editPoint', 'openPath', 'straightSegment', 'requestEditHtml', 'requestSendCurrentTextFormat', 'cancelBuildingItem',
  'insertRectangle', 'insertRoundedRect', 'insertEllipse', 'insertShape',
];

// Only a WebSocket address on this machine is taken from the query.
export const channelAddress = (text) => {
  if (typeof text !== 'string' || text === '') return null;
  try {
    const url = new URL(text);
    return url.protocol === 'ws:' || url.protocol === 'wss:' ? url.href : null;
  } catch {
    return null;
  }
};

// Calls `ready(id)` once, with the id the host sets as window.canvasId,
// whether it is set already or later.
export const whenCanvasId = (window, ready) => {
  const valid = (v) => Number.isInteger(v) && v >= 0;
  let value = window.canvasId;
  let done = false;
  const fire = () => {
    if (done || !valid(value)) return;
    done = true;
    ready(value);
  };
  Object.defineProperty(window, 'canvasId', {
    configurable: true,
    get: () => value,
    set: (v) => {
      value = v;
      fire();
    },
  });
  fire();
};

// Resolves with the canvas object; rejects when there is no address, no
// socket, no channel script or no such object.
export const openCanvasChannel = (address, id, { WebSocket, QWebChannel }, onClose = () => {}) =>
  new Promise((resolve, reject) => {
    const url = channelAddress(address);
    if (!url) {
      reject(new Error('no web channel address'));
      return;
    }
    if (typeof QWebChannel !== 'function' || typeof WebSocket !== 'function') {
      reject(new Error('qwebchannel.js is not loaded'));
      return;
    }
    let socket;
    try {
      socket = new WebSocket(batchedAddress(url));
    } catch (error) {
      reject(error);
      return;
    }
    let opened = false;
    socket.onopen = () => {
      opened = true;
      // eslint-disable-next-line no-new
      new QWebChannel(channelTransport(socket), (channel) => {
        const object = channel.objects[`mucanvas_${id}`];
        if (object) resolve(object);
        else reject(new Error(`the host has no object "mucanvas_${id}"`));
      });
    };
    socket.onclose = () => {
      if (opened) onClose();
      else reject(new Error('web channel closed'));
    };
  });

// Connects the handlers (name to function) to the object's signals.
export const connectSignals = (object, handlers) => {
  for (const name of SIGNALS) {
    const signal = object[name];
    if (signal && typeof signal.connect === 'function') signal.connect((...args) => handlers[name]?.(...args));
  }
};
