/*
 * Checks that the text page fits a narrow Properties dock even when the system has fonts with very
 * long family names. Such fonts are made at run time: a DejaVu Sans file gets a new name table for
 * each of twelve families and is registered with QFontDatabase. This happens once, before the
 * first inspector is built, so the family box lists them in each test. The tests then resize the
 * inspector, let the pending layout work finish and compare real widget geometry with the
 * viewport, and the popup list with the longest name.
 */
#include "artifacts.h"
#include "layoutpagefixture.h"

#include "inspector/mutextelementpage.h"
#include "model/resources/mufontutils.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mufontcombobox.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QtEndian>

namespace {

// Every input and label of the text page in element mode.
const char *const kTextPageFieldNames[] = {
    "m_pLabelFontFamily", "fontfamily_combobox", "m_pLabelFontSize", "m_pBtAddKeyframeFontSize",
    "m_pComboFontSize", "m_pColorLabel", "m_pBtAddKeyframeColor", "m_pColorPicker", "m_pHighlightColorLabel",
    "m_pBtAddKeyframeHighlightColor", "m_pHighlightColorPicker", "m_pBtnMoreFont", "m_pLabelWordSpace",
    "m_pButtonAddKeyframeWordSpace", "m_pSpinWordSpace", "m_pLabelLetterSpace", "m_pButtonAddKeyframeLetterSpace",
    "m_pSpinLetterSpace", "m_pLabelLineHeight", "m_pButtonAddKeyframeLineHeight", "m_pSpinLineHeight",
    "m_pLabelTextIndent", "m_pButtonAddKeyframeTextIndent", "m_pSpinTextIndent", "m_pOverrideBold",
    "m_pOverrideAlignJustify", "m_pOverrideAlignBottom",
};

// Numbers in a font file are stored high byte first, whatever the machine uses: 0x0409 is appended
// as 04 09.
void appendBigEndian16(QByteArray &ba, quint16 n)
{
    ba.append(char(n >> 8)).append(char(n & 0xff));
}

// The font file with a name table of its own that calls its family
// strFamily: the new table goes at the end and the table directory's "name"
// entry points at it. Empty when the file has no name table.
QByteArray fontFileNamed(const QByteArray &baFont, const QString &strFamily)
{
    // A font file starts with a 12-byte header whose table count is at byte 4, followed by 16-byte
    // directory entries. Shorter input cannot hold the header and gives an empty result.
    if (baFont.size() < 12)
        return {};
    const auto *pData = reinterpret_cast<const uchar *>(baFont.constData());
    const int nTables = qFromBigEndian<quint16>(pData + 4);
    int nEntry = -1;
    // The second condition stops at the last entry that lies wholly in the data, so a count larger
    // than the file allows does not read past the end.
    for (int i = 0; i < nTables && 12 + 16 * (i + 1) <= baFont.size(); ++i) {
        if (baFont.mid(12 + 16 * i, 4) == "name")
            nEntry = 12 + 16 * i;
    }
    if (nEntry < 0)
        return {};
    // PostScript names may not contain spaces, so the family is used without them.
    QString strPostScript = strFamily;
    strPostScript.remove(QLatin1Char(' '));
    // Windows, Unicode BMP, US English: family, style, full name, PostScript
    // name, in the order of their ids.
    const QList<QPair<quint16, QString>> lsNames = {
        {1, strFamily}, {2, QStringLiteral("Regular")}, {4, strFamily}, {6, strPostScript}};
    QByteArray baStrings;
    QByteArray baTable;
    // The header is a format of 0, the number of records and the position of the strings. With
    // four records of 12 bytes after 6 bytes of header, the strings start at 6 + 48 = 54.
    appendBigEndian16(baTable, 0);
    appendBigEndian16(baTable, quint16(lsNames.size()));
    appendBigEndian16(baTable, quint16(6 + 12 * lsNames.size()));
    for (const auto &name : lsNames) {
        // The text is stored as two bytes per UTF-16 unit, so the length written below is in bytes
        // and not in characters.
        QByteArray baText;
        for (QChar c : name.second)
            appendBigEndian16(baText, c.unicode());
        // The last field is the text's position within the string block, so it must be read before
        // baStrings grows. For the family ending in 0, with 43 characters, the positions are 0,
        // 86, 100 and 186.
        for (quint16 n : {quint16(3), quint16(1), quint16(0x409), name.first, quint16(baText.size()),
                          quint16(baStrings.size())})
            appendBigEndian16(baTable, n);
        baStrings += baText;
    }
    baTable += baStrings;
    QByteArray baOut = baFont;
    // Tables in a font file begin on a multiple of four bytes, so the copy is padded before the
    // new table's position is taken.
    while (baOut.size() % 4)
        baOut.append('\0');
    const quint32 nOffset = quint32(baOut.size());
    baOut += baTable;
    // Within a directory entry the position is at byte 8 and the length at byte 12. The entry
    // keeps its place and tag; the old name table stays in the file, but nothing refers to it now.
    qToBigEndian<quint32>(nOffset, reinterpret_cast<uchar *>(baOut.data()) + nEntry + 8);
    qToBigEndian<quint32>(quint32(baTable.size()), reinterpret_cast<uchar *>(baOut.data()) + nEntry + 12);
    return baOut;
}

} // namespace

