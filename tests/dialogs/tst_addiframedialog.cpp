/*
 * Drives the dialog that adds an iframe from either a typed address or a document resource, mostly
 * through the widgets of its form. The tests switch between the two radio buttons and check which
 * fields show and what the getters return. Choosing a resource goes through a picker set by a
 * static call, which the last test replaces with a function of prepared answers.
 */
#include "testregistry.h"
#include "waits.h"

#include "canvas/muaddiframedialog.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

class TestAddIframeDialog : public QObject
{
    Q_OBJECT
private slots:
    // The picker is shared by all dialogs, and the one set below captures local variables by
    // reference, so it must be gone once its test ends.
    void cleanup() { MUAddIframeDialog::setResourcePicker({}); }

    void startsWithTheAddressAndDefaultSize()
    {
        MUAddIframeDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
        // isVisible is false for every child of a hidden window, so the checks for hidden fields
        // mean something only after show.
        dialog.show();
        Ui_AddIframeDialogUI *pUi = dialog.form();
        QVERIFY(pUi->m_pURLRb->isChecked());
        QCOMPARE(dialog.getUrl(), QStringLiteral("https://"));
        QCOMPARE(dialog.getWidth(), 300);
        QCOMPARE(dialog.getHeight(), 200);
        QVERIFY(!pUi->m_pResouceNameLineEdit->isVisible());
        QVERIFY(!pUi->m_pFromResourcesBtn->isVisible());
        QVERIFY(!pUi->m_pFromResourcesBtn->isEnabled());
        QCOMPARE(pUi->m_pSpinWidth->minimum(), 1);
        QCOMPARE(pUi->m_pSpinWidth->maximum(), 5000);
        QVERIFY(!dialog.isResourceUrl());
        QVERIFY(!dialog.getResource());
    }

    void switchingTypesKeepsTheAddressText()
    {
        MUAddIframeDialog dialog(nullptr, Qt::Dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog, kHangGuardMs));
        Ui_AddIframeDialogUI *pUi = dialog.form();
        pUi->m_pInputURL->setText(QStringLiteral("https://example.org"));
        pUi->m_pResourceRb->setChecked(true);
        QVERIFY(!pUi->m_pInputURL->isVisible());
        QVERIFY(pUi->m_pResouceNameLineEdit->isVisible());
        // A disabled button cannot take the focus, so focus is demanded only where the button is
        // enabled.
        QVERIFY(pUi->m_pFromResourcesBtn->hasFocus() || !pUi->m_pFromResourcesBtn->isEnabled());
        QVERIFY(dialog.isResourceUrl());
        pUi->m_pURLRb->setChecked(true);
        QVERIFY(pUi->m_pInputURL->isVisible());
        // The address typed before the switch must survive while its field is hidden.
        QCOMPARE(dialog.getUrl(), QStringLiteral("https://example.org"));
    }

    void initHidesTheSizeFields()
    {
        MUAddIframeDialog dialog(nullptr, Qt::Dialog);
        // Called before show, so the size fields are already gone when the window first appears.
        dialog.init(QStringLiteral("https://a.b"));
        dialog.show();
        QVERIFY(!dialog.form()->m_pSpinWidth->isVisible());
        QVERIFY(!dialog.form()->m_pHeightLabel->isVisible());
        QCOMPARE(dialog.getUrl(), QStringLiteral("https://a.b"));
    }

    void doubleClickRunsThePickerAndACancelKeepsTheChoice()
    {
        MUResource first;
        first.setType(MUResource::ResourceHtml);
        first.setFileName(QStringLiteral("page.html"));
        // One answer per run: the first picks the resource, the second is null and stands for a
        // cancel. A third run would take from an empty list.
        QList<MUResource *> lsAnswers{&first, nullptr};
        int nRuns = 0;
        MUAddIframeDialog::setResourcePicker([&](QWidget *, MUResourceManager *) {
            ++nRuns;
            return lsAnswers.takeFirst();
        });
        MUAddIframeDialog dialog(nullptr, Qt::Dialog);
        dialog.form()->m_pResourceRb->setChecked(true);
        dialog.show();
        QLineEdit *pField = dialog.form()->m_pResouceNameLineEdit;
        // A single click must leave the picker alone; only the double click after it counts.
        QTest::mouseClick(pField, Qt::LeftButton);
        QCOMPARE(nRuns, 0);
        QTest::mouseDClick(pField, Qt::LeftButton);
        QCOMPARE(nRuns, 1);
        QCOMPARE(dialog.getResource(), &first);
        const QString strShown = pField->text();
        QCOMPARE(strShown, MUResourceManager::getUrlResource(&first));
        // Cancelled: the field and the resource still agree.
        dialog.onFromResources();
        QCOMPARE(nRuns, 2);
        QCOMPARE(dialog.getResource(), &first);
        QCOMPARE(pField->text(), strShown);
    }
};

MUREL_TEST(TestAddIframeDialog)
#include "tst_addiframedialog.moc"
