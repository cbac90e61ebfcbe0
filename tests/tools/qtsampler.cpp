// qtsampler: what the model computes for easing curves, keyframes and motion
// paths, written as JSON, so the player runtime's tests can compare their
// own results with the model's on the same input.
//
// Usage: qtsampler [output file]; writes to stdout without an argument.

#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/elements/muanchorpoint.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QTextStream>

namespace {

// The Qt properties the sampled keyframes write, with the model's types.
class SampleTarget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double m_dPositionX MEMBER m_dPositionX)
    Q_PROPERTY(double m_dOpacity MEMBER m_dOpacity)
    Q_PROPERTY(double m_dRotateZ MEMBER m_dRotateZ)
    Q_PROPERTY(int m_nDisplay MEMBER m_nDisplay)
    Q_PROPERTY(int m_nWidth MEMBER m_nWidth)
    Q_PROPERTY(QColor m_clSolidColor MEMBER m_clSolidColor)
    Q_PROPERTY(QPointF m_ptTranslateXY MEMBER m_ptTranslateXY)

public:
    // The member names are part of the contract: propertyValue() looks a property up by the name
    // the keyframe reports. A name missing here would give an invalid QVariant and be sampled as 0
    // without any error.
    double m_dPositionX = 0;
    double m_dOpacity = 0;
    double m_dRotateZ = 0;
    int m_nDisplay = 0;
    int m_nWidth = 0;
    QColor m_clSolidColor;
    QPointF m_ptTranslateXY;
};

// Number of intervals, not of samples: each curve gets 201 values. It is also written to the
// output as "steps", so a reader can work out the progress of each value.
constexpr int kSteps = 200;

// Keys each curve by its numeric QEasingCurve type, for example "0" for Linear. The loop stops at
// TCBSpline because the next type, Custom, has no shape without a function of its own. QJsonObject
// sorts its keys as text, so "10" comes before "2" and readers should look curves up by key.
QJsonObject sampleEasing()
{
    QJsonObject joCurves;
    for (int nType = QEasingCurve::Linear; nType <= QEasingCurve::TCBSpline; ++nType) {
        auto const type = static_cast<QEasingCurve::Type>(nType);
        // The two spline types only have a shape as the model builds them.
        QEasingCurve const curve = nType >= QEasingCurve::BezierSpline ? MUTimeline::createEasingCurve(type)
                                                                        : QEasingCurve(type);
        QJsonArray jaValues;
        // Both ends are included, giving progress 0 and 1 exactly. The cast avoids integer
        // division: step 50 gives 0.25, not 0.
        for (int i = 0; i <= kSteps; ++i)
            jaValues.append(curve.valueForProgress(double(i) / kSteps));
        joCurves.insert(QString::number(nType), jaValues);
    }
    return joCurves;
}

// Maps a property to plain JSON: a colour becomes four numbers from 0 to 255 in the order red,
// green, blue, alpha, a point becomes [x, y], and anything else becomes a number. QColor(0, 128,
// 255, 128) gives [0, 128, 255, 128].
QJsonValue propertyValue(QObject const& target, QByteArray const& name)
{
    QVariant const v = target.property(name.constData());
    if (v.userType() == QMetaType::QColor) {
        QColor const c = v.value<QColor>();
        return QJsonArray{c.red(), c.green(), c.blue(), c.alpha()};
    }
    if (v.userType() == QMetaType::QPointF)
        return QJsonArray{v.toPointF().x(), v.toPointF().y()};
    return v.toDouble();
}

// One row of test input. Note the field order when writing rows: value comes before valueMinus.
struct Key {
    int nTime;
    // The value from this key onwards.
    QVariant value;
    // The value reached on arriving at the key. It equals value except at a jump: with value 100
    // and valueMinus 250 the stretch before ends at 250 and the next one starts at 100.
    QVariant valueMinus;
    QEasingCurve::Type easing;
    // False gives the held stretch, as on the 2500 ms key of the first sample.
    bool bTransition;
};

