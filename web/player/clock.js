// clock.js: one animation clock for the page. Every player registers a
// tick; one requestAnimationFrame callback runs them all with the time that
// passed, and the page writes its styles once per frame. `step(ms)` drives
// the same ticks by hand (tests, a paused page seeked by the API).

const MAX_STEP = 250;

export const createClock = (window = null) => {
  const ticks = new Set();
  let last = null;
  let pending = 0;
  const raf = window && typeof window.requestAnimationFrame === 'function' ? (f) => window.requestAnimationFrame(f) : null;

  const run = (ms) => {
    for (const tick of [...ticks]) tick(ms);
  };
  const frame = (now) => {
    pending = 0;
    // A hidden tab's long gap does not jump the animation forward.
    const ms = last === null ? 0 : Math.min(MAX_STEP, Math.max(0, now - last));
    last = now;
    run(ms);
    schedule();
  };
  const schedule = () => {
    if (!raf || pending || ticks.size === 0) {
      if (ticks.size === 0) last = null;
      return;
    }
    pending = raf(frame);
  };
  return {
    add(tick) {
      ticks.add(tick);
      schedule();
      return () => ticks.delete(tick);
    },
    step(ms) {
      run(Math.max(0, ms));
    },
    get size() {
      return ticks.size;
    },
  };
};
