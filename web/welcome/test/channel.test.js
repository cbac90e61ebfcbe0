import { test } from 'node:test';
import assert from 'node:assert/strict';
import { channelAddress, openChannel } from '../channel.js';

const TOKEN_URL = 'ws://127.0.0.1:4567/?token=abc';

// A socket that opens (or closes) on the next turn, as a browser's does.
function fakeSocketClass(outcome) {
  const sockets = [];
  class FakeSocket {
    constructor(url) {
      this.url = url;
      sockets.push(this);
      setTimeout(() => (outcome === 'open' ? this.onopen() : this.onclose()), 0);
    }
  }
  return { FakeSocket, sockets };
}

class FakeChannel {
  constructor(transport, ready) {
    this.transport = transport;
    ready({ objects: { welcome: { transport } } });
  }
}

test('only WebSocket addresses are taken', () => {
  const cases = [
    [TOKEN_URL, TOKEN_URL],
    ['wss://127.0.0.1:1/', 'wss://127.0.0.1:1/'],
    ['http://127.0.0.1:1/', null],
    ['javascript:alert(1)', null],
    ['not a url', null],
    ['', null],
    [null, null],
  ];
  for (const [input, expected] of cases) assert.equal(channelAddress(input), expected, String(input));
});

test('the channel is made on the opened socket, batched, and gives its objects', async () => {
  const { FakeSocket, sockets } = fakeSocketClass('open');
  const objects = await openChannel(TOKEN_URL, { WebSocket: FakeSocket, QWebChannel: FakeChannel });
  assert.equal(sockets.length, 1);
  assert.equal(sockets[0].url, `${TOKEN_URL}&batch=1`);
  const { transport } = objects.welcome;
  const sent = [];
  sockets[0].send = (text) => sent.push(text);
  transport.send('{"type":3}');
  const got = [];
  transport.onmessage = ({ data }) => got.push(data.type);
  sockets[0].onmessage({ data: '[{"type":1},{"type":10}]' });
  assert.deepEqual([sent, got], [['{"type":3}'], [1, 10]]);
});

test('a drop after opening is reported once', async () => {
  const { FakeSocket, sockets } = fakeSocketClass('open');
  let drops = 0;
  await openChannel(TOKEN_URL, { WebSocket: FakeSocket, QWebChannel: FakeChannel }, () => ++drops);
  sockets[0].onclose();
  assert.equal(drops, 1);
});

test('it fails without an address, without qwebchannel.js or when refused', async () => {
  const { FakeSocket, sockets } = fakeSocketClass('open');
  await assert.rejects(openChannel(null, { WebSocket: FakeSocket, QWebChannel: FakeChannel }), /address/);
  await assert.rejects(openChannel(TOKEN_URL, { WebSocket: FakeSocket, QWebChannel: undefined }), /qwebchannel/);
  assert.equal(sockets.length, 0);
  const refused = fakeSocketClass('close');
  await assert.rejects(openChannel(TOKEN_URL, { WebSocket: refused.FakeSocket, QWebChannel: FakeChannel }), /closed/);
});
