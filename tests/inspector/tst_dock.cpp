/*
 * Drives the inspector dock with small documents and checks what a user would notice: the title,
 * which tabs and pages show, when pages are made or refreshed, what is remembered, and what the
 * browser warnings dialog lists and opens. The dock tests build settings, document and dock
 * afresh, then activate the document so that selections and commands reach the panel. The warnings
 * tests need no document and put a recorder in place of the desktop's URL opener. The last class
 * writes pictures and a sample project, and skips each when its environment variable is empty.
 */
#include "inspectorfixture.h"
#include "waits.h"

#include "core/hostseams.h"
#include "inspector/mubrowserwarnings.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "inspector/mupropertiestabswidget.h"
#include "model/document/mubrowserwarningsman.h"

#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

// Qt Test calls init() and cleanup() around each data row as well as each plain test, so no row
// sees the dock, document or settings of the row before.
class TestInspectorDock : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<QDockWidget> m_pDock;
    // Owned by the dock, its parent. It dangles once m_pDock is reset, until makePanel() sets it
    // again.
    MUPropertiesTabsWidget *m_pPanel = nullptr;

    // Also called in the middle of a test to stand for a restart. reset(new ...) builds the new
    // dock before it deletes an old one, so a test that needs the old panel's state saved first
    // must empty m_pDock itself.
    void makePanel()
    {
        m_pDock.reset(new QDockWidget);
        // The object name is also the prefix of the dock's settings keys, such as
        // spInspectorDockWidget/visible, which theDockComesAndGoesWithTheEditor reads back.
        m_pDock->setObjectName(QStringLiteral("spInspectorDockWidget"));
        m_pPanel = new MUPropertiesTabsWidget(m_pDock.get());
        m_pDock->setWidget(m_pPanel);
        m_pDock->resize(600, 600);
    }

    // Every page of every tab, made or not.
    QList<MUAbstractInspectorPageInfo *> allPageInfos() const
    {
        QList<MUAbstractInspectorPageInfo *> ls;
        for (MUInspector *pInspector : m_pPanel->inspectors())
            ls += pInspector->pageInfos();
        return ls;
    }

