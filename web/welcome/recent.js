// recent.js: the recent-projects list as the page shows it, made from what
// the host sent. The host is ours, but its answer is checked like any input:
// entries that are not a pair of non-empty texts are left out.
export const MAX_RECENT = 20;

const isEntry = (entry) =>
  entry !== null &&
  typeof entry === 'object' &&
  typeof entry.name === 'string' &&
  typeof entry.path === 'string' &&
  entry.name !== '' &&
  entry.path !== '';

// The folder part of a path, for the second line of a row. The host's name
// is the path's last part; without it the last separator decides.
export function folderOf(path, name = '') {
  if (name && path.length > name.length && path.endsWith(name)) {
    const separator = path[path.length - name.length - 1];
    if (separator === '/' || separator === '\\') {
      const cut = path.length - name.length - 1;
      return cut === 0 ? path.slice(0, 1) : path.slice(0, cut);
    }
  }
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  if (cut < 0) return '';
  return cut === 0 ? path.slice(0, 1) : path.slice(0, cut);
}

// Rows in the host's order (newest first): { name, folder, path }.
export function recentRows(list) {
  if (!Array.isArray(list)) return [];
  return list
    .filter(isEntry)
    .slice(0, MAX_RECENT)
    .map(({ name, path }) => ({ name, folder: folderOf(path, name), path }));
}
