// textedit.js: in-place text editing on the canvas page. The text block of
// a text, box, shape or free-form element becomes editable where it stands;
// the host's text commands act on the selection in it, the page reports the
// selection's format, and the finished text goes back as one record 1008.
// Everything entering the text passes the page's sanitizer.

import { cleanRecord, sanitizeHtml, isLinkAddress } from './sanitize.js';
import { ensureTextParts } from '../player/kinds.js';
import { lineHeightCss } from '../player/styles.js';
import { packetContext, packet } from './editpackets.js';
import {
  commandName, parseRgba, cssColor, parsePx, parseMultiple, cssFamily, listStyle, readShortcuts, createShortcutMatcher,
  formatReport, textRecord,
} from './textformat.js';

const TEXT_KINDS = new Set([4, 5, 9, 11]);
const LINE_TYPES = new Set([590, 591, 592]);
const BLOCK_TAGS = new Set(['p', 'div', 'li', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'blockquote', 'pre', 'ul', 'ol', 'td', 'th']);

// Whether an element may be edited as text: a text, box, shape or a
// free-form shape that is not a line kind.
export const isTextEditable = (elem) => {
  if (!elem || !TEXT_KINDS.has(elem.k)) return false;
  if (elem.k === 11 || elem.k === 9) return !(Array.isArray(elem.s) && LINE_TYPES.has(elem.s[0]));
  return true;
};

