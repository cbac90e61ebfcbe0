// viewstate.js: the view's own state (zoom, fitting, rulers, snapping,
// tools, stage view) and the geometry of the stage in the view. Pure.

export const MIN_ZOOM = 0.1;
export const MAX_ZOOM = 4.0;
export const RULER = 20;
// Free room around the stage, in view pixels.
export const MARGIN = 200;
const FIT_PAD = 20;

export const clampZoom = (z) => {
  if (!Number.isFinite(z)) return 1;
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, z));
};

export const createViewState = () => ({
  zoom: 1,
  fit: false,
  ruler: true,
  snap: true,
  containerHandler: false,
  tools: 0,
  stageView: 3,
  orbit: [0, 0],
  autoKeyframe: false,
});

// The factor that fits a w × h stage into a viewport.
export const fitFactor = (viewW, viewH, w, h) => {
  if (!(w > 0 && h > 0 && viewW > 0 && viewH > 0)) return 1;
  return clampZoom(Math.min((viewW - 2 * FIT_PAD) / w, (viewH - 2 * FIT_PAD) / h));
};

// Where the stage sits: the scrollable content's size and the stage's
// origin in it, for a viewport (the view less the rulers) of viewW × viewH
// inside its scroll bars. A fit is taken against boxW × boxH, the viewport
// with its scroll bars (viewW × viewH when not given): elements outside the
// stage bring scroll bars and take them away as they move, and the zoom
// must not follow them.
export const layoutStage = ({ viewW, viewH, boxW = viewW, boxH = viewH, stageW, stageH, zoom, fit }) => {
  const z = fit ? fitFactor(boxW, boxH, stageW, stageH) : zoom;
  const margin = fit ? 0 : MARGIN;
  const contentW = Math.max(viewW, stageW * z + 2 * margin);
  const contentH = Math.max(viewH, stageH * z + 2 * margin);
  return {
    zoom: z,
    contentW,
    contentH,
    left: Math.round((contentW - stageW * z) / 2),
    top: Math.round((contentH - stageH * z) / 2),
  };
};

// The scroll that shows a scene just opened: its stage centred on each
// axis where it fits the view, else its start edge a little inside.
export const openingScroll = (layout, stageW, stageH, viewW, viewH) => {
  const axis = (content, start, size, view) =>
    size * layout.zoom <= view ? Math.max(0, Math.round((content - view) / 2)) : Math.max(0, Math.min(content - view, start - OPENING_GAP));
  return [axis(layout.contentW, layout.left, stageW, viewW), axis(layout.contentH, layout.top, stageH, viewH)];
};
const OPENING_GAP = 20;

// The scene origin in view pixels (what the canvas calls the scene offset)
// given the stage's place in the content and the rulers.
export const sceneOffset = (layout, rulers) => [layout.left + (rulers ? RULER : 0), layout.top + (rulers ? RULER : 0)];

// The canvas's mapping, here for tests and for the pointer.
export const mapToScene = ([x, y], offset, scroll, zoom) => [(x - offset[0] + scroll[0]) / zoom, (y - offset[1] + scroll[1]) / zoom];
export const mapFromScene = ([x, y], offset, scroll, zoom) => [x * zoom + offset[0] - scroll[0], y * zoom + offset[1] - scroll[1]];

// How far a wheel event turned the wheel, in notches, positive away from
// the author. A busy page gets several notches merged into one event with
// their distances summed, so the distance counts, not the event.
// wheelDeltaY counts 120 a notch whatever the scroll settings; without it
// the delta is read by its unit (3 lines or 100 px a notch).
export const wheelNotches = ({ deltaY = 0, deltaMode = 0, wheelDeltaY = 0 }) => {
  if (Number.isFinite(wheelDeltaY) && wheelDeltaY !== 0) return wheelDeltaY / 120;
  if (!Number.isFinite(deltaY) || deltaY === 0) return 0;
  return -deltaY / ({ 1: 3, 2: 1 }[deltaMode] ?? 100);
};

// Ctrl+wheel: each notch zooms by a tenth, in or out.
export const wheelZoom = (zoom, notches) => clampZoom(zoom * 1.1 ** notches);

// The scroll that keeps the scene point under the pointer after a zoom.
export const scrollForAnchor = (scenePoint, pointer, offset, zoom) => [
  scenePoint[0] * zoom + offset[0] - pointer[0],
  scenePoint[1] * zoom + offset[1] - pointer[1],
];

// Ruler ticks: a step in scene px that leaves at least 50 view px between
// labels.
export const rulerStep = (zoom) => {
  for (const step of [1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000]) {
    if (step * zoom >= 50) return step;
  }
  return 10000;
};

// The stage views: 0 front, 1 top, 2 side, 3 reset; [rotateX, rotateY].
export const stageViewAngles = (view) => ({ 0: [0, 0], 1: [-60, 0], 2: [0, 60], 3: [0, 0] })[view] ?? [0, 0];