// One keyframe: its runtime entries and the value the seek writes at each
// sampled time.
QJsonObject sampleKeyframe(MU::ElementProperty prop, QString const& strUnit, QList<Key> const& lsKeys, int nEnd)
{
    // Declared before the keyframe, which keeps a pointer to it, so that it is destroyed after the
    // keyframe.
    SampleTarget target;
    MUKeyframe keyframe(prop, &target, strUnit);
    for (Key const& key : lsKeys) {
        // Created with the arriving value alone; a key that jumps gets its second value through
        // changeKeyValue() below, once it belongs to the keyframe.
        auto* pKey = new MUKeyValue(key.nTime, key.valueMinus);
        keyframe.addKeyValue(pKey, key.easing, key.bTransition);
        if (key.value != key.valueMinus)
            keyframe.changeKeyValue(pKey, key.value, key.valueMinus);
    }
    QJsonArray jaEntries;
    keyframe.appendAnimData(jaEntries, false);

    QByteArray const name = keyframe.getPropertyName();
    QJsonArray jaSamples;
    keyframe.start();
    // Paused rather than stopped: the animation stays active, but its own clock does not move it.
    // The samples then depend on the setCurrentTime() calls alone and come out the same on each
    // run.
    keyframe.pause();
    // Samples every 25 ms, with nEnd included when it is a multiple of 25, as it is for all
    // callers. The callers pass an end 100 to 200 ms or more past the last key, so the value after
    // it is recorded too.
    for (int t = 0; t <= nEnd; t += 25) {
        keyframe.setCurrentTime(t);
        jaSamples.append(QJsonArray{t, propertyValue(target, name)});
    }
    return QJsonObject{{"entries", jaEntries}, {"samples", jaSamples}};
}

// Each call works on its own target, so no value carries over from one sample to the next. Between
// them the samples cover double, int and colour properties.
QJsonArray sampleKeyframes()
{
    QJsonArray ja;
    // A first key at 500 ms, a jump, a held stretch.
    ja.append(sampleKeyframe(MU::PropLeft, "px",
                             {{500, 10.0, 10.0, QEasingCurve::Linear, true},
                              {1500, 100.0, 250.0, QEasingCurve::InOutCubic, true},
                              {2500, 300.0, 300.0, QEasingCurve::Linear, false},
                              {3000, -40.0, -40.0, QEasingCurve::OutQuad, true}},
                             3200));
    // The unit is "%", but the key values are fractions from 0 to 1, so 0.8 stands for 80 %.
    ja.append(sampleKeyframe(MU::PropOpacity, "%",
                             {{0, 0.0, 0.0, QEasingCurve::Linear, true},
                              {1000, 0.8, 0.8, QEasingCurve::OutBounce, true},
                              {2000, 0.3, 0.3, QEasingCurve::Linear, true}},
                             2200));
    // Turns by 450 degrees, more than a full circle, so a player that wraps angles would differ
    // from the model here.
    ja.append(sampleKeyframe(MU::PropRotateZ, "deg",
                             {{200, -45.0, -45.0, QEasingCurve::Linear, true},
                              {1700, 405.0, 405.0, QEasingCurve::OutElastic, true}},
                             1900));
    // An int property: the seek rounds what it writes.
    ja.append(sampleKeyframe(MU::PropBorderWidth, "px",
                             {{0, 1.0, 1.0, QEasingCurve::Linear, true},
                              {1000, 12.0, 12.0, QEasingCurve::InQuad, true},
                              {1600, 3.0, 3.0, QEasingCurve::OutInBack, true}},
                             1800));
    // InBack first moves backwards, which pushes red below 0 and blue above 255 between the last
    // two keys. The samples record what the model makes of such channels.
    ja.append(sampleKeyframe(MU::PropBackgroundColor, "color",
                             {{0, QColor(255, 0, 0, 255), QColor(255, 0, 0, 255), QEasingCurve::Linear, true},
                              {1000, QColor(0, 128, 255, 128), QColor(0, 128, 255, 128), QEasingCurve::InOutSine, true},
                              {1800, QColor(10, 20, 30, 255), QColor(10, 20, 30, 255), QEasingCurve::InBack, true}},
                             2000));
    ja.append(sampleKeyframe(MU::PropDisplay, "",
                             {{300, 1.0, 1.0, QEasingCurve::Linear, false},
                              {1000, 0.0, 0.0, QEasingCurve::Linear, true},
                              {1500, 1.0, 1.0, QEasingCurve::Linear, true}},
                             1700));
    return ja;
}

