/*
 * Runs a host with one saved project holding a single box, and presses keys in a spin box and a
 * line edit of the Inspector and a line edit of a dock. The checks compare the text shown, the
 * value in the model and the index of the undo stack. The rows share the document that
 * initTestCase() builds, opens and selects the box in. The committed rows run first and leave
 * their commands on the stack, so the uncommitted rows find a history that a misdirected key could
 * move.
 */
#include "../canvas/scenefixture.h"
#include "focus.h"
#include "pluginfixture.h"
#include "waits.h"

#include "canvas/mucanvas.h"
#include "commands/mucommand.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "inspector/muinspector.h"
#include "inspector/muinspectorpageinfo.h"
#include "inspector/mupropertiestabswidget.h"
#include "model/document/muscenemanager.h"
#include "ui/mudesignerconstants.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace SceneFixture;

// The Undo and Redo keys in a field of the Inspector or a dock: once the
// field's value is taken, they undo and redo the document's command as if
// the field did not have the keyboard; while it holds text not taken yet,
// they undo and redo that text only.
class TestFieldHistoryKeys : public QObject
{
    Q_OBJECT
public:
    enum Field { InspectorTop, InspectorName, DocumentTitle };
    // Registers the enum with the meta-object system, which lets it be the type of a test data
    // column.
    Q_ENUM(Field)

private:
    std::unique_ptr<PluginHost> m_pHost;
    // Becomes null when the document is deleted, which cleanupTestCase() tests for.
    QPointer<MUDocument> m_pDocument;
    // A plain pointer into the scene of the open document, valid only as long as that document
    // stays open.
    MUElement *m_pBox = nullptr;

    MUElement *box() const { return m_pBox; }
    QUndoStack *stack() const { return m_pDocument->getUndoStack(); }

    // The field, shown in its dock.
    QWidget *field(Field eField) const
    {
        // Null is the answer until the field can be seen, so callers repeat the call inside
        // MU_TRY_VERIFY. Each attempt expands the pages, picks the tab and raises the dock again.
        QWidget *pField = nullptr;
        if (eField == DocumentTitle) {
            pField = m_pHost->window()->findChild<QLineEdit *>(QStringLiteral("m_pTittleLineEdit"));
        } else {
            auto *pPanel = qobject_cast<MUPropertiesTabsWidget *>(
                m_pHost->plugin()->dock(QStringLiteral("spInspectorDockWidget"))->widget());
            const QString strName = eField == InspectorTop ? QStringLiteral("m_pYDoubleSpinBox")
                                                           : QStringLiteral("m_pNameLineEdit");
            for (MUInspector *pInspector : pPanel ? pPanel->inspectors() : QList<MUInspector *>()) {
                for (MUAbstractInspectorPageInfo *pInfo : pInspector->pageInfos()) {
                    if (!pInfo->isShown())
                        continue;
                    // A page makes its fields when it is opened, so a collapsed one is expanded
                    // before its content is searched.
                    if (!pInfo->isExpanded())
                        pInspector->titleClicked(pInfo->getTitle());
                    QWidget *pPage = pInfo->getContentPage();
                    // The search goes on after a match, so with several shown pages holding this
                    // name the last one counts.
                    if (QWidget *pFound = pPage ? pPage->findChild<QWidget *>(strName) : nullptr)
                        pField = pFound;
                }
            }
            // The tab that holds it in front.
            for (QTabWidget *pTabs : pPanel && pField ? pPanel->findChildren<QTabWidget *>() : QList<QTabWidget *>()) {
                for (int i = 0; i < pTabs->count(); ++i) {
                    // Tab widgets may be nested. Each one that contains the field is turned to the
                    // tab leading to it, since a single wrong level would keep the field hidden.
                    if (pTabs->widget(i)->isAncestorOf(pField))
                        pTabs->setCurrentIndex(i);
                }
            }
        }
        // Walking up the parents finds the dock for the Inspector's fields and the title field
        // alike. With no field the loop does not run.
        for (QWidget *p = pField; p; p = p->parentWidget()) {
            if (auto *pDock = qobject_cast<QDockWidget *>(p)) {
                pDock->show();
                pDock->raise();
            }
        }
        return pField && pField->isVisible() ? pField : nullptr;
    }

    // What the document holds for the field.
    QString model(Field eField) const
    {
        switch (eField) {
        case InspectorTop:
            // Written by the same QString::number() as in shownValue(), so a top of 40 is "40" on
            // both sides.
            return QString::number(box()->getComputedTop());
        case InspectorName:
            return box()->getName();
        case DocumentTitle:
            return m_pDocument->getTitle();
        }
        return QString();
    }

