#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVector>

class MUSymbol;

// The command packet with which the canvas page reports one finished edit
// (a drag, a resize, a typed text, a drawn shape, an anchor drag, a stage or
// breakpoint resize, a layout switch, a selection). The page calls the
// channel slot submitCommandFromJS(text, runOnly) with the packet as compact
// JSON text:
//
//   {
//     "actions":          array   the records, in order (absent: none)
//     "sceneId":          int     scene id within the target symbol (0)
//     "symbolResourceId": int     -1 the project's root symbol, else the id
//                                 of the symbol resource being edited (0,
//                                 which names no symbol)
//     "responsive":       bool    the page's responsive mode (false)
//     "hLayoutId":        int     the page's current layout key,
//     "vLayoutId":        int     horizontal and vertical id (0, 0)
//     "text":             string  undo text of the step ("")
//   }
//
// A record is {"cmd": int, "isUndoCmd": bool (not read), "params": [...]},
// each parameter {"type": kind, "value": v} with the kinds 1 int (a whole
// JSON number), 2 double (any finite number), 4 bool, 5 string, 11 new
// element and 33 list of ints. The records a page may send ("pN" is params[N]):
//
//   1     insert element   p0 [11] {"type": element kind (0-7, 9, 11),
//                          "path": {"l", "t", "w", "h"} (w, h >= 0),
//                          "id": int, "shapeType": int}; for kind 9 then p1
//                          shape type [1], p2 count n [1], n values [2];
//                          for kind 11 p1 shape type [1], p2 path [5]
//   29    insert anchor    p0 element id [1], p1 index [1], p2..p7 position,
//                          control point 1, control point 2 (x, y) [2],
//                          p8 key time in ms [1] (negative: none)
//   30    remove anchor    p0 element id [1], p1 index [1]
//   32    move anchor      p0..p7 as for 29, optional p8 keep-transitions [4]
//   33    select           p0 element id [1], p1 selected [4]
//   59    stage width      p0 px [1], 20 to 10000
//   60    stage height     p0 px [1], 20 to 10000
//   91    breakpoint size  p0 direction [1] (0 horizontal, else vertical),
//                          p1 id of an existing breakpoint [1], p2 size [1]
//   92    current layout   p0 horizontal id [1], p1 vertical id [1] (each an
//                          existing breakpoint or 0), p2 responsive [4]
//   1000  change geometry  p0 element id [1], p1..p3 any (not read), p4
//                          property ids [33], then one value per id [2].
//                          Ids: 0 x, 2 y, 4 width, 5 height, 7-13 scale X/Y,
//                          skew X/Y, rotation Z, origin X/Y, 40 corner
//                          (0-3), 83-89 origin Z, translate X/Y/Z, rotate
//                          X/Y, scale Z, 90-93 unit of x/y/width/height
//                          (0 px, 1 %, 2 auto), each at most once. Percent
//                          values and scales come times 100 (50 = 50 %).
//   1008  change text      p0 element id [1], p1 inner HTML [5], p2 bold,
//                          p3 italic, p4 underline, p5 strike-out [4], p6
//                          font size [1], p7 font family [5], p8..p11 text
//                          colour r, g, b, a and p12..p15 highlight r, g,
//                          b, a [1] (0-255), p16 word spacing, p17 letter
//                          spacing [1]
//   1009  adjustments      p0 element id [1], p1 count n [1], n values [2]
//   1037  free-form path   p0 element id [1], p1 path [5]
//   1038  point editing    p0 element id [1], p1 on [4]
//
// A path is the text of a JSON array of anchors, each an array of 6 or 7
// numbers: position x, y, control point 1 x, y, control point 2 x, y and
// an optional start-point flag (1). Element ids and indexes are >= 0.
// Numbers beyond 1e9 in size count as out of range.
//
// A record that breaks any of these rules (unknown id, parameter count,
// kind or range) is dropped before the model is asked anything about it,
// as if the page had not sent it; the other records go on.
struct MUCanvasCommandPacket {
    QJsonArray actions;
    int sceneId = 0;
    int symbolResourceId = 0;
    bool responsive = false;
    int hLayoutId = 0;
    int vLayoutId = 0;
    QString text;

    // Reads the packet text; text that is not a JSON object gives the
    // defaults, and keys of the wrong type count as absent.
    static MUCanvasCommandPacket parse(const QByteArray &baText);

    // A record's parameter as read once: its "type" and "value" (undefined
    // when absent), and whether it is an object at all.
    struct Param {
        QJsonValue jvType;
        QJsonValue jvValue;
        bool bObject = false;
    };
    using Params = QVector<Param>;

    // Reads a record's "cmd" and "params" in one pass, for the check and for
    // the command to take the same values; false when "cmd" is no whole
    // number or "params" no array.
    static bool readRecord(const QJsonObject &joRecord, int &nCmd, Params &params);
    // Whether a record obeys the table above. pSymbol (the packet's target)
    // answers the breakpoint questions of 91 and 92; without it those
    // records fail.
    static bool isValidRecord(const QJsonObject &joRecord, const MUSymbol *pSymbol);
    static bool isValidRecord(int nCmd, const Params &params, const MUSymbol *pSymbol);
    // Whether the text is a path the page may send.
    static bool isValidPath(const QString &strPath);
};
