#include "panels/media/mediafixtures.h"

#include "model/resources/muotherresource.h"
#include "panels/resources/muresourceoptionspanel.h"

#include <QCheckBox>
#include <QUndoStack>
#include <QtTest>

using namespace MediaFixtures;

class TestResourceOptionsPanel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_pDir;

private slots:
    void init() { m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + "/options-XXXXXX")); }

    void showingMirrorsAndUncheckingIsOneStep()
    {
        std::unique_ptr<MUDocument> pDoc = makeDocument(m_pDir->path(), "Opt");
        QVERIFY(pDoc);
        auto *pScript = new MUOtherResource();
        pScript->setType(MUResource::ResourceJs);
        pScript->setResourceType(MUOtherResource::JsFile);
        pScript->setIncludeResource(true);
        pDoc->getResourceManager()->addResource(pScript);
        QUndoStack *pStack = pDoc->getUndoStack();
        const int nBefore = pStack->count();

        MUResourceOptionsPanel panel;
        QCheckBox *pBox = panel.findChild<QCheckBox *>("m_pIncludeCB");
        QVERIFY(pBox);
        QCOMPARE(pBox->text(), QStringLiteral("Include in Document <head>"));
        panel.setDocument(pDoc.get());
        panel.setResource(pScript);
        QVERIFY(pBox->isChecked());
        QCOMPARE(pStack->count(), nBefore);

        pBox->setChecked(false);
        QCOMPARE(pStack->count(), nBefore + 1);
        QCOMPARE(pStack->text(pStack->count() - 1), QStringLiteral("Change Resource Inclusion"));
        QVERIFY(!pScript->isIncludeResource());
        pStack->undo();
        QVERIFY(pScript->isIncludeResource());

        // Another, excluded resource: the box follows, nothing is submitted.
        auto *pStyle = new MUOtherResource();
        pStyle->setType(MUResource::ResourceCss);
        pStyle->setResourceType(MUOtherResource::CssFile);
        pStyle->setIncludeResource(false);
        pDoc->getResourceManager()->addResource(pStyle);
        const int nNow = pStack->count();
        panel.setResource(pStyle);
        QVERIFY(!pBox->isChecked());
        QCOMPARE(pStack->count(), nNow);
    }

    void withoutDocumentNothingIsSubmitted()
    {
        auto *pScript = new MUOtherResource();
        std::unique_ptr<MUResource> owner(pScript);
        pScript->setType(MUResource::ResourceJs);
        pScript->setResourceType(MUOtherResource::JsFile);
        pScript->setIncludeResource(true);
        MUResourceOptionsPanel panel;
        panel.setResource(pScript);
        panel.includeBox()->setChecked(false);
        QVERIFY(pScript->isIncludeResource());
    }
};

MUREL_TEST(TestResourceOptionsPanel)
#include "tst_resourceoptionspanel.moc"
