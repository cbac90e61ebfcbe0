#include "inspectorfixture.h"

#include "inspector/mupropertiestabswidget.h"
#include "model/elements/mufreeformshape.h"

#include <QDockWidget>
#include <QtTest>

class TestInspectorPageRules : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<QDockWidget> m_pDock;
    MUPropertiesTabsWidget *m_pPanel = nullptr;

    QList<int> shownPages() const
    {
        QList<int> ls;
        for (MUInspector *pInspector : m_pPanel->inspectors()) {
            for (MUAbstractInspectorPageInfo *pInfo : pInspector->pageInfos()) {
                if (pInfo->isShown())
                    ls << pInfo->getPageId();
            }
        }
        std::sort(ls.begin(), ls.end());
        return ls;
    }

    QStringList shownTabs() const
    {
        QStringList ls;
        for (int i = 0; i < m_pPanel->tabWidget()->count(); ++i)
            ls << m_pPanel->tabWidget()->tabToolTip(i);
        return ls;
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pDock.reset(new QDockWidget);
        m_pDock->setObjectName(QStringLiteral("spInspectorDockWidget"));
        m_pPanel = new MUPropertiesTabsWidget(m_pDock.get());
        m_pDock->setWidget(m_pPanel);
        m_pDock->resize(300, 600);
        m_pDoc->activate();
    }
    void cleanup()
    {
        m_pDock.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    void pagesFollowTheSelection_data()
    {
        QTest::addColumn<QStringList>("lsKinds");
        QTest::addColumn<QList<int>>("lsPages");
        QTest::addColumn<QStringList>("lsTabs");
        // Page ids: 1 Border, 3 General, 4 Position & Size, 5 Transform,
        // 6 Fill, 7 Image, 8 Media, 9 Text, 10 Scene, 12 Transition,
        // 13 Corner, 15 Clip, 16 Shadow, 17 Filter, 18 Perspective.
        QTest::newRow("image and video") << QStringList{"image", "video"} << QList<int>{3, 4, 5, 15, 16, 17}
                                         << QStringList{"General", "Position & Size", "Effects"};
        QTest::newRow("a div") << QStringList{"div"} << QList<int>{1, 3, 4, 5, 6, 9, 13, 15, 16, 17}
                               << QStringList{"General", "Position & Size", "Styles", "Effects"};
        QTest::newRow("div and image") << QStringList{"div", "image"} << QList<int>{1, 3, 4, 5, 6, 15, 16, 17}
                                       << QStringList{"General", "Position & Size", "Styles", "Effects"};
        QTest::newRow("a free-form line") << QStringList{"line"} << QList<int>{1, 3, 4, 5, 15, 16, 17}
                                          << QStringList{"General", "Position & Size", "Styles", "Effects"};
        QTest::newRow("a free-form shape") << QStringList{"freeform"} << QList<int>{1, 3, 4, 5, 6, 9, 15, 16, 17}
                                           << QStringList{"General", "Position & Size", "Styles", "Effects"};
        QTest::newRow("a scene alone") << QStringList{} << QList<int>{6, 10, 12, 18} << QStringList{"Scene", "Styles"};
        QTest::newRow("a symbol") << QStringList{"symbol"} << QList<int>{3, 4, 5}
                                  << QStringList{"General", "Position & Size"};
    }
    void pagesFollowTheSelection()
    {
        QFETCH(QStringList, lsKinds);
        QFETCH(QList<int>, lsPages);
        QFETCH(QStringList, lsTabs);
        QList<MUElement *> lsElements;
        for (const QString &strKind : lsKinds) {
            if (strKind == "div")
                lsElements << m_pDoc->pBox;
            else if (strKind == "image")
                lsElements << m_pDoc->add(MU::ElementImage, "Picture");
            else if (strKind == "video")
                lsElements << m_pDoc->add(MU::ElementVideo, "Clip");
            else if (strKind == "symbol")
                lsElements << m_pDoc->add(MU::ElementSymbol, "Instance");
            else {
                MUElement *pShape = m_pDoc->add(MU::ElementFreeForm, "Path");
                dynamic_cast<MUFreeFormShape *>(pShape)->setAutoShapeType(strKind == "line" ? 590 : 600);
                QCOMPARE(dynamic_cast<MUFreeFormShape *>(pShape)->isLine(), strKind == "line");
                lsElements << pShape;
            }
        }
        m_pDoc->select(lsElements);
        QCOMPARE(shownPages(), lsPages);
        QCOMPARE(shownTabs(), lsTabs);
    }
};

MUREL_TEST(TestInspectorPageRules)
#include "tst_pagerules.moc"
