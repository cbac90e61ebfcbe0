import { test } from 'node:test';
import assert from 'node:assert/strict';
import { clampZoom, layoutStage, sceneOffset, mapToScene, mapFromScene, scrollForAnchor, wheelZoom, wheelNotches, fitFactor, openingScroll } from '../viewstate.js';

test('zoom stays within 0.1 and 4', () => {
  assert.deepEqual([clampZoom(10), clampZoom(0.01), clampZoom(NaN), clampZoom(2)], [4, 0.1, 1, 2]);
  assert.equal(wheelZoom(4, 1), 4);
  assert.equal(wheelZoom(0.1, -1), 0.1);
  assert.ok(Math.abs(wheelZoom(1, 1) - 1.1) < 1e-12);
});

test('merged wheel events zoom by the distance they carry', () => {
  // One notch as the web engine reports it, and three merged into one event.
  const notch = { deltaY: -60, deltaMode: 0, wheelDeltaY: 120 };
  const merged = { deltaY: -180, deltaMode: 0, wheelDeltaY: 360 };
  let stepped = 1;
  for (let i = 0; i < 3; ++i) stepped = wheelZoom(stepped, wheelNotches(notch));
  const once = wheelZoom(1, wheelNotches(merged));
  assert.ok(Math.abs(once - stepped) < 1e-12, `${once} against ${stepped}`);
  assert.ok(Math.abs(once - 1.331) < 1e-12);
  // Towards the author zooms out by as much.
  assert.ok(Math.abs(wheelZoom(once, wheelNotches({ deltaY: 180, wheelDeltaY: -360 })) - 1) < 1e-12);
  // Without wheelDeltaY the delta is read by its unit.
  const rows = [
    [{ deltaY: -300, deltaMode: 0 }, 3],
    [{ deltaY: -6, deltaMode: 1 }, 2],
    [{ deltaY: 1, deltaMode: 2 }, -1],
    [{ deltaY: 0 }, 0],
  ];
  for (const [event, notches] of rows) assert.equal(wheelNotches(event), notches, JSON.stringify(event));
});

test('stage corners map to (0, 0) and (W, H) at any zoom and scroll', () => {
  for (const zoom of [0.5, 1, 2]) {
    for (const fit of [false, true]) {
      const place = layoutStage({ viewW: 800, viewH: 600, stageW: 640, stageH: 480, zoom, fit });
      const offset = sceneOffset(place, true);
      const scroll = [37, 11];
      const tl = [offset[0] - scroll[0], offset[1] - scroll[1]];
      const br = [tl[0] + 640 * place.zoom, tl[1] + 480 * place.zoom];
      assert.deepEqual(mapToScene(tl, offset, scroll, place.zoom), [0, 0]);
      const [x, y] = mapToScene(br, offset, scroll, place.zoom);
      assert.ok(Math.abs(x - 640) < 1e-9 && Math.abs(y - 480) < 1e-9);
    }
  }
  assert.equal(layoutStage({ viewW: 800, viewH: 600, stageW: 640, stageH: 480, zoom: 3, fit: true }).zoom, fitFactor(800, 600, 640, 480));
});

test('a fit is taken against the viewport with its scroll bars, whether they show or not', () => {
  const box = { boxW: 800, boxH: 600, stageW: 640, stageH: 480, zoom: 1, fit: true };
  const bare = layoutStage({ viewW: 800, viewH: 600, ...box });
  const barred = layoutStage({ viewW: 785, viewH: 585, ...box });
  assert.equal(bare.zoom, fitFactor(800, 600, 640, 480));
  assert.equal(barred.zoom, bare.zoom);
  // The stage still fits inside the scroll bars, centred in what is left.
  assert.ok(640 * barred.zoom <= 785 && barred.left >= 0 && barred.top >= 0);
});

test('zooming about the pointer keeps the scene point under it', () => {
  const pointer = [300, 200];
  const offset = [220, 220];
  const scenePoint = mapToScene(pointer, offset, [0, 0], 1);
  const scroll = scrollForAnchor(scenePoint, pointer, offset, 2);
  const [x, y] = mapFromScene(scenePoint, offset, scroll, 2);
  assert.ok(Math.abs(x - 300) < 1e-9 && Math.abs(y - 200) < 1e-9);
});

test('a scene opens with its stage in view', () => {
  const rows = [
    // [name, view w, h, stage w, h, zoom, expected scroll]
    ['fits both ways: centred', 1100, 700, 640, 400, 1, null],
    ['taller than the view: top edge 20 px inside', 1110, 390, 640, 400, 1, [null, 180]],
    ['wider at zoom 2: left edge 20 px inside', 800, 700, 640, 300, 2, [180, null]],
  ];
  for (const [name, viewW, viewH, stageW, stageH, zoom, expected] of rows) {
    const place = layoutStage({ viewW, viewH, stageW, stageH, zoom, fit: false });
    const scroll = openingScroll(place, stageW, stageH, viewW, viewH);
    const centred = [Math.round((place.contentW - viewW) / 2), Math.round((place.contentH - viewH) / 2)];
    [0, 1].forEach((i) => assert.equal(scroll[i], expected?.[i] ?? centred[i], `${name} axis ${i}`));
    // The stage's start edge is never scrolled out of view.
    assert.ok(place.left - scroll[0] >= 0 && place.top - scroll[1] >= 0, name);
  }
  // Fitting: no margin, nothing to scroll.
  const fit = layoutStage({ viewW: 800, viewH: 600, stageW: 1600, stageH: 900, zoom: 1, fit: true });
  assert.deepEqual(openingScroll(fit, 1600, 900, 800, 600), [0, 0]);
});
