/*
 * Lays out one inspector page in a narrow Properties dock and checks that it needs no horizontal
 * scrolling. init() builds settings, a document with one selected box and an inspector holding
 * page 4, then expands that page. Each data row gives a dock width and says whether a vertical
 * scroll bar takes part of it. The test resizes the inspector, lets the layout settle and compares
 * the fields in the name table with the viewport's rectangle. The names are looked up as object
 * names, so renaming a widget on the page needs the same change in the table.
 */
#include "artifacts.h"
#include "layoutpagefixture.h"

#include "inspector/mugeometrypage.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Every input and label of the position and size page.
const char *const kGeometryPageFieldNames[] = {
    "m_pXLabel",        "m_pYLabel",        "m_pWLabel_4",        "m_pHLabel_4",
    "m_pXDoubleSpinBox", "m_pYDoubleSpinBox", "m_pWDoubleSpinBox", "m_pHDoubleSpinBox",
    "m_pUnitX",         "m_pUnitY",         "m_pUnitW",           "m_pUnitH",
    "m_pXAddKeyFrameToolButton", "m_pYAddKeyFrameToolButton", "m_pWAddKeyFrameToolButton",
    "m_pHAddKeyFrameToolButton", "m_pLinkWHCheckBox", "m_pTopLeftRadio", "m_pBottomRightRadio",
};

} // namespace

// The position and size page in the Properties dock as it first opens.
class TestGeometryPageNarrowDock : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pInspector.reset(new PageInspector(4));
        m_pDoc->activate();
        m_pDoc->select({m_pDoc->pBox});
        // Opened as the author opens it: its title clicked.
        m_pInspector->pInfo->setExpanded(true);
        m_pInspector->inspector.updateInspectorPages();
        QVERIFY(m_pInspector->pInfo->getContentPage());
    }
    void cleanup()
    {
        // Released in the reverse order of init(): the inspector goes before the document whose
        // box it shows, and the settings go last.
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void everyFieldFitsTheDockWidth_data()
    {
        QTest::addColumn<int>("nWidth");
        QTest::addColumn<bool>("bVerticalBar");
        QTest::newRow("200 px") << 200 << false;
        QTest::newRow("200 px beside a vertical scroll bar") << 200 << true;
        QTest::newRow("225 px beside a vertical scroll bar") << 225 << true;
    }
    void everyFieldFitsTheDockWidth()
    {
        QFETCH(int, nWidth);
        QFETCH(bool, bVerticalBar);
        MUInspector &inspector = m_pInspector->inspector;
        if (bVerticalBar)
            inspector.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        inspector.resize(nWidth, 700);
        QWidget *pPage = m_pInspector->pInfo->getContentPage();
        QVERIFY(pPage->isVisible());
        // Layout changes wait in the queue as LayoutRequest events. Delivering them to all
        // receivers first, then the remaining events, makes the sizes read below those of the new
        // width.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // Saved ahead of the checks, so a failing row leaves its picture too, for example
        // geometry-page-200-vbar.png.
        saveWidgetArtifact(&inspector, QStringLiteral("geometry-page-%1%2.png")
                                             .arg(nWidth)
                                             .arg(bVerticalBar ? QStringLiteral("-vbar") : QString()));

        QVERIFY2(!inspector.horizontalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("page needs %1 px, viewport %2 px")
                                .arg(pPage->minimumSizeHint().width())
                                .arg(inspector.viewport()->width())));
        const QRect viewport = inspector.viewport()->rect();
        for (const char *pszName : kGeometryPageFieldNames) {
            QWidget *pField = pPage->findChild<QWidget *>(QLatin1String(pszName));
            QVERIFY2(pField, pszName);
            QVERIFY2(pField->isVisible(), pszName);
            // The field's rectangle in viewport coordinates, however deeply the field is nested.
            // The whole rectangle must lie inside: in a viewport 200 px wide, a field at x 150
            // that is 60 px wide fails. Height counts as well, so a field below the visible part
            // of the 700 px dock fails too.
            const QRect rect(pField->mapTo(inspector.viewport(), QPoint(0, 0)), pField->size());
            QVERIFY2(viewport.contains(rect),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6 px")
                                    .arg(QLatin1String(pszName))
                                    .arg(rect.x())
                                    .arg(rect.y())
                                    .arg(rect.width())
                                    .arg(rect.height())
                                    .arg(viewport.width())));
        }
    }
};

MUREL_TEST(TestGeometryPageNarrowDock)
#include "tst_geometrypagenarrowdock.moc"
