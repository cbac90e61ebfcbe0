// control.js: the setters the designer calls on the loading-indicator
// preview. Each value goes to the player's indicator as the exported page
// would pass it; a number that is not finite is dropped so the preview
// keeps showing the last good value instead of falling back to a default.

const numeric = (indicator, key) => (value) => {
  const n = Number(value);
  if (Number.isFinite(n)) indicator.set(key, n);
};

export const makeControl = (indicator) => ({
  setDiameter: numeric(indicator, 'diameter'),
  setDensity: numeric(indicator, 'density'),
  setSpeed: numeric(indicator, 'speed'),
  setRange: numeric(indicator, 'range'),
  // Anything but "#rrggbb" or a known shape name falls back in the player's
  // own reader, as it would on the exported page.
  setColor: (value) => indicator.set('color', String(value)),
  setShape: (value) => indicator.set('shape', String(value)),
  // What is drawn now, for the designer's checks.
  current: () => ({ ...indicator.settings }),
});
