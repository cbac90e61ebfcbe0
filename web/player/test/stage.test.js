import { test } from 'node:test';
import assert from 'node:assert/strict';
import { placeStage, placeSymbol } from '../stage.js';

const stageRows = [
  [{ containerWidth: 1200, containerHeight: 900, width: 800, height: 600, center: 'both' }, { width: 800, height: 600, scale: 1, left: 200, top: 150 }],
  [{ containerWidth: 1200, containerHeight: 900, width: 800, height: 600, center: 'horizontal' }, { width: 800, height: 600, scale: 1, left: 200, top: 0 }],
  [{ containerWidth: 1200, containerHeight: 900, width: 800, height: 600, center: 'vertical' }, { width: 800, height: 600, scale: 1, left: 0, top: 150 }],
  [{ containerWidth: 1200, containerHeight: 900, width: 800, height: 600, center: 'none' }, { width: 800, height: 600, scale: 1, left: 0, top: 0 }],
  [{ containerWidth: 400, containerHeight: 300, width: 800, height: 600, center: 'both', autofit: true }, { width: 800, height: 600, scale: 0.5, left: 0, top: 0 }],
  [{ containerWidth: 600, containerHeight: 300, width: 800, height: 600, center: 'both', autofit: true }, { width: 800, height: 600, scale: 0.5, left: 100, top: 0 }],
  [{ containerWidth: 500, containerHeight: 700, width: 800, height: 600, responsive: true }, { width: 500, height: 700, scale: 1, left: 0, top: 0 }],
];
test('stages are centred, fitted or take the container', () => {
  for (const [input, place] of stageRows) assert.deepEqual(placeStage(input), place, JSON.stringify(input));
});

const symbolRows = [
  [{ boxWidth: 140, boxHeight: 140, width: 100, height: 100, align: 132, autofit: true }, { width: 100, height: 100, scale: 1.4, left: 0, top: 0 }],
  [{ boxWidth: 200, boxHeight: 100, width: 100, height: 100, align: 132, autofit: true }, { width: 100, height: 100, scale: 1, left: 50, top: 0 }],
  [{ boxWidth: 200, boxHeight: 150, width: 100, height: 100, align: 2 | 64 }, { width: 100, height: 100, scale: 1, left: 100, top: 50 }],
  [{ boxWidth: 200, boxHeight: 150, width: 100, height: 100, align: 0 }, { width: 100, height: 100, scale: 1, left: 0, top: 0 }],
];
test('a symbol stage aligns and fits inside its instance box', () => {
  for (const [input, place] of symbolRows) assert.deepEqual(placeSymbol(input), place, JSON.stringify(input));
});
