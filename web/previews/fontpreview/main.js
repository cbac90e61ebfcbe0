// main.js: the font preview page. The web-fonts dialog calls
// setElementStyle(name, value) with "fontFamily" ("Family:variant") and
// "fontSize" ("24px"); the family's style sheet comes from the base given
// as the page's styleSheetUrl query value.
import { cssFamily, parseFamilyValue, pixelSize, styleSheetBase, styleSheetHref } from './style.js';
import { pageTheme } from '../../welcome/theme.js';

document.documentElement.dataset.theme = pageTheme(window.location.search);

const preview = document.getElementById('preview');
const base = styleSheetBase(window.location.search);

function linkStyleSheet(href) {
  let link = document.getElementById('webfont');
  if (!link) {
    link = document.createElement('link');
    link.id = 'webfont';
    link.rel = 'stylesheet';
    document.head.appendChild(link);
  }
  if (link.getAttribute('href') !== href) link.href = href;
}

const handlers = {
  fontFamily(value) {
    const { family, variant, weight, italic } = parseFamilyValue(value);
    if (!family) return;
    if (base) linkStyleSheet(styleSheetHref(base, family, variant));
    // A family that never loads leaves the default typeface.
    preview.style.fontFamily = cssFamily(family);
    preview.style.fontWeight = String(weight);
    preview.style.fontStyle = italic ? 'italic' : 'normal';
    preview.dataset.family = family;
  },
  fontSize(value) {
    const size = pixelSize(value);
    if (size) preview.style.fontSize = size;
  },
};

window.setElementStyle = (name, value) => {
  if (Object.prototype.hasOwnProperty.call(handlers, name)) handlers[name](value);
};
