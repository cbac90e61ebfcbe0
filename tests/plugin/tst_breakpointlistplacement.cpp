#include "testregistry.h"
#include "waits.h"

#include "plugin/mubreakpointeditors.h"

#include <QScreen>
#include <QtTest>

class TestBreakpointListPlacement : public QObject
{
    Q_OBJECT
private slots:
    // The responsive bar's breakpoint list opens under its selector, and
    // above it when the selector sits at the bottom of the screen.
    void breakpointListStaysOnTheScreen_data()
    {
        QTest::addColumn<bool>("bAtBottom");
        QTest::newRow("room below") << false;
        QTest::newRow("selector at the bottom") << true;
    }
    void breakpointListStaysOnTheScreen()
    {
        QFETCH(bool, bAtBottom);
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        MUEditBreakpointEditor selector(1, nullptr);
        selector.resize(200, 30);
        selector.move(avail.left() + 100, bAtBottom ? avail.bottom() - 40 : avail.top() + 100);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector, kHangGuardMs));
        selector.showMenu({{1, 0}, {2, 500}, {3, 900}}, {0, 2});
        QWidget *pPopup = selector.getListPopup();
        QVERIFY(pPopup && pPopup->isVisible());
        const QPoint anchor = selector.mapToGlobal(QPoint(0, 0));
        const QRect popup(pPopup->pos(), pPopup->size());
        const QString strWhat = QStringLiteral("%1,%2 %3x%4, selector at %5,%6")
                                    .arg(popup.x())
                                    .arg(popup.y())
                                    .arg(popup.width())
                                    .arg(popup.height())
                                    .arg(anchor.x())
                                    .arg(anchor.y());
        // The offscreen platform may draw a popup 2 pixels from where it was
        // moved (a frame margin the widget reports only once shown).
        QVERIFY2(avail.adjusted(-2, -2, 2, 2).contains(popup), qPrintable(strWhat));
        if (bAtBottom)
            QVERIFY2(qAbs(popup.bottom() + 1 - anchor.y()) <= 2, qPrintable(strWhat));
        else
            QVERIFY2(qAbs(popup.top() - (anchor.y() + selector.height() - 3)) <= 2, qPrintable(strWhat));
    }
};

MUREL_TEST(TestBreakpointListPlacement)
#include "tst_breakpointlistplacement.moc"
