// style.js: what setElementStyle makes of a family-and-variant value or a
// size. Values come from an outside catalogue, so nothing here trusts them.

// "Family:700italic" → family, weight and italic. The variant follows the
// last colon; without one the whole value is the family.
export function parseFamilyValue(value) {
  const text = String(value);
  const colon = text.lastIndexOf(':');
  const family = colon < 0 ? text : text.slice(0, colon);
  const variant = colon < 0 ? '' : text.slice(colon + 1);
  const digits = /^(\d{3})/.exec(variant);
  return { family, variant, weight: digits ? Number(digits[1]) : 400, italic: variant.includes('italic') };
}

// A CSS string for a family name: quotes, backslashes and control
// characters escaped, so the name cannot end the string.
export function cssFamily(family) {
  const escaped = String(family).replace(/[\\"\u0000-\u001f\u007f]/g, (c) =>
    c === '\\' || c === '"' ? `\\${c}` : `\\${c.charCodeAt(0).toString(16)} `);
  return `"${escaped}"`;
}

// The style-sheet base from the page address, or null when it is no
// http(s) address.
export function styleSheetBase(search) {
  const raw = new URLSearchParams(search).get('styleSheetUrl');
  if (!raw) return null;
  let url;
  try {
    url = new URL(raw);
  } catch {
    return null;
  }
  if ((url.protocol !== 'http:' && url.protocol !== 'https:') || url.username || url.password) return null;
  return url.href.replace(/\/+$/, '');
}

// <base>/css?family=<encoded family>:<variant>
export function styleSheetHref(base, family, variant) {
  const query = variant ? `${encodeURIComponent(family)}:${encodeURIComponent(variant)}` : encodeURIComponent(family);
  return `${base}/css?family=${query}`;
}

// "24px" → "24px"; anything but a plain pixel size → null.
export function pixelSize(value) {
  const match = /^(\d{1,4}(?:\.\d+)?)px$/.exec(String(value).trim());
  return match && Number(match[1]) > 0 ? `${match[1]}px` : null;
}
