// api.js: the objects that user functions receive: the document (`doc`,
// and `this` of document events), timelines, elements (and scenes), the
// event (`e`) and the preloader. Their public methods are exactly the
// entries of resources/muapidata.json; the player behind them stays out of
// reach (held in a private field).

import { ensureTextParts } from './kinds.js';

export class DocumentApi {
  #p;

  constructor(player) {
    this.#p = player;
  }

  getElement(name) {
    for (const node of this.#p.nodes.values()) if (node.elem.n === name && node !== this.#p.view?.root) return this.#p.elementApi(node);
    return null;
  }

  getElementById(id) {
    const node = id === 0 ? null : this.#p.nodes.get(id);
    return node ? this.#p.elementApi(node) : null;
  }

  getCurrentScene() {
    const root = this.#p.view?.root;
    return root ? this.#p.elementApi(root) : null;
  }

  getSceneIndex() {
    return this.#p.index;
  }

  getSceneCount() {
    return this.#p.scenes.length;
  }

  jumpToScene(sceneId) {
    return this.#p.jumpToScene(sceneId);
  }

  nextScene() {
    return this.#p.jumpToScene(-2);
  }

  previousScene() {
    return this.#p.jumpToScene(-3);
  }

  getTimeline(name) {
    const tl = this.#p.timelines.find((t) => t.compiled.name === name);
    return tl ? tl.api : null;
  }

  getMainTimeline() {
    return this.#p.timelines[0]?.api ?? null;
  }

  play() {
    this.#p.play();
  }

  pause() {
    this.#p.pause();
  }

  start() {
    this.#p.start();
  }

  playFrom(time) {
    return this.#p.playFrom(time) !== false;
  }

  pauseAt(time) {
    return this.#p.pauseAt(time) !== false;
  }

  seek(time) {
    return this.#p.seek(time) !== false;
  }

  isPlaying() {
    return this.#p.timelines[0]?.playing === true;
  }

  getTime() {
    return this.#p.time();
  }

  getDuration() {
    return this.#p.totalTime();
  }

  getLabelTime(label) {
    return this.#p.resolve(String(label)) ?? -1;
  }

  muteAllMedia() {
    const all = (p) => [...p.media.values(), ...[...p.children.values()].flatMap(all)];
    all(this.#p.root).forEach((m) => m.setMuted(true));
  }

  // The document at the top, also from inside a symbol.
  getDocument() {
    return this.#p.root.api;
  }

  getParent() {
    return this.#p.parent ? this.#p.parent.api : null;
  }

  openUrl(url, newWindow) {
    this.#p.openUrl(String(url), newWindow === true);
  }

  runFunction(id) {
    return this.#p.callFunction(id, this, null);
  }
}

export class TimelineApi {
  #p;

  #t;

  constructor(player, timeline) {
    this.#p = player;
    this.#t = timeline;
  }

  getId() {
    return this.#t.compiled.id;
  }

  getName() {
    return this.#t.compiled.name;
  }

  start() {
    this.#t.start();
  }

  play() {
    this.#t.play();
  }

  playFrom(time) {
    return this.#t.playFrom(time);
  }

  pause() {
    this.#t.pause();
  }

  pauseAt(time) {
    return this.#t.pauseAt(time);
  }

  toggle() {
    this.#t.toggle();
  }

  // Seeking a paused page draws at once; the next frame would be too late
  // for a caller that reads the page back.
  seek(time) {
    const done = this.#t.seek(time);
    if (done) {
      this.#p.syncPlaybacks(true);
      this.#p.render();
    }
    return done;
  }

  getTime() {
    return this.#t.time;
  }

  getDuration() {
    return this.#t.duration;
  }

  isPlaying() {
    return this.#t.playing;
  }

  setSpeed(speed) {
    this.#t.setSpeed(speed);
  }

  getSpeed() {
    return this.#t.speed;
  }

  setReverse(reverse) {
    this.#t.setReverse(reverse);
  }

  isReverse() {
    return this.#t.reverse;
  }

  getLabelTime(label) {
    return this.#t.resolve(String(label)) ?? -1;
  }
}

export class ElementApi {
  #p;

  #n;

  constructor(player, node) {
    this.#p = player;
    this.#n = node;
  }

  getId() {
    return this.#n.elem.id;
  }

  getName() {
    return typeof this.#n.elem.n === 'string' ? this.#n.elem.n : '';
  }

  getDomElement() {
    return this.#n.el;
  }

  #display(value) {
    this.#n.forcedDisplay = value;
    this.#p.render();
  }

  show() {
    this.#display('');
  }

  hide() {
    this.#display('none');
  }

  toggle() {
    this.#display(this.isVisible() ? 'none' : '');
  }

  isVisible() {
    return this.#n.forcedDisplay !== undefined ? this.#n.forcedDisplay !== 'none' : this.#n.values?.d !== 0;
  }

  // Plain text only: nothing the caller passes becomes markup.
  setText(text) {
    const block = ensureTextParts(this.#n);
    if (block) block.textContent = String(text);
  }

  getText() {
    return this.#n.parts.text ? this.#n.parts.text.textContent : '';
  }

  #media() {
    return this.#p.media.get(this.#n.elem.id) ?? null;
  }

  playMedia() {
    this.#media()?.play();
  }

  pauseMedia() {
    this.#media()?.pause();
  }

  playMediaFrom(time) {
    this.#media()?.playFrom(Number(time));
  }

  seekMedia(time) {
    this.#media()?.seek(Number(time));
  }

  setVolume(volume) {
    this.#media()?.setVolume(volume);
  }

  getVolume() {
    const m = this.#media();
    return m ? Math.round(m.el.volume * 100) : -1;
  }

  setMuted(muted) {
    this.#media()?.setMuted(muted === true);
  }

  isMuted() {
    return this.#media()?.el.muted === true;
  }

  getSymbol() {
    return this.#p.children.get(this.#n.elem.id)?.api ?? null;
  }
}

export class EventApi {
  #type;

  #target;

  #dom;

  constructor(type, target, domEvent) {
    this.#type = type;
    this.#target = target;
    this.#dom = domEvent ?? null;
  }

  getType() {
    return this.#type;
  }

  getTarget() {
    return this.#target;
  }

  getDomEvent() {
    return this.#dom;
  }

  getX() {
    return Number.isFinite(this.#dom?.clientX) ? this.#dom.clientX : 0;
  }

  getY() {
    return Number.isFinite(this.#dom?.clientY) ? this.#dom.clientY : 0;
  }

  getKey() {
    return typeof this.#dom?.key === 'string' ? this.#dom.key : '';
  }

  preventDefault() {
    this.#dom?.preventDefault?.();
  }
}

export class PreloaderApi {
  #state;

  constructor(state) {
    this.#state = state;
  }

  getProgress() {
    const { done, total } = this.#state;
    return total ? done / total : 1;
  }

  getLoadedCount() {
    return this.#state.done;
  }

  getTotalCount() {
    return this.#state.total;
  }

  getCurrentItem() {
    return this.#state.item ?? '';
  }
}

// The categories of the API data file and the class each describes.
export const API_CATEGORIES = { 1: DocumentApi, 2: TimelineApi, 4: ElementApi, 5: EventApi, 6: PreloaderApi };
