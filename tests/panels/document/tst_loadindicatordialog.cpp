/*
 * Checks the load indicator dialog at three depths: the static translation of a setter and a value
 * into a JavaScript statement, the controls with those statements recorded instead of run, and the
 * real web page, whose state is read back through window.cl.current(). A responder, installed
 * before run(), answers the dialog so that no user is needed. Page results arrive asynchronously,
 * so the tests that use the real view wait for loadFinished, and for a visible change, before they
 * read on.
 */
#include "testregistry.h"
#include "webpagejs.h"

#include "canvas/muwebengineview.h"
#include "core/icore.h"
#include "model/document/muloadindicatorprops.h"
#include "panels/document/mueditingloadindicatordialog.h"
#include "widgets/mucolorpicker.h"
#include "widgets/muslider.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Keeps the statements instead of sending them, so they can be read.
class RecordingDialog : public MUEditingLoadIndicatorDialog
{
public:
    using MUEditingLoadIndicatorDialog::MUEditingLoadIndicatorDialog;
    // Statements in the order sent. Tests clear the list between steps, so that last() or a
    // comparison of the whole list speaks of one change only.
    QStringList m_lsSent;

protected:
    void runPreviewScript(const QString &strStatement) override { m_lsSent << strStatement; }
};

// Installs a responder for one scope. The responder is static and so shared by every dialog;
// resetting it in the destructor keeps it from answering dialogs of later tests, even when a
// failed check returns early.
struct ResponderGuard {
    explicit ResponderGuard(MUEditingLoadIndicatorDialog::Responder fn)
    {
        MUEditingLoadIndicatorDialog::setResponder(std::move(fn));
    }
    ~ResponderGuard() { MUEditingLoadIndicatorDialog::setResponder({}); }
};

// The page turns its settings into one JSON string, which is parsed again here. If the script
// yields nothing, the object is empty and its values read as 0 or an empty string, so the
// comparisons fail rather than crash.
QJsonObject drawnSettings(MUEditingLoadIndicatorDialog &dialog)
{
    const QString strJson =
        evalJs(dialog.m_pCanvasLoader->page(), QStringLiteral("JSON.stringify(window.cl.current())")).toString();
    return QJsonDocument::fromJson(strJson.toUtf8()).object();
}

} // namespace

class TestLoadIndicatorDialog : public QObject
{
    Q_OBJECT
private slots:
    // The setter travels as an int column and is cast back to the enum in the test.
    void statementsCarryTheirValues_data()
    {
        QTest::addColumn<int>("nSetter");
        QTest::addColumn<QVariant>("vValue");
        QTest::addColumn<QString>("strStatement");
        using D = MUEditingLoadIndicatorDialog;
        QTest::newRow("diameter") << int(D::SetDiameter) << QVariant(60) << "window.cl.setDiameter(60);";
        QTest::newRow("density") << int(D::SetDensity) << QVariant(9) << "window.cl.setDensity(9);";
        QTest::newRow("speed") << int(D::SetSpeed) << QVariant(12) << "window.cl.setSpeed(12);";
        // A whole number is written without decimals: 1.0 becomes 1, while 0.3 keeps its tenth.
        QTest::newRow("range whole") << int(D::SetRange) << QVariant(1.0) << "window.cl.setRange(1);";
        QTest::newRow("range tenth") << int(D::SetRange) << QVariant(0.3) << "window.cl.setRange(0.3);";
        // The alpha 0x40 must vanish: the page gets six hex digits, red 20, green 90, blue e6.
        QTest::newRow("colour drops alpha")
            << int(D::SetColor) << QVariant(QColor(0x20, 0x90, 0xe6, 0x40)) << "window.cl.setColor('#2090e6');";
        QTest::newRow("rounded rectangle") << int(D::SetShape) << QVariant(4) << "window.cl.setShape('roundRect');";
        QTest::newRow("rectangle") << int(D::SetShape) << QVariant(3) << "window.cl.setShape('rect');";
        // Numbers that name no shape, above or below the known ones, fall back to the oval.
        QTest::newRow("unknown shape") << int(D::SetShape) << QVariant(9) << "window.cl.setShape('oval');";
        QTest::newRow("negative shape") << int(D::SetShape) << QVariant(-1) << "window.cl.setShape('oval');";
    }
    void statementsCarryTheirValues()
    {
        QFETCH(int, nSetter);
        QFETCH(QVariant, vValue);
        QFETCH(QString, strStatement);
        // previewStatement() is static, so the mapping is tested without a dialog or a page.
        QCOMPARE(MUEditingLoadIndicatorDialog::previewStatement(MUEditingLoadIndicatorDialog::PreviewSetter(nSetter),
                                                                vValue),
                 strStatement);
    }

