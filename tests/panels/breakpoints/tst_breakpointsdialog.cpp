/*
 * Checks the dialog that edits the horizontal and vertical breakpoint lists. It copies the lists
 * from the DocumentManager when it is built, works on its two tables, and hands the lists back on
 * accept; cancelling leaves the host as it was. The DocumentManager is one shared instance, so its
 * lists and the settings are set anew before each test, and a test that needs other lists has to
 * set them before it builds the dialog.
 */
#include "testregistry.h"

#include "core/documentmanager.h"
#include "extensionsystem/pluginmanager.h"
#include "model/services/mupromptservice.h"
#include "panels/breakpoints/mubreakpointsdialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using BreakpointList = DocumentManager::BreakpointList;
Q_DECLARE_METATYPE(BreakpointList)

namespace {

// Reads the sizes in row order, so comparing with a list checks the sorting as well as the
// content.
QList<int> sizesOf(const QTableWidget *pTable)
{
    QList<int> ls;
    for (int i = 0; i < pTable->rowCount(); ++i)
        ls << pTable->item(i, 0)->text().toInt();
    return ls;
}

// Gives the first selected row, or -1 when nothing is selected.
int selectedRowOf(const QTableWidget *pTable)
{
    const QModelIndexList ls = pTable->selectionModel()->selectedRows();
    return ls.isEmpty() ? -1 : ls.first().row();
}

} // namespace

class TestBreakpointsDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir{MurelTest::tempRoot() + QStringLiteral("/breakpointsdialog-XXXXXX")};

    // Replaces both lists in the shared DocumentManager. An open dialog works on its own copy, so
    // call this before building one.
    void setHost(const BreakpointList &lsH, const BreakpointList &lsV)
    {
        DocumentManager::getInstance()->setHBreakpoints(lsH);
        DocumentManager::getInstance()->setVBreakpoints(lsV);
    }

