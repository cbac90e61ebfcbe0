/*
 * Opens dialogs as a user first sees them and measures them once the window is exposed and its
 * layout has settled. Every table row carries a factory instead of a finished dialog, so the
 * dialog is built only after init() has put settings and project location into a temporary
 * directory. The first test compares widths with the title and with the texts of labels and
 * buttons; the second compares the new-project form's height and row gaps with its own layout.
 * cleanup() detaches both managers before the directory goes.
 */
#include "artifacts.h"
#include "testregistry.h"
#include "waits.h"

#include "dialogs/muaboutdialog.h"
#include "canvas/muaddiframedialog.h"
#include "dialogs/muconverttosymboldialog.h"
#include "dialogs/munewprojectdialog.h"
#include "dialogs/muoptionsdlg.h"
#include "dialogs/muspritesheetgenerator.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mulocationmanager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The width the window manager's title bar asks for: the bold title, and
// the icon, the minimise, maximise and close buttons and the margins on
// both sides, each about as wide as the bar is high (desktops draw all
// three buttons whatever a dialog asks for).
int titleNeedsWidth(const QWidget *pDialog)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int nBar = pDialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pDialog);
    // A title 90 px wide under a bar 24 px high needs 90 + 6 * 24 = 234 px.
    return QFontMetrics(font).horizontalAdvance(pDialog->windowTitle()) + 6 * nBar;
}

using DialogSizeMaker = std::function<QDialog *()>;

} // namespace

// QFETCH and the table columns store values by meta type, so the factory type has to be declared
// before a column can hold it.
Q_DECLARE_METATYPE(DialogSizeMaker)

