// main.js: the loading-indicator preview of the designer's preloader
// dialog. It draws with the player's own indicator, so the preview is what
// the exported page shows, centred on the page; window.cl takes the values.
import { LoadingIndicator } from '../../player/indicator.js';
import { makeControl } from './control.js';

const indicator = new LoadingIndicator(document);
document.getElementById('stage').appendChild(indicator.el);
window.cl = makeControl(indicator);
// "?progress" is how the designer opens it: the indicator turns as while a
// page loads. Without it the preview stands still (tests, thumbnails).
if (new URLSearchParams(window.location.search).has('progress')) indicator.play();
