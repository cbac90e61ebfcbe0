// frame.js: runs a callback at the next animation frame. A hidden page gets
// no frames, so a timer stands in after a while; the callback runs once.

const FALLBACK_MS = 100;

export const nextFrame = (window, fn) => {
  let done = false;
  const run = (now) => {
    if (done) return;
    done = true;
    window.cancelAnimationFrame(raf);
    window.clearTimeout(timer);
    fn(now);
  };
  const raf = window.requestAnimationFrame(run);
  const timer = window.setTimeout(run, FALLBACK_MS);
  return () => {
    done = true;
    window.cancelAnimationFrame(raf);
    window.clearTimeout(timer);
  };
};
