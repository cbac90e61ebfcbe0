// requests.js: the probe page's side of the host's getter object. The page
// serves the load its address names: it says it is ready for that load,
// takes only requests addressed to it, and answers each with the ticket the
// request carried, so that the host can tell an answer to a request it gave
// up (or one from an earlier load) from the answer it waits for.

// A load number or a ticket: a whole number above 0.
const isCount = (v) => Number.isSafeInteger(v) && v > 0;

// The load the page's query names; 0 when it names none.
export const loadOf = (search) => {
  const n = Number(new URLSearchParams(search).get('load'));
  return isCount(n) ? n : 0;
};

// Wires the getter to the prober makeProber({ answer, cancel }) returns.
// False when the getter is not the one expected or the page has no load.
export const serveRequests = (getter, load, makeProber) => {
  if (!getter || !getter.getInfo || typeof getter.getInfo.connect !== 'function' || !isCount(load)) return false;
  const prober = makeProber({
    answer: (text, ticket) => getter.onMetadataLoaded(ticket, text),
    cancel: (ticket) => getter.cancelCurrentLoadingProcess(ticket),
  });
  getter.getInfo.connect((forLoad, ticket, address) => {
    if (forLoad !== load || !isCount(ticket)) return;
    if (typeof address === 'string' && address !== '') prober.probe(address, ticket);
    else getter.cancelCurrentLoadingProcess(ticket);
  });
  getter.pageReady(load);
  return true;
};
