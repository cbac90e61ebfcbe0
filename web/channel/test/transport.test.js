import { test } from 'node:test';
import assert from 'node:assert/strict';
import { batchedAddress, channelTransport } from '../transport.js';

test('the address asks for batches and keeps its token', () => {
  const rows = [
    ['ws://127.0.0.1:4567/?token=abc', 'ws://127.0.0.1:4567/?token=abc&batch=1'],
    ['ws://127.0.0.1:4567/?token=abc&batch=0', 'ws://127.0.0.1:4567/?token=abc&batch=1'],
  ];
  for (const [given, expected] of rows) assert.equal(batchedAddress(given), expected);
});

test('each message of a batch reaches the channel parsed and in order', () => {
  const sent = [];
  const socket = { send: (text) => sent.push(text) };
  const transport = channelTransport(socket);
  const got = [];
  transport.onmessage = (message) => got.push(message.data);
  socket.onmessage({ data: '[{"type":1,"args":["{\\"cmd\\":2}"]},{"type":10,"id":3,"data":null}]' });
  socket.onmessage({ data: '{"type":1,"args":[]}' });
  assert.deepEqual(got, [{ type: 1, args: ['{"cmd":2}'] }, { type: 10, id: 3, data: null }, { type: 1, args: [] }]);
  transport.send('{"type":3,"id":0}');
  assert.deepEqual(sent, ['{"type":3,"id":0}']);
});

test('a handler that throws leaves the rest of the batch to the channel', () => {
  const socket = { send: () => {} };
  const errors = [];
  const transport = channelTransport(socket, (error) => errors.push(error.message));
  const got = [];
  transport.onmessage = ({ data }) => {
    if (data.bad) throw new Error(`bad ${data.id}`);
    got.push(data.id);
  };
  socket.onmessage({ data: '[{"id":1},{"id":2,"bad":true},{"id":3}]' });
  assert.deepEqual(got, [1, 3]);
  assert.deepEqual(errors, ['bad 2']);
});