// Appends at the end, so the calls must follow the order of the path. A key time of -1 marks an
// anchor that only shapes the curve and has no key. The path is handed the newly allocated anchor.
void addAnchor(MUMotionPath* pPath, QPointF pt, QPointF c1, QPointF c2, int nKeyTime)
{
    pPath->addAnchorPoint(pPath->getAnchorPoints().size(), new MUAnchorPoint(pt, c1, c2, nKeyTime));
}

// A curved path starting at 500 ms, with a plain anchor, a jump at 1500 ms,
// an overshooting easing and a held stretch.
QJsonObject sampleMotionPath()
{
    SampleTarget target;
    MUMotionPathKeyframe keyframe(&target);
    MUMotionPath* pPath = keyframe.getMotionPath();
    addAnchor(pPath, {50, 40}, {50, 40}, {120, -30}, 500);
    addAnchor(pPath, {200, 100}, {160, 150}, {240, 50}, -1);
    // This anchor and the next share 1500 ms but lie apart: the motion arrives at (320, 60) and
    // goes on from (400, 200).
    addAnchor(pPath, {320, 60}, {300, 20}, {340, 100}, 1500);
    addAnchor(pPath, {400, 200}, {400, 200}, {380, 260}, 1500);
    addAnchor(pPath, {500, 250}, {450, 300}, {500, 250}, 2500);
    addAnchor(pPath, {600, 100}, {600, 100}, {600, 100}, 3200);

    // The key values repeat the positions of the anchors that carry a time. When an anchor or its
    // time changes, the matching key has to change with it.
    auto* pFirst = new MUKeyValue(500, QPointF(50, 40));
    keyframe.addKeyValue(pFirst, QEasingCurve::Linear, true);
    auto* pJump = new MUKeyValue(1500, QPointF(320, 60));
    keyframe.addKeyValue(pJump, QEasingCurve::InOutQuad, true);
    // The new value comes first and the arriving one second, matching the two anchors at 1500 ms.
    keyframe.changeKeyValue(pJump, QPointF(400, 200), QPointF(320, 60));
    keyframe.addKeyValue(new MUKeyValue(2500, QPointF(500, 250)), QEasingCurve::OutBack, true);
    keyframe.addKeyValue(new MUKeyValue(3200, QPointF(600, 100)), QEasingCurve::Linear, false);

    QJsonArray jaEntries;
    keyframe.appendAnimData(jaEntries, false);
    QJsonArray jaSamples;
    for (int t = 0; t <= 3400; t += 20) {
        // Asks the keyframe for the point directly, so unlike sampleKeyframe() no start, pause or
        // reading back from the target is needed. The range runs 200 ms past the last key.
        QPointF const pt = keyframe.getValue(t).toPointF();
        jaSamples.append(QJsonArray{t, pt.x(), pt.y()});
    }
    return QJsonObject{{"entries", jaEntries}, {"samples", jaSamples}};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QJsonObject const joAll{{"steps", kSteps},
                            {"easing", sampleEasing()},
                            {"keyframes", sampleKeyframes()},
                            {"motionPath", sampleMotionPath()}};
    QByteArray const data = QJsonDocument(joAll).toJson(QJsonDocument::Indented);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        // write() returns the bytes written, or -1 on an error, so a short write also ends with
        // exit code 1.
        return file.write(data) == data.size() ? 0 : 1;
    }
    // The temporary stream flushes when it is destroyed at the end of this statement, before
    // main() returns.
    QTextStream(stdout) << data;
    return 0;
}

#include "qtsampler.moc"