private slots:
    void init()
    {
        // Accepting a dialog saves the lists, so the settings go to a file in the temporary folder
        // instead of the user's own.
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(m_dir.filePath(QStringLiteral("murel.ini")), QSettings::IniFormat));
        // The starting point for tests that do not set their own lists: two checked widths and one
        // unchecked height.
        setHost({{320, true}, {1024, true}}, {{480, false}});
    }
    void cleanup() { ExtensionSystem::PluginManager::setSettings(nullptr); }

    void emptySizesAreDroppedAndNotHandedBack()
    {
        // Both lists begin with a size of 0, which stands for no usable breakpoint and must not
        // reach the tables.
        setHost({{0, true}, {320, true}, {1024, false}}, {{0, false}, {480, true}});
        MUBreakpointsDialog dialog(nullptr);
        QCOMPARE(sizesOf(dialog.m_pHorizontalTable), (QList<int>{320, 1024}));
        QCOMPARE(sizesOf(dialog.m_pVerticalTable), QList<int>{480});
        // 1024 was third in the host's list and is now in row 1; its unchecked state has to move
        // along with it.
        QCOMPARE(dialog.m_pHorizontalTable->item(1, 0)->checkState(), Qt::Unchecked);
        // A new dialog selects the first horizontal row and loads its size into the value field.
        QCOMPARE(dialog.m_pValueEdit->value(), 320);
        QCOMPARE(selectedRowOf(dialog.m_pHorizontalTable), 0);
        dialog.accept();
        // The zero entries do not come back on accept, while the flags of the other entries are
        // kept.
        QCOMPARE(DocumentManager::getInstance()->getHBreakpoints(), (BreakpointList{{320, true}, {1024, false}}));
        QCOMPARE(DocumentManager::getInstance()->getVBreakpoints(), (BreakpointList{{480, true}}));
    }

    void addingSortsSelectsAndChecks()
    {
        MUBreakpointsDialog dialog(nullptr);
        dialog.m_pValueEdit->setValue(768);
        // 768 belongs between 320 and 1024, so the new row is row 1 and not the last. The row is
        // selected and starts out checked.
        dialog.m_pAddToolButton->click();
        QCOMPARE(sizesOf(dialog.m_pHorizontalTable), (QList<int>{320, 768, 1024}));
        QCOMPARE(selectedRowOf(dialog.m_pHorizontalTable), 1);
        QCOMPARE(dialog.m_pHorizontalTable->item(1, 0)->checkState(), Qt::Checked);
        // The two tables share one selection: choosing a row in one clears the other.
        QCOMPARE(selectedRowOf(dialog.m_pVerticalTable), -1);
        // Present in the selected direction now: nothing to update it to.
        QVERIFY(!dialog.m_pUpdateBtn->isEnabled());
        QVERIFY(dialog.m_pDeleteBtn->isEnabled());
    }

    void aDuplicateIsRefusedPerDirection()
    {
        MUBreakpointsDialog dialog(nullptr);
        // Records the message boxes requested while it exists, so it has to be created before the
        // call that is expected to raise one.
        MUMessageBoxResponder responder;
        dialog.m_pValueEdit->setValue(1024);
        dialog.onAddBreakpoint();
        QCOMPARE(responder.count(), 1);
        QCOMPARE(responder.requests().first().m_strText, QStringLiteral("The breakpoint \"1024\" already exists."));
        QCOMPARE(responder.requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(sizesOf(dialog.m_pHorizontalTable), (QList<int>{320, 1024}));
        // The heights may hold the same size.
        dialog.onAddVBreakpoint();
        // Still the one request from before: the second add raised no message.
        QCOMPARE(responder.count(), 1);
        QCOMPARE(sizesOf(dialog.m_pVerticalTable), (QList<int>{480, 1024}));
        QCOMPARE(selectedRowOf(dialog.m_pVerticalTable), 1);
        QCOMPARE(selectedRowOf(dialog.m_pHorizontalTable), -1);
    }

    void theAddButtonKeepsItsDirectionUntilRestoreDefaults()
    {
        MUBreakpointsDialog dialog(nullptr);
        dialog.m_pValueEdit->setValue(600);
        // The second menu entry does two things: it adds 600 as a height at once and makes
        // vertical the button's direction. The plain click further down therefore adds 900 to the
        // heights too.
        dialog.m_pAddToolButton->menu()->actions().at(1)->trigger();
        QCOMPARE(dialog.m_pAddToolButton->text(), QStringLiteral("Add Vertical"));
        dialog.m_pValueEdit->setValue(900);
        dialog.m_pAddToolButton->click();
        QCOMPARE(sizesOf(dialog.m_pVerticalTable), (QList<int>{480, 600, 900}));
        QCOMPARE(sizesOf(dialog.m_pHorizontalTable), (QList<int>{320, 1024}));
        // The defaults replace both tables, so 600 and 900 are gone, and the button returns to
        // direction 0, horizontal.
        dialog.buttonBox->button(QDialogButtonBox::RestoreDefaults)->click();
        QCOMPARE(dialog.m_pAddToolButton->text(), QStringLiteral("Add Horizontal"));
        QCOMPARE(dialog.addDirection(), 0);
        QCOMPARE(sizesOf(dialog.m_pHorizontalTable), (QList<int>{320, 480, 768, 1024}));
        QCOMPARE(sizesOf(dialog.m_pVerticalTable), (QList<int>{480, 768}));
        QCOMPARE(dialog.m_pValueEdit->value(), 320);
        // Restoring stores nothing until OK.
        QCOMPARE(DocumentManager::getInstance()->getHBreakpoints(), (BreakpointList{{320, true}, {1024, true}}));
    }

    void anUncheckedRowComesBackFalse()
    {
        MUBreakpointsDialog dialog(nullptr);
        // The check box is the bool of the stored pair. Unchecking keeps the size in the list.
        dialog.m_pHorizontalTable->item(1, 0)->setCheckState(Qt::Unchecked);
        dialog.accept();
        QCOMPARE(DocumentManager::getInstance()->getHBreakpoints(), (BreakpointList{{320, true}, {1024, false}}));
    }

    void cellEdits_data()
    {
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<QList<int>>("lsSizes");
        QTest::addColumn<int>("nSelected");
        // -2 means that the selection is not checked in this row. -1 would not do as a marker,
        // since selectedRowOf uses it for "nothing selected".
        QTest::newRow("duplicate restores silently") << "1024" << QList<int>{320, 1024} << -2;
        // 320 becomes 2000 and sorts behind 1024, so the edited row moves from 0 to 1 and the
        // selection has to follow it.
        QTest::newRow("larger size moves and stays selected") << "2000" << QList<int>{1024, 2000} << 1;
        QTest::newRow("smaller size stays first") << "100" << QList<int>{100, 1024} << 0;
    }
    void cellEdits()
    {
        QFETCH(QString, strTyped);
        QFETCH(QList<int>, lsSizes);
        QFETCH(int, nSelected);
        MUBreakpointsDialog dialog(nullptr);
        MUMessageBoxResponder responder;
        // Setting the item's text raises the same change signal as an edit by hand, so the dialog
        // checks, restores or sorts right here.
        dialog.m_pHorizontalTable->item(0, 0)->setText(strTyped);
        QCOMPARE(sizesOf(dialog.m_pHorizontalTable), lsSizes);
        // A duplicate typed into a cell just puts the old size back. A message box is used for the
        // add buttons, not for cell edits.
        QCOMPARE(responder.count(), 0);
        if (nSelected >= 0)
            QCOMPARE(selectedRowOf(dialog.m_pHorizontalTable), nSelected);
        // The stored sizes must match the table after the edit, so a rejected text cannot slip
        // through on accept.
        dialog.accept();
        QList<int> lsStored;
        for (const auto &entry : DocumentManager::getInstance()->getHBreakpoints())
            lsStored << entry.first;
        QCOMPARE(lsStored, lsSizes);
    }

    void theCellEditorTakesOnlyValidSizes()
    {
        MUBreakpointsDialog dialog(nullptr);
        auto *pDelegate = qobject_cast<MUBreakpointValueDelegate *>(dialog.m_pHorizontalTable->itemDelegate());
        QVERIFY(pDelegate);
        const QModelIndex index = dialog.m_pHorizontalTable->model()->index(0, 0);
        // The editor is made without a parent, so the unique_ptr is its sole owner.
        std::unique_ptr<QWidget> pEditor(pDelegate->createEditor(nullptr, QStyleOptionViewItem(), index));
        auto *pEdit = qobject_cast<QLineEdit *>(pEditor.get());
        QVERIFY(pEdit);
        pDelegate->setEditorData(pEdit, index);
        QCOMPARE(pEdit->text(), QStringLiteral("320"));
        pEdit->setText(QStringLiteral("0"));
        // 0 is no valid size: the delegate leaves the model alone and the cell still shows 320.
        pDelegate->setModelData(pEdit, dialog.m_pHorizontalTable->model(), index);
        QCOMPARE(dialog.m_pHorizontalTable->item(0, 0)->text(), QStringLiteral("320"));
        pEdit->setText(QStringLiteral("500"));
        pDelegate->setModelData(pEdit, dialog.m_pHorizontalTable->model(), index);
        // 500 passes through the delegate and replaces 320; it is still below 1024, so the row
        // stays first.
        QCOMPARE(sizesOf(dialog.m_pHorizontalTable), (QList<int>{500, 1024}));
    }

    void updateAndDeleteWorkOnTheSelectedRow()
    {
        MUBreakpointsDialog dialog(nullptr);
        // Selecting in the vertical table loads 480 into the value field and clears the horizontal
        // selection, so that update and delete have one target.
        dialog.onSelectVTable(0, 0);
        QCOMPARE(dialog.m_pValueEdit->value(), 480);
        QCOMPARE(selectedRowOf(dialog.m_pHorizontalTable), -1);
        dialog.m_pValueEdit->setValue(500);
        // 500 differs from the sizes in the selected direction, so there is something to update.
        QVERIFY(dialog.m_pUpdateBtn->isEnabled());
        dialog.m_pUpdateBtn->click();
        QCOMPARE(sizesOf(dialog.m_pVerticalTable), QList<int>{500});
        // Works without selecting again, because the updated row stays selected.
        dialog.m_pDeleteBtn->click();
        QCOMPARE(dialog.m_pVerticalTable->rowCount(), 0);
        QCOMPARE(dialog.verticalList(), BreakpointList());
        // With the last height deleted no row is selected: the value falls back to 0 and there is
        // nothing left to delete. The dialog does not jump to the horizontal table.
        QCOMPARE(dialog.m_pValueEdit->value(), 0);
        QVERIFY(!dialog.m_pDeleteBtn->isEnabled());
        dialog.m_pValueEdit->setValue(0);
        QVERIFY(!dialog.m_pUpdateBtn->isEnabled());
    }

    void cancelLeavesTheHostListsAndOkSavesThem()
    {
        {
            MUBreakpointsDialog dialog(nullptr);
            dialog.m_pValueEdit->setValue(768);
            dialog.onAddBreakpoint();
            // 768 was added to the dialog's table, but cancelling drops it together with the
            // dialog.
            dialog.buttonBox->button(QDialogButtonBox::Cancel)->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QCOMPARE(DocumentManager::getInstance()->getHBreakpoints(), (BreakpointList{{320, true}, {1024, true}}));
        {
            MUBreakpointsDialog dialog(nullptr);
            dialog.m_pValueEdit->setValue(768);
            dialog.onAddBreakpoint();
            dialog.buttonBox->button(QDialogButtonBox::Ok)->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Read back from the settings file, not from memory.
        setHost({}, {});
        // The path has to be the one used in init, since that is where accepting the dialog saved
        // the lists.
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(m_dir.filePath(QStringLiteral("murel.ini")), QSettings::IniFormat));
        DocumentManager::getInstance()->readSettings();
        QCOMPARE(DocumentManager::getInstance()->getHBreakpoints(),
                 (BreakpointList{{320, true}, {768, true}, {1024, true}}));
        // The untouched heights are saved along with the widths, including the unchecked state of
        // 480.
        QCOMPARE(DocumentManager::getInstance()->getVBreakpoints(), (BreakpointList{{480, false}}));
    }
};

MUREL_TEST(TestBreakpointsDialog)
#include "tst_breakpointsdialog.moc"
