// channel.js: opens the host's web channel over our own WebSocket and hands
// over the host's objects. The constructors come in as arguments so that
// the page passes the browser's and tests pass their own.

import { batchedAddress, channelTransport } from '../channel/transport.js';

// Only a WebSocket address is taken from the page's query.
export function channelAddress(text) {
  if (typeof text !== 'string' || text === '') return null;
  let url;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  return url.protocol === 'ws:' || url.protocol === 'wss:' ? url.href : null;
}

// Resolves with the channel's objects; rejects when the address is not
// usable, qwebchannel.js is missing or the socket closes before it opened.
// onClose runs when an opened link drops later.
export function openChannel(address, { WebSocket, QWebChannel }, onClose = () => {}) {
  return new Promise((resolve, reject) => {
    const url = channelAddress(address);
    if (!url) {
      reject(new Error('no web channel address'));
      return;
    }
    if (typeof QWebChannel !== 'function' || typeof WebSocket !== 'function') {
      reject(new Error('qwebchannel.js is not loaded'));
      return;
    }
    const socket = new WebSocket(batchedAddress(url));
    let opened = false;
    socket.onopen = () => {
      opened = true;
      // eslint-disable-next-line no-new
      new QWebChannel(channelTransport(socket), (channel) => resolve(channel.objects));
    };
    socket.onclose = () => {
      if (opened) onClose();
      else reject(new Error('web channel closed'));
    };
  });
}
