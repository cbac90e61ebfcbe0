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
// the media of media elements that preload ("pl"), symbols' included. A
// sound or video is one item of all its files, as its element holds them.
export const preloadItems = (doc, links, index) => {
  const items = new Map();
  for (const [id, entry] of index) {
    if (entry[1] === 0 && links.imageUrl(id)) items.set(links.imageUrl(id), { url: links.imageUrl(id), type: 'image' });
    if (entry[1] === 7 && links.fileUrl(id)) items.set(links.fileUrl(id), { url: links.fileUrl(id), type: 'html' });
  }
  const scenes = [...(Array.isArray(doc.scenes) ? doc.scenes : [])];
  for (const [, entry] of index) {
    if (entry[1] === 3 && entry[3] && Array.isArray(entry[3].scenes)) scenes.push(...entry[3].scenes);
  }
  walk(scenes, (e) => {
    if ((e.k === 1 || e.k === 2) && e.pl !== false) {
      const urls = links.mediaUrls(e.rs);
      if (urls.length && !items.has(urls.join('\n'))) items.set(urls.join('\n'), { url: urls[0], urls, type: e.k === 1 ? 'audio' : 'video' });
    }
  });
  return [...items.values()];
};

const mediaTypes = { mp3: 'audio/mpeg', m4a: 'audio/mp4', aac: 'audio/aac', ogg: 'audio/ogg', oga: 'audio/ogg', wav: 'audio/wav', mp4: 'video/mp4', m4v: 'video/mp4', webm: 'video/webm', ogv: 'video/ogg' };

// The type of a media file by its suffix, for a <source>; '' when unknown.
export const mediaSourceType = (url) => {
  let name = String(url);
  try {
    name = decodeURIComponent(name);
  } catch {
    // a malformed escape: the text as it is
  }
  const suffix = /\.([a-z0-9]+)(?:$|[?#])/i.exec(name)?.[1]?.toLowerCase();
  return mediaTypes[suffix] ?? '';
};

// A <source> in `media` for each address, typed by its suffix, so that the
// engine skips a format it cannot play without asking for it. The same for
// the element on the stage and its preload: both take the same file.
export const appendMediaSources = (document, media, urls) =>
  urls.map((url) => {
    const source = document.createElement('source');
    source.src = url;
    const type = mediaSourceType(url);
    if (type) source.type = type;
    media.appendChild(source);
    return source;
  });
