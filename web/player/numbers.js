// numbers.js: numbers rounded to a few decimals for the CSS text the
// player writes, every frame for animated values.

const scales = [1, 10, 100, 1e3, 1e4, 1e5, 1e6];

// The number that v.toFixed(digits) (digits 0 to 6) writes, read back, as
// `+v.toFixed(digits)`, whose text it has. toFixed rounds the exact value
// of v to the nearest multiple of 10^-digits, halves away from 0; the
// scaled double below is within 1e-7 of that exact value, so away from a
// half it rounds to the same multiple, without making and parsing text.
// Near a half, and for large or non-finite values, toFixed decides.
export const rounded = (v, digits) => {
  const scale = scales[digits];
  const m = v * scale;
  if (m < 1e9 && m > -1e9) {
    const fraction = m - Math.floor(m);
    if (fraction < 0.499999 || fraction > 0.500001) return Math.round(m) / scale;
  }
  return +v.toFixed(digits);
};
