// selecting.js: what a click or a marquee leaves selected. Pure.
//
// With Shift or Ctrl held a gesture works on the selection the author has
// built: a click toggles the element under it, a marquee adds what it
// meets, and neither empties the selection, so one missed click costs
// nothing. Without them a click or a marquee starts a new selection.

// The selection after a click on `picked` (null: on no element).
export const clickSelection = (selected, picked, additive) => {
  if (picked === null) return additive ? selected : [];
  if (!selected.includes(picked)) return additive ? [...selected, picked] : [picked];
  // A click on a selected element keeps the others: it may start their move.
  return additive ? selected.filter((id) => id !== picked) : selected;
};

// The selection after a marquee that met `hit` (none: the pointer did not
// move far enough to draw one).
export const marqueeSelection = (selected, hit, additive) => {
  if (!additive) return hit;
  const have = new Set(selected);
  return [...selected, ...hit.filter((id) => !have.has(id))];
};