// Dialogs as they first open: whole titles, whole texts, no empty space.
class TestDialogSizesTitleFit : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before each table row, so a size or folder remembered by one dialog cannot
    // reach the next.
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/dialogsizes-XXXXXX")));
        m_pSettings = new QSettings(m_pDir->filePath(QStringLiteral("murel.ini")), QSettings::IniFormat);
        ExtensionSystem::PluginManager::setSettings(m_pSettings);
        MULocationManager::getInstance()->setSettings(m_pSettings);
        MULocationManager::getInstance()->setHistoryLocation(MULocationManager::ProjectLocation, m_pDir->path());
    }
    void cleanup()
    {
        // The managers are given null before m_pDir is reset, because the ini file behind the
        // settings lies in that directory.
        MULocationManager::getInstance()->setSettings(nullptr);
        ExtensionSystem::PluginManager::setSettings(nullptr);
        m_pDir.reset();
    }

    void titlesAndTextsAreWhole_data()
    {
        // QtTest fills the table before it calls init() for the first row. A dialog built here
        // would start without the settings, hence the column of factories.
        QTest::addColumn<DialogSizeMaker>("fnMake");
        const Qt::WindowFlags flags = Qt::Dialog | Qt::WindowCloseButtonHint;
        // The flags are captured by value because the factory runs after this function has
        // returned.
        QTest::newRow("Convert To Symbol")
            << DialogSizeMaker([flags] { return new MUConvertToSymbolDialog(nullptr, flags); });
        QTest::newRow("New Project") << DialogSizeMaker([] { return new MUNewProjectDialog(nullptr); });
        QTest::newRow("Save As") << DialogSizeMaker([] {
            return new MUNewProjectDialog(nullptr, QStringLiteral("Save As"), QStringLiteral("demo"), QString());
        });
        // The same constructor as for "Save As", but a longer title over the same rows.
        QTest::newRow("Import Project") << DialogSizeMaker([] {
            return new MUNewProjectDialog(nullptr, QStringLiteral("Import Project"), QStringLiteral("demo"),
                                          QString());
        });
        QTest::newRow("Preferences") << DialogSizeMaker([] { return new MUOptionsDlg(nullptr); });
        QTest::newRow("About") << DialogSizeMaker([] { return new MUAboutDialog(nullptr); });
        QTest::newRow("HTML Widget")
            << DialogSizeMaker([flags] { return new MUAddIframeDialog(nullptr, flags); });
        QTest::newRow("Define Sprite Tiles") << DialogSizeMaker([] { return new MUSpriteSheetGenerator(nullptr); });
    }
    void titlesAndTextsAreWhole()
    {
        QFETCH(DialogSizeMaker, fnMake);
        // The dialog has no parent, so the unique_ptr owns it and also deletes it when a failed
        // check returns early.
        std::unique_ptr<QDialog> pDialog(fnMake());
        pDialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(pDialog.get(), kHangGuardMs));
        // Delivers the layout requests still queued for any widget, so the sizes read below are
        // the settled ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Saved ahead of the checks, so a failing row leaves its picture too. "New Project"
        // becomes dialog-New-Project.png.
        saveWidgetArtifact(pDialog.get(), QStringLiteral("dialog-%1.png")
                                              .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '-')));

        const int nTitle = titleNeedsWidth(pDialog.get());
        QVERIFY2(pDialog->width() >= nTitle,
                 qPrintable(QStringLiteral("%1 px wide, the title needs %2").arg(pDialog->width()).arg(nTitle)));
        // One of three is enough: an explicit minimum, the layout's minimum, or a width that is
        // already the maximum. With a title needing 234 px, a minimum of 0 and a layout minimum of
        // 300 pass.
        QVERIFY2(pDialog->minimumWidth() >= nTitle || pDialog->minimumSizeHint().width() >= nTitle
                     || pDialog->maximumWidth() == pDialog->width(),
                 qPrintable(QStringLiteral("can shrink to %1 px, the title needs %2")
                                .arg(qMax(pDialog->minimumWidth(), pDialog->minimumSizeHint().width()))
                                .arg(nTitle)));
        // Labels and buttons get the room their texts ask for.
        for (QWidget *pWidget : pDialog->findChildren<QWidget *>()) {
            // A child is visible only if its ancestors are, so widgets on a page not being shown
            // are left out as well.
            if (!pWidget->isVisible())
                continue;
            auto *pLabel = qobject_cast<QLabel *>(pWidget);
            auto *pButton = qobject_cast<QAbstractButton *>(pWidget);
            // Skips whatever has no text of fixed width. A word-wrapped label may trade width for
            // height, so it is skipped; a plain label "Name" makes the first half false and is
            // measured.
            if ((!pLabel || pLabel->text().isEmpty() || pLabel->wordWrap())
                && (!pButton || pButton->text().isEmpty()))
                continue;
            const QString strText = pLabel ? pLabel->text() : pButton->text();
            // arg() fills the lowest marker still open, so the class name is passed fourth
            // although it is printed second.
            QVERIFY2(pWidget->width() >= pWidget->minimumSizeHint().width(),
                     qPrintable(QStringLiteral("\"%1\" (%4) %2 px of %3, dialog %5 px, minimum %6").arg(strText).arg(pWidget->width())
                                    .arg(pWidget->minimumSizeHint().width()).arg(QLatin1String(pWidget->metaObject()->className())).arg(pDialog->width()).arg(pDialog->minimumSizeHint().width())));
        }
    }

    // The new-project dialog in both forms is as high as its rows, no more.
    void newProjectDialogFitsItsRows_data()
    {
        QTest::addColumn<bool>("bReduced");
        QTest::newRow("full") << false;
        QTest::newRow("reduced") << true;
    }
    void newProjectDialogFitsItsRows()
    {
        QFETCH(bool, bReduced);
        std::unique_ptr<MUNewProjectDialog> pDialog(
            bReduced ? new MUNewProjectDialog(nullptr, QStringLiteral("Save As"), QStringLiteral("demo"), QString())
                     : new MUNewProjectDialog(nullptr));
        // Read before show(), as the comparison below is about what showing changes.
        const QSize built = pDialog->size();
        pDialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(pDialog.get(), kHangGuardMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveWidgetArtifact(pDialog.get(), bReduced ? QStringLiteral("dialog-new-project-reduced-height.png")
                                                   : QStringLiteral("dialog-new-project-full-height.png"));
        // Built at the size it shows with: no jump when it opens.
        QCOMPARE(pDialog->size(), built);
        QCOMPARE(pDialog->height(), pDialog->sizeHint().height());
        QVERIFY(pDialog->width() >= pDialog->sizeHint().width());
        // The buttons follow the last shown row at the rows' own spacing.
        auto rowTop = [&](const char *pszName) {
            return pDialog->findChild<QWidget *>(QLatin1String(pszName))->geometry().top();
        };
        // QRect::bottom() is top + height - 1. A row at 10 with height 20 ends at 29; with the
        // next at 36 the gap reads 7 for 6 px of space. Both gaps compared below carry the same
        // extra pixel.
        auto rowBottom = [&](const char *pszName) {
            return pDialog->findChild<QWidget *>(QLatin1String(pszName))->geometry().bottom();
        };
        // Measured between two rows present in both forms, so the expected gap follows the style
        // instead of a fixed number.
        const int nSpacing = rowTop("m_pLineEditLocation") - rowBottom("m_pLineEditName");
        // The reduced form hides the scene count, which leaves the check box as its last row.
        const char *pszLast = bReduced ? "m_bCheckboxUseAsDefault" : "m_pBlankSceneSpinbox";
        QCOMPARE(rowTop("m_pButtonBox") - rowBottom(pszLast), nSpacing);
    }

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    QSettings *m_pSettings = nullptr;
};

// The class has Q_OBJECT inside a .cpp file, so the generated moc file must be included after it.
MUREL_TEST(TestDialogSizesTitleFit)
#include "tst_dialogsizestitlefit.moc"
