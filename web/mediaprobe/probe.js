// probe.js: learns a media file's length and picture size by opening it in
// one media element, one file at a time. Every probe ends in exactly one
// call: answer(text) with the JSON object, or cancel() when the file cannot
// be read, its length cannot be made finite, or no result came in time. A
// new probe ends the one under way without a call.

import { nextFrame } from '../canvas/frame.js';

export const PROBE_TIMEOUT_MS = 10000;

// A local path as a file URL: each segment percent-encoded, so blanks,
// '#', '?', '%' and apostrophes reach the browser as part of the name.
export const fileUrl = (path) => {
  const text = String(path).replace(/\\/g, '/');
  const segments = text.split('/').map((s) => encodeURIComponent(s).replace(/'/g, '%27'));
  const joined = segments.join('/');
  return joined.startsWith('/') ? `file://${joined}` : `file:///${joined}`;
};

// The answer's text, or null when the duration is not a finite number of
// at least 0. Sizes that are not whole and positive count as 0 (audio).
export const metadataText = (duration, width, height) => {
  if (typeof duration !== 'number' || !Number.isFinite(duration) || duration < 0) return null;
  const side = (v) => (Number.isInteger(v) && v > 0 ? v : 0);
  return JSON.stringify({ duration, width: side(width), height: side(height) });
};

// Where an element never reports the sought frame as presented, the
// thumbnail is taken this long after the seek anyway: a guard only, well
// inside the probe's own limit.
const FRAME_GUARD_MS = 4000;

// The moment a video's thumbnail is taken: early, but past a first frame
// that is often black.

export const thumbnailTime = (duration) => Math.min(duration / 2, 1);

// Some files (WebM written live) state no length; seeking far past the end
// makes the element read it from the file.
const FAR_END = 1e101;

export const createProber = ({ media, window, answer, cancel, timeoutMs = PROBE_TIMEOUT_MS }) => {
  let current = null;

  const finish = (run, fn) => {
    if (current !== run) return;
    current = null;
    run.stop();
    fn();
  };

  const start = (path) => {
    if (current) current.stop();
    const listeners = [];
    let cancelFrame = null;
    const timers = [];
    const run = {
      stop: () => {
        for (const [type, fn] of listeners) media.removeEventListener(type, fn);
        for (const id of timers) window.clearTimeout(id);
        if (cancelFrame) cancelFrame();
      },
    };
    const later = (fn, ms) => timers.push(window.setTimeout(fn, ms));
    const afterFrames = (n, fn) => {
      cancelFrame = nextFrame(window, () => (n > 1 ? afterFrames(n - 1, fn) : fn()));
    };
    current = run;
    const on = (type, fn) => {
      listeners.push([type, fn]);
      media.addEventListener(type, fn);
    };
    const fail = () => finish(run, cancel);
    const succeed = (text) => finish(run, () => answer(text));
    later(fail, timeoutMs);

    let duration = NaN;
    const reportVideo = () => {
      const text = metadataText(duration, media.videoWidth, media.videoHeight);
      if (text === null) {
        fail();
        return;
      }
      // The picture is in the view once the seek is done, the element has
      // handed the sought frame to the compositor and two page frames have
      // been drawn with it. The frame callback is armed before the seek, so
      // that a paused element presenting the frame early is not missed; a
      // frame from before the seek (the first one, at 0) does not count.
      const target = thumbnailTime(duration);
      const watched = typeof media.requestVideoFrameCallback === 'function';
      let sought = false;
      let presented = !watched;
      let shown = false;
      const show = () => {
        if (shown) return;
        shown = true;
        afterFrames(2, () => succeed(text));
      };
      const watchFrames = () =>
        media.requestVideoFrameCallback((now, frame) => {
          if (!(frame && frame.mediaTime >= target / 2)) {
            watchFrames();
            return;
          }
          presented = true;
          if (sought) show();
        });
      if (watched) watchFrames();
      on('seeked', () => {
        sought = true;
        if (presented) show();
        else later(show, FRAME_GUARD_MS);
      });
      media.currentTime = target;
    };
    const report = () => {
      if (!(media.videoWidth > 0 && media.videoHeight > 0)) {
        const text = metadataText(duration, 0, 0);
        if (text === null) fail();
        else succeed(text);
        return;
      }
      reportVideo();
    };
    const measured = () => {
      duration = media.duration;
      if (Number.isFinite(duration)) {
        report();
        return;
      }
      const onChange = () => {
        if (!Number.isFinite(media.duration)) return;
        duration = media.duration;
        media.removeEventListener('durationchange', onChange);
        if (media.videoWidth > 0 && media.videoHeight > 0) reportVideo();
        else report();
      };
      on('durationchange', onChange);
      on('seeked', () => {
        if (!Number.isFinite(media.duration)) fail();
      });
      media.currentTime = FAR_END;
    };
    on('error', fail);
    on('loadedmetadata', measured);
    media.src = fileUrl(path);
    media.load();
  };

  return { probe: start, busy: () => current !== null };
};
