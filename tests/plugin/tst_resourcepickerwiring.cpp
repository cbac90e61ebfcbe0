#include "pluginfixture.h"

#include "dialogs/muaddiframedialog.h"
#include "panels/muresourcedialog.h"
#include "widgets/muimagefillpanel.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Notes which dialog came up modally and cancels it.
void cancelWhenShown(QDialog *pDialog, bool &bShown)
{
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
            PluginHost host;
            QVERIFY(host.start());
            QVERIFY(MUResourceDialog::hasInstance());
            QVERIFY(MUEmbedResourceDialog::hasInstance());
            QVERIFY(MUCodeResourceDialog::hasInstance());
            for (QDialog *pDialog : {static_cast<QDialog *>(MUResourceDialog::getInstance()),
                                     static_cast<QDialog *>(MUEmbedResourceDialog::getInstance()),
                                     static_cast<QDialog *>(MUCodeResourceDialog::getInstance())}) {
                QCOMPARE(pDialog->parentWidget(), static_cast<QWidget *>(host.window()));
                QVERIFY(pDialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
                QVERIFY(!pDialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            }
            QVERIFY(MUImageFillPanel::hasResourcePicker());
            QVERIFY(MUAddIframeDialog::hasResourcePicker());

            // "From Resources" of the image fill and of the HTML widget dialog.
            bool bShown = false;
            MUImageFillPanel fill;
            fill.connectValueChangedSignals();
            cancelWhenShown(MUResourceDialog::getInstance(), bShown);
            fill.findChild<QAbstractButton *>(QStringLiteral("m_pBtFromLibrary"))->click();
            QVERIFY(bShown);

            bShown = false;
            MUAddIframeDialog iframe(host.window(), Qt::Dialog);
            cancelWhenShown(MUEmbedResourceDialog::getInstance(), bShown);
            iframe.form()->m_pFromResourcesBtn->click();
            QVERIFY(bShown);
        }
        QVERIFY(!MUResourceDialog::hasInstance());
        QVERIFY(!MUImageFillPanel::hasResourcePicker());
        QVERIFY(!MUAddIframeDialog::hasResourcePicker());
    }
};

MUREL_TEST(TestResourcePickerWiring)
#include "tst_resourcepickerwiring.moc"
