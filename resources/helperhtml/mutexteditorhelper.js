// Hidden helper page: strips one text format from a piece of inner HTML.
// The HTML is parsed into an inert document (DOMParser runs no script and
// loads nothing), edited through the DOM and serialised back.
(function () {
    'use strict';

    // Inline style properties per format code; code 1 clears them all.
    var STYLE_PROPS = {
        2: ['font-family'],
        3: ['font-size'],
        4: ['font-weight'],
        5: ['letter-spacing'],
        6: ['word-spacing'],
        7: ['font-style'],
        10: ['color'],
        11: ['background-color', 'background'],
        12: ['line-height'],
        13: ['text-indent'],
        14: ['text-align']
    };
    // Elements that carry the format by themselves and are unwrapped.
    var TAGS = {
        4: ['B', 'STRONG'],
        7: ['I', 'EM'],
        8: ['U', 'INS'],
        9: ['S', 'STRIKE', 'DEL'],
        11: ['MARK']
    };
    // Attributes of <font> and block elements that carry the format.
    var ATTRS = {
        2: ['face'],
        3: ['size'],
        10: ['color'],
        11: ['bgcolor'],
        14: ['align']
    };
    var DECORATION = { 8: 'underline', 9: 'line-through' };

    function allCodes(table) {
        var out = [];
        Object.keys(table).forEach(function (k) { out = out.concat(table[k]); });
        return out;
    }

    function unwrap(el) {
        var parent = el.parentNode;
        while (el.firstChild)
            parent.insertBefore(el.firstChild, el);
        parent.removeChild(el);
    }

    function removeDecoration(el, word) {
        ['text-decoration', 'text-decoration-line'].forEach(function (prop) {
            var value = el.style.getPropertyValue(prop);
            if (!value)
                return;
            var rest = value.split(/\s+/).filter(function (w) { return w && w !== word; });
            if (rest.length === 0 || (rest.length === 1 && rest[0] === 'none'))
                el.style.removeProperty(prop);
            else
                el.style.setProperty(prop, rest.join(' '));
        });
    }

    function removeFormat(html, code) {
        var doc = new DOMParser().parseFromString('<body>' + html + '</body>', 'text/html');
        var body = doc.body;
        var all = code === 1;
        var props = all ? allCodes(STYLE_PROPS).concat(['text-decoration', 'text-decoration-line'])
                        : (STYLE_PROPS[code] || []);
        var tags = all ? allCodes(TAGS) : (TAGS[code] || []);
        var attrs = all ? allCodes(ATTRS) : (ATTRS[code] || []);

        var elements = Array.prototype.slice.call(body.querySelectorAll('*'));
        elements.forEach(function (el) {
            props.forEach(function (p) { el.style.removeProperty(p); });
            if (!all && DECORATION[code])
                removeDecoration(el, DECORATION[code]);
            if (el.getAttribute('style') !== null && el.style.length === 0)
                el.removeAttribute('style');
            if (el.tagName === 'FONT' || attrs.indexOf('align') >= 0)
                attrs.forEach(function (a) { el.removeAttribute(a); });
        });
        // Deepest first, so that nested wrappers unwrap cleanly.
        elements.reverse().forEach(function (el) {
            var bare = (el.tagName === 'SPAN' || el.tagName === 'FONT') && el.attributes.length === 0;
            if (tags.indexOf(el.tagName) >= 0 || bare)
                unwrap(el);
        });
        body.normalize();
        return body.innerHTML;
    }

    window.muRemoveFormat = removeFormat;

    // The page serves the processor its address names, and answers each
    // request under the ticket it came with.
    var query = new URLSearchParams(location.search);
    var base = query.get('webChannelBaseUrl');
    var name = query.get('processor');
    if (!base || !name || typeof QWebChannel === 'undefined')
        return;
    var socket = new WebSocket(base);
    socket.onopen = function () {
        new QWebChannel(socket, function (channel) {
            var processor = channel.objects[name];
            if (!processor || !processor.removeFormat)
                return;
            processor.removeFormat.connect(function (ticket, rawHtml, formatId) {
                var result;
                try {
                    result = removeFormat(String(rawHtml), Number(formatId));
                } catch (e) {
                    result = String(rawHtml);
                }
                processor.onHtmlProcessed(ticket, result);
            });
            processor.processNextAction();
        });
    };
})();
