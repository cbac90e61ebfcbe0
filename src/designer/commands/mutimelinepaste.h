#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

class MUAnimation;
class MUCommand;
class MUDocument;
class MUElement;
class MUKeyframe;
class MUTimeline;

// Builds the actions of one paste of timeline items ("timeline-data") into
// a command: labels and triggers into the timeline, property lanes onto the
// target elements in every layout the paste concerns, playback actions onto
// elements of a fitting kind. Lanes that already exist are merged with the
// pasted ones. New animations and new property lanes go into the timeline
// while the command is built (their actions skip the first run).
class MUTimelinePaste
{
public:
    struct Input {
        MUDocument *pDocument = nullptr;
        MUTimeline *pTimeline = nullptr;
        int nTime = 0;                   // the playhead: every relative time is placed after it
        QJsonObject joData;              // a payload the checked reader accepted
        QSet<QString> setShownLabels;    // the label names the label lane shows
        QList<MUElement *> lsTargets;    // row order: selected, without a selected child
        QSet<MUElement *> setPlaybackTargets; // those of them with a playback lane
    };

    // False (and nothing added) when a pasted time would leave the int range.
    static bool build(MUCommand *pCommand, const Input &input);

    // Per keyframe object and layout: the base layout's unit, reference
    // length and current value, and whether a layout matches the base.
    struct BaseState {
        QString strBaseUnit;
        double dBaseReference = 0;
        QVariant vBaseValue;
        bool bBaseEqual = true;
    };
    // Brings the pasted keyframe N (at its final times and unit) into the
    // element's animation of layout: a new lane, a single key or a range
    // of keys. Takes N (adds it to the animation, or deletes it).
    static void mergeKeyframe(MUCommand *pCommand, MUTimeline *pTimeline, MUElement *pElement,
                              QPair<int, int> layout, MUAnimation *pAnimation, MUKeyframe *pNew, int nPasteTime,
                              BaseState &state);

    // The reference length of a unit conversion of prop on pElement in the
    // scene's current layout.
    static double referenceLength(MUElement *pElement, int nProp, class MUSymbol *pSymbol, QPair<int, int> layout);
    // A free name for a pasted label: strName, else strName_1, _2, ...
    static QString freeLabelName(const QString &strName, const QSet<QString> &setTaken);
};