    // The text in the field.
    static QString shown(QWidget *pField)
    {
        // The text as displayed, including typing that the spin box has not taken as its value
        // yet.
        if (auto *pSpin = qobject_cast<QAbstractSpinBox *>(pField))
            return pSpin->text();
        // The cast is unchecked. A new Field whose widget is neither a spin box nor a line edit
        // needs a branch of its own here.
        return static_cast<QLineEdit *>(pField)->text();
    }
    // The value the field shows, as model() writes it.
    static QString shownValue(QWidget *pField)
    {
        // Goes by the number and not the text: a display such as 40.00 gives "40", which matches
        // model(), where the text would not.
        if (auto *pSpin = qobject_cast<QDoubleSpinBox *>(pField))
            return QString::number(pSpin->value());
        return shown(pField);
    }

    // The field has the keyboard, all of its text selected, and the author
    // types into it.
    void typeInto(QWidget *pField, const QString &strText)
    {
        // A widget gets the keyboard only in the active window, so the window is activated before
        // the focus is set.
        QApplication::setActiveWindow(pField->window());
        pField->setFocus(Qt::MouseFocusReason);
        MU_TRY_VERIFY(pField->hasFocus());
        // Keys go to the widget that holds the keyboard, as real typing does. With everything
        // selected, the first character replaces the old text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), strText);
        // A failure here ends this helper only; the calling test goes on to its next line.
        QCOMPARE(shown(pField), strText);
    }

    static QList<QKeySequence> keysOf(const char *pszCommand)
    {
        // An unknown command gives an empty list, which initTestCase() rejects. With no Redo keys,
        // the loop over them would pass without checking anything.
        ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszCommand));
        return pCommand ? pCommand->getAction()->shortcuts() : QList<QKeySequence>();
    }

    // The key as the author presses it, to the widget with the keyboard.
    static void press(const QKeySequence &key)
    {
        QWidget *pFocus = QApplication::focusWidget();
        QVERIFY2(pFocus, "no focus");
        QTest::keySequence(pFocus, key);
    }

