// resources.js: the "resources" array of a document: [id, type, name, …]
// entries (0 image, 1 audio, 2 video, 3 symbol, 4 font, 5 script, 6 style
// sheet, 7 HTML, 8 other). Pure look-ups from ids to addresses.

import { joinResourceUrl } from './urls.js';

const warn = (...args) => console.warn('Murel player:', ...args);

export const indexResources = (list) => {
  const index = new Map();
  if (!Array.isArray(list)) {
    if (list !== undefined) warn('"resources" is not an array');
    return index;
  }
  for (const entry of list) {
    if (!Array.isArray(entry) || !Number.isInteger(entry[0]) || !Number.isInteger(entry[1])) {
      warn('skipping a malformed resource', entry);
      continue;
    }
    index.set(entry[0], entry);
  }
  return index;
};

// Address look-ups of one document, its files under `folder`.
export const resourceLinks = (index, folder) => {
  const file = (id, types) => {
    const entry = index.get(id);
    if (!entry || !types.includes(entry[1]) || typeof entry[3] !== 'string' || entry[3] === '') return null;
    return joinResourceUrl(folder, entry[3]);
  };
  return {
    imageUrl: (id) => file(id, [0]),
    fileUrl: (id) => file(id, [0, 7, 8]),
    mediaUrls: (id) => {
      const entry = index.get(id);
      if (!entry || (entry[1] !== 1 && entry[1] !== 2) || !Array.isArray(entry[3])) return [];
      return entry[3].filter((name) => typeof name === 'string' && name !== '').map((name) => joinResourceUrl(folder, name));
    },
    symbol: (id) => {
      const entry = index.get(id);
      return entry && entry[1] === 3 && entry[3] && typeof entry[3] === 'object' && !Array.isArray(entry[3]) ? entry[3] : null;
    },
  };
};

const walk = (elems, visit) => {
  for (const e of Array.isArray(elems) ? elems : []) {
    if (!e || typeof e !== 'object') continue;
    visit(e);
    walk(e.elems, visit);
  }
};

// What the page waits for before it plays: every image, every HTML page and
// the media files of media elements that preload ("pl"), symbols' included.
export const preloadItems = (doc, links, index) => {
  const items = new Map();
  for (const [id, entry] of index) {
    if (entry[1] === 0 && links.imageUrl(id)) items.set(links.imageUrl(id), 'image');
    if (entry[1] === 7 && links.fileUrl(id)) items.set(links.fileUrl(id), 'html');
  }
  const scenes = [...(Array.isArray(doc.scenes) ? doc.scenes : [])];
  for (const [, entry] of index) {
    if (entry[1] === 3 && entry[3] && Array.isArray(entry[3].scenes)) scenes.push(...entry[3].scenes);
  }
  walk(scenes, (e) => {
    if ((e.k === 1 || e.k === 2) && e.pl !== false) {
      for (const url of links.mediaUrls(e.rs)) items.set(url, e.k === 1 ? 'audio' : 'video');
    }
  });
  return [...items].map(([url, type]) => ({ url, type }));
};
