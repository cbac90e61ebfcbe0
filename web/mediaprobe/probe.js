// probe.js: learns a media file's length and picture size by opening it in
// one media element, one file at a time. Every probe ends in exactly one
// call: answer(text, ticket) with the JSON object, or cancel(ticket) when the
// file cannot be read, its length cannot be made finite, or no result came
// in time, the ticket being the one the probe was started with. A new probe
// ends the one under way without a call. A video is answered
// once its canvas shows the sought frame; any other answer leaves the
// canvas black.

export const PROBE_TIMEOUT_MS = 10000;

// The page reads a project's file only at its address in the project
// scheme, which names no folder of the author's; anything else is refused.
export const isProjectAddress = (address) => typeof address === 'string' && /^murel-project:\/\/[^/]+\/./.test(address);

// The answer's text, or null when the duration is not a finite number of
// at least 0. Sizes that are not whole and positive count as 0 (audio).
export const metadataText = (duration, width, height) => {
  if (typeof duration !== 'number' || !Number.isFinite(duration) || duration < 0) return null;
  const side = (v) => (Number.isInteger(v) && v > 0 ? v : 0);
  return JSON.stringify({ duration, width: side(width), height: side(height) });
};

// The box that shows a picture of srcWidth x srcHeight whole inside
// width x height, centred, as CSS object-fit: contain places it.
export const containRect = (srcWidth, srcHeight, width, height) => {
  const scale = Math.min(width / srcWidth, height / srcHeight);
  const w = srcWidth * scale;
  const h = srcHeight * scale;
  return { x: (width - w) / 2, y: (height - h) / 2, width: w, height: h };
};

// Paints the element's current frame letterboxed on black over the whole
// canvas; without a picture size the canvas is only made black.
export const drawThumbnail = (canvas, media) => {
  const context = canvas.getContext('2d');
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  if (!(media && media.videoWidth > 0 && media.videoHeight > 0)) return;
  const box = containRect(media.videoWidth, media.videoHeight, canvas.width, canvas.height);
  context.drawImage(media, box.x, box.y, box.width, box.height);
};

// Whether the canvas holds nothing but black; false where it cannot be read.
export const isBlack = (canvas) => {
  try {
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    for (let i = 0; i < data.length; i += 4) if (data[i] | data[i + 1] | data[i + 2]) return false;
    return true;
  } catch {
    return false;
  }
};

// The answer with the canvas's picture as a PNG data address under
// "thumbnail", so that the host need not wait for the view to show it;
// the answer as it is where the canvas cannot be read.
export const withThumbnail = (text, canvas) => {
  try {
    const picture = canvas.toDataURL('image/png');
    if (typeof picture !== 'string' || !picture.startsWith('data:image/png;base64,')) return text;
    return JSON.stringify({ ...JSON.parse(text), thumbnail: picture });
  } catch {
    return text;
  }
};

// Page frames after the picture is drawn before the answer. The first
// commits the canvas; the browser starts a page frame only while its
// compositor keeps up, and the compositor hands the host view one frame at
// a time, so by the third the view has been given the picture (after two
// it still showed the canvas black). Frames, not time: a loaded machine
// only makes them slower.
const FRAMES_BEFORE_ANSWER = 3;

// Page frames a sought frame that draws as nothing but black is drawn
// again, at the most: on a loaded machine the element can tell it holds the
// frame before the frame can be drawn. A frame that is black stays black.
const BLACK_REDRAWS = 10;

// readyState from which the element holds the frame at its position.
const HAVE_CURRENT_DATA = 2;

// The moment a video's thumbnail is taken: early, but past a first frame
// that is often black.
export const thumbnailTime = (duration) => Math.min(duration / 2, 1);

// Some files (WebM written live) state no length; seeking far past the end
// makes the element read it from the file.
const FAR_END = 1e101;

export const createProber = ({ media, canvas, window, answer, cancel, timeoutMs = PROBE_TIMEOUT_MS }) => {
  let current = null;

  const finish = (run, fn) => {
    if (current !== run) return;
    current = null;
    run.stop();
    fn();
  };

  const start = (address, ticket) => {
    if (current) current.stop();
    const listeners = [];
    let frame = 0;
    const timers = [];
    const run = {
      stop: () => {
        for (const [type, fn] of listeners) media.removeEventListener(type, fn);
        for (const id of timers) window.clearTimeout(id);
        if (frame) window.cancelAnimationFrame(frame);
        frame = 0;
      },
    };
    // Only real page frames count: the picture is in the view because the
    // page drew it, however long that takes; the probe's limit ends a page
    // that draws nothing.
    const afterFrames = (n, fn) => {
      frame = window.requestAnimationFrame(() => {
        frame = 0;
        if (n > 1) afterFrames(n - 1, fn);
        else fn();
      });
    };
    current = run;
    const on = (type, fn) => {
      listeners.push([type, fn]);
      media.addEventListener(type, fn);
    };
    const fail = () => finish(run, () => cancel(ticket));
    const succeed = (text) => finish(run, () => answer(text, ticket));
    timers.push(window.setTimeout(fail, timeoutMs));
    drawThumbnail(canvas, null);

    let duration = NaN;
    const reportVideo = () => {
      const text = metadataText(duration, media.videoWidth, media.videoHeight);
      if (text === null) {
        fail();
        return;
      }
      // The page paints the sought frame itself once the element holds it:
      // when the element's own picture reaches the view is up to the
      // browser and, on a loaded machine, may be late.
      let drawn = false;
      let redraws = BLACK_REDRAWS;
      const paint = () => {
        drawThumbnail(canvas, media);
        if (redraws > 0 && isBlack(canvas)) {
          redraws -= 1;
          afterFrames(1, paint);
          return;
        }
        // With the picture in the answer the view need not show it first.
        const answered = withThumbnail(text, canvas);
        if (answered !== text) succeed(answered);
        else afterFrames(FRAMES_BEFORE_ANSWER, () => succeed(text));
      };
      const show = () => {
        if (drawn || media.readyState < HAVE_CURRENT_DATA) return;
        drawn = true;
        paint();
      };
      const sought = () => {
        on('loadeddata', show);
        on('canplay', show);
        show();
      };
      on('seeked', sought);
      media.currentTime = thumbnailTime(duration);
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
    if (!isProjectAddress(address)) {
      fail();
      return;
    }
    // Read as a cross-origin file that allows it, so that the canvas the
    // picture is drawn on can still be read.
    media.crossOrigin = 'anonymous';
    media.src = address;
    media.load();
  };

  return { probe: start, busy: () => current !== null };
};
