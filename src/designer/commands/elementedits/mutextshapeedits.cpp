#include "commands/elementedits/muelementedits.h"

#include "commands/elementedits/mulayoutedit.h"
#include "commands/mucmdparam.h"
#include "commands/mucolorparam.h"
#include "commands/muelementcommandaction.h"
#include "model/elements/muautoshape.h"
#include "model/elements/muautoshapeproperty.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/mufreeformshapeproperty.h"
#include "model/elements/mutext.h"
#include "model/elements/mutextproperty.h"

#include <QVector>
#include <QtMath>

namespace {

MUFreeFormShape *freeFormOf(MUElement *pElement)
{
    // The shape has no meta-object of its own: its kind tells it apart.
    if (!pElement || pElement->getType() != MU::ElementFreeForm)
        return nullptr;
    return static_cast<MUFreeFormShape *>(pElement);
}

// A layout without a free-form record ignores the path and arrow writes; an
// object handed to it would belong to nobody.
bool hasFreeFormRecord(const MUFreeFormShape *pShape)
{
    return qobject_cast<MUFreeFormShapeProperty *>(pShape->getLayoutProperty()) != nullptr;
}

void runText(MUElementCommandAction &action)
{
    auto *pText = qobject_cast<MUText *>(action.param(0)->getAsElement());
    if (!pText || !qIsFinite(action.param(12)->getAsDouble()))
        return;
    MUElementEdits::runLayoutEdit(action, pText, {17, 18, 16}, [&](MUElement *) {
        // Without a text record the writes would be lost while the
        // parameters took the defaults.
        if (!qobject_cast<MUTextProperty *>(pText->getLayoutProperty()))
            return false;
        const QString strOldHtml = pText->getInnerHtml();
        const QString strOldFamily = pText->getFontFamily();
        const int nOldSize = pText->getFontSize();
        const bool bOldBold = pText->getBold();
        const int nOldLetter = pText->getLetterSpace();
        const int nOldWord = pText->getWordSpace();
        const bool bOldItalic = pText->getItalic();
        const bool bOldUnderline = pText->getUnderline();
        const bool bOldStrike = pText->getStrikeOut();
        const int nOldColor = rgbaOf(pText->getColor());
        const int nOldHighlight = rgbaOf(pText->getHighlightColor());
        const double dOldLineHeight = pText->getLineHeight();
        const int nOldIndent = pText->getTextIndent();
        const int nOldHAlign = static_cast<int>(pText->getHAligment());
        const int nOldVAlign = static_cast<int>(pText->getVAlignment());

        pText->setInnerHtml(action.param(1)->getAsString());
        pText->setFontFamily(action.param(2)->getAsString());
        pText->setFontSize(action.param(3)->getAsInt());
        pText->setBold(action.param(4)->getAsBool());
        pText->setFontLetterSpace(action.param(5)->getAsInt());
        pText->setWordSpace(action.param(6)->getAsInt());
        pText->setItalic(action.param(7)->getAsBool());
        pText->setUnderline(action.param(8)->getAsBool());
        pText->setStrikeout(action.param(9)->getAsBool());
        pText->setColor(colorOf(action.param(10)));
        pText->setHighlightColor(colorOf(action.param(11)));
        pText->setLineHeight(action.param(12)->getAsDouble());
        pText->setTextIndent(action.param(13)->getAsInt());
        pText->setHAlignment(Qt::Alignment(action.param(14)->getAsInt()));
        pText->setVAlignment(Qt::Alignment(action.param(15)->getAsInt()));

        action.param(1)->setValue(strOldHtml);
        action.param(2)->setValue(strOldFamily);
        action.param(3)->setValue(nOldSize);
        action.param(4)->setValue(bOldBold);
        action.param(5)->setValue(nOldLetter);
        action.param(6)->setValue(nOldWord);
        action.param(7)->setValue(bOldItalic);
        action.param(8)->setValue(bOldUnderline);
        action.param(9)->setValue(bOldStrike);
        action.param(10)->setValue(nOldColor);
        action.param(11)->setValue(nOldHighlight);
        action.param(12)->setValue(dOldLineHeight);
        action.param(13)->setValue(nOldIndent);
        action.param(14)->setValue(nOldHAlign);
        action.param(15)->setValue(nOldVAlign);
        return true;
    });
}

// The new list has the n values of parameters 5 to 4 + n. The old list is
// kept whole, whatever its length: parameter 1 becomes its length and the
// value parameters are resized to hold it, so that the next run puts back
// exactly the list that was there.
void runShapeAdjustments(MUElementCommandAction &action)
{
    if (!action.hasAtLeastParams(5))
        return;
    const int nCount = action.param(1)->getAsInt();
    // Compared by subtraction so that a huge count cannot overflow.
    if (nCount < 0 || nCount > action.m_lsParams.size() - 5 || !action.hasAtLeastParams(5 + nCount))
        return;
    auto *pShape = qobject_cast<MUAutoShape *>(action.param(0)->getAsElement());
    if (!pShape)
        return;
    QVector<double> vecNew;
    vecNew.reserve(nCount);
    for (int i = 0; i < nCount; ++i) {
        const double dValue = action.param(5 + i)->getAsDouble();
        if (!qIsFinite(dValue))
            return;
        vecNew.append(dValue);
    }

    MUElementEdits::runLayoutEdit(action, pShape, {3, 4, -1}, [&](MUElement *) {
        if (!qobject_cast<MUAutoShapeProperty *>(pShape->getLayoutProperty()))
            return false;
        const bool bOldInherit = pShape->isInherit(MU::PropShapeSettings);
        const QVector<double> vecOld = pShape->getAdjustments();
        const bool bNewInherit = action.param(2)->getAsBool();

        pShape->setAdjustments(vecNew);
        pShape->setInherit(MU::PropShapeSettings, bNewInherit);

        QList<MUCmdParam *> &lsParams = action.m_lsParams;
        // Resize the value block [5, 5 + nCount) to the old length.
        for (int i = nCount; i < vecOld.size(); ++i)
            lsParams.insert(5 + i, new MUCmdParam(0.0));
        for (int i = nCount; i > vecOld.size(); --i)
            delete lsParams.takeAt(5 + i - 1);
        for (int i = 0; i < vecOld.size(); ++i)
            lsParams.at(5 + i)->setValue(vecOld.at(i));
        action.param(1)->setValue(static_cast<int>(vecOld.size()));
        action.param(2)->setValue(bOldInherit);
        return true;
    });
}

// A layout edit of a free-form shape in which the record and parameter 1
// trade their objects: neither copies nor deletes. fnTrade puts the
// parameter's object into the shape and gives the one it replaced.
template <typename Trade>
void runFreeFormTrade(MUElementCommandAction &action, Trade fnTrade)
{
    MUFreeFormShape *pShape = freeFormOf(action.param(0)->getAsElement());
    if (!pShape)
        return;
    MUElementEdits::runLayoutEdit(action, pShape, {3, 4, 2}, [&](MUElement *) {
        if (!hasFreeFormRecord(pShape))
            return false;
        action.param(1)->setValue(fnTrade(pShape, action.param(1)), true);
        return true;
    });
}

void runFreeFormPath(MUElementCommandAction &action)
{
    runFreeFormTrade(action, [](MUFreeFormShape *pShape, MUCmdParam *pParam) {
        MUBezierPath *pOld = pShape->getPath();
        pShape->setPath(pParam->getAsBezierPath());
        return pOld;
    });
}

void runEditPoint(MUElementCommandAction &action)
{
    MUFreeFormShape *pShape = freeFormOf(action.param(0)->getAsElement());
    if (!pShape)
        return;
    const bool bEditPoint = action.param(1)->getAsBool();
    pShape->setEditPoint(bEditPoint);
    action.param(1)->setValue(!bEditPoint);
}

void runArrowStyle(MUElementCommandAction &action)
{
    runFreeFormTrade(action, [](MUFreeFormShape *pShape, MUCmdParam *pParam) {
        MUFreeFormArrowStyle *pOld = pShape->getArrowStyle();
        pShape->setArrowStyle(pParam->getAsArrowStyle());
        return pOld;
    });
}

} // namespace

namespace MUElementEdits {

void runTextShapeEdit(MUElementCommandAction &action)
{
    switch (action.m_nActionId) {
    case MUElementCommandAction::ChangeText: runText(action); break;
    case MUElementCommandAction::ChangeShapeAdjustments: runShapeAdjustments(action); break;
    case MUElementCommandAction::ChangeFreeFormPath: runFreeFormPath(action); break;
    case MUElementCommandAction::ChangeEditPoint: runEditPoint(action); break;
    case MUElementCommandAction::ChangeArrowStyle: runArrowStyle(action); break;
    default: break;
    }
}

} // namespace MUElementEdits
