/*
 * Opens saved projects in a hosted editor window and checks two links between widgets and canvas.
 * A font box tied to a canvas must receive the project's web fonts while the project loads, and a
 * shape chosen in the toolbar popup must arrive as a signal at the active editor's canvas. Each
 * test gets its own host from init(), and open() turns a project file into the editor that shows
 * it.
 */
#include "canvasfixture.h"
#include "../widgets/widgettestutil.h"

#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muresourcemanager.h"
#include "ui/imessagebox.h"
#include "widgets/mufontcombobox.h"
#include "widgets/mugallerymenu.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A saved one-scene project whose resources hold the web font "Lobster".
QString makeWebFontProject(const QString& strFolder)
{
    const QString strFile = QStringLiteral("%1/Fonts/Fonts.murel").arg(strFolder);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, 1, false))
        return QString();
    // No font file is written here: the name and the family in the Google font information are all
    // the resource gets.
    auto* pFont = new MUFontResource();
    pFont->setType(MUResource::ResourceFont);
    pFont->setName(QStringLiteral("Lobster"));
    pFont->m_pGoogleFontInfo = new MUGoogleFontInfo();
    pFont->m_pGoogleFontInfo->setFamily(QStringLiteral("Lobster"));
    document.getResourceManager()->addResource(pFont);
    return document.save() ? strFile : QString();
}

} // namespace

// The places where the shared widgets meet the editor: the canvas's font
// box and the toolbar's shape popup.
class TestWidgetSeams : public QObject
{
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the host goes before the message-box responder
    // and the page folder, the same order cleanup() follows.
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    std::unique_ptr<PluginHost> m_pHost;

    MUEditor* open(const QString& strFile)
    {
        // makeWebFontProject() returns an empty path when it fails, which ends here as a null
        // editor for the caller to check.
        if (strFile.isEmpty() || !m_pHost->window()->openDocument(strFile))
            return nullptr;
        return editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
    }

private slots:
    void init()
    {
        m_pPage.reset(new CanvasPageFolder("<html><body>canvas</body></html>"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
    }
    void cleanup()
    {
        m_pHost.reset();
        m_pBoxes.reset();
        m_pPage.reset();
        // The hook is shared by all canvases and may hold a reference to a font box on a finished
        // test's stack. Clearing it here also covers a test that stopped at a failed check.
        MUCanvas::hooks().createTextEditor = nullptr;
    }

    void aLoadedProjectListsItsWebFontsInTheCanvasFontBox()
    {
        MUFontCombobox box;
        box.setCurrentFontFamily("Georgia");
        // What the rich-text front end does for each canvas.
        MUCanvas::hooks().createTextEditor = [&box](MUCanvas* pCanvas) {
            MUFontCombobox::setCanvasFontBox(pCanvas, &box);
        };
        // The hook has to be set by now, because the box is expected to be filled as soon as
        // open() returns.
        MUEditor* pEditor = open(makeWebFontProject(m_pHost->path("projects")));
        QVERIFY(pEditor);
        QVERIFY(pEditor->getCanvas());
        QCOMPARE(box.getGoogleFonts(), QStringList{"Lobster"});
        QCOMPARE(box.itemText(1), QString("Lobster"));
        // Filling the list must not change the family that was chosen before.
        QCOMPARE(box.currentText(), QString("Georgia"));
    }

    void aCanvasWithoutABoxLoadsQuietly()
    {
        MUFontCombobox box;
        MUEditor* pEditor = open(makeWebFontProject(m_pHost->path("projects")));
        QVERIFY(pEditor);
        // The box is tied and released again, so the load below runs for a canvas whose box was
        // taken away. An empty list then shows that nothing reached it.
        MUFontCombobox::setCanvasFontBox(pEditor->getCanvas(), &box);
        MUFontCombobox::setCanvasFontBox(pEditor->getCanvas(), nullptr);
        pEditor->getCanvas()->handleDocumentLoaded();
        QVERIFY(box.getGoogleFonts().isEmpty());
    }

    void theToolbarShapePopupInsertsTheOval()
    {
        MUEditor* pEditor = open(makeCanvasProject(m_pHost->path("projects"), "Shapes"));
        QVERIFY(pEditor);
        EditorManager::getInstance()->activateEditor(pEditor);
        QMenu* pPopup = m_pHost->plugin()->shapePopup();
        QVERIFY(pPopup);
        auto* pShapeMenu = pPopup->findChild<MUShapeMenu*>();
        QVERIFY(pShapeMenu);
        // A QMenu is a window of its own by default; inside the popup it has to be an ordinary
        // child widget.
        QVERIFY(!pShapeMenu->isWindow());
        QPushButton* pOval = nullptr;
        for (QPushButton* pButton : pShapeMenu->panes().first()->buttons()) {
            if (pButton->toolTip() == QLatin1String("Oval"))
                pOval = pButton;
        }
        QVERIFY(pOval);
        QSignalSpy page(pEditor->getCanvas()->getExposingCanvas(), &MUHTMLExposingCanvas::insertShape);
        pPopup->popup(QPoint(100, 100));
        QVERIFY(pPopup->isVisible());
        QVERIFY(pShapeMenu->isVisible());
        WidgetTest::saveShot(pPopup, QStringLiteral("toolbar_shape_popup"));
        pOval->click();
        QCOMPARE(page.count(), 1);
        QCOMPARE(page.first().first().toInt(), 21);
        QVERIFY(!pPopup->isVisible());
        // Chosen again without the popup open: the menu inside stays usable.
        pOval->click();
        QCOMPARE(page.count(), 2);
        // isHidden() is asked instead of isVisible(), because a child of a closed popup is never
        // visible. It is hidden only if it was hidden itself, and then it would be missing when
        // the popup opens again.
        QVERIFY(!pShapeMenu->isHidden());
    }
};

MUREL_TEST(TestWidgetSeams)
#include "tst_widgetseams.moc"