export const createTextEditing = ({ window, canvas }) => {
  const document = window.document;
  let bridge = null;
  let mirror = null;
  let editing = null;
  let matcher = createShortcutMatcher([]);
  let reportFrame = 0;
  let stopTimer = 0;

  const clean = (html) => sanitizeHtml(html, window);

  // A box shown without text gets its text block when it is edited.
  const blockOf = (id) => {
    const node = canvas.view.node(id);
    return node ? ensureTextParts(node) : null;
  };

  // ---- selection ----
  const selection = () => window.getSelection();
  const rangeInBlock = () => {
    const sel = selection();
    if (!editing || !sel || sel.rangeCount === 0) return null;
    const r = sel.getRangeAt(0);
    return editing.block.contains(r.commonAncestorContainer) ? r : null;
  };
  const keepRange = () => {
    const r = rangeInBlock();
    if (r) editing.range = r.cloneRange();
  };
  // Commands act on the last selection in the text even when the host's
  // controls took the focus meanwhile.
  const restoreRange = () => {
    if (!editing) return null;
    if (document.activeElement !== editing.block) editing.block.focus({ preventScroll: true });
    const live = rangeInBlock();
    if (live) return live;
    const sel = selection();
    let r = editing.range;
    if (!r || !editing.block.contains(r.commonAncestorContainer)) {
      r = document.createRange();
      r.selectNodeContents(editing.block);
      r.collapse(false);
    }
    sel.removeAllRanges();
    sel.addRange(r);
    return r;
  };
  const selectAll = () => {
    const r = document.createRange();
    r.selectNodeContents(editing.block);
    const sel = selection();
    sel.removeAllRanges();
    sel.addRange(r);
    keepRange();
  };
  const selectNodes = (first, last) => {
    const r = document.createRange();
    r.setStartBefore(first);
    r.setEndAfter(last);
    const sel = selection();
    sel.removeAllRanges();
    sel.addRange(r);
  };

  // ---- format report ----
  const elementOf = (node) => (node && node.nodeType === 1 ? node : node?.parentElement ?? null);
  const snapshot = () => {
    const r = rangeInBlock() ?? editing.range;
    const root = editing.block;
    let el = elementOf(r ? r.startContainer : root);
    if (r && r.startContainer.nodeType === 1 && r.startContainer.childNodes[r.startOffset]?.nodeType === 1) el = r.startContainer.childNodes[r.startOffset];
    if (!el || !root.contains(el)) el = root;
    const style = window.getComputedStyle(el);
    const decorations = [];
    const vertical = [];
    let background = 'rgba(0, 0, 0, 0)';
    for (let e = el; e; e = e === root ? null : e.parentElement) {
      const s = window.getComputedStyle(e);
      decorations.push(s.textDecorationLine);
      vertical.push(s.verticalAlign);
      const bg = parseRgba(s.backgroundColor);
      if (background === 'rgba(0, 0, 0, 0)' && bg && bg[3] > 0) background = s.backgroundColor;
    }
    const sizes = [];
    if (r && !r.collapsed) {
      const walker = document.createTreeWalker(r.commonAncestorContainer.nodeType === 3 ? r.commonAncestorContainer.parentNode : r.commonAncestorContainer, 4);
      for (let t = walker.currentNode.nodeType === 3 ? walker.currentNode : walker.nextNode(); t; t = walker.nextNode()) {
        if (t.data.trim() !== '' && r.intersectsNode(t)) sizes.push(window.getComputedStyle(t.parentElement).fontSize);
      }
    }
    return {
      style: {
        color: style.color, backgroundColor: background, fontFamily: style.fontFamily, fontSize: style.fontSize, fontWeight: style.fontWeight,
        fontStyle: style.fontStyle, textAlign: style.textAlign, wordSpacing: style.wordSpacing, letterSpacing: style.letterSpacing,
        lineHeight: style.lineHeight, textIndent: style.textIndent,
      },
      decorations,
      vertical,
      sizes,
      collapsed: !r || r.collapsed,
      text: r && !r.collapsed ? r.toString() : '',
    };
  };
  const sendReport = () => {
    reportFrame = 0;
    if (!editing || !bridge) return;
    bridge.onTextFormatChanged(JSON.stringify(formatReport(snapshot())));
  };
  const scheduleReport = () => {
    if (!reportFrame) reportFrame = window.requestAnimationFrame(sendReport);
  };

  // ---- styles on the selection ----
  // An inline style on the selected text: each selected piece of text gets
  // the style on a span of its own (or on the span that holds just it), so
  // the innermost value shows and other styles stay as they are.
  const applyInline = (prop, value) => {
    const r = restoreRange();
    if (!r || r.collapsed) return;
    if (r.endContainer.nodeType === 3 && r.endOffset < r.endContainer.length) r.endContainer.splitText(r.endOffset);
    if (r.startContainer.nodeType === 3 && r.startOffset > 0) {
      const rest = r.startContainer.splitText(r.startOffset);
      r.setStart(rest, 0);
    }
    const root = r.commonAncestorContainer.nodeType === 3 ? r.commonAncestorContainer.parentNode : r.commonAncestorContainer;
    const walker = document.createTreeWalker(root, 4);
    const texts = [];
    for (let t = walker.nextNode(); t; t = walker.nextNode()) if (t.data !== '' && r.intersectsNode(t)) texts.push(t);
    if (root.nodeType === 3 && r.intersectsNode(root)) texts.push(root);
    const spans = [];
    for (const t of texts) {
      let span = t.parentNode;
      if (!(span.localName === 'span' && span.childNodes.length === 1 && span !== editing.block)) {
        span = document.createElement('span');
        t.replaceWith(span);
        span.appendChild(t);
      }
      span.style[prop] = value;
      spans.push(span);
    }
    if (spans.length) selectNodes(spans[0], spans[spans.length - 1]);
  };

  // A block style (indent, line height) on every block the selection
  // touches; text lying directly in the element gets a block of its own.
  const applyBlock = (prop, value) => {
    const r = restoreRange();
    if (!r) return;
    const root = editing.block;
    const blockAbove = (node) => {
      for (let e = elementOf(node); e && e !== root; e = e.parentElement) if (BLOCK_TAGS.has(e.localName) && e.localName !== 'ul' && e.localName !== 'ol') return e;
      return null;
    };
    if (!blockAbove(r.startContainer) || !blockAbove(r.endContainer)) {
      const loose = [...root.childNodes].filter((n) => !(n.nodeType === 1 && BLOCK_TAGS.has(n.localName)));
      if (loose.length) {
        // Moving nodes collapses the selection: it is set again after.
        const ends = [r.startContainer, r.startOffset, r.endContainer, r.endOffset];
        const div = document.createElement('div');
        root.insertBefore(div, loose[0]);
        div.append(...loose);
        const at = (node, offset) => (node === root ? [div, Math.min(offset, div.childNodes.length)] : [node, offset]);
        r.setStart(...at(ends[0], ends[1]));
        r.setEnd(...at(ends[2], ends[3]));
        const sel = selection();
        sel.removeAllRanges();
        sel.addRange(r);
      }
    }
    const blocks = new Set();
    for (const e of root.querySelectorAll('p, div, li, h1, h2, h3, h4, h5, h6, blockquote, pre')) {
      if (r.intersectsNode(e) && ![...e.children].some((c) => BLOCK_TAGS.has(c.localName) && r.intersectsNode(c))) blocks.add(e);
    }
    for (const e of blocks) e.style[prop] = value;
  };

  const insertHtml = (html) => {
    restoreRange();
    document.execCommand('insertHTML', false, html);
  };

  // A link from the link dialog: one anchor. Its words take the place of
  // the selection through the editor's own commands, so they keep the
  // formatting around them and the editor's undo takes the link back. An
  // anchor without words, or with the selected words, links the selection
  // as it stands; with neither words nor a selection there is nothing to
  // link. False when the HTML is not one anchor with an address.
  const insertLink = (html) => {
    const tpl = document.createElement('template');
    tpl.innerHTML = html;
    const nodes = tpl.content.childNodes;
    const a = nodes.length === 1 && nodes[0].localName === 'a' ? nodes[0] : null;
    const href = a?.getAttribute('href');
    if (!href || !isLinkAddress(href)) return false;
    const words = a.textContent;
    const r = restoreRange();
    if (!r) return true;
    if (words !== '' && words !== r.toString()) {
      document.execCommand('insertText', false, words);
      const sel = selection();
      const caret = sel.rangeCount ? sel.getRangeAt(0) : null;
      if (!caret || caret.startContainer.nodeType !== 3 || caret.startOffset < words.length) return true;
      const linked = document.createRange();
      linked.setStart(caret.startContainer, caret.startOffset - words.length);
      linked.setEnd(caret.startContainer, caret.startOffset);
      sel.removeAllRanges();
      sel.addRange(linked);
    } else if (r.collapsed) {
      return true;
    }
    document.execCommand('createLink', false, href);
    return true;
  };

  // ---- commands ----
  const SIMPLE = {
    justifyleft: 'justifyLeft', justifycenter: 'justifyCenter', justifyright: 'justifyRight', justifyfull: 'justifyFull',
    bold: 'bold', italic: 'italic', underline: 'underline', strikethrough: 'strikeThrough', superscript: 'superscript',
    subscript: 'subscript', indent: 'indent', outdent: 'outdent', insertunorderedlist: 'insertUnorderedList',
    insertorderedlist: 'insertOrderedList', removeformat: 'removeFormat', delete: 'delete',
  };
  // The selected words go to the editor, which puts them on the clipboard:
  // no script of the page touches the clipboard itself.
  const copySelection = () => {
    const r = restoreRange();
    if (!r || r.collapsed || !bridge) return;
    const box = document.createElement('div');
    box.appendChild(r.cloneContents());
    bridge.copyEditedText(box.innerHTML, r.toString());
  };
  const exec = (name, value) => {
    const cmd = commandName(name);
    if (!editing || !cmd) return false;
    const text = typeof value === 'string' ? value : '';
    if (cmd === 'copy' || cmd === 'cut') {
      copySelection();
      if (cmd === 'cut') document.execCommand('delete', false, null);
    } else if (SIMPLE[cmd]) {
      restoreRange();
      document.execCommand('styleWithCSS', false, cmd.startsWith('justify'));
      document.execCommand(SIMPLE[cmd], false, null);
    } else if (cmd === 'fontname') {
      const family = cssFamily(text);
      if (family) applyInline('fontFamily', family);
    } else if (cmd === 'fontsize') {
      const size = parsePx(text, { min: 1, max: 1000 });
      if (size !== null) applyInline('fontSize', `${size}px`);
    } else if (cmd === 'forecolor' || cmd === 'backcolor') {
      const c = parseRgba(text);
      if (c) applyInline(cmd === 'forecolor' ? 'color' : 'backgroundColor', cssColor(c));
    } else if (cmd === 'wordspace' || cmd === 'letterspace') {
      const v = parsePx(text, { min: -100, max: 1000 });
      if (v !== null) applyInline(cmd === 'wordspace' ? 'wordSpacing' : 'letterSpacing', `${v}px`);
    } else if (cmd === 'textindent') {
      const v = parsePx(text, { min: -1000, max: 1000 });
      if (v !== null) applyBlock('textIndent', `${v}px`);
    } else if (cmd === 'lineheight') {
      const v = parseMultiple(text);
      if (v !== null) applyBlock('lineHeight', lineHeightCss(v));
    } else if (cmd === 'changeliststyletype') {
      const style = listStyle(text);
      const r = restoreRange();
      const list = r && elementOf(r.startContainer)?.closest('ul, ol');
      if (style && list && editing.block.contains(list)) list.style.listStyleType = style;
    } else if (cmd === 'inserthtml' || cmd === 'pastehtml' || cmd === 'mceinsertcontent') {
      const html = clean(text);
      if (html !== '' && !(cmd === 'mceinsertcontent' && insertLink(html))) insertHtml(html);
    } else if (cmd === 'mcesetcontent') {
      editing.block.innerHTML = clean(text);
      selectAll();
    } else if (cmd === 'selectall') {
      selectAll();
    } else if (cmd === 'inserttext') {
      restoreRange();
      if (text !== '') document.execCommand('insertText', false, text);
    }
    // The engine may leave the caret outside the text (an alignment on an
    // empty text puts it in the element around it), where the next key
    // inserts nothing: it goes back where it was.
    if (!rangeInBlock()) restoreRange();
    keepRange();
    scheduleReport();
    return true;
  };

  // ---- start and end ----
  const send = (target, records) => {
    if (!bridge || !target || records.some((r) => !r)) return;
    bridge.submitCommandFromJS(JSON.stringify(packet(packetContext(target), records)), false);
  };

  const finish = () => {
    window.clearTimeout(stopTimer);
    stopTimer = 0;
    if (!editing) return;
    const e = editing;
    const html = e.block.innerHTML;
    e.block.removeAttribute('contenteditable');
    e.block.removeEventListener('keydown', onKeyDown, true);
    e.block.style.outline = '';
    e.block.style.cursor = '';
    e.block.style.willChange = '';
    e.block.style.boxShadow = '';
    editing = null;
    matcher.reset();
    selection()?.removeAllRanges();
    bridge?.setEditingText(false, 0, 0);
    if (html !== e.startHtml) {
      // Model changes meanwhile may have replaced the element's record.
      const elem = e.mirror.index.get(e.id)?.elem ?? e.elem;
      // The drawing keeps the new text until the model's echo brings it.
      if (Array.isArray(elem.txt)) {
        elem.txt[0] = html;
        // The shown html was of the text before the edit.
        elem.txt.length = Math.min(elem.txt.length, 15);
      }
      send(e.mirror, [textRecord(e.id, html, elem.txt)]);
    }
    canvas.view.drawElements([e.id], ['txt']);
  };

  const stop = (immediately) => {
    if (!editing) return;
    if (immediately) finish();
    else if (!stopTimer) stopTimer = window.setTimeout(finish, 0);
  };

  const start = (id, announce = true) => {
    if (!mirror || !Number.isInteger(id)) return false;
    const hit = mirror.index.get(id);
    if (!hit || !isTextEditable(hit.elem) || hit.elem.visible === false || hit.elem.d === 0) return false;
    if (editing?.id === id) return true;
    if (editing) finish();
    canvas.view.flushNow();
    const node = canvas.view.node(id);
    const block = blockOf(id);
    if (!block) return false;
    // An empty text still shows its layer while edited.
    node.parts.textLayer.style.display = 'flex';
    delete block.dataset.placeholder;
    // The text is edited as the project holds it, without the generic
    // families the pages add after the families it sets.
    const txt = hit.elem.txt;
    if (Array.isArray(txt) && typeof txt[15] === 'string' && typeof txt[0] === 'string') {
      // The node keeps the shown html as the one it wrote: a packet that
      // brings the same text again does not replace what is being typed.
      block.innerHTML = cleanRecord(hit.elem, window).txt[0];
    }
    editing = { id, elem: hit.elem, node, block, mirror, startHtml: block.innerHTML, range: null };
    block.setAttribute('contenteditable', 'true');
    block.style.outline = 'none';
    block.style.cursor = 'text';
    // On a layer of its own while edited: the caret's blink and each key
    // then repaint the text alone, not every element of the scene.
    block.style.willChange = 'transform';
    // The editor's engine decides whether such a layer draws when it makes
    // it, and asks again only when the layer changes size: made for an
    // empty block (a new text, a box, a text emptied) it would draw none
    // of the letters typed until the words took another line. A shadow
    // that paints nothing counts as drawing.
    block.style.boxShadow = '0 0 transparent';
    block.addEventListener('keydown', onKeyDown, true);
    block.focus({ preventScroll: true });
    selectAll();
    const rect = node.el.getBoundingClientRect();
    if (announce) {
      // The host keeps only its focused element selected while a text is
      // edited: the edited text must be it, also when the host selected it
      // (an inserted text, the Elements panel) and no click reported it.
      bridge?.setFocusedItemId(id);
      bridge?.setEditingText(true, Math.round(rect.left), Math.round(rect.top));
    }
    scheduleReport();
    return true;
  };

  // ---- input ----
  function onKeyDown(event) {
    if (!editing) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      finish();
      return;
    }
    const hit = matcher.feed(event);
    if (!hit) return;
    event.preventDefault();
    if (hit.cmd) exec(hit.cmd, '');
  }

  // Presses in the text stay with it (the caret); elsewhere they end
  // editing and go on to the other layers.
  window.addEventListener('pointerdown', (event) => {
    if (!editing) return;
    if (editing.block.contains(event.target)) {
      event.stopPropagation();
      return;
    }
    finish();
  }, true);
  window.addEventListener('dblclick', (event) => {
    if (editing && editing.block.contains(event.target)) event.stopPropagation();
  }, true);
  document.addEventListener('selectionchange', () => {
    if (!editing) return;
    keepRange();
    scheduleReport();
  });
  document.addEventListener('input', (event) => {
    if (editing && editing.block.contains(event.target)) scheduleReport();
  });
  // The page's own paste would bring in whatever the clipboard holds: the
  // host sends paste as a command, with its HTML sanitized here.
  document.addEventListener('paste', (event) => {
    if (!editing || !editing.block.contains(event.target)) return;
    event.preventDefault();
    const html = event.clipboardData?.getData('text/html');
    if (html) exec('pasteHTML', html);
    else exec('insertText', event.clipboardData?.getData('text/plain') ?? '');
  });
  document.addEventListener('drop', (event) => {
    if (editing && editing.block.contains(event.target)) event.preventDefault();
  });

  const signals = {
    startEditText: (id) => start(id),
    stopEditText: (immediately) => stop(immediately === true),
    execTextEditorCommand: (name, value) => exec(name, value),
    requestSendCurrentTextFormat: () => {
      if (editing) sendReport();
    },
    requestEditHtml: (ticket) => {
      if (editing) bridge?.editTextInnerHTML(ticket, editing.block.innerHTML);
    },
    textEditShortcutsChanged: (text) => {
      matcher = createShortcutMatcher(readShortcuts(text));
    },
  };

  return {
    signals,
    connected: (object) => {
      bridge = object;
    },
    sceneChanged: (next) => {
      finish();
      mirror = next;
    },
    // A model change may rebuild the edited element: editing moves to the
    // new block with the text typed so far.
    packetApplied: () => {
      if (!editing) return;
      canvas.view.flushNow();
      const block = blockOf(editing.id);
      if (!block) {
        finish();
        return;
      }
      if (block === editing.block) return;
      const html = editing.block.innerHTML;
      const startHtml = editing.startHtml;
      const id = editing.id;
      const old = editing;
      editing = null;
      // The host already knows: editing goes on in the new block.
      if (start(id, false)) {
        old.block.removeEventListener('keydown', onKeyDown, true);
        editing.block.innerHTML = html;
        editing.startHtml = startHtml;
        selectAll();
      } else {
        editing = old;
        finish();
      }
    },
    flush: () => finish(),
    start: (id) => start(id),
    exec,
    get editingId() {
      return editing ? editing.id : null;
    },
  };
};
