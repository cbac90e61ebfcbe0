// layouts.js: responsive layouts. A document or symbol object may carry "b":
// {"h": [[id, width], …], "v": [[id, height], …]}, each list rising by size
// and starting at size 0. A layout is named by [horizontal id, vertical id];
// [0, 0] is the base layout.

const validList = (list) =>
  Array.isArray(list)
    ? list.filter((pair) => Array.isArray(pair) && pair.length >= 2 && Number.isFinite(pair[0]) && Number.isFinite(pair[1]))
    : [];

// The id of the last breakpoint whose size is at most `size`, 0 when none.
const idForSize = (list, size) => {
  const pairs = validList(list);
  for (let i = pairs.length - 1; i >= 0; i--) {
    if (pairs[i][1] <= size) return pairs[i][0];
  }
  return 0;
};

// The layout that a stage of width × height shows.
export const getBreakpointBySize = (breakpoints, width, height) => {
  const b = breakpoints && typeof breakpoints === 'object' ? breakpoints : {};
  return [idForSize(b.h, width), idForSize(b.v, height)];
};

export const hasBreakpoints = (breakpoints) =>
  !!breakpoints && typeof breakpoints === 'object' && (validList(breakpoints.h).length > 0 || validList(breakpoints.v).length > 0);

export const sameLayout = (a, b) => a[0] === b[0] && a[1] === b[1];
