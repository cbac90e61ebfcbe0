// virtualclock.js: put into a page ahead of its own scripts (a classic
// script, inlined), so that requestAnimationFrame, performance.now and
// Date.now move only when a test calls window.murelVirtualClock.frame(ms):
// every engine then draws the same moments, however fast it runs. Also
// keeps the page's uncaught errors and counts its clicks.
(() => {
  let now = 0;
  let nextId = 1;
  const callbacks = new Map();
  const start = Date.now();
  const errors = [];
  // Clicks the page received: a driver's click may return before the page
  // has it.
  let clicks = 0;
  window.addEventListener('click', () => ++clicks, true);
  window.addEventListener('error', (e) => errors.push(String(e.message || e)));
  window.addEventListener('unhandledrejection', (e) => errors.push(String(e.reason && e.reason.message ? e.reason.message : e.reason)));
  const nativeFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => {
    const id = nextId++;
    callbacks.set(id, callback);
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    callbacks.delete(id);
  };
  performance.now = () => now;
  Date.now = () => start + now;
  window.murelVirtualClock = {
    errors,
    get now() {
      return now;
    },
    get clicks() {
      return clicks;
    },
    // Resolves once the browser has updated the rendering twice, on its
    // own frames: a resize reaches the page's resize observers there.
    settle() {
      return new Promise((resolve) => nativeFrame(() => nativeFrame(() => resolve(true))));
    },
    // Moves the time on by `ms` and runs the callbacks asked for until
    // then, as one frame; returns how many ran.
    frame(ms) {
      now += ms;
      const due = [...callbacks.values()];
      callbacks.clear();
      for (const callback of due) {
        try {
          callback(now);
        } catch (error) {
          errors.push(String(error && error.message ? error.message : error));
        }
      }
      return due.length;
    },
  };
})();
