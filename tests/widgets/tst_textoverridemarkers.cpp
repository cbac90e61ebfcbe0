#include "testregistry.h"
#include "waits.h"
#include "inspector/mutextelementpage.h"
#include "widgets/muoverridelabel.h"
#include "widgettestutil.h"

#include <QToolBar>
#include <QtTest>

namespace {

// For every marker of the text page's override strip, how far its left
// edge and its width are from those of the tool bar button it marks, as
// "name dx dw"; "" when it lies exactly under its button.
QStringList textMarkerOffsets(MUTextElementPage *pPage)
{
    const QList<QPair<QAction *, const char *>> lsPairs = {
        {pPage->m_pActBold, "m_pOverrideBold"},
        {pPage->m_pActItalic, "m_pOverrideItalic"},
        {pPage->m_pActUnderline, "m_pOverrideUnderline"},
        {pPage->m_pActStrikeOut, "m_pOverrideStrikeout"},
        {pPage->m_pActAlignLeft, "m_pOverrideAlignLeft"},
        {pPage->m_pActAlignCenter, "m_pOverrideAlignCenter"},
        {pPage->m_pActAlignRight, "m_pOverrideAlignRight"},
        {pPage->m_pActAlignJustify, "m_pOverrideAlignJustify"},
        {pPage->m_pActAlignTop, "m_pOverrideAlignTop"},
        {pPage->m_pActAlignCenterVertical, "m_pOverrideAlignMiddle"},
        {pPage->m_pActAlignBottom, "m_pOverrideAlignBottom"},
    };
    QStringList lsOffsets;
    for (const auto &pair : lsPairs) {
        QWidget *pButton = nullptr;
        for (QToolBar *pBar : pPage->toolBars())
            pButton = pButton ? pButton : pBar->widgetForAction(pair.first);
        auto *pMarker = pPage->findChild<MUOverrideLabel *>(QLatin1String(pair.second));
        if (!pButton || !pMarker) {
            lsOffsets << QStringLiteral("%1 missing").arg(QLatin1String(pair.second));
            continue;
        }
        const int nDx = pMarker->mapTo(pPage, QPoint(0, 0)).x() - pButton->mapTo(pPage, QPoint(0, 0)).x();
        const int nDw = pMarker->width() - pButton->width();
        lsOffsets << (nDx || nDw ? QStringLiteral("%1 %2 %3").arg(QLatin1String(pair.second)).arg(nDx).arg(nDw)
                                 : QString());
    }
    return lsOffsets;
}

} // namespace

class TestTextOverrideMarkers : public QObject
{
    Q_OBJECT
private slots:
    void markersLieUnderTheirButtons_data()
    {
        QTest::addColumn<int>("nWidth");
        // The page at its smallest, and wider (the strip's stretch grows).
        QTest::newRow("smallest") << 0;
        QTest::newRow("wide") << 1600;
    }
    void markersLieUnderTheirButtons()
    {
        QFETCH(int, nWidth);
        MUTextElementPage page;
        page.resize(qMax(nWidth, page.minimumSizeHint().width()), page.sizeHint().height());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, kHangGuardMs));
        QStringList lsUnder;
        for (int i = 0; i < 11; ++i)
            lsUnder << QString();
        MU_TRY_COMPARE(textMarkerOffsets(&page), lsUnder);
        // Every marker marked, for a person to look at.
        for (QWidget *pStrip : page.overrideStrips()) {
            for (MUOverrideLabel *pMarker : pStrip->findChildren<MUOverrideLabel *>())
                pMarker->setOverride(true);
        }
        WidgetTest::saveShot(&page, QStringLiteral("textoverridemarkers_%1").arg(nWidth));
    }
};

MUREL_TEST(TestTextOverrideMarkers)
#include "tst_textoverridemarkers.moc"