private slots:
    void initTestCase()
    {
        m_pHost.reset(new PluginHost);
        QVERIFY(m_pHost->start());
        m_pHost->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pHost->window(), kHangGuardMs));

        const QString strFile = m_pHost->path(QStringLiteral("projects/Keys/Keys.murel"));
        QDir().mkpath(QFileInfo(strFile).path());
        {
            // A document of its own writes the project, and the scope ends its life before the
            // host opens the same file.
            MUDocument document;
            document.setFileName(strFile);
            QVERIFY(document.openTempDocument(640, 480, 1, false));
            auto *pBox = create<MUElement>(MU::ElementDiv);
            place(pBox, "Box", 40, 30, 120, 80);
            document.getSceneManager()->getScenes().first()->addElement(pBox, -1, nullptr);
            QVERIFY(document.save());
        }
        QVERIFY(m_pHost->window()->openDocument(strFile));
        m_pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
        QVERIFY(m_pDocument);
        MUEditor *pEditor = PluginFixture::editorOf(m_pDocument);
        QVERIFY(pEditor && pEditor->getCanvas());
        MU_TRY_VERIFY(pEditor->getCanvas()->hasDrawnScene());
        // Looked up by name in the opened document, because the box made above belonged to the
        // document that has just gone.
        m_pBox = byName(m_pDocument->getSceneManager()->getCurrentScene(), "Box");
        QVERIFY(m_pBox);

        // Box selected, as by a click on the canvas.
        auto *pSelect = new MUCommand(m_pDocument, QStringLiteral("Select"), nullptr, nullptr);
        // The Inspector shows the fields of the selected element, so without this step the rows
        // for Top and name would find nothing.
        pSelect->createActionsForSelectElement(box(), true);
        m_pDocument->submitCommand(pSelect, false);
        MU_TRY_VERIFY(box()->isSelected());
        QVERIFY(!keysOf(Designer::Constants::MU_UNDO).isEmpty());
        QVERIFY(!keysOf(Designer::Constants::MU_REDO).isEmpty());
    }

    void cleanupTestCase()
    {
        // The rows leave edits on the stack. Marking it clean keeps them from counting as unsaved
        // when the host goes down. The pointer is null if the project never opened.
        if (m_pDocument)
            m_pDocument->getUndoStack()->setClean();
        m_pHost.reset();
    }

    void cleanup()
    {
        // Leaves no field with the keyboard for the next row.
        if (QWidget *pFocus = QApplication::focusWidget())
            pFocus->clearFocus();
    }

    void committedFieldLeavesTheKeysToTheDocument_data()
    {
        QTest::addColumn<Field>("eField");
        QTest::addColumn<QString>("strTyped");
        // The typed text is also the value expected from model(), so it has to be spelt as
        // QString::number() writes it: "40", not "40.0".
        QTest::newRow("Inspector spin box (Top)") << InspectorTop << QStringLiteral("40");
        QTest::newRow("Inspector line edit (name)") << InspectorName << QStringLiteral("Walrus");
        QTest::newRow("Document dock line edit (title)") << DocumentTitle << QStringLiteral("Tapir");
    }

    // Typed, Return, then the Undo key and each Redo key, the field keeping
    // the keyboard throughout.
    void committedFieldLeavesTheKeysToTheDocument()
    {
        QFETCH(Field, eField);
        QFETCH(QString, strTyped);
        QWidget *pField = nullptr;
        MU_TRY_VERIFY((pField = field(eField)));
        const QString strBefore = model(eField);
        QVERIFY(strBefore != strTyped);
        const int nIndex = stack()->index();

        typeInto(pField, strTyped);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        MU_TRY_COMPARE(model(eField), strTyped);
        QCOMPARE(stack()->index(), nIndex + 1);
        // The next keys go to whatever holds the keyboard. Had Return moved it away, they would no
        // longer test this field.
        QVERIFY2(pField->hasFocus(), qPrintable(describeFocusWidget()));

        const QList<QKeySequence> lsRedo = keysOf(Designer::Constants::MU_REDO);
        for (const QKeySequence &redo : lsRedo) {
            // Each round undoes and then redoes, so every Redo key starts from the same state.
            // With nIndex at 3, Return makes it 4, and a round goes to 3 and back to 4.
            press(QKeySequence(Qt::CTRL | Qt::Key_Z));
            MU_TRY_COMPARE(model(eField), strBefore);
            QCOMPARE(stack()->index(), nIndex);
            // The field has to follow the model although it still holds the keyboard.
            MU_TRY_COMPARE(shownValue(pField), strBefore);
            QVERIFY2(pField->hasFocus(), qPrintable(describeFocusWidget()));

            press(redo);
            MU_TRY_COMPARE(model(eField), strTyped);
            QCOMPARE(stack()->index(), nIndex + 1);
            MU_TRY_COMPARE(shownValue(pField), strTyped);
        }
    }

    void uncommittedTextTakesTheKeys_data()
    {
        QTest::addColumn<Field>("eField");
        QTest::addColumn<QString>("strTyped");
        // The committed rows leave 40, Walrus and Tapir in the document, so these texts have to be
        // different ones.
        QTest::newRow("Inspector spin box (Top)") << InspectorTop << QStringLiteral("55");
        QTest::newRow("Inspector line edit (name)") << InspectorName << QStringLiteral("Okapi");
        QTest::newRow("Document dock line edit (title)") << DocumentTitle << QStringLiteral("Quokka");
    }

    // Typed without Return: the Undo key takes back the typing, the Redo
    // key brings it back, and the document's history is left alone.
    void uncommittedTextTakesTheKeys()
    {
        QFETCH(Field, eField);
        QFETCH(QString, strTyped);
        QWidget *pField = nullptr;
        MU_TRY_VERIFY((pField = field(eField)));
        const QString strBefore = model(eField);
        const QString strShown = shown(pField);
        const int nIndex = stack()->index();
        // On an empty stack an Undo that went to the document by mistake would change nothing, and
        // the index check below would prove nothing.
        QVERIFY(nIndex > 0);

        typeInto(pField, strTyped);
        press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        // One press has to bring back the whole former text, not just remove the last character
        // typed.
        QCOMPARE(shown(pField), strShown);
        QCOMPARE(stack()->index(), nIndex);
        QCOMPARE(model(eField), strBefore);
        QVERIFY2(pField->hasFocus(), qPrintable(describeFocusWidget()));

        press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(shown(pField), strTyped);
        QCOMPARE(stack()->index(), nIndex);
        QCOMPARE(model(eField), strBefore);

        // Taken back again, so that leaving the field confirms nothing.
        press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(shown(pField), strShown);
    }
};

MUREL_TEST(TestFieldHistoryKeys)
#include "tst_fieldhistorykeys.moc"
