import { test } from 'node:test';
import assert from 'node:assert/strict';
import { loadOf, serveRequests } from '../requests.js';

// The host's getter as the channel hands it to the page: a signal to
// connect to and the slots the page calls, recorded.
const fakeGetter = () => {
  const calls = [];
  let listener = null;
  return {
    calls,
    send: (...args) => listener(...args),
    getInfo: { connect: (fn) => { listener = fn; } },
    pageReady: (load) => calls.push(['ready', load]),
    onMetadataLoaded: (ticket, text) => calls.push(['answer', ticket, text]),
    cancelCurrentLoadingProcess: (ticket) => calls.push(['cancel', ticket]),
  };
};

// A prober that answers when the test says so, for whichever probe it is
// told, as a slow page would.
const heldProber = () => {
  const held = { probes: [] };
  const make = ({ answer, cancel }) => {
    held.answer = answer;
    held.cancel = cancel;
    return { probe: (path, ticket) => held.probes.push([path, ticket]) };
  };
  return { held, make };
};

test('the load comes from the query, else 0', () => {
  const rows = [['?load=3&webChannelBaseUrl=ws%3A%2F%2F127.0.0.1%3A1', 3], ['?load=0', 0], ['?load=-2', 0],
    ['?load=1.5', 0], ['?load=x', 0], ['', 0]];
  for (const [search, load] of rows) assert.equal(loadOf(search), load, search);
});

test('the page says it is ready for its load and probes only what is addressed to it', () => {
  const getter = fakeGetter();
  const { held, make } = heldProber();
  assert.equal(serveRequests(getter, 4, make), true);
  assert.deepEqual(getter.calls, [['ready', 4]]);
  getter.send(3, 10, '/m/for-the-earlier-load.webm');
  getter.send(4, 0, '/m/no-ticket.webm');
  getter.send(4, 11, '/m/a.webm');
  assert.deepEqual(held.probes, [['/m/a.webm', 11]]);
  getter.send(4, 12, '');
  assert.deepEqual(getter.calls, [['ready', 4], ['cancel', 12]]);
});

test('a late answer goes out under its own ticket, not the one asked since', () => {
  const getter = fakeGetter();
  const { held, make } = heldProber();
  serveRequests(getter, 1, make);
  getter.send(1, 5, '/m/slow.webm');
  getter.send(1, 6, '/m/next.ogg');
  held.answer('{"duration":1}', 5);
  held.cancel(6);
  assert.deepEqual(getter.calls.slice(1), [['answer', 5, '{"duration":1}'], ['cancel', 6]]);
});

test('a page without a getter or a load serves nothing', () => {
  const { make } = heldProber();
  assert.equal(serveRequests(undefined, 1, make), false);
  assert.equal(serveRequests({ getInfo: {} }, 1, make), false);
  const getter = fakeGetter();
  assert.equal(serveRequests(getter, 0, make), false);
  assert.deepEqual(getter.calls, []);
});
