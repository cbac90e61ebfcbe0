#include "resourcepanelfixture.h"
#include "waits.h"

#include "commands/mucommandaction.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/contextmanager.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "panels/resources/muresourceoptionspanel.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

class TestResourcePanel : public QObject
{
    Q_OBJECT
private slots:
    void filterViewModesAndStartingActions()
    {
        ResourcePanelFixture fx;
        QComboBox *pFilter = fx.pPanel->typeFilter();
        QStringList lsTexts;
        QList<int> lsData;
        for (int i = 0; i < pFilter->count(); ++i) {
            lsTexts << pFilter->itemText(i);
            lsData << pFilter->itemData(i).toInt();
        }
        QCOMPARE(lsTexts, (QStringList{"All", "Image", "Video", "Audio", "Symbol", "JavaScript", "CSS", "HTML", "Font"}));
        QCOMPARE(lsData, (QList<int>{-1, 0, 2, 1, 3, 5, 6, 7, 4}));
        QComboBox *pModes = fx.pPanel->viewModeBox();
        QCOMPARE(pModes->count(), 3);
        QCOMPARE(pModes->currentText(), QStringLiteral("Small"));
        QCOMPARE(fx.list()->iconSize(), QSize(80, 60));
        QCOMPARE(fx.list()->viewMode(), QListView::IconMode);
        QCOMPARE(fx.pPanel->windowTitle(), QStringLiteral("Resources"));
        QVERIFY(fx.pPanel->m_pActImport->isEnabled());
        QVERIFY(!fx.pPanel->m_pActRemove->isEnabled());
        QVERIFY(!fx.pPanel->m_pActExport->isEnabled());
        QVERIFY(!fx.pPanel->m_pActPreview->isEnabled());
        QVERIFY(fx.pPanel->m_pActOrderResources->isEnabled());
        QVERIFY(fx.pPanel->toolBar()->actions().contains(fx.pPanel->m_pActSelectUnused));
        QVERIFY(fx.pPanel->buildContextMenu()->actions().contains(fx.pPanel->m_pActSelectUnused));
        QVERIFY(fx.list()->dragEnabled());
    }

    void viewModeSetsSizes_data()
    {
        QTest::addColumn<int>("nIndex");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("bIcons");
        QTest::newRow("list") << 0 << QSize(24, 18) << false;
        QTest::newRow("medium") << 2 << QSize(120, 90) << true;
    }
    void viewModeSetsSizes()
    {
        QFETCH(int, nIndex);
        QFETCH(QSize, size);
        QFETCH(bool, bIcons);
        ResourcePanelFixture fx;
        fx.activate();
        fx.pPanel->viewModeBox()->setCurrentIndex(nIndex);
        QCOMPARE(fx.list()->iconSize(), size);
        QCOMPARE(fx.list()->viewMode() == QListView::IconMode, bIcons);
        QCOMPARE(fx.list()->isWrapping(), bIcons);
        QVERIFY(fx.list()->uniformItemSizes());
    }

