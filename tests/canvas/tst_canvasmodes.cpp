/*
 * Opens a scene project in a fresh host for each test, changes the canvas's state through its C++
 * calls and reads the result from the scene packet, the elements' selection, the undo stack or the
 * Paste action's shortcut. The packet is built anew at each reading, so it shows the state of that
 * moment. Entering and leaving a symbol is waited for, not expected at once. The preloader test is
 * apart from the rest: it builds its own document and editor without the window.
 */
#include "scenefixture.h"

#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"
#include "plugin/mudesignereditor.h"
#include "ui/imessagebox.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <memory>

// What the scene packet says of the symbol being edited and of a preloader,
// Select All, and the Paste key of the host's proxy action during text
// editing. The canvas page is a placeholder: only the C++ side is looked at.
class TestCanvasModes : public QObject
{
    Q_OBJECT
private:
    // Set up before the host and released after it, so the page is there for as long as the host
    // lives.
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<PluginHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    // The document and the canvas are not owned here; the guarded pointers turn null when the
    // objects are deleted.
    QPointer<MUDocument> m_pDocument;
    QPointer<MUCanvas> m_pCanvas;

    // Text that is no JSON object gives an empty one, in which a missing number reads as 0 and no
    // key is contained.
    QJsonObject packet() const { return QJsonDocument::fromJson(m_pCanvas->buildScenePacket()).object(); }

