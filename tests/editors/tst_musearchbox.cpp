/*
 * Checks the search box: its fixed look, and that Return and the button both emit searchSubmited
 * with the current text, while keypad Enter does not.
 */
#include "testregistry.h"
#include "waits.h"
#include "editors/musearchbox.h"

#include <QToolButton>
#include <QtTest>

class TestSearchBox : public QObject
{
    Q_OBJECT
private slots:
    void construction();
    void returnSubmitsEvenWhenEmpty();
    void keypadEnterDoesNotSubmit();
    void buttonSubmitsWhatReturnDoes();
};

void TestSearchBox::construction()
{
    MUSearchBox box;
    QCOMPARE(box.placeholderText(), QStringLiteral("Search"));
    // Looked up by object name, so the box must keep the name "searchButton" on its button.
    auto* pButton = box.findChild<QToolButton*>("searchButton");
    QVERIFY(pButton);
    QCOMPARE(pButton->toolTip(), QStringLiteral("search"));
    QCOMPARE(pButton->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!pButton->icon().isNull());
}

void TestSearchBox::returnSubmitsEvenWhenEmpty()
{
    MUSearchBox box;
    QSignalSpy spy(&box, &MUSearchBox::searchSubmited);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString());
}

void TestSearchBox::keypadEnterDoesNotSubmit()
{
    MUSearchBox box;
    QSignalSpy spy(&box, &MUSearchBox::searchSubmited);
    QTest::keyClicks(&box, "abc");
    // Qt reports keypad Enter as Key_Enter, a different code from Key_Return, and the box reacts
    // to the latter alone.
    QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(box.text(), QStringLiteral("abc"));
}

void TestSearchBox::buttonSubmitsWhatReturnDoes()
{
    MUSearchBox box;
    box.resize(200, 30);
    box.show();
    // The button gets its place at the right edge through layout, so the geometry check and the
    // click need a window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&box, kHangGuardMs));
    QSignalSpy spy(&box, &MUSearchBox::searchSubmited);
    QTest::keyClicks(&box, "Math");
    QTest::keyClick(&box, Qt::Key_Return);
    auto* pButton = box.findChild<QToolButton*>("searchButton");
    QVERIFY(pButton->geometry().right() >= box.width() - 2);
    QTest::mouseClick(pButton, Qt::LeftButton);
    // Submitting leaves the text in place, so the click sends "Math" a second time.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Math"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("Math"));
}

MUREL_TEST(TestSearchBox)
#include "tst_musearchbox.moc"
