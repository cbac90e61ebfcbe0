// transport.js: the pages' web channel transport over the host's WebSocket.
// The page asks for batches in its address; the host then sends the
// messages of one of its event-loop turns as one JSON array. The page takes
// them in one task, so that no frame is drawn between the updates of one
// command while the rest of them is still on its way, and hands each to
// QWebChannel already parsed.

// The address with the request for batches.
export const batchedAddress = (url) => {
  const address = new URL(url);
  address.searchParams.set('batch', '1');
  return address.href;
};

// The transport object QWebChannel takes: send() writes to the socket and
// the channel's onmessage gets each message of a batch in order. A handler
// that throws does not keep the batch's later messages from the page, as it
// did not when each came in its own task; its error is thrown again after.
export const channelTransport = (socket, rethrow = (error) => setTimeout(() => { throw error; }, 0)) => {
  const transport = { send: (text) => socket.send(text), onmessage: null };
  socket.onmessage = (event) => {
    const batch = JSON.parse(event.data);
    for (const data of Array.isArray(batch) ? batch : [batch]) {
      try {
        transport.onmessage?.({ data });
      } catch (error) {
        rethrow(error);
      }
    }
  };
  return transport;
};
