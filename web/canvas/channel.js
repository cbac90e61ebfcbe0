// channel.js: the canvas page's link to its "mucanvas_<id>@<scope>" object:
// the canvas id and the secret of its object (set by the host as
// window.canvasId and window.canvasScope, before or after this script runs),
// the socket and the web channel. Only a connection whose address names the
// secret reaches the object. Constructors come in as arguments, so tests
// pass their own.

import { openChannel } from '../welcome/channel.js';

// Signals of the canvas object the page listens to.
export const SIGNALS = [
  'currentSceneChanged', 'currentSceneKept', 'dataChangedToJS', 'play', 'pause', 'setCurrentTime', 'autoKeyframeModeChanged',
  'zoomFactorChanged', 'fitToViewportChanged', 'snapEnabledChanged', 'rulerVisibilityChanged',
  'containerHandlerVisibilityChanged', 'transformToolChanged', 'changeStageView', 'finishAllTask', 'needRepaint',
  'needUpdateScenePos', 'textEditShortcutsChanged', 'execTextEditorCommand', 'startEditText', 'stopEditText',
  'editPoint', 'openPath', 'straightSegment', 'requestEditHtml', 'requestSendCurrentTextFormat', 'cancelBuildingItem',
  'insertRectangle', 'insertRoundedRect', 'insertEllipse', 'insertShape',
];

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

// The object's name and the address to connect through for a page told
// that secret; a host without a channel secret names the object alone.
export const canvasLink = (address, id, scope) => {
  if (typeof scope !== 'string' || scope === '') return { address, name: `mucanvas_${id}` };
  let url;
  try {
    url = new URL(address);
  } catch {
    return { address: null, name: `mucanvas_${id}@${scope}` };
  }
  url.searchParams.set('scope', scope);
  return { address: url.href, name: `mucanvas_${id}@${scope}` };
};

// Resolves with the canvas object; rejects when there is no address, no
// socket, no channel script or no such object.
export const openCanvasChannel = (address, id, constructors, onClose = () => {}, scope = '') => {
  const link = canvasLink(address, id, scope);
  return openChannel(link.address, constructors, onClose).then((objects) => {
    const object = Object.prototype.hasOwnProperty.call(objects, link.name) ? objects[link.name] : null;
    if (!object) throw new Error(`the host has no object "mucanvas_${id}" for this page`);
    return object;
  });
};

// Connects the handlers (name to function) to the object's signals.
export const connectSignals = (object, handlers) => {
  for (const name of SIGNALS) {
    const signal = object[name];
    if (signal && typeof signal.connect === 'function') signal.connect((...args) => handlers[name]?.(...args));
  }
};
