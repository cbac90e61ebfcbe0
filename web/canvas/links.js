// links.js: the style sheets the shown project asks for, as link addresses:
// its web fonts from the style-sheet service, then its included CSS files in
// their order. Pure.

const isWeb = (url) => {
  try {
    return /^https?:$/.test(new URL(url).protocol);
  } catch {
    return false;
  }
};

// The service base from the page's query: an http(s) address, or null.
export const webFontServiceBase = (base) => (typeof base === 'string' && isWeb(base) ? base.replace(/\/+$/, '') : null);

// Canvas resource arrays: fonts are [id, 4, name, query, live], style sheets
// [id, 6, name, url, include, order].
export const projectLinks = (entries, fontBase) => {
  const hrefs = [];
  if (fontBase) {
    for (const e of entries) {
      if (e[1] === 4 && e[4] === 1 && typeof e[3] === 'string' && e[3] !== '') hrefs.push(`${fontBase}/css?family=${e[3]}`);
    }
  }
  entries
    .filter((e) => e[1] === 6 && e[4] === 1 && typeof e[3] === 'string' && /^(?:murel-project|https?):/i.test(e[3]))
    .sort((a, b) => (a[5] ?? 0) - (b[5] ?? 0))
    .forEach((e) => hrefs.push(e[3]));
  return hrefs;
};
