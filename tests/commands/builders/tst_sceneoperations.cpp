/*
 * Runs the scene insert and duplicate operations against a real document and checks the resulting
 * scene list, selection and undo stack. A test opens a project, sets up scenes and their selection
 * directly, calls the operation, then reads the result back through the project helper. Two of the
 * tests also step through undo, to show that a single command covers both the scene list and the
 * selection.
 */
#include "testregistry.h"

#include "../core/commandfixture.h"

#include "commands/musceneoperations.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelementfactory.h"

#include <QtWidgets/QUndoStack>
#include <QtTest>

namespace {

// A new project of nScenes scenes (the first selected) in its own folder.
struct SceneProject {
    // Declared before the document so that it is destroyed after it: members go in reverse order,
    // and the folder must outlive the document whose file name points into it.
    QTemporaryDir dir;
    MUDocument document;

    bool open(int nScenes, bool bResponsive)
    {
        document.setFileName(dir.filePath(QStringLiteral("p.murel")));
        return document.openTempDocument(320, 240, nScenes, bResponsive);
    }
    // Follows the symbol being edited, so after startEditingSymbol() the helpers built on this see
    // that symbol's scenes.
    MUSceneManager *scenes() const { return document.getCurrentSymbol()->getSceneManager(); }
    MUScene *scene(int i) const { return scenes()->getScenes().at(i); }
    QList<int> selectedIndexes() const
    {
        QList<int> ls;
        for (int i = 0; i < scenes()->getScenes().size(); ++i) {
            if (scene(i)->isSelected())
                ls << i;
        }
        return ls;
    }
    // Sets the flag on every scene, so scenes left out of the list are deselected and an empty
    // list clears the selection.
    void select(const QList<int> &lsIndexes)
    {
        for (int i = 0; i < scenes()->getScenes().size(); ++i)
            scene(i)->setSelected(lsIndexes.contains(i));
    }
};

} // namespace

// Qt Test calls the private slots one by one; each builds its own project, so they can run in any
// order.
class TestSceneOperations : public QObject
{
    Q_OBJECT
private slots:
    void insertsAfterTheLastSelectedSceneAsItsCopy()
    {
        SceneProject project;
        QVERIFY(project.open(5, false));
        project.scene(3)->setUnitW(MU::UnitPercent);
        project.scene(3)->setSizeW(0.5);
        project.scene(3)->setSizeH(410);
        project.scene(3)->getBackground()->setSolidColor(QColor(10, 200, 30));
        // With 1 and 3 selected, the copy must come from 3 and land at index 4, not at 2.
        project.select({1, 3});

        QVERIFY(MUSceneOperations::insertBlankScene(&project.document, nullptr));
        QCOMPARE(project.scenes()->getScenes().size(), 6);
        MUScene *pNew = project.scene(4);
        QCOMPARE(pNew->getUnitW(), MU::UnitPercent);
        QCOMPARE(pNew->getSizeW(), 0.5);
        QCOMPARE(pNew->getUnitH(), MU::UnitPx);
        QCOMPARE(pNew->getSizeH(), 410.0);
        QCOMPARE(pNew->getBackground()->getSolidColor(), QColor(10, 200, 30));
        QCOMPARE(project.selectedIndexes(), QList<int>{4});
        // Index 0 is the oldest command, so this also shows that the direct setters above pushed
        // nothing.
        QCOMPARE(project.document.getUndoStack()->text(0), QStringLiteral("Insert Scene"));

        project.document.getUndoStack()->undo();
        QCOMPARE(project.scenes()->getScenes().size(), 5);
        // The extra parentheses keep the preprocessor from splitting the braced list at its comma
        // into two macro arguments.
        QCOMPARE(project.selectedIndexes(), (QList<int>{1, 3}));
        project.document.getUndoStack()->redo();
        // Looks up the earlier pointer, so redo has to put back the same scene object instead of
        // building a new one.
        QCOMPARE(project.scenes()->getSceneIndex(pNew), 4);
        QCOMPARE(project.selectedIndexes(), QList<int>{4});
    }