    void registersItsContextAndActions()
    {
        std::unique_ptr<ResourcePanelFixture> pFx(new ResourcePanelFixture);
        QVERIFY(ContextManager::registeredContexts().contains(QStringLiteral("Resource")));
        QCOMPARE(ContextManager::contextName(QStringLiteral("Resource")), QStringLiteral("Resource"));
        QMap<QString, int> mapBefore;
        for (const char *pszId : {"Edit.Delete", "Edit.Select_All", "Edit.Rename", "Order.Resources"}) {
            ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId));
            QVERIFY2(pAction, pszId);
            QVERIFY(pAction->registrationCount() >= 1);
            mapBefore.insert(QLatin1String(pszId), pAction->registrationCount());
        }
        pFx.reset();
        // Delete goes twice: the embedded media group panel has its own.
        for (auto it = mapBefore.cbegin(); it != mapBefore.cend(); ++it)
            QCOMPARE(ActionManager::getAction(it.key())->registrationCount(),
                     it.value() - (it.key() == QLatin1String("Edit.Delete") ? 2 : 1));
    }

    void viewModeChangePausesPlayback()
    {
        ResourcePanelFixture fx;
        fx.activate();
        MUSymbol *pSymbol = fx.pDocument->getCurrentSymbol();
        MUTimeline *pTimeline =
            pSymbol->getSceneManager()->getCurrentScene()->getTimelineManager()->getCurrentTimeline();
        pTimeline->addLabel(QStringLiteral("end"), 10000);
        QVERIFY(fx.pDocument->play());
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Running);
        fx.pPanel->viewModeBox()->setCurrentIndex(0);
        QVERIFY(pTimeline->state() != QAbstractAnimation::Running);
    }

    void pickerDiffers()
    {
        ResourcePanelFixture fx(true);
        QVERIFY(!fx.pPanel->typeFilter()->isEnabled());
        QCOMPARE(fx.list()->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!fx.list()->dragEnabled());
        QVERIFY(!fx.pPanel->toolBar()->actions().contains(fx.pPanel->m_pActSelectUnused));
        const QList<QAction *> lsMenu = fx.pPanel->buildContextMenu()->actions();
        QVERIFY(!lsMenu.contains(fx.pPanel->m_pActSelectUnused));
        QVERIFY(!lsMenu.contains(fx.pPanel->m_pActSelectAll));
        QVERIFY(lsMenu.contains(fx.pPanel->m_pActExport));
    }

    void enablingRules()
    {
        ResourcePanelFixture fx;
        MUResource *pImage = fx.addImage("pic");
        MUOtherResource *pHtml = fx.addCode(MUResource::ResourceHtml, MUOtherResource::HtmlFile, "page.html");
        auto *pUrl = new MUOtherResource;
        pUrl->setType(MUResource::ResourceJs);
        pUrl->setResourceType(MUOtherResource::JsUrl);
        pUrl->setName("cdn");
        pUrl->setFileName("https://example.com/lib.js");
        fx.manager()->addResource(static_cast<MUResource *>(pUrl));
        auto *pFont = new MUResource;
        pFont->setType(MUResource::ResourceFont);
        pFont->setName("Sans");
        fx.manager()->addResource(pFont);
        fx.activate();
        QCOMPARE(fx.listed().size(), 4);

        fx.select({pUrl});
        QVERIFY(!fx.pPanel->m_pActExport->isEnabled());
        QVERIFY(fx.pPanel->m_pActRemove->isEnabled());
        QVERIFY(!fx.pPanel->optionsPanel()->isHidden());
        QCOMPARE(fx.pPanel->optionsPanel()->getResource(), pUrl);

        fx.select({pHtml});
        QVERIFY(fx.pPanel->m_pActInsertToScene->isEnabled());
        QVERIFY(fx.pPanel->m_pActExport->isEnabled());
        QVERIFY(fx.pPanel->optionsPanel()->isHidden());

        fx.select({pImage});
        QVERIFY(fx.pPanel->m_pActRename->isEnabled());
        QVERIFY(fx.pPanel->m_pActPreview->isEnabled());
        fx.select({pImage, pUrl});
        QVERIFY(!fx.pPanel->m_pActInsertToScene->isEnabled());
        QVERIFY(!fx.pPanel->m_pActRename->isEnabled());

        // With the Font filter, Rename, Preview, Add to Scene, Order and Update are off.
        fx.pPanel->typeFilter()->setCurrentIndex(fx.pPanel->typeFilter()->findData(4));
        QCOMPARE(fx.listed(), QList<MUResource *>{pFont});
        fx.select({pFont});
        QVERIFY(fx.pPanel->m_pActRemove->isEnabled());
        for (QAction *pAction : {fx.pPanel->m_pActRename, fx.pPanel->m_pActPreview, fx.pPanel->m_pActInsertToScene,
                                 fx.pPanel->m_pActOrderResources, fx.pPanel->m_pActUpdateOriginalFiles})
            QVERIFY2(!pAction->isEnabled(), qPrintable(pAction->text()));
    }

    void filterOrderAndMisc()
    {
        ResourcePanelFixture fx;
        MUResource *pMisc = fx.add(new MUResource, MUResource::ResourceMisc, fx.writeBytes("notes", 5));
        MUOtherResource *pJs = fx.addCode(MUResource::ResourceJs, MUOtherResource::JsFile, "a.js");
        MUResource *pImage = fx.addImage("pic");
        fx.activate();
        // Type order, not id order.
        QCOMPARE(fx.listed(), (QList<MUResource *>{pImage, pJs, pMisc}));
        for (int i = 1; i < fx.pPanel->typeFilter()->count(); ++i) {
            fx.pPanel->typeFilter()->setCurrentIndex(i);
            QVERIFY(!fx.listed().contains(pMisc));
        }
        fx.pPanel->typeFilter()->setCurrentIndex(0);
        QVERIFY(fx.listed().contains(pMisc));
    }

    void documentLoadedBeforeActivationIsListed()
    {
        // The host's order: loaded first, then activated.
        ResourcePanelFixture fx;
        MUResource *pImage = fx.addImage("pic");
        emit fx.pEditor->documentLoaded();
        EditorManager::getInstance()->activateEditor(fx.pEditor);
        QCOMPARE(fx.listed(), QList<MUResource *>{pImage});
        // A later load announcement makes no second item.
        MUResourceListItem *pItem = fx.pPanel->itemOf(pImage);
        emit fx.pEditor->documentLoaded();
        QCOMPARE(fx.list()->count(), 1);
        QCOMPARE(fx.pPanel->itemOf(pImage), pItem);
    }

    void enteringASymbolHidesIt()
    {
        ResourcePanelFixture fx;
        const QString strSymbol = makeSymbolFile(fx);
        QVERIFY(!strSymbol.isEmpty());
        fx.activate();
        fx.pPanel->importResourcesFromFiles({strSymbol});
        MUResource *pSymbolResource = fx.manager()->getResourcesByType(MUResource::ResourceSymbol, true).value(0);
        QVERIFY(pSymbolResource);
        QVERIFY(fx.listed().contains(pSymbolResource));
        const int nListed = fx.listed().size();
        fx.pDocument->startEditingSymbol(fx.manager()->getSymbolForResource(pSymbolResource));
        QVERIFY(!fx.listed().contains(pSymbolResource));
        QCOMPARE(fx.listed().size(), nListed - 1);
        fx.pDocument->endEditingSymbol();
        QVERIFY(fx.listed().contains(pSymbolResource));
    }

    void itemsMadeOncePerDocument()
    {
        ResourcePanelFixture fx;
        MUResource *pImage = fx.addImage("pic");
        fx.activate();
        MUResourceListItem *pItem = fx.pPanel->itemOf(pImage);
        QVERIFY(pItem);
        QCOMPARE(fx.list()->item(0), pItem);

        // Another document and back.
        MUDocument other;
        QDir().mkpath(fx.path("Other"));
        other.setFileName(fx.path("Other/Other.murel"));
        QVERIFY(other.openTempDocument(320, 240, 1, false));
        auto *pOtherEditor = new MUDesignerEditor;
        pOtherEditor->setDocument(&other);
        EditorManager::getInstance()->addEditor(pOtherEditor);
        EditorManager::getInstance()->activateEditor(pOtherEditor);
        emit pOtherEditor->documentLoaded();
        QCOMPARE(fx.list()->count(), 0);
        EditorManager::getInstance()->activateEditor(fx.pEditor);
        QCOMPARE(fx.pPanel->itemOf(pImage), pItem);
        QCOMPARE(fx.list()->item(0), pItem);
        EditorManager::getInstance()->activateEditor(nullptr);
        EditorManager::getInstance()->discardEditor(pOtherEditor);
        QUndoGroup *pGroup = DocumentManager::getInstance()->getUndoGroup();
        pGroup->setActiveStack(nullptr);
        pGroup->removeStack(other.getUndoStack());
        EditorManager::getInstance()->activateEditor(fx.pEditor);

        // Filters only move the item.
        fx.pPanel->typeFilter()->setCurrentIndex(fx.pPanel->typeFilter()->findData(1));
        QCOMPARE(fx.list()->count(), 0);
        fx.pPanel->typeFilter()->setCurrentIndex(0);
        QCOMPARE(fx.pPanel->itemOf(pImage), pItem);
        QCOMPARE(fx.list()->item(0), pItem);
    }

    void undoRedoOfImportKeepsItems()
    {
        ResourcePanelFixture fx;
        fx.activate();
        fx.pPanel->importResourcesFromFiles({fx.writeImage("a.png"), fx.writeImage("b.png")});
        QCOMPARE(fx.undo()->count(), 1);
        const QList<MUResource *> lsImported = fx.listed();
        QCOMPARE(lsImported.size(), 2);
        QList<MUResourceListItem *> lsItems;
        for (MUResource *pResource : lsImported)
            lsItems << fx.pPanel->itemOf(pResource);
        QCOMPARE(fx.pPanel->selectedResources().size(), 2);
        fx.undo()->undo();
        QCOMPARE(fx.list()->count(), 0);
        fx.undo()->redo();
        QCOMPARE(fx.listed(), lsImported);
        for (int i = 0; i < lsImported.size(); ++i) {
            QCOMPARE(fx.pPanel->itemOf(lsImported.at(i)), lsItems.at(i));
            QVERIFY(lsItems.at(i)->isSelected());
        }
    }

    void loaderDoesOneItemPerTick()
    {
        ResourcePanelFixture fx;
        MUResource *pA = fx.addImage("a");
        MUResource *pB = fx.addImage("b");
        fx.activate();
        QVERIFY(fx.pPanel->loaderTimer()->isActive());
        QCOMPARE(fx.pPanel->loaderTimer()->interval(), 50);
        const int nPending = fx.pPanel->pendingItems().size();
        QVERIFY(nPending >= 2);
        fx.pPanel->loadPendingItem();
        QCOMPARE(fx.pPanel->pendingItems().size(), nPending - 1);
        QVERIFY(fx.pPanel->itemOf(pA)->isLoaded());
        QVERIFY(!fx.pPanel->itemOf(pB)->isLoaded());
        QVERIFY(fx.pPanel->itemOf(pB)->toolTip().isEmpty());
        MU_TRY_VERIFY(!fx.pPanel->loaderTimer()->isActive());
        QVERIFY(fx.pPanel->pendingItems().isEmpty());
        QVERIFY(fx.pPanel->itemOf(pB)->isLoaded());
        QVERIFY(fx.pPanel->itemOf(pB)->toolTip().startsWith("b\nFormat: png"));
    }

    void dockStateFollowsTheEditor()
    {
        ResourcePanelFixture fx;
        fx.pPanel.reset();
        QDockWidget dock;
        dock.setObjectName("spResourcesWidget");
        auto *pPanel = static_cast<MUResourcePanel *>(MUResourcePanel::createPanel(&dock));
        dock.setWidget(pPanel);
        fx.activate();
        // A dock never stored starts hidden; the author opens it.
        QVERIFY(dock.isHidden());
        dock.show();
        EditorManager::getInstance()->activateEditor(nullptr);
        QSettings *pSettings = ExtensionSystem::PluginManager::settings();
        QVERIFY(pSettings->contains("spResourcesWidget/visible"));
        QVERIFY(pSettings->contains("spResourcesWidget/active"));
        QCOMPARE(pSettings->value("spResourcesWidget/visible").toBool(), true);
        QVERIFY(dock.isHidden());
        fx.activate();
        QVERIFY(!dock.isHidden());
        EditorManager::getInstance()->activateEditor(nullptr);
        delete pPanel;
    }
};

MUREL_TEST(TestResourcePanel)
#include "tst_resourcepanel.moc"
