// media.js: control of an audio or video element: play state, position,
// rate (backwards by stepping, since browsers refuse negative rates),
// volume and muting. A play that the browser's autoplay rules refuse waits,
// silently, for the page's first user gesture.

const GESTURES = ['pointerdown', 'keydown', 'touchend'];

// One waiting list per window: everything refused runs again on the first
// gesture.
const gestureQueues = new WeakMap();
const afterGesture = (window, retry) => {
  let queue = gestureQueues.get(window);
  if (!queue) {
    queue = new Set();
    gestureQueues.set(window, queue);
    const run = () => {
      GESTURES.forEach((g) => window.removeEventListener(g, run, true));
      gestureQueues.delete(window);
      queue.forEach((f) => f());
    };
    GESTURES.forEach((g) => window.addEventListener(g, run, true));
  }
  queue.add(retry);
  return () => queue.delete(retry);
};

export class MediaControl {
  constructor(el) {
    this.el = el;
    this.rate = 1;
    this.wanted = false;
    this.cancelWait = null;
  }

  get window() {
    return this.el.ownerDocument.defaultView;
  }

  // Playing backwards: the clock steps the position and the element stays
  // paused.
  get stepping() {
    return this.wanted && this.rate < 0;
  }

  get duration() {
    const d = this.el.duration;
    return Number.isFinite(d) ? d * 1000 : 0;
  }

  get position() {
    return this.el.currentTime * 1000;
  }

  setPosition(ms) {
    const t = Math.max(0, ms / 1000);
    try {
      this.el.currentTime = this.duration ? Math.min(t, this.el.duration) : t;
    } catch (error) {
      // Not seekable before its metadata arrive; the play goes on from 0.
    }
  }

  resume() {
    this.wanted = true;
    if (this.rate < 0) {
      this.el.pause();
      return;
    }
    this.el.playbackRate = this.rate === 0 ? 1 : this.rate;
    const result = this.el.play();
    if (result && typeof result.catch === 'function') {
      result.catch((error) => {
        if (error && error.name === 'NotAllowedError' && this.wanted && !this.cancelWait) {
          this.cancelWait = afterGesture(this.window, () => {
            this.cancelWait = null;
            if (this.wanted) this.resume();
          });
        }
      });
    }
  }

  setRate(rate) {
    this.rate = Number.isFinite(rate) && rate !== 0 ? rate : 1;
    if (this.wanted) this.resume();
  }

  // From the beginning (the end backwards).
  start(rate = 1) {
    this.rate = Number.isFinite(rate) && rate !== 0 ? rate : 1;
    this.setPosition(this.rate < 0 ? this.duration : 0);
    this.resume();
  }

  play(rate = this.rate) {
    this.rate = Number.isFinite(rate) && rate !== 0 ? rate : 1;
    this.resume();
  }

  playFrom(ms, rate = this.rate) {
    this.setPosition(ms);
    this.play(rate);
  }

  pause() {
    this.wanted = false;
    this.cancelWait?.();
    this.cancelWait = null;
    this.el.pause();
  }

  pauseAt(ms) {
    this.pause();
    this.setPosition(ms);
  }

  seek(ms) {
    this.setPosition(ms);
  }

  toggle() {
    if (this.wanted) this.pause();
    else this.play();
  }

  setMuted(muted) {
    this.el.muted = muted;
  }

  toggleMuted() {
    this.el.muted = !this.el.muted;
  }

  // Percent, kept in 0–100.
  setVolume(percent) {
    const v = Number(percent);
    if (Number.isFinite(v)) this.el.volume = Math.min(1, Math.max(0, v / 100));
  }

  fullScreen() {
    const request = this.el.requestFullscreen;
    if (typeof request === 'function') request.call(this.el).catch(() => {});
  }

  // One clock step: moves a backward play.
  step(ms) {
    if (!this.stepping) return;
    const next = this.position + ms * this.rate;
    if (next <= 0) {
      if (this.el.loop && this.duration) this.setPosition(this.duration + next);
      else {
        this.setPosition(0);
        this.wanted = false;
      }
    } else this.setPosition(next);
  }
}