    // Looks at the scene's direct children only, not inside groups. The first match wins, and null
    // means there is none.
    static MUElement *byName(MUScene *pScene, const QString &strName)
    {
        for (MUElement *pElement : pScene->getChildren()) {
            if (pElement->getName() == strName)
                return pElement;
        }
        return nullptr;
    }

private slots:
    void init()
    {
        m_pPage.reset(new CanvasPageFolder("<html><body>canvas</body></html>"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
        const QString strFile = SceneFixture::makeSceneProject(m_pHost->path("projects"), "Modes", SceneFixture::Media());
        QVERIFY(!strFile.isEmpty());
        QVERIFY(m_pHost->window()->openDocument(strFile));
        m_pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(m_pDocument);
        MUEditor *pEditor = editorOfDocument(m_pDocument);
        QVERIFY(pEditor);
        m_pCanvas = pEditor->getCanvas();
        QVERIFY(m_pCanvas && m_pCanvas->getCurrentScene());
    }
    void cleanup()
    {
        // The reverse of the order in init: the message boxes are still answered and the page
        // folder still exists while the host closes.
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPage.reset();
    }

    void symbolResourceIdNamesTheEditedSymbol()
    {
        // At the project's root the id is -1. A missing key would read as 0 and fail as well.
        QCOMPARE(packet().value("symbolResourceId").toInt(), -1);
        auto *pInstance = static_cast<MUSymbolElement *>(byName(m_pCanvas->getCurrentScene(), "Instance"));
        QVERIFY(pInstance && pInstance->getSymbolResource());
        const int nResource = pInstance->getSymbolResource()->getId();
        // A positive id cannot be mixed up with the root's -1 or with the 0 of a missing key.
        QVERIFY(nResource > 0);
        // Kept to recognise both the switch into the symbol and the way back.
        MUScene *pRootScene = m_pCanvas->getCurrentScene();
        m_pCanvas->editSymbol(pInstance->getId());
        // The document is itself a symbol and is the current one at the root, so any other value
        // means that the symbol was entered.
        MU_TRY_VERIFY(m_pDocument->getCurrentSymbol() != static_cast<MUSymbol *>(m_pDocument.data()));
        MU_TRY_VERIFY(m_pCanvas->getCurrentScene() != pRootScene);
        const QJsonObject jo = packet();
        QCOMPARE(jo.value("symbolResourceId").toInt(), nResource);
        // The symbol's own stage, not the project's.
        QCOMPARE(jo.value("containerW").toInt(), 100);
        m_pCanvas->endEditSymbol();
        MU_TRY_COMPARE(m_pCanvas->getCurrentScene(), pRootScene);
        QCOMPARE(packet().value("symbolResourceId").toInt(), -1);
    }

    void preloaderRootCarriesTheBuiltInIndicator()
    {
        auto *pPreloader = new MUPreloader;
        pPreloader->setFileName(m_pHost->path("projects") + "/Modes/preloader.murel");
        QVERIFY(pPreloader->openTempDocument(320, 200, 1, false));
        std::unique_ptr<MUEditor> pEditor(new MUDesignerEditor);
        pEditor->setDocument(pPreloader);
        // Sent by hand, since no window opens this document; the canvas must have its scene right
        // after it.
        emit pEditor->documentLoaded();
        MUCanvas *pCanvas = pEditor->getCanvas();
        QVERIFY(pCanvas && pCanvas->getCurrentScene());
        QJsonObject jo = QJsonDocument::fromJson(pCanvas->buildScenePacket()).object();
        QVERIFY(jo.contains("canvasLoaderData"));
        // The expected object comes from the indicator's own serializer, so new fields there need
        // no change here.
        QJsonObject joExpected;
        pPreloader->getLoadingIndicatorProps()->serializeToExport(joExpected);
        QCOMPARE(jo.value("canvasLoaderData").toObject(), joExpected);
        pPreloader->setUseLoadingIndicator(false);
        jo = QJsonDocument::fromJson(pCanvas->buildScenePacket()).object();
        QVERIFY(!jo.contains("canvasLoaderData"));
        // An empty packet would also lack the indicator; this shows that the packet was really
        // built.
        QVERIFY(jo.contains("scene"));
        // The editor goes before the document it shows, which the test deletes itself.
        pEditor.reset();
        delete pPreloader;
        // An ordinary project never carries it.
        QVERIFY(!packet().contains("canvasLoaderData"));
    }

    void selectAllKeepsASelectedGroupAndSelectsTheRest()
    {
        MUScene *pScene = m_pCanvas->getCurrentScene();
        MUElement *pOuter = byName(pScene, "Outer");
        QVERIFY(pOuter && !pOuter->getChildren().isEmpty());
        MUElement *pInner = pOuter->getChildren().first();
        // The group and its child start out both selected. Afterwards only the group may be, so
        // that no element is selected together with its parent.
        pOuter->setSelected(true);
        pInner->setSelected(true);
        QSignalSpy repaint(m_pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::needRepaint);
        const int nSteps = m_pDocument->getUndoStack()->count();
        m_pCanvas->getSelectAllAction()->trigger();
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps);
        QVERIFY(pOuter->isSelected());
        QVERIFY(!pInner->isSelected());
        for (MUElement *pChild : pScene->getChildren())
            QVERIFY2(pChild->isSelected(), qPrintable(pChild->getName()));
        QVERIFY(!repaint.isEmpty());
        // A second time everything is selected already: still all selected.
        m_pCanvas->getSelectAllAction()->trigger();
        for (MUElement *pChild : pScene->getChildren())
            QVERIFY(pChild->isSelected());
        QCOMPARE(m_pDocument->getUndoStack()->count(), nSteps);
    }

    // The shortcut that menus and windows use is the proxy's: it goes while
    // text is edited, so that the page gets the key, and comes back after.
    void pasteProxyLosesItsKeyOnlyWhileTextIsEdited()
    {
        ContextAction *pPaste = ActionManager::getAction("Edit.Paste");
        QVERIFY(pPaste && pPaste->getAction());
        const QKeySequence standard(QKeySequence::Paste);
        // Sets a known key first, so the test does not depend on what the host has bound.
        pPaste->setKeySequence(standard);
        QCOMPARE(pPaste->getAction()->shortcut(), standard);
        m_pCanvas->setEditingText(true, 0, 0);
        QVERIFY(pPaste->getAction()->shortcut().isEmpty());
        // Editing ends here through stopEditText and further down through setEditingText(false);
        // both ways must bring the key back.
        m_pCanvas->stopEditText(true);
        QCOMPARE(pPaste->getAction()->shortcut(), standard);
        // A key bound while editing stays.
        m_pCanvas->setEditingText(true, 0, 0);
        // The key put aside when editing began is now out of date. Ending the edit must not write
        // it over the new one.
        pPaste->setKeySequence(QKeySequence("Ctrl+Shift+V"));
        m_pCanvas->setEditingText(false, 0, 0);
        QCOMPARE(pPaste->getAction()->shortcut(), QKeySequence("Ctrl+Shift+V"));
        // Leaves the action with the standard key again.
        pPaste->setKeySequence(standard);
    }
};

MUREL_TEST(TestCanvasModes)
#include "tst_canvasmodes.moc"
