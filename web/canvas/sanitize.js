// sanitize.js: the one door from project data to a page that holds the web
// channel. cleanRecord cleans every HTML slot of a record (HTML_SLOTS),
// whatever its kind and wherever it comes from (a scene, a symbol, a pasted
// element, a scene picture's request); sanitizeSymbolData does so for every
// record of a symbol. Text HTML is reduced to formatting markup: it is
// parsed in an inert document (nothing in it loads or runs), then only
// allowed elements and attributes are kept.

const ALLOWED_TAGS = new Set([
  'a', 'abbr', 'b', 'bdi', 'bdo', 'big', 'blockquote', 'br', 'center', 'cite', 'code', 'dd', 'del', 'dfn', 'div', 'dl', 'dt',
  'em', 'font', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'hr', 'i', 'img', 'ins', 'kbd', 'li', 'mark', 'ol', 'p', 'pre', 'q', 's',
  'samp', 'small', 'span', 'strike', 'strong', 'sub', 'sup', 'table', 'tbody', 'td', 'tfoot', 'th', 'thead', 'tr', 'tt', 'u',
  'ul', 'var', 'wbr',
]);
// Elements dropped with their content (the rest are unwrapped).
const DROPPED_TAGS = new Set(['script', 'style', 'iframe', 'frame', 'frameset', 'object', 'embed', 'applet', 'noscript', 'template',
  'link', 'meta', 'base', 'form', 'input', 'button', 'select', 'textarea', 'svg', 'math', 'video', 'audio', 'source', 'title', 'head']);
const ALLOWED_ATTRS = new Set(['style', 'class', 'align', 'color', 'face', 'size', 'href', 'src', 'alt', 'title', 'width', 'height',
  'colspan', 'rowspan', 'dir', 'lang', 'target']);

// The one link rule for project text on a page, whatever the path (drawn,
// edited, pasted, inserted from the link dialog): an http(s) or mailto
// address, or one without a scheme of its own (a fragment, a path or a
// query), which the exported page resolves against itself, as stored
// projects use them. Any other scheme (javascript:, data:, file:, the
// editor's own) is dropped. Blanks and control characters count as
// nothing, as the browser strips them.
const SCHEME = /^([a-z][a-z0-9+.-]*):/i;
const LINK_SCHEMES = new Set(['http', 'https', 'mailto']);
export const isLinkAddress = (href) => {
  if (typeof href !== 'string') return false;
  const scheme = SCHEME.exec(href.replace(/[\u0000-\u0020]/g, ''));
  return !scheme || LINK_SCHEMES.has(scheme[1].toLowerCase());
};
// A picture's address follows the link rule, or is a raster data: image.
const isPictureAddress = (src) => isLinkAddress(src)
  || /^data:image\/(?:png|gif|jpeg|webp);/i.test(src.replace(/[\u0000-\u0020]/g, ''));
const URL_RULES = new Map([['href', isLinkAddress], ['src', isPictureAddress]]);

const cleanNode = (node) => {
  for (const child of [...node.childNodes]) {
    if (child.nodeType === 3) continue;
    if (child.nodeType !== 1) {
      child.remove();
      continue;
    }
    const tag = child.localName;
    if (DROPPED_TAGS.has(tag) || child.namespaceURI !== 'http://www.w3.org/1999/xhtml') {
      child.remove();
      continue;
    }
    cleanNode(child);
    if (!ALLOWED_TAGS.has(tag)) {
      child.replaceWith(...child.childNodes);
      continue;
    }
    for (const attr of [...child.attributes]) {
      const name = attr.name.toLowerCase();
      const bad = !ALLOWED_ATTRS.has(name)
        || (URL_RULES.has(name) && !URL_RULES.get(name)(attr.value))
        || (name === 'style' && /expression\s*\(|javascript:|url\s*\(\s*['"]?\s*javascript:/i.test(attr.value));
      if (bad) child.removeAttribute(attr.name);
    }
    if (tag === 'a') child.setAttribute('rel', 'noopener noreferrer');
  }
};

const cache = new Map();

// `html` with everything but formatting removed; `document` provides the
// inert parser (a DOMParser document runs no script and loads nothing).
export const sanitizeHtml = (html, window) => {
  if (typeof html !== 'string' || html === '') return '';
  const hit = cache.get(html);
  if (hit !== undefined) return hit;
  const parsed = new window.DOMParser().parseFromString(`<!DOCTYPE html><body>${html}`, 'text/html');
  cleanNode(parsed.body);
  const out = parsed.body.innerHTML;
  if (cache.size > 2000) cache.clear();
  cache.set(html, out);
  return out;
};

// Plain text of a text element's HTML, to tell an empty text.
export const isEmptyHtml = (html) => typeof html !== 'string' || html.replace(/<[^>]*>/g, '').replace(/&nbsp;|\s/g, '') === '';

// Where records hold HTML: a record key and the slots of that key's list
// that hold HTML. A new HTML slot joins here, by one line, and every path
// to a page cleans it.
export const HTML_SLOTS = Object.freeze({
  // The text as the project holds it, and as pages show it (its families
  // followed by their generic kind).
  txt: Object.freeze([0, 15]),
});

// The record with every HTML slot cleaned, whatever its kind: the record
// itself when nothing changed, else a copy (the record is left as it is).
// A slot that holds no text is left for the renderer, which shows no HTML
// but text.
export const cleanRecord = (record, window) => {
  if (!record || typeof record !== 'object') return record;
  let out = record;
  for (const [key, slots] of Object.entries(HTML_SLOTS)) {
    const list = record[key];
    if (!Array.isArray(list)) continue;
    let copy = null;
    for (const i of slots) {
      if (typeof list[i] !== 'string') continue;
      const clean = sanitizeHtml(list[i], window);
      if (clean === list[i]) continue;
      copy ??= list.slice();
      copy[i] = clean;
    }
    if (!copy) continue;
    if (out === record) out = { ...record };
    out[key] = copy;
  }
  return out;
};

// Symbol data as the canvas draws it: every record cleaned (cleanRecord)
// and every event list ("e" of the document, its scenes, elements and
// timelines) left out, so that nothing of the project runs on the page.
// Inside a timeline's animation data ("ra", "anims") an entry's "e" is its
// end value and stays.
export const sanitizeSymbolData = (value, window, inAnimations = false) => {
  if (Array.isArray(value)) return value.map((v) => sanitizeSymbolData(v, window, inAnimations));
  if (!value || typeof value !== 'object') return value;
  const out = {};
  for (const [key, v] of Object.entries(value)) {
    if (key === 'e' && !inAnimations) continue;
    out[key] = sanitizeSymbolData(v, window, inAnimations || key === 'ra' || key === 'anims');
  }
  return cleanRecord(out, window);
};
