/*
 * Types sizes into the font row's editable size box and checks that an entry gives one sizeChanged
 * report at most, whether it ends with Return, with a loss of focus or with both. A helper window
 * supplies the row and a second field to take the focus. Tests wait for the window to become
 * active, set 12 as the starting size, then attach the spy, so that neither focus problems nor the
 * set-up disturb the count.
 */
#include "testregistry.h"
#include "waits.h"

#include "widgets/mufontcombobox.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// How the author leaves the size field after typing.
enum class FontRowSizeEnd { Return, FocusOut, ReturnThenFocusOut };

// A font row in an active window, beside a field that can take the focus.
struct FontRowSizeWindow {
    // Has to stay the first member: members are initialised in this order, and the row and the
    // other field take the window as parent. The window then deletes them.
    QWidget window;
    MUEditingFontWidget *pRow = new MUEditingFontWidget(&window);
    QLineEdit *pElsewhere = new QLineEdit(&window);
    QComboBox *pSize = qobject_cast<QComboBox *>(pRow->getComponent(MUEditingFontWidget::FontSizeCombo));

    FontRowSizeWindow()
    {
        auto *pLayout = new QHBoxLayout(&window);
        pLayout->addWidget(pRow);
        pLayout->addWidget(pElsewhere);
        window.show();
        // Focus changes reach widgets only in the active window. Activation may take a moment, so
        // the tests still wait for it before typing.
        QApplication::setActiveWindow(&window);
    }

    // Keys as the author presses them: into the focused box, over its text.
    void typeSize(const QString &strTyped, FontRowSizeEnd eEnd)
    {
        pSize->setFocus();
        // Selects the old text, so the typed keys replace it instead of being added to it.
        QTest::keyClick(pSize, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pSize, strTyped);
        // The two conditions overlap on purpose: ReturnThenFocusOut passes both, the other two
        // endings pass one.
        if (eEnd != FontRowSizeEnd::FocusOut)
            QTest::keyClick(pSize, Qt::Key_Return);
        if (eEnd != FontRowSizeEnd::Return)
            pElsewhere->setFocus();
    }
};

QList<int> reportedFontRowSizes(const QSignalSpy &spy)
{
    QList<int> lsSizes;
    for (const QList<QVariant> &args : spy)
        lsSizes << args.first().toInt();
    return lsSizes;
}

} // namespace

// Lets the enum travel through QVariant, which addColumn and QFETCH need. It has to stand at
// global scope, before the first use.
Q_DECLARE_METATYPE(FontRowSizeEnd)

class TestFontSizeEntry : public QObject
{
    Q_OBJECT
private slots:
    void oneEntryIsOneReport_data()
    {
        QTest::addColumn<QString>("strTyped");
        QTest::addColumn<FontRowSizeEnd>("eEnd");
        QTest::addColumn<QList<int>>("lsReported");
        QTest::addColumn<QString>("strShown");
        const auto Return = FontRowSizeEnd::Return;
        QTest::newRow("in the list") << "18" << Return << QList<int>{18} << "18";
        QTest::newRow("past the list") << "20" << Return << QList<int>{20} << "20";
        QTest::newRow("the largest") << "256" << Return << QList<int>{256} << "256";
        // Listed sizes such as 12 and 18 also begin with 1, so this catches a completion that
        // would turn the entry into one of them.
        QTest::newRow("one") << "1" << Return << QList<int>{1} << "1";
        // Refused entries report nothing, and the field returns to 12, the size set before typing.
        // Retyping 12 is silent too, as nothing changed.
        QTest::newRow("zero") << "0" << Return << QList<int>{} << "12";
        QTest::newRow("minus one") << "-1" << Return << QList<int>{} << "12";
        QTest::newRow("the shown size") << "12" << Return << QList<int>{} << "12";
        // Spaces are dropped even between digits, so " 2 0 " is read as 20; the next row does the
        // same for a unit.
        QTest::newRow("spaces") << " 2 0 " << Return << QList<int>{20} << "20";
        QTest::newRow("a unit") << "20px" << Return << QList<int>{20} << "20";
        QTest::newRow("focus out") << "20" << FontRowSizeEnd::FocusOut << QList<int>{20} << "20";
        QTest::newRow("list size, focus out") << "18" << FontRowSizeEnd::FocusOut << QList<int>{18} << "18";
        QTest::newRow("Return, focus out") << "20" << FontRowSizeEnd::ReturnThenFocusOut << QList<int>{20} << "20";
        QTest::newRow("zero, focus out") << "0" << FontRowSizeEnd::FocusOut << QList<int>{} << "12";
    }
    void oneEntryIsOneReport()
    {
        QFETCH(QString, strTyped);
        QFETCH(FontRowSizeEnd, eEnd);
        QFETCH(QList<int>, lsReported);
        QFETCH(QString, strShown);
        FontRowSizeWindow ui;
        QVERIFY(QTest::qWaitForWindowActive(&ui.window, kHangGuardMs));
        ui.pRow->setFontSize(12);
        // Taken before typing, because an editable combo box may by default add entered text as a
        // new row.
        const int nEntries = ui.pSize->count();
        QSignalSpy spy(ui.pRow, &MUEditingFontWidget::sizeChanged);
        ui.typeSize(strTyped, eEnd);
        QCOMPARE(reportedFontRowSizes(spy), lsReported);
        QCOMPARE(ui.pSize->currentText(), strShown);
        // Typed sizes stay out of the list.
        QCOMPARE(ui.pSize->count(), nEntries);
    }

    void eachEntryOfARunIsReportedOnce()
    {
        FontRowSizeWindow ui;
        QVERIFY(QTest::qWaitForWindowActive(&ui.window, kHangGuardMs));
        ui.pRow->setFontSize(12);
        QSignalSpy spy(ui.pRow, &MUEditingFontWidget::sizeChanged);
        ui.typeSize(QStringLiteral("20"), FontRowSizeEnd::Return);
        ui.typeSize(QStringLiteral("20"), FontRowSizeEnd::Return);
        // The refused 0 falls back to 20, the last accepted size, and not to the initial 12.
        ui.typeSize(QStringLiteral("0"), FontRowSizeEnd::Return);
        QCOMPARE(ui.pSize->currentText(), QStringLiteral("20"));
        ui.typeSize(QStringLiteral("18"), FontRowSizeEnd::Return);
        ui.typeSize(QStringLiteral("20"), FontRowSizeEnd::ReturnThenFocusOut);
        // Five entries give three reports: the repeated 20 and the 0 are silent, and the last 20
        // counts once although both Return and the focus change end it.
        QCOMPARE(reportedFontRowSizes(spy), QList<int>({20, 18, 20}));
        QCOMPARE(ui.pSize->findText(QStringLiteral("20")), -1);
        QCOMPARE(ui.pSize->findText(QStringLiteral("0")), -1);
    }
};

MUREL_TEST(TestFontSizeEntry)
#include "tst_fontsizeentry.moc"