private slots:
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        makePanel();
    }
    void cleanup()
    {
        // The dock goes first because its destruction still writes the expanded pages to the
        // settings; the settings fixture therefore has to go last.
        m_pDock.reset();
        m_pDoc.reset();
        m_pSettings.reset();
        MUDesktop::setOpener({});
    }

    // strSelection picks a branch in the test body. "scene" has no branch because the document's
    // first scene is already selected, which is also why selecting one more scene gives "2
    // Scenes".
    void theTitleNamesTheSelection_data()
    {
        QTest::addColumn<QString>("strSelection");
        QTest::addColumn<QString>("strTitle");
        QTest::newRow("two scenes") << "scenes" << "Properties - 2 Scenes";
        QTest::newRow("three elements") << "elements" << "Properties - 3 Elements";
        QTest::newRow("a scene") << "scene" << "Properties - Scene_1 (Scene)";
        QTest::newRow("a div") << "div" << "Properties - Box (Div)";
        QTest::newRow("no scene") << "none" << "";
    }
    void theTitleNamesTheSelection()
    {
        QFETCH(QString, strSelection);
        QFETCH(QString, strTitle);
        m_pDoc->activate();
        if (strSelection == "scenes") {
            auto *pSecond = new MUScene();
            pSecond->initDefault();
            m_pDoc->document.getSceneManager()->addScene(pSecond, -1);
            pSecond->setSelected(true);
        } else if (strSelection == "elements") {
            m_pDoc->pBox->setSelected(true);
            m_pDoc->add(MU::ElementDiv, "B")->setSelected(true);
            m_pDoc->add(MU::ElementDiv, "C")->setSelected(true);
        } else if (strSelection == "div") {
            // The scene is not deselected here, so the row also shows that a selected element
            // takes the title over its scene.
            m_pDoc->pBox->setSelected(true);
        } else if (strSelection == "none") {
            m_pDoc->pScene->setSelected(false);
        }
        // The selections above are set on the objects without a command, so the test asks for the
        // new title itself.
        m_pPanel->updatePaneTitle();
        QCOMPARE(m_pDock->windowTitle(), strTitle);
    }

    // A Select All of thousands sends a message per element: the title
    // follows the command, not each message.
    void aSelectionOfManyInOneCommandSetsTheTitleOnce()
    {
        const QList<MUElement *> lsElements{m_pDoc->pBox, m_pDoc->add(MU::ElementDiv, "B"),
                                            m_pDoc->add(MU::ElementDiv, "C"), m_pDoc->add(MU::ElementDiv, "D")};
        m_pDoc->activate();
        QCOMPARE(m_pDock->windowTitle(), QStringLiteral("Properties - Scene_1 (Scene)"));
        // The spy starts after activation has set the scene's title, so it counts only the changes
        // that select() causes.
        QSignalSpy titles(m_pDock.get(), &QWidget::windowTitleChanged);
        m_pDoc->select(lsElements);
        QCOMPARE(m_pDock->windowTitle(), QStringLiteral("Properties - 4 Elements"));
        // Following each message would have changed the title four times: Box, then 2, 3 and 4
        // elements.
        QCOMPARE(titles.count(), 1);
    }

    void aLongTitleIsElided()
    {
        m_pDoc->pBox->setName(QString(200, QLatin1Char('x')));
        m_pDoc->pBox->setSelected(true);
        m_pDoc->activate();
        m_pPanel->updatePaneTitle();
        const QString strTitle = m_pDock->windowTitle();
        // U+2026 is the single ellipsis character, not three dots.
        QVERIFY(strTitle.endsWith(QChar(0x2026)));
        // The title has to leave 32 pixels of the dock's width free: with the 600 set in
        // makePanel() it may take up to 568, measured in the panel's font.
        QVERIFY(m_pPanel->fontMetrics().horizontalAdvance(strTitle) <= m_pDock->width() - 32);
    }

    void aWiderDockShowsMoreOfTheTitle()
    {
        m_pDoc->pBox->setSelected(true);
        m_pDoc->activate();
        m_pDock->resize(100, 600);
        // Qt holds back the resize event of a hidden widget until it is shown. The dock has to be
        // visible for the second resize to reach the panel at once.
        m_pDock->show();
        m_pPanel->updatePaneTitle();
        QVERIFY(m_pDock->windowTitle().endsWith(QChar(0x2026)));
        // No updatePaneTitle() follows, so the full title can come back only if the panel reacts
        // to the resize on its own.
        m_pDock->resize(600, 600);
        QCOMPARE(m_pDock->windowTitle(), QStringLiteral("Properties - Box (Div)"));
    }

    // prepareScenePages() makes one page within the call and leaves the others to the event loop.
    // That is why the test finds a single page directly after it and has to wait for all four.
    void thePagesOfASceneAreMadeAheadOneATurn()
    {
        auto madeIds = [this] {
            QList<int> lsIds;
            for (MUAbstractInspectorPageInfo *pInfo : allPageInfos()) {
                // The content page is null until the page has been made, while the page info
                // exists from the start.
                if (pInfo->getContentPage())
                    lsIds << pInfo->getPageId();
            }
            // The infos come in tab order, so the ids are sorted to compare with a fixed list.
            std::sort(lsIds.begin(), lsIds.end());
            return lsIds;
        };
        QCOMPARE(madeIds(), QList<int>());
        m_pPanel->prepareScenePages();
        QCOMPARE(madeIds().size(), 1);
        // Fill, Scene, Transition Effects and Perspective.
        const QList<int> lsSceneIds{6, 10, 12, 18};
        // QTRY_COMPARE runs the event loop while it waits, which lets the remaining pages be made.
        QTRY_COMPARE(madeIds(), lsSceneIds);
        // A scene alone then shows them, and no other page is made.
        m_pDoc->activate();
        m_pDoc->select({});
        QCOMPARE(madeIds(), lsSceneIds);
        for (MUAbstractInspectorPageInfo *pInfo : allPageInfos())
            QCOMPARE(pInfo->isShown(), lsSceneIds.contains(pInfo->getPageId()));
    }

    void noPageIsMadeAheadOnceAnEditorIsActive()
    {
        m_pDoc->activate();
        m_pDoc->select({m_pDoc->pBox});
        auto contentPages = [this] {
            QList<QWidget *> ls;
            for (MUAbstractInspectorPageInfo *pInfo : allPageInfos())
                ls << pInfo->getContentPage();
            return ls;
        };
        // Holds one entry for each page info, null where no page is made. Comparing the pointers
        // later would reveal both a new page and a replaced one.
        const QList<QWidget *> lsPages = contentPages();
        m_pPanel->prepareScenePages();
        // Gives a page that was wrongly queued the chance to be made before the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(contentPages(), lsPages);
        // At least one page must still be unmade, or the comparison above could not fail.
        QVERIFY(lsPages.contains(nullptr));
    }

    void aHiddenTabReturnsInItsPlace()
    {
        MUTabPropertiesWidget *pTabs = m_pPanel->tabWidget();
        m_pDoc->activate();
        m_pDoc->select({});
        // A scene alone: Scene and Styles.
        QCOMPARE(pTabs->count(), 2);
        // Hidden indices count all five tabs, shown or not. count(), setCurrentIndex() and
        // tabToolTip() count only the shown ones, so Scene is tab 1 but shown index 0, and Styles
        // is tab 3 but shown index 1.
        QCOMPARE(pTabs->hiddenIndices(), (QVector<int>{0, 2, 4}));
        // Shown index 1 is Styles, the tab that setTabVisible() calls 3. Hiding it leaves only
        // Scene, so the current index drops to 0.
        pTabs->setCurrentIndex(1);
        pTabs->setTabVisible(3, false);
        QCOMPARE(pTabs->currentIndex(), 0);
        pTabs->setTabVisible(0, true);
        QCOMPARE(pTabs->tabToolTip(0), QStringLiteral("General"));
        QVERIFY(!pTabs->tabIcon(0).isNull());
        // tabWidget() takes the full numbering and widget() the shown one; they agree here because
        // no hidden tab comes before tab 0.
        QCOMPARE(pTabs->tabWidget(0), pTabs->widget(0));
        // A tab put in from outside before hidden ones shifts them.
        auto *pExtra = new QWidget;
        pTabs->insertTab(0, pExtra, QStringLiteral("Extra"));
        // Before the insertion tabs 2, 3 and 4 were hidden: 0 had been shown again and 3 hidden by
        // the test. One tab in front moves each up by one.
        QCOMPARE(pTabs->hiddenIndices(), (QVector<int>{3, 4, 5}));
        // Styles is still the fourth inspector, but it is now tab 4 in the full numbering.
        QCOMPARE(pTabs->tabWidget(4), m_pPanel->inspectors().at(3));
    }

    void hidingTheCurrentTabMakesTheFirstCurrent()
    {
        m_pDoc->activate();
        m_pDoc->select({m_pDoc->pBox});
        MUTabPropertiesWidget *pTabs = m_pPanel->tabWidget();
        pTabs->setCurrentIndex(pTabs->count() - 1);
        m_pDoc->select({});
        // Two tabs remain, Scene and Styles. Index 0 shows that the panel falls back to the first
        // of them, not to the last, which was nearer to the tab that went.
        QCOMPARE(pTabs->currentIndex(), 0);
    }

    void theDockComesAndGoesWithTheEditor()
    {
        // Shown but outside its window: visible with nothing on screen.
        QWidget window;
        window.resize(100, 100);
        m_pDock->setParent(&window);
        m_pDock->move(1000, 1000);
        window.show();
        // Hidden by hand, so that only the activation can make it visible again.
        m_pDock->hide();
        m_pDoc->activate();
        // isVisible() is true for a shown widget even when its parent clips all of it away; the
        // empty visible region confirms that nothing can be seen.
        QVERIFY(m_pDock->isVisible());
        QVERIFY(m_pDock->visibleRegion().isEmpty());
        // A null editor means that none is active any more, which hides the dock.
        EditorManager::getInstance()->activateEditor(nullptr);
        QVERIFY(!m_pDock->isVisible());
        QSettings *pSettings = m_pSettings->settings();
        // The stored visible flag stays true although the dock is hidden at this moment. Only the
        // active flag turns false, and the next activation shows the dock again.
        QCOMPARE(pSettings->value("spInspectorDockWidget/visible").toBool(), true);
        QCOMPARE(pSettings->value("spInspectorDockWidget/active").toBool(), false);
        m_pDoc->activate();
        QVERIFY(m_pDock->isVisible());
        // The window on the stack would delete the dock as its child, and m_pDock would then
        // delete it a second time.
        m_pDock->setParent(nullptr);
    }

    void anExpandedPageIsRememberedAtShutDown()
    {
        m_pDoc->activate();
        m_pDoc->select({m_pDoc->pBox});
        // Index 3 is Styles, whose first page is Fill with id 6; the settings key ends in that id.
        MUInspector *pStyles = m_pPanel->inspectors().at(3);
        MUAbstractInspectorPageInfo *pFill = pStyles->pageInfos().first();
        QCOMPARE(pFill->getPageId(), 6);
        QVERIFY(!pFill->isExpanded());
        pStyles->titleClicked(pFill->getTitle());
        QVERIFY(pFill->isExpanded());
        // A click on the title changes only the page info. Nothing is written until the panel is
        // destroyed.
        QVERIFY(!m_pSettings->settings()->contains("Inspector/Expand6"));
        m_pDock.reset();
        QCOMPARE(m_pSettings->settings()->value("Inspector/Expand6").toBool(), true);
        // A missing key also reads as false, so this shows only that page 1 was not stored as
        // expanded.
        QCOMPARE(m_pSettings->settings()->value("Inspector/Expand1").toBool(), false);
        // The new panel reads the stored state while it is built or set up, without any click.
        makePanel();
        QVERIFY(m_pPanel->inspectors().at(3)->pageInfos().first()->isExpanded());
    }

    void aLockedElementHidesEveryColumn_data()
    {
        // With false, the lock is set on the element and an unrelated command follows, which gives
        // the panel its occasion to notice. With true, the lock command itself has to be enough.
        QTest::addColumn<bool>("bByCommand");
        QTest::newRow("locked, then another command") << false;
        QTest::newRow("locked by its command") << true;
    }
    void aLockedElementHidesEveryColumn()
    {
        QFETCH(bool, bByCommand);
        m_pDoc->activate();
        m_pDoc->select({m_pDoc->pBox});
        const auto lock = [this, bByCommand](bool bLocked) {
            if (!bByCommand) {
                m_pDoc->pBox->setLocked(bLocked);
                m_pDoc->otherCommand();
                return;
            }
            auto *pCommand = new MUCommand(&m_pDoc->document, QStringLiteral("Lock"), nullptr, nullptr);
            auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeLocked, &m_pDoc->document, 2, false);
            // The first parameter names the element, the second carries the new lock state.
            pAction->m_lsParams << new MUCmdParam(m_pDoc->pBox, false) << new MUCmdParam(bLocked);
            pCommand->addAction(pAction);
            m_pDoc->document.submitCommand(pCommand, true);
        };
        lock(true);
        QVERIFY(m_pDoc->pBox->isLocked());
        // isHidden() tells whether the widget itself was hidden. isVisible() would not do: the
        // dock is never shown in this test, so it would be false for a locked and an unlocked
        // element alike.
        for (MUInspector *pInspector : m_pPanel->inspectors())
            QVERIFY(pInspector->contentWidget()->isHidden());
        lock(false);
        for (MUInspector *pInspector : m_pPanel->inspectors())
            QVERIFY(!pInspector->contentWidget()->isHidden());
    }

    void aDirtyPageRefreshesOncePerCommand()
    {
        m_pDock->show();
        TestInspector test;
        m_pDoc->activate();
        m_pDoc->select({m_pDoc->pBox});
        test.inspector.titleClicked(test.pInfo->getTitle());
        WidthTestPage *pPage = test.page();
        // A precondition: a page that is not visible puts its refresh off, as the second half of
        // the test shows.
        QVERIFY(pPage->isVisible());
        // Drops the refreshes caused by selecting the box and opening the page, so that the counts
        // below belong to the edits.
        pPage->nRefreshes = 0;
        pPage->editWidth(150, nullptr);
        QCOMPARE(pPage->nRefreshes, 1);
        // Collapsed, a change waits until the page opens.
        test.inspector.titleClicked(test.pInfo->getTitle());
        // The edit still reaches the document, but the collapsed page is only marked dirty. The
        // count stays at 1 until the next title click opens the page and brings it to 2.
        pPage->editWidth(160, nullptr);
        QCOMPARE(pPage->nRefreshes, 1);
        QVERIFY(test.pInfo->isDirty());
        test.inspector.titleClicked(test.pInfo->getTitle());
        QCOMPARE(pPage->nRefreshes, 2);
    }

    // Only the first row ends dirty: it needs both a keyframe on the selected box and a false
    // second parameter in the message.
    void thePlayheadDirtiesOnlyAnimatedTimelines_data()
    {
        QTest::addColumn<bool>("bAnimated");
        QTest::addColumn<bool>("bSeekOnly");
        QTest::addColumn<bool>("bDirty");
        QTest::newRow("animated") << true << false << true;
        QTest::newRow("animated, second parameter set") << true << true << false;
        QTest::newRow("nothing animated") << false << false << false;
    }
    void thePlayheadDirtiesOnlyAnimatedTimelines()
    {
        QFETCH(bool, bAnimated);
        QFETCH(bool, bSeekOnly);
        QFETCH(bool, bDirty);
        TestInspector test;
        m_pDoc->activate();
        m_pDoc->select({m_pDoc->pBox});
        if (bAnimated) {
            m_pDoc->pTimeline->setCurrentTime(500);
            test.page()->addKeyframe(MU::PropWidth, nullptr, QVariant());
        }
        // Selecting the box and adding the keyframe may have left the page dirty, so the flag is
        // cleared to make the result depend on the message below.
        test.pInfo->setDirty(false);
        // The message is built by hand and given straight to the page info, so the playhead does
        // not move. It only points to this list, and the test deletes the parameters itself.
        QList<MUCmdParam *> lsParams{new MUCmdParam(500), new MUCmdParam(bSeekOnly)};
        MUUpdateViewInfo info;
        info.cmd = MUCommandAction::CurrentTime;
        info.params = &lsParams;
        test.pInfo->update(&info);
        QCOMPARE(test.pInfo->isDirty(), bDirty);
        qDeleteAll(lsParams);
    }

    void theScrollPositionReturnsAfterASelectionChange()
    {
        TestInspector test;
        m_pDoc->activate();
        test.inspector.contentWidget()->setMinimumHeight(2000);
        QScrollBar *pBar = test.inspector.verticalScrollBar();
        // The range of the bar follows from a layout pass in the event loop, so the test waits
        // until 300 is a reachable value.
        MU_TRY_VERIFY(pBar->maximum() > 300);
        // Only the 120 is set with the slider held down, as in a drag by the user. The 300 set
        // after the release must not replace it as the saved position.
        pBar->setSliderDown(true);
        pBar->setValue(120);
        pBar->setSliderDown(false);
        pBar->setValue(300);
        QCOMPARE(test.inspector.savedScrollPosition(), 120);
        m_pDoc->select({m_pDoc->pBox});
        QVERIFY(test.inspector.scrollTimer()->isActive());
        QCOMPARE(test.inspector.scrollTimer()->interval(), 100);
        // Moves the bar away so that the 120 awaited below can come only from the timer that the
        // selection change started.
        pBar->setValue(0);
        MU_TRY_COMPARE(pBar->value(), 120);
    }
};