// The text page in the Properties dock as it first opens, on a system with
// fonts of very long family names.
class TestTextPageNarrowDock : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    // Filled once in initTestCase() and used by cleanupTestCase() to unregister the fonts, so they
    // stay available across the tests in between.
    QList<int> m_lsFontIds;
    QString m_strLongestFamily;

private slots:
    void initTestCase()
    {
        QFile file(muFindInstalledFontFile(QStringLiteral("DejaVu Sans"), false, false));
        QVERIFY2(file.open(QIODevice::ReadOnly), "DejaVu Sans is not installed");
        const QByteArray baFont = file.readAll();
        for (int i = 0; i < 12; ++i) {
            const QString strFamily =
                QStringLiteral("Murel Narrow Dock Specimen Display Family %1").arg(i);
            // If the file has no usable name table, fontFileNamed() returns empty data, no font
            // can be registered from it and the check on nId fails.
            const int nId = QFontDatabase::addApplicationFontFromData(fontFileNamed(baFont, strFamily));
            QVERIFY2(nId >= 0, qPrintable(strFamily));
            // Makes sure that Qt reads the new name table: the font must report the long name and
            // no other family.
            QCOMPARE(QFontDatabase::applicationFontFamilies(nId), QStringList{strFamily});
            m_lsFontIds << nId;
            // The last name wins. Numbers 10 and 11 make the name one character longer than 0 to 9
            // do, so the final one is among the longest.
            m_strLongestFamily = strFamily;
        }
    }
    void cleanupTestCase()
    {
        for (int nId : qAsConst(m_lsFontIds))
            QFontDatabase::removeApplicationFont(nId);
    }
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        MUElement *pText = m_pDoc->add(MU::ElementText, QStringLiteral("Text"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pInspector.reset(new PageInspector(9));
        m_pDoc->activate();
        m_pDoc->select({pText});
        // Opened as the author opens it: its title clicked.
        m_pInspector->pInfo->setExpanded(true);
        // Run after the section is expanded, so that the content page exists for the check below
        // and for the tests.
        m_pInspector->inspector.updateInspectorPages();
        QVERIFY(m_pInspector->pInfo->getContentPage());
    }
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void everyFieldFitsTheDockWidth_data()
    {
        QTest::addColumn<int>("nWidth");
        // The inspector in the Properties dock as it first opens: in a
        // 1280 x 800 window under X11, and offscreen.
        QTest::newRow("254 px") << 254;
        QTest::newRow("344 px") << 344;
    }
    void everyFieldFitsTheDockWidth()
    {
        QFETCH(int, nWidth);
        MUInspector &inspector = m_pInspector->inspector;
        // Other pages above it may need one.
        inspector.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The width includes the vertical scroll bar, which is why the checks below measure
        // against the viewport and not against nWidth.
        inspector.resize(nWidth, 700);
        auto *pPage = m_pInspector->page<MUTextElementPage>();
        QVERIFY(pPage->isVisible());
        auto *pFamilies = m_pInspector->find<MUFontCombobox>("fontfamily_combobox");
        // Without the long names in the list, the page could fit for the wrong reason.
        QVERIFY(pFamilies->findText(m_strLongestFamily) >= 0);
        // Resizing leaves layout requests pending. They are handled first, so that the positions
        // read below are final.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // Saved before the checks, so the picture is there when one of them fails.
        saveWidgetArtifact(&inspector, QStringLiteral("text-page-%1.png").arg(nWidth));

        QVERIFY2(pPage->minimumSizeHint().width() <= inspector.viewport()->width(),
                 qPrintable(QStringLiteral("page needs %1 px, viewport %2 px")
                                .arg(pPage->minimumSizeHint().width())
                                .arg(inspector.viewport()->width())));
        QVERIFY(!inspector.horizontalScrollBar()->isVisible());
        const QRect viewport = inspector.viewport()->rect();
        QStringList lsOutside;
        // Collects misfits instead of stopping at the first, so one run names them together. A
        // field must be visible and lie wholly inside the viewport: one at x 230 that is 20 wide
        // ends at 250 and is listed if the viewport is 240 wide.
        auto check = [&](QWidget *pField, const QString &strName) {
            const QRect rect(pField->mapTo(inspector.viewport(), QPoint(0, 0)), pField->size());
            if (!pField->isVisible() || !viewport.contains(rect))
                lsOutside << QStringLiteral("%1 at %2,%3 %4x%5%6")
                                 .arg(strName)
                                 .arg(rect.x())
                                 .arg(rect.y())
                                 .arg(rect.width())
                                 .arg(rect.height())
                                 .arg(pField->isVisible() ? QString() : QStringLiteral(" hidden"));
        };
        for (const char *pszName : kTextPageFieldNames) {
            QWidget *pField = pPage->findChild<QWidget *>(QLatin1String(pszName));
            QVERIFY2(pField, pszName);
            check(pField, QLatin1String(pszName));
        }
        // Every button of the element mode on its bar, none in an overflow
        // menu.
        for (QAction *pAction : {pPage->m_pActBold, pPage->m_pActItalic, pPage->m_pActUnderline,
                                 pPage->m_pActStrikeOut, pPage->m_pActAlignLeft, pPage->m_pActAlignCenter,
                                 pPage->m_pActAlignRight, pPage->m_pActAlignJustify, pPage->m_pActAlignTop,
                                 pPage->m_pActAlignCenterVertical, pPage->m_pActAlignBottom}) {
            QWidget *pButton = nullptr;
            // widgetForAction() gives null for a bar that does not hold the action, so the first
            // bar that has it supplies the button. A button pushed into the overflow menu is not
            // visible and is reported by check() as hidden.
            for (QToolBar *pBar : pPage->toolBars())
                pButton = pButton ? pButton : pBar->widgetForAction(pAction);
            QVERIFY2(pButton, qPrintable(pAction->text()));
            check(pButton, pAction->text());
        }
        QVERIFY2(lsOutside.isEmpty(), qPrintable(QStringLiteral("outside %1 px: %2")
                                                     .arg(viewport.width())
                                                     .arg(lsOutside.join(QStringLiteral(", ")))));
    }

    // The box is narrow; its list still shows the whole names, on the
    // screen.
    void theFamilyListShowsWholeNames()
    {
        // The narrower of the two dock widths used above, where the box itself has the least room
        // for a name.
        m_pInspector->inspector.resize(254, 700);
        auto *pFamilies = m_pInspector->find<MUFontCombobox>("fontfamily_combobox");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        pFamilies->showPopup();
        QAbstractItemView *pList = pFamilies->view();
        QVERIFY(pList->isVisible());
        const int nRow = pFamilies->findText(m_strLongestFamily);
        // The width the list itself asks for to draw this row, so the comparison follows the
        // current font and style instead of a fixed number.
        const int nNeeded = pList->sizeHintForIndex(pFamilies->model()->index(nRow, 0)).width();
        QVERIFY2(pList->viewport()->width() >= nNeeded,
                 qPrintable(QStringLiteral("list %1 px, name %2 px").arg(pList->viewport()->width()).arg(nNeeded)));
        // The view sits inside the popup's own top-level window, and it is that window which has
        // to stay within the usable area of the screen.
        QWidget *pPopup = pList->window();
        QVERIFY(pFamilies->screen()->availableGeometry().contains(pPopup->geometry()));
        pFamilies->hidePopup();
    }
};

MUREL_TEST(TestTextPageNarrowDock)
#include "tst_textpagenarrowdock.moc"