    // Diameter 30 is raised to 50, density 500 is lowered to 160 and range 3.5 to 2.0, while shape
    // and colour lie within bounds and pass through unchanged.
    void recordValuesOutsideTheRangesAreClamped()
    {
        MULoadIndicatorProps props;
        props.setDiameter(30);
        props.setDensity(500);
        props.setRange(3.5);
        props.setShape(MULoadIndicatorProps::Square);
        props.setColor(QColor(QStringLiteral("#112233")));
        RecordingDialog dialog(nullptr, &props);
        // Filling the controls sends nothing: the page is told on load.
        QVERIFY(dialog.m_lsSent.isEmpty());
        // Returning true ends run() as Accepted; the getters are read after that.
        ResponderGuard guard([](MUEditingLoadIndicatorDialog &) { return true; });
        QCOMPARE(dialog.run(), int(QDialog::Accepted));
        QCOMPARE(dialog.getDiameter(), 50);
        QCOMPARE(dialog.getDensity(), 160);
        QCOMPARE(dialog.getRange(), 2.0);
        // Square comes back as the number 2, which is also the item data of that entry in the
        // shape combo box.
        QCOMPARE(dialog.getShape(), 2);
        QCOMPARE(dialog.getColor(), QColor(QStringLiteral("#112233")));
        // The control itself shows the clamped value, not just the getter.
        QCOMPARE(dialog.m_pDiameterSlider->value(), 50);
        QCOMPARE(props.getDiameter(), 30); // the record is only read
    }

    void sliderAndSpinBoxAgreeAndTellThePage()
    {
        MULoadIndicatorProps props;
        RecordingDialog dialog(nullptr, &props);
        dialog.m_pDiameterSlider->setValue(120);
        QCOMPARE(dialog.m_pDiameterSpinbox->value(), 120);
        // Only the presence of the statement is checked here, not how many were sent while the
        // slider and the spin box came into step.
        QVERIFY(dialog.m_lsSent.contains(QStringLiteral("window.cl.setDiameter(120);")));
        dialog.m_lsSent.clear();
        dialog.m_pSpeedSpinbox->setValue(7);
        QCOMPARE(dialog.m_pSpeedSlider->value(), 7);
        QCOMPARE(dialog.m_lsSent.last(), QStringLiteral("window.cl.setSpeed(7);"));
        dialog.m_lsSent.clear();
        const int nRounded = dialog.m_pShapeComboBox->findText(QStringLiteral("Rounded Rectangle"));
        QVERIFY(nRounded >= 0);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // test emits it. The exact list below then proves that both steps together send one
        // statement.
        dialog.m_pShapeComboBox->setCurrentIndex(nRounded);
        emit dialog.m_pShapeComboBox->activated(nRounded);
        QCOMPARE(dialog.m_lsSent, QStringList{QStringLiteral("window.cl.setShape('roundRect');")});
        QCOMPARE(dialog.getShape(), 4);
    }

