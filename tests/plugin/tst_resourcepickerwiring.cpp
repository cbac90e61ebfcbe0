/*
 * Runs the plugin in a real host and checks that the resource dialogs and the pickers hooked to
 * them live exactly as long as the host does. The dialogs come up modally, so a click on the
 * button that opens one does not return until it is closed. Each test therefore queues a zero
 * timer before the click; it fires inside the dialog's own event loop, records what it sees and
 * rejects the dialog, which lets the click return.
 */
#include "pluginfixture.h"

#include "canvas/muaddiframedialog.h"
#include "inspector/muhtmlwidgetelementpage.h"
#include "inspector/muinspectorresourcepicker.h"
#include "panels/resources/mueditingscriptdialog.h"
#include "panels/resources/muresourcedialog.h"
#include "widgets/muimagefillpanel.h"

#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

namespace {

// Notes which dialog came up modally and cancels it.
void cancelWhenShown(QDialog *pDialog, bool &bShown)
{
    // With pDialog as the context, a pending call is dropped if the dialog is destroyed. A zero
    // timer can fire before the dialog is on screen, so the call queues itself again until it is
    // visible. bShown is held by reference and must outlive that wait.
    QTimer::singleShot(0, pDialog, [pDialog, &bShown] {
        if (!pDialog->isVisible()) {
            cancelWhenShown(pDialog, bShown);
            return;
        }
        bShown = true;
        pDialog->reject();
    });
}

} // namespace

class TestResourcePickerWiring : public QObject
{
    Q_OBJECT
private slots:
    void pickersLiveWithThePlugin()
    {
        {
            // The inner block destroys the host before the last checks, which need it gone.
            PluginHost host;
            QVERIFY(host.start());
            // Made when first asked for, not at start.
            QVERIFY(!MUResourceDialog::hasInstance());
            QVERIFY(!MUEmbedResourceDialog::hasInstance());
            QVERIFY(!MUCodeResourceDialog::hasInstance());
            // getInstance() creates each dialog here, after the checks above found none.
            for (QDialog *pDialog : {static_cast<QDialog *>(MUResourceDialog::getInstance()),
                                     static_cast<QDialog *>(MUEmbedResourceDialog::getInstance()),
                                     static_cast<QDialog *>(MUCodeResourceDialog::getInstance())}) {
                QCOMPARE(pDialog->parentWidget(), static_cast<QWidget *>(host.window()));
                QVERIFY(pDialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
                QVERIFY(!pDialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            }
            QVERIFY(MUImageFillPanel::hasResourcePicker());
            QVERIFY(MUAddIframeDialog::hasResourcePicker());
            QVERIFY(MUHTMLWidgetElementPage::hasSourceEditor());
            QVERIFY(MUInspectorResourcePicker::hasPicker());

            // "From Resources" of the image fill and of the HTML widget dialog.
            bool bShown = false;
            MUImageFillPanel fill;
            fill.connectValueChangedSignals();
            // Must be queued before the click, which blocks while the dialog is open.
            cancelWhenShown(MUResourceDialog::getInstance(), bShown);
            fill.findChild<QAbstractButton *>(QStringLiteral("m_pBtFromLibrary"))->click();
            QVERIFY(bShown);

            // Cleared, or the second check would pass on the first dialog's result.
            bShown = false;
            MUAddIframeDialog iframe(host.window(), Qt::Dialog);
            cancelWhenShown(MUEmbedResourceDialog::getInstance(), bShown);
            iframe.form()->m_pFromResourcesBtn->click();
            QVERIFY(bShown);
        }
        QVERIFY(!MUResourceDialog::hasInstance());
        QVERIFY(!MUImageFillPanel::hasResourcePicker());
        QVERIFY(!MUAddIframeDialog::hasResourcePicker());
        QVERIFY(!MUHTMLWidgetElementPage::hasSourceEditor());
        QVERIFY(!MUInspectorResourcePicker::hasPicker());
    }

    void documentDockEditsThePageOutputInTheCodeDialog()
    {
        PluginHost host;
        QVERIFY(host.start());
        QVERIFY(host.openNewProject(QStringLiteral("Output")));
        auto *pButton = host.window()->findChild<QToolButton *>(QStringLiteral("m_pEditHTMLToolButton"));
        QVERIFY(pButton);
        QString strTab;
        // Runs while click() below is still blocked. If the dialog is not visible or has no first
        // editor, strTab stays empty and the last check fails.
        QTimer::singleShot(0, [&strTab] {
            MUEditingScriptDialog *pDialog = MUEditingScriptDialog::getInstance();
            if (pDialog->isVisible() && pDialog->editorAt(0))
                strTab = pDialog->findChild<QTabWidget *>()->tabText(0);
            pDialog->reject();
        });
        pButton->click();
        QVERIFY2(!strTab.isEmpty(), "the code dialog did not open on the page output");
    }
};

MUREL_TEST(TestResourcePickerWiring)
#include "tst_resourcepickerwiring.moc"
