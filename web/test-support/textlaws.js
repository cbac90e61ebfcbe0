// textlaws.js: what a page shows of its texts, read the way a reader sees
// them, for tests to judge by laws of text rather than against another
// half of the program. The file is one function expression: node tests and
// the editor's tests alike evaluate its text in a page, as
// `(source)(selector)`.
//
// For each text block below `selector` (a [data-part="text"] inside an
// element with a data-name) it answers, keyed by the element's name:
// {lines: [{top, bottom}] (the union of the boxes of each line's letters,
// in the element's own pixels, in reading order), families: [the computed
// font-family of the block and of every element inside it], runs: {title:
// {text, family, size (px), width}} for each element inside that has a
// title, where width is that text set on one line in the run's own face at
// `size` (100 px, where the engines' rounding of advances to whole pixels
// weighs little), without kerning, ligatures or spacing: the sum of its
// glyphs' advances}.
(function readTexts(selector) {
  const out = {};
  const range = document.createRange();
  const blocks = document.querySelectorAll(`${selector} [data-name] > [data-part="textLayer"] > [data-part="text"]`);
  for (const block of blocks) {
    const owner = block.parentElement.parentElement;
    const scale = block.offsetWidth > 0 ? block.getBoundingClientRect().width / block.offsetWidth : 1;
    const origin = block.getBoundingClientRect();

    // Each letter's box; a line ends where the next letter's middle lies back
    // to the left of the last one's end or wholly below the line.
    const lines = [];
    let line = null;
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      for (let i = 0; i < text.data.length; ++i) {
        if (/\s/.test(text.data[i])) continue;
        range.setStart(text, i);
        range.setEnd(text, i + 1);
        const r = range.getBoundingClientRect();
        if (r.width <= 0 || r.height <= 0) continue;
        const box = { left: (r.left - origin.left) / scale, right: (r.right - origin.left) / scale,
          top: (r.top - origin.top) / scale, bottom: (r.bottom - origin.top) / scale };
        // Engines that snap letters to whole pixels let neighbours share one.
        if (!line || box.left + (box.right - box.left) / 2 < line.right || box.top >= line.bottom) {
          line = { top: box.top, bottom: box.bottom, right: box.right };
          lines.push(line);
        } else {
          line.top = Math.min(line.top, box.top);
          line.bottom = Math.max(line.bottom, box.bottom);
          line.right = box.right;
        }
      }
    }

    const families = [getComputedStyle(block).fontFamily];
    for (const el of block.querySelectorAll('*')) families.push(getComputedStyle(el).fontFamily);

    const runs = {};
    for (const run of block.querySelectorAll('[title]')) {
      const probe = document.createElement('span');
      probe.textContent = run.textContent;
      Object.assign(probe.style, {
        position: 'absolute', visibility: 'hidden', whiteSpace: 'pre', fontKerning: 'none', fontVariantLigatures: 'none',
        fontFeatureSettings: '"kern" 0, "liga" 0, "clig" 0', letterSpacing: '0px', wordSpacing: '0px', textTransform: 'none',
        textIndent: '0px', fontSize: '100px',
      });
      run.appendChild(probe);
      const style = getComputedStyle(probe);
      runs[run.getAttribute('title')] = {
        text: probe.textContent, family: style.fontFamily, size: parseFloat(style.fontSize),
        width: probe.getBoundingClientRect().width / scale,
      };
      probe.remove();
    }
    out[owner.dataset.name] = {
      lines: lines.map(({ top, bottom }) => ({ top, bottom })),
      families: [...new Set(families)],
      runs,
    };
  }
  return out;
})
