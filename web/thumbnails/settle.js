// settle.js: when the drawing's widget frames and media are ready to be
// shown. A widget's frame shows its content once its document is in: a
// code frame once it wrote the widget's code (it says so to its parent),
// any other once loaded. Audio and video show their length once their
// metadata is in. A frame or medium that fails settles too: it is drawn as
// the canvas shows it.

const CODE_FRAME_URL = 'murel-project://code/';

// Watches the page's widget frames. settled(frames) resolves once every
// frame of the list shows its content; only the newest list is waited for.
export const createFrameWatch = (window) => {
  // The code frames still to write their code, with what settles each.
  let writing = [];
  window.addEventListener('message', (e) => {
    if (!e.data || e.data.murelCodeWritten !== true) return;
    const i = writing.findIndex(([frame]) => frame.contentWindow === e.source);
    if (i < 0) return;
    const [[, resolve]] = writing.splice(i, 1);
    resolve();
  });
  return {
    settled(frames) {
      writing = [];
      return Promise.all(
        frames.map((frame) => {
          const src = frame.getAttribute('src');
          if (!src) return Promise.resolve();
          if (src === CODE_FRAME_URL) return new Promise((resolve) => writing.push([frame, resolve]));
          return new Promise((resolve) => {
            frame.addEventListener('load', () => resolve(), { once: true });
            frame.addEventListener('error', () => resolve(), { once: true });
          });
        }),
      );
    },
  };
};

// HTMLMediaElement's readyState with the metadata in, and its networkState
// with no source to load.
const HAVE_METADATA = 1;
const NETWORK_NO_SOURCE = 3;

// Resolves once every medium in the list knows its length or has failed.
// A medium just made has no source chosen yet, whatever its networkState
// says: only an error tells that it failed.
export const mediaSettled = (media) =>
  Promise.all(
    media.map((m) => {
      const hasSource = !!m.getAttribute('src') || m.querySelector('source') !== null;
      if (!hasSource || m.readyState >= HAVE_METADATA || m.error) return Promise.resolve();
      return new Promise((resolve) => {
        m.addEventListener('loadedmetadata', () => resolve(), { once: true });
        // Its <source> children fire their errors at themselves, heard on
        // the way down; the medium has failed once none is left to try.
        m.addEventListener('error', () => {
          if (m.error || m.networkState === NETWORK_NO_SOURCE) resolve();
        }, true);
      });
    }),
  );
