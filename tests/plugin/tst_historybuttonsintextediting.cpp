#include "pluginfixture.h"
#include "waits.h"

#include "canvas/mucanvas.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "ui/mudesignerconstants.h"

#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace Designer::Constants;

namespace {

QToolButton *historyButtonOnEditBar(PluginHost &host, const char *pszName)
{
    auto *pBar = host.window()->findChild<QToolBar *>(QLatin1String(MU_TOOLBAR_EDIT));
    return pBar ? pBar->findChild<QToolButton *>(QLatin1String(pszName)) : nullptr;
}

} // namespace

class TestHistoryButtonsInTextEditing : public QObject
{
    Q_OBJECT
private slots:
    // While a text is edited, the page's own undo history is the one that
    // counts: the Edit menu's Undo and Redo are hidden, and the tool bar's
    // history buttons go with them, then come back together.
    void historyButtonsHideWithTheirCommandsWhileATextIsEdited()
    {
        PluginHost host;
        QVERIFY(host.start());
        MUDocument *pDocument = host.openNewProject(QStringLiteral("Texts"));
        QVERIFY(pDocument);
        host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.window(), kHangGuardMs));
        MUCanvas *pCanvas = PluginFixture::editorOf(pDocument)->getCanvas();
        QVERIFY(pCanvas);
        QToolButton *pUndo = historyButtonOnEditBar(host, MU_UNDO_BUTTON);
        QToolButton *pRedo = historyButtonOnEditBar(host, MU_REDO_BUTTON);
        QVERIFY(pUndo && pRedo);
        QVERIFY(pUndo->isVisible());
        QVERIFY(pRedo->isVisible());

        pCanvas->setEditingText(true, 20, 120);
        QVERIFY(!ActionManager::getAction(QLatin1String(MU_UNDO))->getAction()->isVisible());
        // The tool bar lays its items out again once back in the loop.
        MU_TRY_VERIFY(!pUndo->isVisible());
        QVERIFY(!pRedo->isVisible());

        pCanvas->setEditingText(false);
        MU_TRY_VERIFY(ActionManager::getAction(QLatin1String(MU_UNDO))->getAction()->isVisible());
        MU_TRY_VERIFY(pUndo->isVisible());
        QVERIFY(pRedo->isVisible());
    }
};

MUREL_TEST(TestHistoryButtonsInTextEditing)
#include "tst_historybuttonsintextediting.moc"
