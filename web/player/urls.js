// urls.js: resource addresses of an exported or previewed document.
// A file name is one path segment: it is percent-encoded whole, so a blank,
// "#" or "?" in a project file name never changes the address's meaning.

const schemePattern = /^[a-z][a-z0-9+.-]*:/i;

// Encodes each "/"-separated segment; "." and ".." stay as they are.
export const encodePath = (path) =>
  String(path)
    .split('/')
    .map((segment) => (segment === '.' || segment === '..' ? segment : encodeURIComponent(segment)))
    .join('/');

// The address of `fileName` inside `folder` ("resources", "", "../",
// "../preloader/preloader_res"). A name that already is an absolute address
// (the canvas passes file URLs) is used unchanged.
export const joinResourceUrl = (folder, fileName) => {
  const name = String(fileName ?? '');
  if (schemePattern.test(name)) return name;
  const base = String(folder ?? '').replace(/\/+$/, '');
  const encodedName = encodeURIComponent(name);
  if (base === '') return encodedName;
  return `${encodePath(base)}/${encodedName}`;
};

// Text for a CSS url() value: the address quoted, with quote and backslash
// escaped, so that no address can end the value early.
export const cssUrlValue = (url) => `url("${String(url).replace(/["\\\n\r]/g, (c) => `\\${c.charCodeAt(0).toString(16)} `)}")`;
