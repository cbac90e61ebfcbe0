/*
 * Makes edits on inspector pages and records, layout by layout, whether each one set a key, wrote
 * a value or did nothing. pageEdits() says how to make an edit, and ruleOfEdit() names the rule it
 * follows. The data function crosses the edits with a list of situations and looks up the expected
 * letters by rule. The test builds the situation, takes a snapshot of the elements' layout records
 * and keys, makes the edit and turns the differences into a string such as "ii-". Snapshots must
 * come after the whole set-up, or the set-up would count as part of the edit.
 */
#include "layoutpagefixture.h"
#include "layoutkeys.h"

#include "commands/mutextcommandvalidator.h"
#include "inspector/mutextelementpage.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/elements/muborder.h"
#include "model/elements/muelementproperty.h"

#include <QColor>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

#include <functional>

namespace {

// One inspector edit as the author makes it on a page.
struct PageEdit {
    int nPageId = 0;
    MU::ElementType eType = MU::ElementDiv;
    // The property whose inherit flag the edit reads and writes.
    int nFlag = 0;
    // The property it keys at the playhead, -1 for a value never animated.
    int nKey = -1;
    // Makes the edit on the page given. It has to set something other than the element's present
    // value, because a layout whose record and keys stay equal is read as untouched.
    std::function<void(MUAbstractInspectorPage *pPage)> fnEdit;
};

// Calls a page's slot by name. The argument type must match the slot's signature, otherwise
// invokeMethod() returns false and the check reports the slot's name. The direct connection means
// the edit is complete on return. A failed check leaves just this helper; the caller carries on
// with the failure recorded.
void invoke(MUAbstractInspectorPage *pPage, const char *pszSlot, QGenericArgument arg)
{
    QVERIFY2(QMetaObject::invokeMethod(pPage, pszSlot, Qt::DirectConnection, arg), pszSlot);
}

// The arrow menu's entry for the type "Arrow", triggered as from the menu.
void pickBeginArrow(MUAbstractInspectorPage *pPage)
{
    auto *pButton = pPage->findChild<QToolButton *>(QStringLiteral("m_pBtnBeginArrowType"));
    QVERIFY(pButton);
    auto *pMenu = pButton->findChild<QMenu *>();
    QVERIFY(pMenu);
    // The entry is found by position, so reordering the menu changes which type this picks.
    pMenu->actions().at(1)->trigger();
}

// The names double as keys into ruleOfEdit(). An edit without a rule there gets an empty
// expectation, which cannot match, since each layout yields a letter.
const QMap<QString, PageEdit> &pageEdits()
{
    static const QMap<QString, PageEdit> edits = {
        {"opacity", {3, MU::ElementDiv, MU::PropOpacity, MU::PropOpacity,
                     [](MUAbstractInspectorPage *p) { invoke(p, "onOpacityChanged", Q_ARG(int, 40)); }}},
        {"rotation", {5, MU::ElementDiv, MU::PropRotateZ, MU::PropRotateZ,
                      [](MUAbstractInspectorPage *p) {
                          // A spin box signals a change only if the new number differs from the
                          // one shown, so the 45 must not be the starting angle.
                          p->findChild<QSpinBox *>(QStringLiteral("m_pRotateZSpinBox"))->setValue(45);
                      }}},
        {"clip style", {15, MU::ElementDiv, MU::PropClipStyle, -1,
                        [](MUAbstractInspectorPage *p) { invoke(p, "onClippingStyleChanged", Q_ARG(int, 1)); }}},
        {"corner radius", {13, MU::ElementDiv, MU::PropTopLeftRadius, MU::PropTopLeftRadius,
                           [](MUAbstractInspectorPage *p) { invoke(p, "onTopLeftChanged", Q_ARG(double, 12)); }}},
        {"corner unit", {13, MU::ElementDiv, MU::PropTopLeftRadius, -1,
                         [](MUAbstractInspectorPage *p) {
                             invoke(p, "onUnitTopLeftChanged", Q_ARG(int, Qt::Unchecked));
                         }}},
        {"border width", {1, MU::ElementDiv, MU::PropBorderWidth, MU::PropBorderWidth,
                          [](MUAbstractInspectorPage *p) { invoke(p, "onBorderWidthChanged", Q_ARG(int, 7)); }}},
        {"border style", {1, MU::ElementDiv, MU::PropBorderStyle, -1,
                          [](MUAbstractInspectorPage *p) { invoke(p, "onBorderStyleChanged", Q_ARG(int, 2)); }}},
        {"arrow type", {1, MU::ElementFreeForm, MU::PropLineStartArrow, -1, &pickBeginArrow}},
        {"fill colour", {6, MU::ElementDiv, MU::PropFill, MU::PropBackgroundColor,
                         [](MUAbstractInspectorPage *p) {
                             // Here the two properties differ: the inherit flag is that of
                             // PropFill, while the key belongs to PropBackgroundColor. That is why
                             // a row carries both.
                             invoke(p, "onSolidColorChanged", Q_ARG(QColor, QColor(10, 200, 30)));
                         }}},
        {"gradient type", {6, MU::ElementDiv, MU::PropFill, -1,
                           [](MUAbstractInspectorPage *p) { invoke(p, "onGradientTypeChanged", Q_ARG(int, 1)); }}},
        {"gradient shape", {6, MU::ElementDiv, MU::PropFill, -1,
                            [](MUAbstractInspectorPage *p) {
                                invoke(p, "onRadialGradientShapeChanged", Q_ARG(int, 1));
                            }}},
        {"x", {4, MU::ElementDiv, MU::PropLeft, MU::PropLeft,
               [](MUAbstractInspectorPage *p) { invoke(p, "xChanged", Q_ARG(double, 33)); }}},
        {"width", {4, MU::ElementDiv, MU::PropWidth, MU::PropWidth,
                   [](MUAbstractInspectorPage *p) { invoke(p, "wChanged", Q_ARG(double, 140)); }}},
        {"x unit", {4, MU::ElementDiv, MU::PropLeft, -1,
                    [](MUAbstractInspectorPage *p) { invoke(p, "onUnitXChanged", Q_ARG(int, Qt::Unchecked)); }}},
        {"shadow style", {16, MU::ElementDiv, MU::PropShadowStyle, -1,
                          [](MUAbstractInspectorPage *p) { invoke(p, "onShadowStyleChanged", Q_ARG(int, 1)); }}},
        {"filter preset", {17, MU::ElementDiv, MU::PropHueFilter, MU::PropHueFilter,
                           [](MUAbstractInspectorPage *p) { invoke(p, "onPresetSelected", Q_ARG(int, 1)); }}},
        {"font size", {9, MU::ElementText, MU::PropFontSize, MU::PropFontSize,
                       [](MUAbstractInspectorPage *p) { invoke(p, "onFontSizeChanged", Q_ARG(int, 31)); }}},
        {"bold", {9, MU::ElementText, MU::PropBold, -1,
                  [](MUAbstractInspectorPage *p) { invoke(p, "onBold", Q_ARG(bool, true)); }}},
    };
    return edits;
}

// The rule each page edit follows, by name.
const QMap<QString, QString> &ruleOfEdit()
{
    static const QMap<QString, QString> rules = {
        {"opacity", "value"},        {"rotation", "value"},      {"clip style", "static"},        {"corner radius", "value"}, {"border width", "value"},
        {"fill colour", "value"},    {"x", "value"},             {"width", "value"},
        {"font size", "value"},      {"corner unit", "static"},  {"border style", "static"},
        {"gradient type", "static"}, {"x unit", "static"},       {"shadow style", "static"},
        {"arrow type", "flag"},      {"gradient shape", "flag"}, {"bold", "flag"},
        {"filter preset", "group"},
    };
    return rules;
}

// What an edit did in one layout: "k" keyed at the playhead, "i" wrote the
// value with the property following the base, "o" wrote it as the layout's
// own, "-" left the layout alone.
struct LayoutState {
    // The layout's record in serialized form, so that a change to any property it writes out shows
    // up in a comparison. It stays empty if the element has no record for the layout.
    QJsonObject joRecord;
    // The keys of the edit's property as text, empty if there are none or the property is never
    // keyed.
    QString strKeys;
};

} // namespace

