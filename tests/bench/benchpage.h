// What the benchmarks that time the canvas page share: running a script in
// the page and the page-side timing kit. Header only, like benchsupport.h.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariant>
#include <QVector>
#include <QWebEnginePage>

#include <algorithm>

namespace bench {

inline double median(QVector<double> ls)
{
    std::sort(ls.begin(), ls.end());
    return ls.isEmpty() ? 0 : ls.at(ls.size() / 2);
}

// The script's result; an invalid QVariant if the page gives none within
// nGuardMs.
inline QVariant evalJs(QWebEnginePage *pPage, const QString &strScript, int nGuardMs)
{
    QVariant vResult;
    bool bDone = false;
    pPage->runJavaScript(strScript, [&](const QVariant &v) {
        vResult = v;
        bDone = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!bDone && timer.elapsed() < nGuardMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return vResult;
}

// Run in the canvas page before a benchmark's own hooks; they find it as
// window.__benchKit:
//   endOfFrame(cb)       cb(now) once the next frame has been drawn
//   first(obj, sig, fn)  fn connected ahead of the page's own handlers
//   timePackets(state)   with state.armPackets = n, pushes ['packets', ms]
//                        to state.results from the first of the next n
//                        packets to the frame that shows the last
//   openChannel(cb)      a client of the host's channel of its own, taking
//                        messages as the pages do (web/channel/transport.js:
//                        batched by the host's turns, each handed parsed)
const char *const kPageKitJs = R"JS(
(() => {
  const endOfFrame = (cb) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => cb(performance.now());
    ch.port2.postMessage(0);
  });
  const first = (object, name, fn) => {
    const probe = () => {};
    object[name].connect(probe);
    for (const list of Object.values(object.__objectSignals__)) {
      const i = list.indexOf(probe);
      if (i >= 0) {
        list.splice(i, 1);
        list.unshift(fn);
        return true;
      }
    }
    return false;
  };
  const timePackets = (state) => {
    const bridge = MurelCanvas.bridge;
    let packets = null;
    if (!first(bridge, 'dataChangedToJS', () => { if (state.armPackets && !packets) packets = { t0: performance.now(), n: 0 }; })) return false;
    bridge.dataChangedToJS.connect(() => {
      if (!packets || ++packets.n < state.armPackets) return;
      const t0 = packets.t0;
      packets = null;
      state.armPackets = 0;
      endOfFrame((t1) => state.results.push(['packets', t1 - t0]));
    });
    return true;
  };
  const openChannel = (cb) => {
    const address = new URL(new URLSearchParams(location.search).get('webChannelBaseUrl'));
    address.searchParams.set('batch', '1');
    const socket = new WebSocket(address.href);
    const transport = { send: (text) => socket.send(text), onmessage: null };
    socket.onmessage = (event) => {
      const batch = JSON.parse(event.data);
      for (const data of Array.isArray(batch) ? batch : [batch]) transport.onmessage({ data });
    };
    socket.onopen = () => new QWebChannel(transport, cb);
  };
  window.__benchKit = { endOfFrame, first, timePackets, openChannel };
  return true;
})()
)JS";

} // namespace bench