    void blankSceneWithoutSelection_data()
    {
        QTest::addColumn<bool>("bResponsive");
        QTest::addColumn<int>("nUnit");
        QTest::addColumn<double>("dWidth");
        QTest::addColumn<double>("dHeight");
        // The pixel row expects the 320 by 240 passed to openTempDocument(). Units are cast to int
        // to fit the column, and column names and types must match the QFETCH calls.
        QTest::newRow("pixels") << false << int(MU::UnitPx) << 320.0 << 240.0;
        QTest::newRow("responsive") << true << int(MU::UnitPercent) << 1.0 << 1.0;
    }
    void blankSceneWithoutSelection()
    {
        QFETCH(bool, bResponsive);
        QFETCH(int, nUnit);
        QFETCH(double, dWidth);
        QFETCH(double, dHeight);
        SceneProject project;
        QVERIFY(project.open(3, bResponsive));
        // Scene_1 and Scene_2 are taken: the blank scene takes Scene_3.
        project.scene(1)->setName(QStringLiteral("Intro"));
        project.scene(2)->setName(QStringLiteral("Scene_2"));
        project.select({});

        QVERIFY(MUSceneOperations::insertBlankScene(&project.document, nullptr));
        // With nothing selected the scene goes to the end, here index 3.
        MUScene *pNew = project.scenes()->getScenes().last();
        QCOMPARE(project.scenes()->getScenes().size(), 4);
        QCOMPARE(int(pNew->getUnitW()), nUnit);
        QCOMPARE(pNew->getSizeW(), dWidth);
        QCOMPARE(pNew->getSizeH(), dHeight);
        // A number taken from the scene count would give Scene_4; the name depends on which names
        // are in use.
        QCOMPARE(pNew->getName(), QStringLiteral("Scene_3"));
        QCOMPARE(pNew->getBackground()->getFillStyle(), MUBackground::FillSolid);
        QCOMPARE(project.selectedIndexes(), QList<int>{3});
    }

    void blankSceneInsideASymbolHasNoFill()
    {
        SceneProject project;
        QVERIFY(project.open(1, false));
        MUSymbol *pSymbol = addSymbol(project.document, project.dir, QStringLiteral("inner.sym"));
        QVERIFY(pSymbol);
        // The insert takes only the document, so the symbol being edited decides where the scene
        // goes.
        project.document.startEditingSymbol(pSymbol);
        QCOMPARE(project.document.getCurrentSymbol(), pSymbol);

        QVERIFY(MUSceneOperations::insertBlankScene(&project.document, nullptr));
        QCOMPARE(pSymbol->getSceneManager()->getScenes().size(), 1);
        QCOMPARE(pSymbol->getSceneManager()->getScenes().first()->getBackground()->getFillStyle(),
                 MUBackground::FillNone);
        QCOMPARE(project.scenes()->getScenes().size(), 1);
    }

    void duplicatingTheLastSceneAppendsACopy()
    {
        SceneProject project;
        QVERIFY(project.open(2, false));
        project.select({1});
        MUScene *pSource = project.scene(1);
        MUElement *pElement = MUElementFactory::createElement(MU::ElementDiv);
        pSource->addElement(pElement, -1, nullptr);
        // Selected beforehand so that the check after duplicating proves the element selection was
        // cleared.
        pElement->setSelected(true);
        pSource->setSizeH(123);

        QVERIFY(MUSceneOperations::duplicateScene(&project.document));
        QCOMPARE(project.scenes()->getScenes().size(), 3);
        MUScene *pCopy = project.scene(2);
        QVERIFY(pCopy->getId() != pSource->getId());
        QVERIFY(pCopy->getName() != pSource->getName());
        QVERIFY(pCopy->getName().startsWith(pSource->getName()));
        QCOMPARE(pCopy->getSizeH(), 123.0);
        QCOMPARE(pCopy->getChildren().size(), 1);
        QCOMPARE(project.selectedIndexes(), QList<int>{2});
        QVERIFY(!pElement->isSelected());
        QCOMPARE(project.document.getUndoStack()->text(0), QStringLiteral("Duplicate Scene"));

        project.document.getUndoStack()->undo();
        QCOMPARE(project.scenes()->getScenes().size(), 2);
        QCOMPARE(project.selectedIndexes(), QList<int>{1});
        // Undo brings back the scene selection but not the element selection.
        QVERIFY(!pElement->isSelected());
    }

    void nothingWithoutADocumentOrScene()
    {
        QVERIFY(!MUSceneOperations::insertBlankScene(nullptr, nullptr));
        QVERIFY(!MUSceneOperations::duplicateScene(nullptr));
        SceneProject project;
        QVERIFY(project.open(1, false));
        // Opening a project selects its first scene, so it must be cleared to leave nothing to
        // duplicate. Unlike an insert, which then appends, duplicating returns false and leaves no
        // undo entry.
        project.select({});
        QVERIFY(!MUSceneOperations::duplicateScene(&project.document));
        QCOMPARE(project.document.getUndoStack()->count(), 0);
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
MUREL_TEST(TestSceneOperations)
#include "tst_sceneoperations.moc"
