/*
 * Supplies what the layout pages share: style sheets and factories for key buttons, display of
 * values that may differ across a selection, walks over layouts, and guarded handling of command
 * actions. The walks rely on forEachLayoutOfEdit, which makes the element show each layout in
 * turn, so a callback reads the element directly and must do so inside the walk. Results are
 * collected in MUAgreement values that the caller holds and later turns into widget states.
 */
#include "inspector/mulayoutpagehelpers.h"

#include "commands/mucmdparam.h"
#include "commands/muelementcommandaction.h"
#include "inspector/muabstractinspectorpage.h"
#include "model/document/musymbol.h"
#include "model/elements/muelement.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QToolButton>

#include <cmath>

namespace MULayoutPage {

QString keyframeButtonStyle()
{
    return QStringLiteral(
        "QToolButton { background: transparent; border: none; min-width: 12px; max-width: 12px;"
        " min-height: 12px; max-height: 12px; image: url(:/designer/images/add_keyframe.png); }"
        "QToolButton:hover, QToolButton:focus { image: url(:/designer/images/add_keyframe_hover.png); }"
        "QToolButton:pressed { image: url(:/designer/images/add_keyframe_selected.png); }");
}

QString keyButtonsOnlyStyle()
{
    // The replacement reaches the hover, focus and pressed selectors too: "QToolButton:hover"
    // becomes "QToolButton[isKeyframe="true"]:hover". A tool button without that property keeps
    // its own look.
    return keyframeButtonStyle().replace(QStringLiteral("QToolButton"),
                                         QStringLiteral("QToolButton[isKeyframe=\"true\"]"));
}

QString unitCheckBoxStyle()
{
    return QStringLiteral(
        "QCheckBox { spacing: 5px; }"
        "QCheckBox::indicator { width: 32px; height: 18px; }"
        "QCheckBox::indicator:checked { image: url(:/designer/images/px_normal.png); }"
        "QCheckBox::indicator:checked:hover { image: url(:/designer/images/px_hover.png); }"
        "QCheckBox::indicator:unchecked { image: url(:/designer/images/percent_normal.png); }"
        "QCheckBox::indicator:unchecked:hover { image: url(:/designer/images/percent_hover.png); }"
        "QCheckBox::indicator:indeterminate { image: url(:/designer/images/unit_indeterminate_normal.png); }"
        "QCheckBox::indicator:indeterminate:hover {"
        " image: url(:/designer/images/unit_indeterminate_hover.png); }");
}

QToolButton *createKeyframeButton(QWidget *pParent, const QString &strName)
{
    auto *pButton = new QToolButton(pParent);
    pButton->setObjectName(strName);
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setAutoRaise(true);
    pButton->setText(QString());
    // The selector from keyButtonsOnlyStyle matches this property, so both spellings have to stay
    // the same.
    pButton->setProperty("isKeyframe", true);
    return pButton;
}

QToolButton *createStyledKeyframeButton(QWidget *pParent, const QString &strName)
{
    QToolButton *pButton = createKeyframeButton(pParent, strName);
    pButton->setStyleSheet(keyframeButtonStyle());
    return pButton;
}

void setOverrideFromFlag(MUOverrideLabel *pLabel, const MUAgreement<bool> &inherit)
{
    // Flags true and true show no override, true and false show one. With no flag gathered there
    // is no agreement either, so the label shows an override then as well.
    if (pLabel)
        pLabel->setOverride(!(inherit.agreed() && inherit.value));
}

void forEachLayoutRead(MUElement *pElement, MUSymbol *pSymbol, const std::function<void()> &fn)
{
    // In responsive mode the layout shown is the one the edits reach.
    if (!pSymbol || pSymbol->isResponsiveMode())
        fn();
    else
        MUAbstractInspectorPage::forEachLayoutOfEdit({pElement}, pSymbol, [&](MUElement *, const LayoutKey &) { fn(); });
}

void gatherInherits(MUElement *pElement, MUSymbol *pSymbol, const QVector<int> &lsIds,
                    QVector<MUAgreement<bool>> &lsFlags)
{
    // Resizing keeps the agreements already present, so calling this once per element with the
    // same vector accumulates over a selection. Start a new gathering with an empty vector. Flag n
    // belongs to the id at index n.
    lsFlags.resize(lsIds.size());
    forEachLayoutRead(pElement, pSymbol, [&] {
        for (int n = 0; n < lsIds.size(); ++n)
            lsFlags[n].add(pElement->isInherit(lsIds.at(n)));
    });
}

void forEachOverridingLayout(const QList<MUElement *> &lsElements, MUSymbol *pSymbol, int nProperty,
                             const std::function<void(MUElement *pElement, const LayoutKey &key)> &fn)
{
    MUAbstractInspectorPage::forEachLayoutOfEdit(lsElements, pSymbol, [&](MUElement *pElement, const LayoutKey &key) {
        // isInherit answers for the layout the walk has just made the element show, so this test
        // cannot be moved out of the callback.
        if (key != kBaseLayout && !pElement->isInherit(nProperty))
            fn(pElement, key);
    });
}

double roundHalfUp(double dValue)
{
    // 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
    return std::floor(dValue + 0.5);
}

void setCheckState(QCheckBox *pBox, int nState)
{
    if (pBox->checkState() != nState)
        pBox->setCheckState(static_cast<Qt::CheckState>(nState));
}

MUCmdParam *paramAt(MUElementCommandAction *pAction, int nIndex)
{
    // A null action or a negative index also gives null, so a caller can chain this onto
    // preparedAction without a check in between.
    return pAction && nIndex >= 0 && nIndex < pAction->m_lsParams.size() ? pAction->m_lsParams.at(nIndex) : nullptr;
}

MUElementCommandAction *preparedAction(MUElement *pElement, MUElementCommandAction::ElementActionId eId, int nParams,
                                       void (MUElementCommandAction::*prepare)(MUElement *), MUDocument *pDocument)
{
    auto *pAction = new MUElementCommandAction(eId, pDocument, nParams, false);
    (pAction->*prepare)(pElement);
    // The count has to match exactly; a surplus is refused just like a shortage. A rejected action
    // is deleted here, while a returned one belongs to the caller.
    if (pAction->m_lsParams.size() != nParams) {
        delete pAction;
        return nullptr;
    }
    return pAction;
}

} // namespace MULayoutPage
