// main.js: the media preview page. The host calls playMedia(url) with the
// address of a sound or video in the project scheme (which names no folder
// of the author's); the one player plays it, a later call replacing the
// file. No other address is played.

const player = document.getElementById('player');

window.playMedia = (url) => {
  if (typeof url !== 'string' || !url.startsWith('murel-project://')) return;
  player.src = url;
  player.play().catch(() => {});
};
