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

const zeros = ['', '0', '00', '000', '0000', '00000'];

// The dot, decimals and unit of fraction part `part` (1 to 10^digits - 1)
// of a multiple of 10^-digits.
const fractionText = (part, digits, unit) => {
  let places = digits;
  while (part % 10 === 0) {
    part /= 10;
    --places;
  }
  let width = 1;
  for (let p = 10; p <= part; p *= 10) ++width;
  return `.${zeros[places - width]}${part}${unit}`;
};
// Those texts made so far ('' for none yet), by digits (up to 4), unit and
// part: a length's text is then its whole number and one of these.
const fractions = [new Map(), new Map(), new Map(), new Map(), new Map()];
// The texts last asked for are kept aside: a frame asks for px lengths
// of 4 digits alone, a thousand times.
let lastDigits = -1;
let lastUnit = '';
let lastTexts = null;
const fractionsFor = (digits, unit) => {
  if (digits === lastDigits && unit === lastUnit) return lastTexts;
  const byUnit = fractions[digits];
  let texts = byUnit.get(unit);
  if (!texts) byUnit.set(unit, (texts = new Array(scales[digits]).fill('')));
  lastDigits = digits;
  lastUnit = unit;
  lastTexts = texts;
  return texts;
};

// String(rounded(v, digits)) + unit, made from whole numbers: the text of
// a fraction is dear to make, every frame for each animated length. A
// multiple k of 10^-digits below 1e9 of them has as its shortest text its
// own decimals, which no other number of as few digits lies near enough
// to read back as the same double.
export const roundedText = (v, digits, unit = '') => {
  const scale = scales[digits];
  const m = v * scale;
  if (m < 1e9 && m > -1e9) {
    const fraction = m - Math.floor(m);
    if (fraction < 0.499999 || fraction > 0.500001) {
      const k = Math.round(m);
      // -0 reads as 0.
      if (k === 0) return `0${unit}`;
      const size = k < 0 ? -k : k;
      const whole = Math.floor(size / scale);
      const part = size - whole * scale;
      if (part === 0) return k < 0 ? `-${whole}${unit}` : `${whole}${unit}`;
      let text;
      if (digits <= 4) {
        const texts = fractionsFor(digits, unit);
        text = texts[part];
        if (text === '') text = texts[part] = fractionText(part, digits, unit);
      } else text = fractionText(part, digits, unit);
      return k < 0 ? `-${whole}${text}` : `${whole}${text}`;
    }
  }
  return `${+v.toFixed(digits)}${unit}`;
};