    void returnKeepsTheDialogOpenAndEscapeRejects_data()
    {
        QTest::addColumn<int>("nKey");
        QTest::addColumn<bool>("bOpen");
        QTest::newRow("return") << int(Qt::Key_Return) << true;
        QTest::newRow("enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << false;
    }
    // Return and Enter must not accept the dialog while a value is being typed; Escape must close
    // it as rejected.
    void returnKeepsTheDialogOpenAndEscapeRejects()
    {
        QFETCH(int, nKey);
        QFETCH(bool, bOpen);
        MULoadIndicatorProps props;
        RecordingDialog dialog(nullptr, &props);
        dialog.show();
        // The window has to be on screen before the focus and key steps mean anything; the wait is
        // bounded by kHangGuardMs.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, kHangGuardMs));
        dialog.m_pDiameterSpinbox->setFocus();
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::keyClick(&dialog, Qt::Key(nKey));
        QCOMPARE(dialog.isVisible(), bOpen);
        // An open dialog has not emitted finished() at all, a closed one exactly once.
        QCOMPARE(finished.count(), bOpen ? 0 : 1);
        if (!bOpen)
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void withoutThePageTheValuesStillReturn()
    {
        // The dialog looks for its page under the resource path during construction, so the path
        // is wrong only for that moment and is put back right after.
        ICore::setResourcePath(MurelTest::tempRoot() + QStringLiteral("/no-such-resources"));
        MULoadIndicatorProps props;
        props.setDiameter(80);
        MUEditingLoadIndicatorDialog dialog(nullptr, &props);
        QSignalSpy loaded(dialog.m_pCanvasLoader, &QWebEngineView::loadFinished);
        ICore::setResourcePath(QString()); // back to the environment's folder
        // The responder edits a control as a user would, so the test covers a changed value,
        // density 20, as well as the untouched diameter 80.
        ResponderGuard guard([](MUEditingLoadIndicatorDialog &d) {
            d.m_pDensitySpinbox->setValue(20);
            return true;
        });
        QCOMPARE(dialog.run(), int(QDialog::Accepted));
        QCOMPARE(dialog.getDiameter(), 80);
        QCOMPARE(dialog.getDensity(), 20);
        // The view goes only once its failed load is over.
        QVERIFY(waitUntil([&] { return !loaded.isEmpty(); }));
    }

    void thePageDrawsTheRecordThenEachChange()
    {
        MULoadIndicatorProps props;
        props.setDiameter(90);
        props.setDensity(14);
        props.setRange(0.5);
        props.setSpeed(3);
        props.setColor(QColor(QStringLiteral("#ff8000")));
        props.setShape(MULoadIndicatorProps::Spiral);
        MUEditingLoadIndicatorDialog dialog(nullptr, &props);
        QSignalSpy loaded(dialog.m_pCanvasLoader, &QWebEngineView::loadFinished);
        // The load ends in the event loop, after the constructor has returned, so a spy attached
        // now still sees it.
        QVERIFY(waitUntil([&] { return !loaded.isEmpty(); }));
        // The signal's argument tells whether the load succeeded.
        QVERIFY(loaded.first().first().toBool());
        // The record's values reach the page by scripts that run later than loadFinished may be
        // seen, so the first of them is polled before the rest are read.
        QVERIFY(waitJs(dialog.m_pCanvasLoader->page(), QStringLiteral("window.cl.current().diameter === 90")));
        const QJsonObject joDrawn = drawnSettings(dialog);
        QCOMPARE(joDrawn.value("density").toInt(), 14);
        QCOMPARE(joDrawn.value("range").toDouble(), 0.5);
        QCOMPARE(joDrawn.value("speed").toInt(), 3);
        QCOMPARE(joDrawn.value("color").toString(), QStringLiteral("#ff8000"));
        QCOMPARE(joDrawn.value("shape").toString(), QStringLiteral("spiral"));

        dialog.m_pDiameterSlider->setValue(150);
        dialog.m_pRangeDSpinbox->setValue(0.3);
        const int nSquare = dialog.m_pShapeComboBox->findData(2);
        dialog.m_pShapeComboBox->setCurrentIndex(nSquare);
        emit dialog.m_pShapeComboBox->activated(nSquare);
        // The shape is changed last. Once it shows, the diameter and range statements sent before
        // it have run as well, and one snapshot can check them all.
        QVERIFY(waitJs(dialog.m_pCanvasLoader->page(), QStringLiteral("window.cl.current().shape === 'square'")));
        const QJsonObject joChanged = drawnSettings(dialog);
        QCOMPARE(joChanged.value("diameter").toInt(), 150);
        QCOMPARE(joChanged.value("range").toDouble(), 0.3);
        // The preview is a canvas of the chosen size.
        QCOMPARE(evalJs(dialog.m_pCanvasLoader->page(),
                        QStringLiteral("document.querySelector('canvas.murel-indicator').style.width"))
                     .toString(),
                 QStringLiteral("150px"));
    }
};

// The moc include below is required because the Q_OBJECT class is declared in a source file, not
// in a header.
MUREL_TEST(TestLoadIndicatorDialog)
#include "tst_loadindicatordialog.moc"
