#include "artifacts.h"
#include "layoutpagefixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

namespace {

// Inputs and labels of the position and size page, which once put them
// side by side beyond a narrow dock.
const QStringList kNarrowDockGeometryFields = {
    "m_pXLabel",        "m_pYLabel",        "m_pWLabel_4",        "m_pHLabel_4",
    "m_pXDoubleSpinBox", "m_pYDoubleSpinBox", "m_pWDoubleSpinBox", "m_pHDoubleSpinBox",
    "m_pUnitX",         "m_pUnitY",         "m_pUnitW",           "m_pUnitH",
    "m_pXAddKeyFrameToolButton", "m_pYAddKeyFrameToolButton", "m_pWAddKeyFrameToolButton",
    "m_pHAddKeyFrameToolButton", "m_pLinkWHCheckBox", "m_pTopLeftRadio", "m_pBottomRightRadio",
};

// The general page, whose overflow once sat beside the display.
const QStringList kNarrowDockGeneralFields = {
    "m_pNameLineEdit", "m_pLabelTabIndex", "m_pTabIndexSpinBox", "m_pLabelDisplay", "m_pDisplayCombobox",
    "m_pLabelOverflow", "m_pOverFlowCombobox", "m_pLabelOpacity", "m_pOpacitySpinBox", "m_pLabelCursor",
    "m_pCursorToolButton", "m_pOpenElemActionsTool",
};

} // namespace

// Pages of the Properties dock for a box, in the dock as it first opens
// (in a 1280 x 800 window under X11, and offscreen) or as narrow as the
// page is meant to go: every field lies inside the dock.
class TestPagesNarrowDock : public QObject
{
    Q_OBJECT
private slots:
    void everyFieldFitsTheDockWidth_data()
    {
        QTest::addColumn<int>("nPageId");
        QTest::addColumn<int>("nWidth");
        QTest::addColumn<bool>("bVerticalBar");
        QTest::addColumn<QStringList>("lsFields");
        QTest::newRow("Position & Size, 200 px") << 4 << 200 << false << kNarrowDockGeometryFields;
        QTest::newRow("Position & Size, 200 px beside a vertical scroll bar")
            << 4 << 200 << true << kNarrowDockGeometryFields;
        QTest::newRow("Position & Size, 225 px beside a vertical scroll bar")
            << 4 << 225 << true << kNarrowDockGeometryFields;
        QTest::newRow("General, 254 px beside a vertical scroll bar") << 3 << 254 << true << kNarrowDockGeneralFields;
        QTest::newRow("General, 344 px beside a vertical scroll bar") << 3 << 344 << true << kNarrowDockGeneralFields;
        // The other pages of a box and of the scene in the dock as it first
        // opens: every input and caption they show (no names given).
        const struct {
            const char *pszName;
            int nPageId;
        } pages[] = {{"Scene", 10}, {"Perspective", 18}, {"Transition Effects", 12}, {"Transform", 5},
                     {"Fill", 6},   {"Border", 1},       {"Corner", 13},             {"Shadow", 16},
                     {"Filter", 17}, {"Clip", 15}};
        for (const auto &page : pages)
            QTest::newRow(qPrintable(QStringLiteral("%1, 254 px beside a vertical scroll bar").arg(page.pszName)))
                << page.nPageId << 254 << true << QStringList();
    }
    void everyFieldFitsTheDockWidth()
    {
        QFETCH(int, nPageId);
        QFETCH(int, nWidth);
        QFETCH(bool, bVerticalBar);
        QFETCH(QStringList, lsFields);
        SettingsFixture settings;
        DocumentFixture doc;
        PageInspector pageInspector(nPageId);
        doc.activate();
        // Scene pages show for the scene alone, the others for a box.
        const bool bScenePage = inspectorPageRow(nPageId)->eRule == MUInspectorPageRow::SceneOnly;
        doc.select(bScenePage ? QList<MUElement *>() : QList<MUElement *>{doc.pBox});
        // Opened as the author opens it: its title clicked.
        pageInspector.pInfo->setExpanded(true);
        MUInspector &inspector = pageInspector.inspector;
        inspector.updateInspectorPages();
        QWidget *pPage = pageInspector.pInfo->getContentPage();
        QVERIFY(pPage);
        QVERIFY(pPage->isVisible());
        if (bVerticalBar)
            inspector.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        inspector.resize(nWidth, 700);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        saveWidgetArtifact(&inspector, QStringLiteral("page-%1-%2%3.png")
                                           .arg(nPageId)
                                           .arg(nWidth)
                                           .arg(bVerticalBar ? QStringLiteral("-vbar") : QString()));

        QVERIFY2(!inspector.horizontalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("page needs %1 px, viewport %2 px")
                                .arg(pPage->minimumSizeHint().width())
                                .arg(inspector.viewport()->width())));
        const QRect viewport = inspector.viewport()->rect();
        QList<QWidget *> lsWidgets;
        for (const QString &strName : lsFields)
            lsWidgets << pPage->findChild<QWidget *>(strName);
        if (lsFields.isEmpty()) {
            for (QWidget *pChild : pPage->findChildren<QWidget *>()) {
                if (pChild->isVisible() && !pChild->objectName().isEmpty() && !pChild->objectName().startsWith("qt_")
                    && (qobject_cast<QAbstractSpinBox *>(pChild) || qobject_cast<QComboBox *>(pChild)
                        || qobject_cast<QAbstractButton *>(pChild) || qobject_cast<QLineEdit *>(pChild)
                        || qobject_cast<QLabel *>(pChild) || qobject_cast<QSlider *>(pChild)))
                    lsWidgets << pChild;
            }
            QVERIFY(!lsWidgets.isEmpty());
        }
        for (int n = 0; n < lsWidgets.size(); ++n) {
            QWidget *pField = lsWidgets.at(n);
            const QString strName = n < lsFields.size() ? lsFields.at(n) : pField->objectName();
            QVERIFY2(pField, qPrintable(strName));
            QVERIFY2(pField->isVisible(), qPrintable(strName));
            const QRect rect(pField->mapTo(inspector.viewport(), QPoint(0, 0)), pField->size());
            QVERIFY2(viewport.contains(rect),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6 px")
                                    .arg(strName)
                                    .arg(rect.x())
                                    .arg(rect.y())
                                    .arg(rect.width())
                                    .arg(rect.height())
                                    .arg(viewport.width())));
        }
        // Torn down from here with the focus in one of the page's fields,
        // which commits its edit into the inspector as it loses it.
        QVERIFY(!bVerticalBar || nPageId != 3 || pPage->isAncestorOf(QApplication::focusWidget()));
    }
};

MUREL_TEST(TestPagesNarrowDock)
#include "tst_pagesnarrowdock.moc"
