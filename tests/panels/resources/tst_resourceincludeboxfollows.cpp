/*
 * Checks that the include box in the options panel stays in step with the inclusion flag of the
 * selected script. Changes come either from the box or from a command submitted straight to the
 * document, and each test then compares the flag with the box. The undo stack is shared by both
 * routes, so its count also shows whether refreshing the box has wrongly submitted a command.
 */
#include "resourcepanelfixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "panels/resources/muresourceoptionspanel.h"

#include <QCheckBox>
#include <QtTest>

#include <functional>

namespace {

// What the order dialog or any other view does: one inclusion command, not
// sent by the resources panel.
void submitInclusionFromElsewhere(MUDocument *pDocument, MUOtherResource *pResource, bool bInclude)
{
    auto *pCommand = new MUCommand(pDocument, QStringLiteral("Change Resource Inclusion"), nullptr, nullptr);
    auto *pAction = new MUCommandAction(MUCommandAction::IncludeResource, pDocument, 1, false);
    // The order of the parameters matters: first the resource, as a pointer to its base class,
    // then the new flag.
    pAction->m_lsParams << new MUCmdParam(static_cast<MUResource *>(pResource), false) << new MUCmdParam(bInclude);
    pCommand->addAction(pAction);
    pDocument->submitCommand(pCommand, false);
}

} // namespace

// The include box under the resources list shows the selected script's flag
// whatever changed it: the box itself, undo, redo or another view.
class TestResourceIncludeBoxFollows : public QObject
{
    Q_OBJECT
private slots:
    void includeBoxFollowsEveryInclusionChange()
    {
        ResourcePanelFixture fx;
        auto *pScript = new MUOtherResource;
        pScript->setResourceType(MUOtherResource::JsFile);
        QVERIFY(fx.add(pScript, MUResource::ResourceJs, fx.writeBytes("lib.js", 10, 'a')));
        // The flag is set directly and not by a command, so the change made through the box below
        // is the first undo step.
        pScript->setIncludeResource(true);
        fx.activate();
        fx.select({pScript});
        MUResourceOptionsPanel *pOptions = fx.pPanel->optionsPanel();
        QCheckBox *pBox = pOptions->includeBox();
        QVERIFY(!pOptions->isHidden());
        QCOMPARE(pOptions->getResource(), pScript);
        QVERIFY(pBox->isChecked());

        pBox->setChecked(false);
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.undo()->text(0), QStringLiteral("Change Resource Inclusion"));
        QVERIFY(!pScript->isIncludeResource());

        // Each step: the box shows the flag, and showing it adds no step.
        const struct {
            const char *pszStep;
            std::function<void()> fnStep;
            bool bIncluded;
            int nSteps;
        } steps[] = {
            {"undo", [&] { fx.undo()->undo(); }, true, 1},
            {"redo", [&] { fx.undo()->redo(); }, false, 1},
            {"from elsewhere", [&] { submitInclusionFromElsewhere(fx.pDocument.get(), pScript, true); }, true, 2},
            {"undo elsewhere", [&] { fx.undo()->undo(); }, false, 2},
        };
        // The steps build on each other and cannot be reordered. The flag starts as false with one
        // step; undo gives true, redo false, the outside command true with a second step, and the
        // last undo false. The count stays at 2 there because an undone command remains on the
        // stack until a new one replaces it.
        for (const auto &step : steps) {
            step.fnStep();
            QVERIFY2(pScript->isIncludeResource() == step.bIncluded, step.pszStep);
            QVERIFY2(pBox->isChecked() == step.bIncluded, step.pszStep);
            QVERIFY2(fx.undo()->count() == step.nSteps, step.pszStep);
        }

        // A click after undo changes the inclusion again instead of only
        // catching the box up.
        fx.undo()->undo();
        QVERIFY(pBox->isChecked());
        // A click flips what the box shows. Had it stayed unchecked after the undo, the click
        // would only check it and the flag would remain true.
        pBox->click();
        QVERIFY(!pScript->isIncludeResource());
        // Both earlier commands were undone at this point, so the new one replaces them: the count
        // falls from 2 to 1, with the index behind it.
        QCOMPARE(fx.undo()->count(), 1);
        QCOMPARE(fx.undo()->index(), 1);
    }

    void includeBoxIgnoresOtherResources()
    {
        ResourcePanelFixture fx;
        auto *pShown = new MUOtherResource;
        pShown->setResourceType(MUOtherResource::JsFile);
        QVERIFY(fx.add(pShown, MUResource::ResourceJs, fx.writeBytes("shown.js", 10, 'a')));
        auto *pOther = new MUOtherResource;
        pOther->setResourceType(MUOtherResource::CssFile);
        QVERIFY(fx.add(pOther, MUResource::ResourceCss, fx.writeBytes("other.css", 10, 'b')));
        // Both flags start as true, so a box that wrongly followed the other resource would
        // visibly lose its check.
        pShown->setIncludeResource(true);
        pOther->setIncludeResource(true);
        fx.activate();
        fx.select({pShown});
        QCheckBox *pBox = fx.pPanel->optionsPanel()->includeBox();
        QVERIFY(pBox->isChecked());
        submitInclusionFromElsewhere(fx.pDocument.get(), pOther, false);
        QVERIFY(!pOther->isIncludeResource());
        QCOMPARE(fx.pPanel->optionsPanel()->getResource(), pShown);
        QVERIFY(pBox->isChecked());
        // The flag is checked as well as the box, since a box that changed by mistake could have
        // passed its state on to the selected script.
        QVERIFY(pShown->isIncludeResource());
    }
};

MUREL_TEST(TestResourceIncludeBoxFollows)
#include "tst_resourceincludeboxfollows.moc"