// For every page's edits: the layouts an edit touches and what it writes in
// each, one letter per layout (0,0) (1,0) (2,0) and a "|" between elements.
class TestLayoutEdits : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    std::unique_ptr<MUSymbol> m_pInner;

    MUAbstractInspectorPage *page() const { return m_pInspector->pInfo->getContentPage(); }

    // Lists the property's keys as "time=value" separated by spaces: a value of 33 at time 500
    // reads "500=33". Because the value is part of the text, changing an existing key is noticed
    // as well as adding one. With nKey at -1, or without an animation or keyframe, the text is
    // empty.
    static QString keysOf(MUTimeline *pTimeline, MUElement *pElement, const LayoutKey &key, int nKey)
    {
        MUAnimation *pAnimation = nKey >= 0 ? pTimeline->getAnimation(pElement, key) : nullptr;
        MUKeyframe *pKeyframe = pAnimation ? pAnimation->getKeyframe(MU::ElementProperty(nKey)) : nullptr;
        QStringList ls;
        if (pKeyframe) {
            for (MUKeyValue *pValue : pKeyframe->getKeyValues())
                ls << QStringLiteral("%1=%2").arg(pValue->getTime()).arg(pValue->getValue().toString());
        }
        return ls.join(QLatin1Char(' '));
    }
    static LayoutState stateOf(MUTimeline *pTimeline, MUElement *pElement, const LayoutKey &key, int nKey)
    {
        LayoutState state;
        if (const MUElementProperty *pRecord = pElement->getLayoutProperty(key))
            pRecord->serialize(state.joRecord);
        state.strKeys = keysOf(pTimeline, pElement, key, nKey);
        return state;
    }

    // Adds an element to the scene and prepares the given layouts there: three for the document,
    // two for the symbol.
    MUElement *addElement(MUScene *pScene, MU::ElementType eType, const QString &strName,
                          const QVector<LayoutKey> &lsLayouts)
    {
        MUElement *pElement = MUElementFactory::createElement(eType);
        pElement->setName(strName);
        pScene->addElement(pElement, -1, nullptr);
        QVector<QPair<int, int>> lsKeys;
        for (const LayoutKey &key : lsLayouts)
            lsKeys << key;
        pScene->prepareLayoutProperty(lsKeys, true, {0, 0});
        return pElement;
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        // Sends the text page's commands to the validator. The number the page supplies is ignored
        // and -1 is passed on in its place. The hook is static, so cleanup() replaces it with an
        // empty one.
        MUTextElementPage::setCommandQueue([](MUCommand *pCommand, int) {
            MUTextCommandValidator::getInstance()->addPendingCommand(pCommand, -1);
        });
    }
    void cleanup()
    {
        MUTextElementPage::setCommandQueue({});
        m_pInspector.reset();
        m_pDoc.reset();
        // The document may still have this symbol as its current one, so the symbol is released
        // after the document.
        m_pInner.reset();
        m_pSettings.reset();
    }

    void eachLayoutGetsWhatItsRuleSays_data()
    {
        QTest::addColumn<QString>("strEdit");
        QTest::addColumn<QString>("strCase");
        QTest::addColumn<QString>("strExpected");
        // Per case, what the layouts get under each rule: a value, a value
        // never keyed, a flag the base layout always takes, and a group of
        // values (a preset), which writes its other values where the one
        // looked at is the layout's own and keys only where the layout's
        // animation follows the base.
        struct Case {
            const char *pszCase;
            QMap<QString, QString> mapByRule;
        };
        // The arguments are the expected letters in the order value, static, flag, group. The
        // names must match the ones ruleOfEdit() returns.
        const auto byRule = [](const char *pszValue, const char *pszStatic, const char *pszFlag,
                               const char *pszGroup) {
            return QMap<QString, QString>{
                {"value", pszValue}, {"static", pszStatic}, {"flag", pszFlag}, {"group", pszGroup}};
        };
        // An example of reading a row: with the second element's (1,0) its own, "iii|i-i" says the
        // first element takes the value in three layouts, while the second keeps its own in the
        // middle one. Under the group rule that layout reads "o", because the preset's other
        // values are still written there. The symbol's row has two letters for its two layouts.
        const QVector<Case> cases = {
            {"outside responsive, (2,0) own", byRule("ii-", "ii-", "ii-", "iio")},
            {"responsive in (2,0)", byRule("--o", "--o", "--o", "--o")},
            {"responsive in the base", byRule("i--", "i--", "i--", "i--")},
            {"auto-keyframe, (2,0) own", byRule("kkk", "ii-", "ii-", "kkk")},
            {"animated in (1,0) only", byRule("i-i", "iii", "iii", "iii")},
            {"animated in (1,0), responsive there", byRule("-k-", "-o-", "-o-", "-k-")},
            {"base marked own", byRule("-ii", "-ii", "oii", "oii")},
            {"two elements, the second's (1,0) own", byRule("iii|i-i", "iii|i-i", "iii|i-i", "iii|ioi")},
            {"inside a symbol, responsive in (1,0)", byRule("-o", "-o", "-o", "-o")},
        };
        for (auto it = pageEdits().cbegin(); it != pageEdits().cend(); ++it) {
            for (const Case &row : cases)
                QTest::addRow("%s: %s", qPrintable(it.key()), row.pszCase)
                    << it.key() << QString::fromLatin1(row.pszCase)
                    << row.mapByRule.value(ruleOfEdit().value(it.key()));
        }
    }
    void eachLayoutGetsWhatItsRuleSays()
    {
        QFETCH(QString, strEdit);
        QFETCH(QString, strCase);
        QFETCH(QString, strExpected);
        const PageEdit edit = pageEdits().value(strEdit);
        MUDocument *pDocument = &m_pDoc->document;
        // Always the document's own manager. The symbol case sets up the symbol's manager itself
        // and enters none of the later branches that use this one.
        MUBreakpointManager *pBreakpoints = pDocument->getBreakpointManager();
        MUTimeline *pTimeline = m_pDoc->pTimeline;
        // The order fixes the position of the letters in the result, so it has to stay base, wide,
        // wider.
        QVector<LayoutKey> lsLayouts = {kBase, kWide, kWider};
        QList<MUElement *> lsElements;
        // The case's text also selects its set-up, here and further down. Rewording a case in the
        // data function without changing these comparisons would silently skip its preparation.
        if (strCase.startsWith("inside a symbol")) {
            // The symbol has its own layouts and mode; the document's stay off.
            m_pInner.reset(new MUSymbol);
            // Gives the symbol a second layout beside its base, the one used as kWide below.
            m_pInner->getBreakpointManager()->addHorizontal(600, 1);
            auto *pScene = new MUScene();
            pScene->initDefault();
            pScene->setName(QStringLiteral("Inner"));
            m_pInner->getSceneManager()->addScene(pScene, -1);
            pScene->setSelected(true);
            // Keys are read from the timeline of the scene that holds the element, so the symbol's
            // takes the place of the document's.
            pTimeline = pScene->getTimelineManager()->getMainTimeline();
            lsLayouts = {kBase, kWide};
            lsElements << addElement(pScene, edit.eType, QStringLiteral("Inside"), lsLayouts);
            pDocument->setCurrentSymbol(m_pInner.get());
            m_pInner->getBreakpointManager()->setResponsiveMode(true);
            m_pInner->getBreakpointManager()->setCurrentId(kWide);
        } else {
            lsElements << addElement(m_pDoc->pScene, edit.eType, QStringLiteral("First"), lsLayouts);
            if (strCase.startsWith("two elements"))
                lsElements << addElement(m_pDoc->pScene, edit.eType, QStringLiteral("Second"), lsLayouts);
        }
        // Set before any key is made, so keys from the set-up and from the edit fall on the same
        // time. An edit of an already keyed value then changes that key's value, and the
        // "time=value" text still differs.
        pTimeline->setCurrentTime(500);
        m_pInspector.reset(new PageInspector(edit.nPageId));
        m_pDoc->activate();
        // Clears the fixture's selection first, so that the elements marked next are the entire
        // selection. The comparison below makes sure the inspector sees exactly these, in this
        // order.
        m_pDoc->select({});
        for (MUElement *pElement : lsElements)
            pElement->setSelected(true);
        m_pInspector->inspector.reloadInspector();
        QVERIFY(page());
        QCOMPARE(m_pInspector->inspector.getSelectedElements(), lsElements);

        // Border width and colour are animated only on a drawn border.
        if (edit.nPageId == 1) {
            // Changes the elements' records, which is harmless because the snapshot is taken
            // later.
            for (MUElement *pElement : lsElements) {
                for (const LayoutKey &key : lsLayouts)
                    pElement->getBorder(key)->setStyle(MUBorder::BorderSolid);
            }
        }
        // Marks the property as the layout's own without changing its value. With two elements the
        // first and the last differ; otherwise both calls mean the same one.
        if (strCase.contains("(2,0) own"))
            lsElements.first()->setInherit(edit.nFlag, false, kWider);
        if (strCase.contains("second's (1,0) own"))
            lsElements.last()->setInherit(edit.nFlag, false, kWide);
        if (strCase == "base marked own")
            lsElements.first()->setInherit(edit.nFlag, false, kBase);
        // An edit with nKey at -1 has nothing to animate, so it goes through these cases with no
        // key in place. That is why the static and flag rules expect "iii" in the first of them.
        if (strCase.startsWith("animated in (1,0)") && edit.nKey >= 0) {
            // A key of the present value in (1,0) alone, its animation
            // there overriding the base.
            pBreakpoints->setResponsiveMode(true);
            pBreakpoints->setCurrentId(kWide);
            page()->addKeyframe(MU::ElementProperty(edit.nKey), nullptr, QVariant());
            // Confirms the starting point: a key in (1,0) and none in the base. Otherwise the
            // letters could come out right for another reason.
            QVERIFY(!keysOf(pTimeline, lsElements.first(), kWide, edit.nKey).isEmpty());
            QVERIFY(keysOf(pTimeline, lsElements.first(), kBase, edit.nKey).isEmpty());
            // Back to the base and out of responsive mode, which is where "animated in (1,0) only"
            // makes its edit. The case "responsive there" switches the mode on again further down.
            pBreakpoints->setCurrentId(kBase);
            pBreakpoints->setResponsiveMode(false);
        }
        if (strCase.startsWith("auto-keyframe"))
            pDocument->setAutoKeyframeMode(true);
        if (strCase == "responsive in (2,0)" || strCase == "responsive in the base"
            || strCase == "animated in (1,0), responsive there") {
            pBreakpoints->setResponsiveMode(true);
            pBreakpoints->setCurrentId(strCase == "responsive in (2,0)" ? kWider
                                       : strCase == "responsive in the base" ? kBase
                                                                             : kWide);
        }
        // Asked of the current symbol, so in the symbol case this is the symbol's wide layout, not
        // the document's base. The elements are set to it before the page refreshes, and they are
        // compared with it at the end.
        const LayoutKey shown = pDocument->getCurrentSymbol()->getCurrentLayoutId(true);
        for (MUElement *pElement : lsElements)
            pElement->setCurrentLayoutID(shown);
        page()->updateCurrentValue();

        // Indexed by element, then by layout, in the same order as the loops after the edit. Taken
        // last, with the page already refreshed, so that the differences come from the edit alone.
        QVector<QVector<LayoutState>> before;
        for (MUElement *pElement : lsElements) {
            before.append(QVector<LayoutState>());
            for (const LayoutKey &key : lsLayouts)
                before.last() << stateOf(pTimeline, pElement, key, edit.nKey);
        }
        edit.fnEdit(page());
        QStringList lsDone;
        for (int nElement = 0; nElement < lsElements.size(); ++nElement) {
            MUElement *pElement = lsElements.at(nElement);
            QString strDone;
            for (int nLayout = 0; nLayout < lsLayouts.size(); ++nLayout) {
                const LayoutKey &key = lsLayouts.at(nLayout);
                const LayoutState after = stateOf(pTimeline, pElement, key, edit.nKey);
                const LayoutState &was = before.at(nElement).at(nLayout);
                // Keys are checked first, because setting a key may change the record as well and
                // should still count as "k".
                if (after.strKeys != was.strKeys)
                    strDone += QLatin1Char('k');
                else if (after.joRecord != was.joRecord)
                    strDone += pElement->isInherit(edit.nFlag, key) ? QLatin1Char('i') : QLatin1Char('o');
                else
                    strDone += QLatin1Char('-');
            }
            lsDone << strDone;
        }
        // For two elements the parts are joined as in "iii|i-i", the form the data rows use.
        QCOMPARE(lsDone.join(QLatin1Char('|')), strExpected);
        // Every element shows the layout it showed before the edit.
        for (MUElement *pElement : lsElements)
            QCOMPARE(pElement->getCurrentLayoutID(), shown);
    }
};

MUREL_TEST(TestLayoutEdits)
#include "tst_layoutedits.moc"
