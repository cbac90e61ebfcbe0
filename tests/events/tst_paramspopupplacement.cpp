#include "testregistry.h"
#include "waits.h"

#include "paramsfixture.h"

#include <QDir>
#include <QScreen>
#include <QtTest>

namespace {

// Whether two edges agree. The offscreen platform draws a popup up to 2
// pixels away from where it was moved (a frame margin that the widget
// reports only once the popup was shown), so they may differ by that.
bool edgesMeetParamsPopup(int nEdge, int nExpected)
{
    return qAbs(nEdge - nExpected) <= 2;
}

// The popup's rectangle, its size and place as the widget reports them.
QRect paramsPopupRectOnScreen(QWidget *pPopup)
{
    return QRect(pPopup->pos(), pPopup->size());
}

// The global rectangle of the parameter cell of the action table's row.
QRect paramsCellRect(MUEventActionDialog *pDialog, int nRow)
{
    QTableView *pView = pDialog->getActionsTableView();
    const QRect rcCell = pView->visualRect(pView->model()->index(nRow, 2));
    return QRect(pView->viewport()->mapToGlobal(rcCell.topLeft()), rcCell.size());
}

} // namespace

class TestParamsPopupPlacement : public QObject
{
    Q_OBJECT
private slots:
    void paramsPopupStaysByItsCellOnTheScreen_data()
    {
        QTest::addColumn<QString>("strWhere");
        QTest::newRow("cell near the right edge") << "right";
        QTest::newRow("cell near the bottom") << "bottom";
        QTest::newRow("cell near the bottom-right corner") << "corner";
    }
    void paramsPopupStaysByItsCellOnTheScreen()
    {
        QFETCH(QString, strWhere);
        ParamsHost fixture;
        QVERIFY(fixture.openWithSymbol());
        fixture.showAction(2, {{"timeline_id", -1}, {"speed", -50}});
        MUEventActionDialog *pDialog = fixture.dialog();
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();

        // The dialog moved so that the cell starts where the row says.
        const QRect rcBefore = paramsCellRect(pDialog, 0);
        QPoint ptWanted(avail.left() + 40, avail.top() + 40);
        if (strWhere != QLatin1String("bottom"))
            ptWanted.setX(avail.right() - 90);
        if (strWhere != QLatin1String("right"))
            ptWanted.setY(avail.bottom() - 60);
        pDialog->move(pDialog->pos() + ptWanted - rcBefore.topLeft());
        MU_TRY_COMPARE(paramsCellRect(pDialog, 0).topLeft(), ptWanted);
        const QRect rcCell = paramsCellRect(pDialog, 0);

        MUEditingActionParamsWidget *p = fixture.openParams(0);
        QVERIFY(p->isVisible());
        const QRect popup = paramsPopupRectOnScreen(p);
        const QString strWhat = QStringLiteral("popup %1,%2 %3x%4, cell %5,%6")
                                    .arg(popup.x())
                                    .arg(popup.y())
                                    .arg(popup.width())
                                    .arg(popup.height())
                                    .arg(rcCell.x())
                                    .arg(rcCell.y());
        QVERIFY2(avail.adjusted(-2, -2, 2, 2).contains(popup), qPrintable(strWhat));
        if (strWhere == QLatin1String("bottom")) {
            // Above the cell, from the cell's left.
            QVERIFY2(edgesMeetParamsPopup(popup.bottom() + 1, rcCell.top()), qPrintable(strWhat));
            QVERIFY2(edgesMeetParamsPopup(popup.left(), rcCell.left()), qPrintable(strWhat));
        } else {
            // Under or above the cell, moved left only as far as the
            // screen's edge needs: it still reaches over the cell.
            QVERIFY2(edgesMeetParamsPopup(popup.right(), avail.right()), qPrintable(strWhat));
            QVERIFY2(popup.right() > rcCell.left() + 10, qPrintable(strWhat));
            if (strWhere == QLatin1String("right"))
                QVERIFY2(edgesMeetParamsPopup(popup.top(), rcCell.bottom() + 1), qPrintable(strWhat));
            else
                QVERIFY2(edgesMeetParamsPopup(popup.bottom() + 1, rcCell.top()), qPrintable(strWhat));
        }
        // For a person to look at.
        const QString strShots = QString::fromLocal8Bit(qgetenv("MUREL_ARTIFACTS_DIR"));
        if (!strShots.isEmpty() && QDir().mkpath(strShots))
            p->grab().save(QStringLiteral("%1/paramspopup_%2.png").arg(strShots, strWhere));
        ParamsHost::dropDeferred();
    }
};

MUREL_TEST(TestParamsPopupPlacement)
#include "tst_paramspopupplacement.moc"
