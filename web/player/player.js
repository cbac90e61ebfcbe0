// player.js: one playing document or symbol instance: its scenes, their
// timelines, events, actions, media and nested symbols, drawn once per
// clock tick. The host gives the DOM side: `el` (where scene views go),
// `buildView(index)` and `size()`.

import { compileTimeline } from './timeline.js';
import { TimelinePlayer, playbackAt, groupPlaybacks, positionsAt } from './playback.js';
import { overlayValues, mergeValues } from './animvalues.js';
import { runActions, openUrl } from './actions.js';
import { readEvents, bindElementEvents, EVENT } from './events.js';
import { jumpTarget, readTransition, transitionStyles, sceneSpans, locateTime, labelTime } from './scenes.js';
import { MediaControl } from './media.js';
import { writeStyle, applyFrame } from './renderer.js';
import { DocumentApi, TimelineApi, ElementApi, EventApi } from './api.js';

const warn = (...args) => console.warn('Murel player:', ...args);

const walk = (node, f) => {
  f(node);
  node.children.forEach((c) => walk(c, f));
};

export const createPlayer = ({ data, host, env, parent = null, symbolNode = null }) => {
  const scenes = (Array.isArray(data.scenes) ? data.scenes : []).filter((s) => s && typeof s === 'object' && Number.isInteger(s.id));
  const docEvents = readEvents(data.e);
  const window = env.window;
  const player = { data, parent, symbolNode, index: -1, view: null, timelines: [], children: new Map(), media: new Map(), nodes: new Map() };
  const root = parent ? parent.root : player;
  player.root = root;
  let transition = null;
  let unbind = [];
  // The values of the last render, keyed by element: those elements are
  // written again when their animation ends.
  let animated = {};
  let sceneEvents = new Map();
  const reported = new WeakSet();
  let inScriptError = 0;

  player.api = new DocumentApi(player);
  player.openUrl = (url, newWindow) => openUrl(window, url, newWindow);
  host.player = player;

  const mainDuration = (i) => {
    const main = Array.isArray(scenes[i]?.timelines) ? scenes[i].timelines[0] : null;
    return Number.isFinite(main?.dur) ? main.dur : 0;
  };
  const spans = sceneSpans(scenes, mainDuration);

  // Runs the actions of an owner; `owner` is the API object user code sees
  // as `this`.
  const run = (actions, owner, event) => {
    if (!actions || actions.length === 0) return;
    runActions(context(owner, event), actions);
  };
  const fireDoc = (type, domEvent) => run(docEvents.get(type), player.api, new EventApi(type, player.api, domEvent));
  const fireScene = (type, domEvent) => {
    const target = player.view?.root ? elementApi(player.view.root) : player.api;
    run(sceneEvents.get(type), target, new EventApi(type, target, domEvent));
  };
  player.fireDocument = fireDoc;
  player.runWith = run;
  player.fireScene = fireScene;

  const scriptError = (error) => {
    console.error('Murel player: a user function failed:', error);
    if (error && typeof error === 'object') {
      if (reported.has(error)) return;
      reported.add(error);
    }
    // An error inside a Script Error handler is only logged.
    if (inScriptError > 0) return;
    inScriptError += 1;
    try {
      root.fireDocument(EVENT.scriptError, null);
    } finally {
      inScriptError -= 1;
    }
  };

  const elementApis = new WeakMap();
  const elementApi = (node) => {
    if (!elementApis.has(node)) elementApis.set(node, new ElementApi(player, node));
    return elementApis.get(node);
  };
  player.elementApi = elementApi;

  const context = (owner, event) => ({
    timeline: (id) => (id === -1 ? player.timelines[0] : player.timelines.find((t) => t.compiled.id === id)) ?? null,
    symbol: (id) => {
      if (id === -1) return player;
      if (id === -2) return player.parent ?? player;
      if (id === -3) return root;
      return player.children.get(id) ?? null;
    },
    media: (id) => player.media.get(id) ?? null,
    allMedia: () => allMedia(root),
    element: (id) => {
      const node = player.nodes.get(id);
      return node ? elementApi(node) : null;
    },
    jumpToScene: (id, own) => player.jumpToScene(id, own),
    openUrl: (url, newWindow) => openUrl(window, url, newWindow),
    callFunction: (id) => player.callFunction(id, owner, event),
  });

  player.callFunction = (id, owner, event) => {
    const fn = root.functions?.get(id);
    if (typeof fn !== 'function') {
      if (id !== -1) warn(`no function with the id ${id}`);
      return undefined;
    }
    try {
      return fn.call(owner ?? player.api, root.api, event ?? new EventApi(0, owner, null));
    } catch (error) {
      scriptError(error);
      return undefined;
    }
  };
  player.scriptError = scriptError;

  const allMedia = (p) => [...p.media.values(), ...[...p.children.values()].flatMap(allMedia)];

  // Scene views.
  const compileAll = () => {
    const scene = scenes[player.index];
    const previous = player.timelines;
    const list = Array.isArray(scene?.timelines) ? scene.timelines : [];
    player.timelines = list.map((raw, i) => {
      const compiled = compileTimeline(raw, player.view.layoutKey);
      const events = readEvents(raw?.e);
      const old = previous[i];
      const tl = new TimelinePlayer(compiled, {});
      const api = new TimelineApi(player, tl);
      tl.api = api;
      // Every step fires "update": its event object is made only for actions to run.
      tl.fire = (type) => {
        const actions = events.get(type);
        if (actions && actions.length > 0) run(actions, api, new EventApi(type, api, null));
      };
      tl.trigger = (actions) => run(actions, api, new EventApi(EVENT.trigger, api, null));
      if (old) Object.assign(tl, { time: old.time, playing: old.playing, speed: old.speed, reverse: old.reverse, touched: old.touched });
      tl.playbacks = groupPlaybacks(compiled.playbacks);
      tl.pbState = new Map();
      return tl;
    });
  };

  const setupView = (view) => {
    player.nodes = new Map();
    player.media = new Map();
    player.children = new Map();
    sceneEvents = readEvents(view.root?.elem?.e);
    if (!view.root) return;
    walk(view.root, (node) => {
      const id = node === view.root ? 0 : node.elem.id;
      player.nodes.set(id, node);
      if (node === view.root) player.nodes.set(node.elem.id, node);
      if ((node.kind === 1 || node.kind === 2) && node.parts.media) {
        const control = new MediaControl(node.parts.media);
        player.media.set(node.elem.id, control);
      }
      if (node.kind === 7 && node.symbol) {
        const child = createSymbolPlayer(node, player, env);
        if (child) player.children.set(node.elem.id, child);
      }
      const events = node === view.root ? sceneEvents : readEvents(node.elem.e);
      if (events.size) {
        const target = elementApi(node);
        unbind.push(bindElementEvents(node.el, events, (type, ev) => run(events.get(type), target, new EventApi(type, target, ev))));
      }
    });
  };

  const startSceneMedia = () => {
    for (const [id, control] of player.media) {
      if (player.nodes.get(id)?.elem.ap === true) control.start(1);
    }
    for (const [id, child] of player.children) {
      if (player.nodes.get(id)?.elem.ap === true) child.start();
    }
  };

  player.activateScene = (index, own = null, play = true) => {
    if (!scenes[index]) return false;
    const old = player.view;
    if (old) {
      fireScene(EVENT.sceneDeactivate);
      fireDoc(EVENT.sceneDeactivate);
      unbind.forEach((u) => u());
      unbind = [];
      for (const m of player.media.values()) m.pause();
    }
    if (transition) finishTransition();
    player.index = index;
    player.view = host.buildView(index);
    host.el.appendChild(player.view.el);
    player.timelines = [];
    animated = {};
    host.layoutView(player.view);
    compileAll();
    setupView(player.view);
    const trans = own ?? readTransition(scenes[index].st);
    fireScene(EVENT.sceneActivate);
    fireDoc(EVENT.sceneActivate);
    const main = player.timelines[0];
    main?.seekQuietly(0);
    const begin = () => {
      startSceneMedia();
      if (play && main) main.start();
    };
    if (old && trans.duration > 0) {
      transition = { from: old, to: player.view, transition: trans, elapsed: 0, begin };
      applyTransition(0);
    } else {
      old?.el.remove();
      begin();
    }
    player.render();
    return true;
  };

  const applyTransition = (p) => {
    const { from, to } = transitionStyles(transition.transition, p);
    Object.assign(transition.from.el.style, from);
    Object.assign(transition.to.el.style, to);
  };
  const finishTransition = () => {
    const t = transition;
    transition = null;
    applyTransitionEnd(t);
    t.from.el.remove();
    t.begin();
  };
  const applyTransitionEnd = (t) => {
    for (const name of ['opacity', 'transform', 'clipPath', 'zIndex']) t.to.el.style[name] = '';
  };

  player.jumpToScene = (target, own = null) => {
    const index = jumpTarget(scenes, player.index, target);
    if (index === null) return false;
    return player.activateScene(index, own ? readTransition([own.type, own.duration, own.easing, own.direction]) : null);
  };

  // The layout changed size or breakpoint: timelines follow the new layout.
  player.relayout = () => {
    if (!player.view) return;
    const key = player.view.layoutKey;
    if (!player.compiledFor || player.compiledFor[0] !== key[0] || player.compiledFor[1] !== key[1]) {
      compileAll();
      player.compiledFor = key.slice();
    }
    animated = {};
    player.render();
  };

  // Draws `node` and its subtree with the values of the frame being drawn
  // (`frame`), inside a parent of the given content size. Elements are
  // keyed by their number id, the scene's root by 0.
  let frame = null;
  // Read by apply before it writes anything: one object serves every node.
  const drawnOver = { record: null, animated: undefined };
  const draw = (node, root, parentWidth, parentHeight, parentChanged) => {
    const id = node === root ? 0 : node.elem.id;
    let changed = parentChanged;
    const own = frame[id];
    if (own !== undefined || animated[id] !== undefined || parentChanged) {
      const before = node.box;
      const record = node.values ?? {};
      drawnOver.record = record;
      drawnOver.animated = own;
      // The overlaid record is read by apply alone: its arrays are the node's to reuse.
      const box = applyFrame(node, record, own, parentWidth, parentHeight) ??
        node.apply(overlayValues(record, own, node.overlaid ?? (node.overlaid = {})), parentWidth, parentHeight, drawnOver);
      changed = !before || before.width !== box.width || before.height !== box.height;
    }
    if (node.forcedDisplay !== undefined) writeStyle(node, node.el, 'display', node.forcedDisplay);
    const box = node.box;
    const width = box ? box.width : 0;
    const height = box ? box.height : 0;
    const { children } = node;
    for (let i = 0; i < children.length; ++i) draw(children[i], root, width, height, changed);
  };
  // The values of the touched timelines, reused from frame to frame.
  const touchedValues = [];
  // What the last render drew from: its view, timelines, their times
  // (-1 untouched) and size. The same again gives the same values, whose
  // every write is made already: a tick then has nothing to draw, as once
  // the timelines have stopped.
  const drawn = { view: null, timelines: null, times: [], width: NaN, height: NaN };
  const drawnAgain = () => {
    const { timelines } = player;
    if (drawn.view !== player.view || drawn.timelines !== timelines || drawn.times.length !== timelines.length) return false;
    for (let i = 0; i < timelines.length; ++i) {
      const tl = timelines[i];
      if (drawn.times[i] !== (tl.touched ? tl.time : -1)) return false;
    }
    const [w, h] = host.size();
    return drawn.width === w && drawn.height === h;
  };

  // Writes the animated values of every touched timeline.
  player.render = () => {
    const view = player.view;
    if (!view?.root) return;
    drawn.view = null;
    const { timelines } = player;
    for (const tl of timelines) if (tl.touched) touchedValues.push(tl.frameValues());
    const values = mergeValues(touchedValues);
    const [w, h] = host.size();
    touchedValues.length = 0;
    frame = values;
    draw(view.root, view.root, w, h, false);
    animated = values;
    drawn.times.length = timelines.length;
    for (let i = 0; i < timelines.length; ++i) drawn.times[i] = timelines[i].touched ? timelines[i].time : -1;
    drawn.view = view;
    drawn.timelines = timelines;
    drawn.width = w;
    drawn.height = h;
    // An animated volume ("vol", percent) goes to the media element itself.
    for (const [id, control] of player.media) {
      const vol = parseFloat(values[id]?.vol);
      if (Number.isFinite(vol) && control.animatedVolume !== vol) {
        control.animatedVolume = vol;
        control.setVolume(vol);
      }
    }
  };

  // Media and symbols that the timelines' "pb" entries drive. An element
  // is put where its entry says when the timeline reaches a new entry, when
  // it jumps, and when it comes into a run; within a run it pauses and plays
  // on with its timeline. The end of a run leaves it alone: it stopped there
  // by itself, or an action since (a trigger's Start Symbol) moved it on.
  const syncPlaybacks = (force) => {
    for (const tl of player.timelines) {
      if (!tl.touched) continue;
      for (const { el, list } of tl.playbacks) {
        const st = playbackAt(list, tl.time);
        if (!st) continue;
        const last = tl.pbState.get(el);
        const playing = st.playing && tl.playing;
        const jumped = force || !last || last.index !== st.index || last.seeks !== tl.seeks || (st.playing && !last.inRun);
        const turned = !jumped && st.playing && last.playing !== playing;
        tl.pbState.set(el, { index: st.index, playing, inRun: st.playing, seeks: tl.seeks });
        if (!jumped && !turned) continue;
        const media = player.media.get(el);
        const child = player.children.get(el);
        if (media) {
          if (jumped) media.seek(st.position);
          if (playing) media.play(st.speed);
          else media.pause();
        } else if (child) {
          if (jumped) child.seek(st.position);
          if (playing) child.play({ speed: Math.abs(st.speed), reverse: st.speed < 0 });
          else child.pause();
        }
      }
    }
  };
  player.syncPlaybacks = syncPlaybacks;

  // One clock step: nested symbols move on first, so that what this
  // player's triggers and playback entries do to them in the same step
  // (a start, a seek) is where they are drawn, not a step further on.
  player.advance = (ms) => {
    if (transition) {
      transition.elapsed += ms;
      const p = transition.transition.duration ? transition.elapsed / transition.transition.duration : 1;
      if (p >= 1) finishTransition();
      else applyTransition(p);
    }
    for (const child of player.children.values()) child.advance(ms);
    // A step may change scenes: the timelines stepped are those of the
    // scene drawn when the tick began.
    const stepped = player.timelines;
    for (let i = 0; i < stepped.length; ++i) stepped[i].step(ms);
    syncPlaybacks(false);
    for (const m of player.media.values()) m.step(ms);
  };
  player.draw = () => {
    if (!drawnAgain()) player.render();
    for (const child of player.children.values()) child.draw();
  };
  player.tick = (ms) => {
    player.advance(ms);
    player.draw();
  };

  // The player as a symbol: its time runs across its scenes.
  player.totalTime = () => spans.reduce((end, s) => Math.max(end, s.timelineStart + s.duration), 0);
  player.time = () => (player.index >= 0 ? spans[player.index].timelineStart + (player.timelines[0]?.time ?? 0) : 0);
  player.resolve = (time) => {
    if (typeof time === 'number') return Number.isFinite(time) ? time : null;
    if (typeof time === 'string') return labelTime(scenes, spans, time);
    return null;
  };
  const seekTotal = (t) => {
    const at = locateTime(spans, t);
    if (!at) return false;
    const main = () => player.timelines[0];
    const playing = main()?.playing;
    if (at.index !== player.index) player.activateScene(at.index, readTransition([0, 0]), playing === true);
    main()?.seek(at.time);
    return true;
  };
  player.start = ({ speed = 1, reverse = false } = {}) => {
    const total = player.totalTime();
    seekTotal(reverse ? total : 0);
    player.timelines[0]?.start({ speed, reverse });
  };
  player.play = (options = {}) => player.timelines[0]?.play(options);
  player.playFrom = (time, options = {}) => {
    const t = player.resolve(time);
    if (t === null) return false;
    seekTotal(t);
    player.timelines[0]?.play(options);
    return true;
  };
  player.pause = () => player.timelines[0]?.pause();
  player.pauseAt = (time) => {
    const t = player.resolve(time);
    if (t === null) return false;
    player.pause();
    return seekTotal(t);
  };
  player.toggle = () => player.timelines[0]?.toggle();
  player.seek = (time) => {
    const t = player.resolve(time);
    return t === null ? false : seekTotal(t);
  };
  player.scenes = scenes;

  // What a page shows once this player's time has run to `time` (ms across
  // its scenes) and stopped, for a view that shows a time without playing
  // (the design canvas): the main timeline there, nothing playing, and each
  // nested symbol where the touched timelines' playback entries put it, at
  // its start before their first. Fires no event and runs no action.
  player.holdAt = (time) => {
    const at = locateTime(spans, Number.isFinite(time) ? time : 0);
    if (!at) return;
    if (at.index !== player.index) player.activateScene(at.index, readTransition([0, 0]), false);
    for (const tl of player.timelines) tl.playing = false;
    player.timelines[0]?.seekQuietly(at.time);
    const positions = new Map();
    for (const tl of player.timelines) {
      if (tl.touched) for (const [el, position] of positionsAt(tl.playbacks, tl.time)) positions.set(el, position);
    }
    for (const [el, child] of player.children) child.holdAt(positions.get(el) ?? 0);
    player.render();
  };

  // The end of the main timeline moves on when the scene says so.
  const onMainComplete = () => {
    const scene = scenes[player.index];
    const main = player.timelines[0];
    if (scene?.aa !== false && main && !main.reverse && player.index + 1 < scenes.length) player.activateScene(player.index + 1);
  };
  player.onMainComplete = onMainComplete;
  return player;
};

// Wraps the timeline events so that the main timeline's end advances.
export const watchMainTimeline = (player) => {
  const original = player.advance;
  player.advance = (ms) => {
    const main = player.timelines[0];
    const wasPlaying = main?.playing;
    original(ms);
    if (main && main === player.timelines[0] && wasPlaying && !main.playing && main.time >= main.duration && !main.reverse) player.onMainComplete();
  };
};

// A symbol element's own player, in the box of its node (symbols.js adds
// the DOM side).
let createSymbolPlayer = () => null;
export const setSymbolFactory = (factory) => {
  createSymbolPlayer = factory;
};