class TestBrowserWarnings : public QObject
{
    Q_OBJECT
private:
    // The warnings come from the manager singleton. The tests hand the pointers on and do not
    // delete them.
    static MUWarningInfo *warning(MU::ElementProperty eId)
    {
        return MUBrowserWarningsMan::getInstance()->FindWarning(eId);
    }

private slots:
    // The opener set in a test captures a local list by reference, so it must be removed before
    // another test could call it.
    void cleanup() { MUDesktop::setOpener({}); }

    void anEmptyListOpensNothing()
    {
        MUBrowserWarningsButton button;
        button.click();
        // The button makes its dialog on demand; with an empty warning list the click leaves the
        // pointer null.
        QVERIFY(!button.dialog());
    }

    void rowsNameThePropertyAndTheBrowsers()
    {
        MUBrowserWarningsDialog dialog;
        dialog.processWarningsToDisplay({warning(MU::PropClipStyle), warning(MU::PropBlurFilter),
                                         warning(MU::PropRotateX)});
        QStandardItemModel *pModel = dialog.model();
        QCOMPARE(pModel->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Properties"));
        QCOMPARE(pModel->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Warnings (IE11, Edge, Chrome 43+, Firefox 38+, Safari 9+)"));
        QCOMPARE(pModel->item(0, 0)->text(), QStringLiteral("Circle/Oval Clip"));
        // Each support level gets its own line, and a level without browsers gets none: row 1 has
        // only "Not Supported", row 2 only "Partially Supported".
        QCOMPARE(pModel->item(0, 1)->text(),
                 QStringLiteral("Not Supported: IE, Edge\nPartially Supported: Chrome, Safari"));
        QCOMPARE(pModel->item(1, 1)->text(), QStringLiteral("Not Supported: IE, Edge 12"));
        QCOMPARE(pModel->item(2, 1)->text(), QStringLiteral("Partially Supported: IE, Safari 9-12"));
        // Filling the list selects the first cell by itself, so the button for more has a row to
        // act on.
        QCOMPARE(dialog.m_pTableView->selectionModel()->selectedIndexes(), QModelIndexList{pModel->index(0, 0)});
        QVERIFY(dialog.m_pBtnSeeMore->isEnabled());
        // An empty list removes the rows and the selection with them, but the two columns stay.
        dialog.processWarningsToDisplay({});
        QCOMPARE(pModel->rowCount(), 0);
        QCOMPARE(pModel->columnCount(), 2);
        QVERIFY(!dialog.m_pBtnSeeMore->isEnabled());
    }

    void learnMoreAndADoubleClickOpenTheFeaturePage_data()
    {
        QTest::addColumn<bool>("bDoubleClick");
        QTest::newRow("learn more") << false;
        QTest::newRow("double click") << true;
    }
    void learnMoreAndADoubleClickOpenTheFeaturePage()
    {
        QFETCH(bool, bDoubleClick);
        QList<QUrl> lsOpened;
        // Records the address instead of starting a browser; true reports it as opened.
        MUDesktop::setOpener([&lsOpened](const QUrl &url) {
            lsOpened << url;
            return true;
        });
        MUBrowserWarningsButton button;
        button.m_lsWarnings = {warning(MU::PropBlurFilter)};
        button.click();
        MUBrowserWarningsDialog *pDialog = button.dialog();
        QVERIFY(pDialog && pDialog->isVisible());
        // The double click lands in the second column, while the feature is stored with the item
        // in the first. It is the row that counts.
        if (bDoubleClick)
            emit pDialog->m_pTableView->doubleClicked(pDialog->model()->index(0, 1));
        else
            pDialog->m_pBtnSeeMore->click();
        QCOMPARE(lsOpened, QList<QUrl>{QUrl(MUBrowserWarningsMan::featureUrl("css-filters"))});
        // Compares with a literal as well, since the line above uses featureUrl() for its expected
        // value and would miss a mistake in it.
        QCOMPARE(lsOpened.first().toString(), QStringLiteral("https://caniuse.com/#feat=css-filters"));
        QVERIFY(!pDialog->isVisible());
        // The next click shows only the new warnings.
        button.m_lsWarnings = {warning(MU::PropRotateY)};
        // The same dialog is used again, so the old row has to be cleared: one row, not two.
        button.click();
        QCOMPARE(pDialog->model()->rowCount(), 1);
        QCOMPARE(pDialog->model()->item(0, 0)->data(Qt::UserRole).toString(), QStringLiteral("transforms3d"));
    }
};

MUREL_TEST(TestInspectorDock)
MUREL_TEST(TestBrowserWarnings)

// Pictures of the panel for a person to look at: with MUREL_SHOT_DIR set,
// the panel with a div selected and one page expanded, and the warnings
// popup; with MUREL_SAMPLE_PROJECT set, a sample project for
// scripts/screenshot.sh is written there.
class TestInspectorPictures : public QObject
{
    Q_OBJECT
private slots:
    void panelAndPopup()
    {
        const QByteArray shotDir = qgetenv("MUREL_SHOT_DIR");
        if (shotDir.isEmpty())
            QSKIP("MUREL_SHOT_DIR is not set");
        // Settings, document and dock are declared in this order so that they are destroyed in
        // reverse, the same order as in the dock tests' cleanup().
        SettingsFixture settings;
        DocumentFixture doc;
        QDockWidget dock(QStringLiteral("Properties"));
        dock.setObjectName(QStringLiteral("spInspectorDockWidget"));
        auto *pPanel = new MUPropertiesTabsWidget(&dock);
        dock.setWidget(pPanel);
        dock.resize(320, 420);
        dock.show();
        doc.activate();
        doc.select({doc.pBox});
        MUInspector *pInspector = qobject_cast<MUInspector *>(pPanel->tabWidget()->currentWidget());
        QVERIFY(pInspector);
        MUInspectorPageTitle *pTitle = pInspector->pageInfos().first()->getTitle();
        pInspector->titleClicked(pTitle);
        // The warning button is shown by hand for the picture, and the title then has to place it
        // anew.
        pTitle->getWarningButton()->show();
        pTitle->updateButtonWarningGeometry();
        QDir dir(QString::fromLocal8Bit(shotDir));
        // The directory is not created here; if it does not exist, save() returns false and the
        // test fails.
        QVERIFY(dock.grab().save(dir.filePath("inspector.png")));
        MUBrowserWarningsDialog dialog;
        dialog.processWarningsToDisplay({MUBrowserWarningsMan::getInstance()->FindWarning(MU::PropClipStyle),
                                         MUBrowserWarningsMan::getInstance()->FindWarning(MU::PropBlurFilter),
                                         MUBrowserWarningsMan::getInstance()->FindWarning(MU::PropRotateX)});
        dialog.show();
        QVERIFY(dialog.grab().save(dir.filePath("browserwarnings.png")));
    }

    void sampleProject()
    {
        const QByteArray path = qgetenv("MUREL_SAMPLE_PROJECT");
        if (path.isEmpty())
            QSKIP("MUREL_SAMPLE_PROJECT is not set");
        MUDocument document;
        // The name is set before anything else because save() takes no path and writes to the
        // document's own file.
        document.setFileName(QString::fromLocal8Bit(path));
        QVERIFY(document.openTempDocument(640, 400, 2, false));
        MUScene *pScene = document.getSceneManager()->getScenes().first();
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        pBox->setName(QStringLiteral("Box"));
        pScene->addElement(pBox, -1, nullptr);
        pBox->setSizeW(160);
        pBox->setSizeH(100);
        QVERIFY(document.save());
    }
};

MUREL_TEST(TestInspectorPictures)
#include "tst_dock.moc"
