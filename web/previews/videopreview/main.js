// main.js: the media preview page. The host calls playMedia(url) with the
// file URL of a sound or video; the one player plays it, a later call
// replacing the file.

const player = document.getElementById('player');

window.playMedia = (url) => {
  if (typeof url !== 'string' || !url.startsWith('file:')) return;
  player.src = url;
  player.play().catch(() => {});
};
