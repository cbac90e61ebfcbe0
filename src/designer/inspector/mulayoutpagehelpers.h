#pragma once

#include "commands/muelementcommandaction.h"
#include "model/document/mutristate.h"
#include "model/document/mutypes.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

class MUCmdParam;
class MUDocument;
class MUElement;
class MUOverrideLabel;
class MUSymbol;
class QCheckBox;
class QToolButton;
class QWidget;

// Agreement of one shown quantity over the edited objects: null before the
// first value, true while every value equals the first, false for good
// after the first that differs.
template <typename T>
struct MUAgreement {
    MUTriState state;
    T value{};
    void add(const T &v)
    {
        if (state.isNull()) {
            state = true;
            value = v;
        } else if (state && !(v == value)) {
            state = false;
        }
    }
    bool agreed() const { return bool(state); }
};

namespace MULayoutPage {

// The look of the add-keyframe tool buttons.
QString keyframeButtonStyle();
// The same look for the tool buttons marked as key buttons only, for forms
// with other tool buttons.
QString keyButtonsOnlyStyle();
// The px / % / mixed look of a tri-state unit check box.
QString unitCheckBoxStyle();
// A new add-keyframe tool button named strName: no focus, no text, raised
// on hover, marked as a key button.
QToolButton *createKeyframeButton(QWidget *pParent, const QString &strName);
// The same carrying the key look itself, for forms whose other tool buttons
// keep their own looks.
QToolButton *createStyledKeyframeButton(QWidget *pParent, const QString &strName);

// Shows an override unless every element and layout looked at inherits.
void setOverrideFromFlag(MUOverrideLabel *pLabel, const MUAgreement<bool> &inherit);

// Runs fn for the element in each layout a refresh reads: the one it shows
// in responsive mode, otherwise every layout of the edit, the element
// showing each in turn and its own again afterwards.
void forEachLayoutRead(MUElement *pElement, MUSymbol *pSymbol, const std::function<void()> &fn);

// Gathers the inherit flags of the ids into flags (one agreement per id):
// in responsive mode in the element's current layout, otherwise in every
// layout of the edit, switching the element and switching it back.
void gatherInherits(MUElement *pElement, MUSymbol *pSymbol, const QVector<int> &lsIds,
                    QVector<MUAgreement<bool>> &lsFlags);

// Runs fn for every element in every layout of the edit but the base where
// the element does not inherit nProperty, the element showing that layout;
// each element shows its own layout again afterwards.
void forEachOverridingLayout(const QList<MUElement *> &lsElements, MUSymbol *pSymbol, int nProperty,
                             const std::function<void(MUElement *pElement, const LayoutKey &key)> &fn);

// Rounds to the nearest whole number, an exact half upward (as qRound).
double roundHalfUp(double dValue);

// Sets a tri-state check box without touching it when it already shows it.
void setCheckState(QCheckBox *pBox, int nState);

// The parameter at nIndex of an action, or null when the list is shorter
// (a prepare call that found nothing to read leaves the list empty).
MUCmdParam *paramAt(MUElementCommandAction *pAction, int nIndex);

// A new eId action that prepare filled for the element in its current
// layout, or null when prepare gave other than nParams parameters (it found
// nothing to read).
MUElementCommandAction *preparedAction(MUElement *pElement, MUElementCommandAction::ElementActionId eId, int nParams,
                                       void (MUElementCommandAction::*prepare)(MUElement *),
                                       MUDocument *pDocument = nullptr);

} // namespace MULayoutPage
