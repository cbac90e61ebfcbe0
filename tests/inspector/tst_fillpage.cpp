/*
 * Puts a fill on one or two divs, loads the inspector's page 6 from that selection, works its
 * widgets, and compares the saved JSON, the keyframes and the undo stack with what is expected.
 * setFill() writes straight into the model, so a test then needs refresh(), or a select with
 * updateCurrentValue(), before the widgets show the new state. From there a click, a typed value
 * or an emitted signal passes through the page into a command, and savedFill(), keyed() and
 * lastCommand() read the outcome. init() builds fresh fixtures for each test. A second class
 * renders the whole styles tab into a PNG when an environment variable asks for it.
 */
#include "layoutpagefixture.h"
#include "layoutkeys.h"
#include "waits.h"

#include "inspector/mufillpage.h"
#include "inspector/mupropertiestabswidget.h"
#include "model/elements/muborder.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/animation/muanimation.h"
#include "model/elements/mubackground.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"
#include "widgets/muargbcolorpicker.h"
#include "widgets/mugradienteditor.h"
#include "widgets/muimagefillpanel.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muoverridelabel.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QToolButton>

namespace {
// The animatable properties that the switch test keys one after another: the colour belongs to a
// solid fill, the angle to a linear gradient, the two origins to a radial one.
const QVector<MU::ElementProperty> kFillProps = {MU::PropBackgroundColor, MU::PropGradientAngle,
                                                 MU::PropGradientOriginX, MU::PropGradientOriginY};
} // namespace

// Most tests compare the undo count before and after an action, so nBefore has to be read after
// the setup and right before the action under test.
class TestFillPage : public QObject
{
    Q_OBJECT
private:
    // Declared in the order in which init() fills them. cleanup() resets them the other way round,
    // and default destruction would follow that same reverse order.
    std::unique_ptr<SettingsFixture> m_pSettings;
    std::unique_ptr<DocumentFixture> m_pDoc;
    std::unique_ptr<PageInspector> m_pInspector;
    // Made by the document fixture in init() and not deleted here, so the pointer is good only
    // while m_pDoc lives.
    MUElement *m_pOther = nullptr;

    MUFillPage *page() const { return m_pInspector->page<MUFillPage>(); }
    QToolButton *button(const char *pszName) const { return m_pInspector->find<QToolButton>(pszName); }
    // Reads the fill from the element's per-layout values, the way it would be stored. A missing
    // "background" gives an empty object, whose members then read as 0 through toInt().
    QJsonObject savedFill(MUElement *pElement, LayoutKey layout = kBase)
    {
        return respValues(pElement, layout).value("background").toObject();
    }
    // The same fill in every layout.
    void setFill(MUElement *pElement, const std::function<void(MUBackground *)> &fn)
    {
        for (const LayoutKey &key : kLayouts)
            fn(pElement->getBackground(key));
    }
    // Has the signature setFill() expects, so it can be handed over by name. It leaves the origin
    // and the angle as they were.
    static void radial(MUBackground *pFill)
    {
        pFill->setFillStyle(MUBackground::FillGradient);
        pFill->setGradientType(MUBackground::GradientRadial);
        pFill->setGradientStopColors({{0.0, Qt::red}, {1.0, Qt::blue}});
    }
    // An element without an animation in that layout counts as not keyed, so a test need not tell
    // the two cases apart.
    bool keyed(MU::ElementProperty eProperty, LayoutKey layout = kBase) const
    {
        MUAnimation *pAnimation = m_pDoc->pTimeline->getAnimation(m_pDoc->pBox, layout);
        return pAnimation && pAnimation->getKeyframe(eProperty);
    }
    // Gives the newest command on the stack, or null when the stack is empty. An undone command
    // still counts, so after undo() this is the command just taken back. QUndoStack hands out
    // const pointers, hence the const_cast; the static_cast holds as long as the newest entry is
    // an MUCommand.
    MUCommand *lastCommand() const
    {
        QUndoStack *pStack = m_pDoc->undo();
        return pStack->count() ? static_cast<MUCommand *>(const_cast<QUndoCommand *>(pStack->command(pStack->count() - 1)))
                               : nullptr;
    }
    // Narrows the selection to the box. Tests that need both elements call select() themselves and
    // then updateCurrentValue().
    void refresh()
    {
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
    }

private slots:
    // The second div is added before prepareLayoutProperty() so that the layouts (0,0), (1,0) and
    // (2,0) are set up with both elements present. If the last check fails, Qt Test skips the test
    // function, so the tests can use page() without a null check.
    void init()
    {
        m_pSettings.reset(new SettingsFixture);
        m_pDoc.reset(new DocumentFixture);
        m_pOther = m_pDoc->add(MU::ElementDiv, QStringLiteral("Other"));
        m_pDoc->pScene->prepareLayoutProperty({{0, 0}, {1, 0}, {2, 0}}, true, {0, 0});
        m_pInspector.reset(new PageInspector(6));
        m_pDoc->activate();
        QVERIFY(page());
    }
    // The inspector goes first, while the document it shows still exists; the settings go last.
    void cleanup()
    {
        m_pInspector.reset();
        m_pDoc.reset();
        m_pSettings.reset();
    }

    // A change arriving with no project open builds nothing and submits nothing.
    void aChangeWithoutADocumentIsDropped()
    {
        // The page first gets a selection and values, so that what follows tests the loss of the
        // document and not a page that was never filled.
        refresh();
        const int nBefore = m_pDoc->undo()->count();
        // Leaves the page without a document while m_pDoc is still alive, so its undo stack can be
        // counted afterwards.
        EditorManager::getInstance()->activateEditor(nullptr);
        QVERIFY(!page()->getDocument());
        // The slots are called directly, one for each kind of late change: shape, size, image fill
        // type, image resource and gradient stops.
        page()->onRadialGradientShapeChanged(0);
        page()->onRadialGradientSizeParamChanged(0);
        page()->onImageFillTypeChanged(MUBackground::ImageFillType(0));
        page()->onImageResourceChanged(nullptr);
        page()->onGradientStopsChanged({{0.0, Qt::red}, {1.0, Qt::blue}});
        QCOMPARE(m_pDoc->undo()->count(), nBefore);
    }

    void differingStylesShowNoButtonAndNoEditor()
    {
        // One solid and one radial fill in the same selection: the page has no common style to
        // show.
        setFill(m_pDoc->pBox, [](MUBackground *p) { p->setFillStyle(MUBackground::FillSolid); });
        setFill(m_pOther, radial);
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        page()->updateCurrentValue();
        // -1 is the page's answer for a selection whose styles differ.
        QCOMPARE(page()->fillStyle(), -1);
        for (const char *pszName : {"m_pRadioNoFill", "m_pRadioSolid", "m_pRadioGradient", "m_pRadioImageFill"})
            QVERIFY2(!button(pszName)->isChecked(), pszName);
        // isHidden() reads the widget's own flag, so the check does not depend on whether its
        // parents are on screen.
        QVERIFY(m_pInspector->find<QWidget>("line")->isHidden());
        QVERIFY(m_pInspector->find<QWidget>("m_pFillPane")->isHidden());
        for (MUOverrideLabel *pLabel : page()->findChildren<MUOverrideLabel *>())
            QVERIFY(!pLabel->isEffectiveOverride());
        // One style again: its button and its editor.
        m_pDoc->select({m_pDoc->pBox});
        page()->updateCurrentValue();
        QVERIFY(button("m_pRadioSolid")->isChecked());
        QVERIFY(!m_pInspector->find<QWidget>("m_pColorPickerSolid")->isHidden());
        QVERIFY(m_pInspector->find<QWidget>("m_pGradientPane")->isHidden());
    }

    // Positions are compared after rounding to whole percent. 0.301 and 0.304 both give 30, while
    // 0.306 gives 31. In the last row 0.305 is 30.5 percent, which rounds up to 31 and so equals
    // 0.31.
    void stopsAgreeByWholePercent_data()
    {
        QTest::addColumn<double>("dFirst");
        QTest::addColumn<double>("dSecond");
        QTest::addColumn<bool>("bAgree");
        QTest::newRow("0.301 and 0.304 are 30") << 0.301 << 0.304 << true;
        QTest::newRow("0.304 and 0.306 are 30 and 31") << 0.304 << 0.306 << false;
        QTest::newRow("a half goes up") << 0.305 << 0.31 << true;
    }
    void stopsAgreeByWholePercent()
    {
        QFETCH(double, dFirst);
        QFETCH(double, dSecond);
        QFETCH(bool, bAgree);
        // Both elements get the same colours and the same last stop, so the first position alone
        // decides whether the stops agree.
        setFill(m_pDoc->pBox, [&](MUBackground *p) {
            radial(p);
            p->setGradientStopColors({{dFirst, Qt::red}, {1.0, Qt::blue}});
        });
        setFill(m_pOther, [&](MUBackground *p) {
            radial(p);
            p->setGradientStopColors({{dSecond, Qt::red}, {1.0, Qt::blue}});
        });
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        page()->updateCurrentValue();
        // The editor shows disagreement through its preview, which is then unspecified; hence the
        // negation against bAgree.
        auto *pEditor = m_pInspector->find<MUGradientEditor>("m_pGradientEditor");
        QCOMPARE(!pEditor->previewWidget()->isUnspecified(), bAgree);
    }

    void originShowsWholePercentCutTowardZero()
    {
        setFill(m_pDoc->pBox, [](MUBackground *p) {
            radial(p);
            p->setRadialOriginX(0.299);
        });
        refresh();
        auto *pSpinX = m_pInspector->find<MUSpinBox>("m_pSpinX");
        // 0.299 is 29.9 percent and is cut to 29. Rounding, which the gradient stops use, would
        // give 30, so the two conversions must not be swapped.
        QCOMPARE(pSpinX->value(), 29);
        QVERIFY(!pSpinX->isHidden());
        // A radial gradient has an origin and no angle, so the angle box makes way for the origin
        // boxes.
        QVERIFY(m_pInspector->find<QWidget>("m_pSpinAngle")->isHidden());
        // The way back divides by 100: a typed 40 is stored as the fraction 0.4.
        typeInto(pSpinX, QStringLiteral("40"));
        QCOMPARE(savedFill(m_pDoc->pBox).value("radialOriginX").toDouble(), 0.4);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Gradient Center"));
    }

    void theButtonAlreadyOnBuildsNothing()
    {
        setFill(m_pDoc->pBox, [](MUBackground *p) { p->setFillStyle(MUBackground::FillSolid); });
        refresh();
        const int nBefore = m_pDoc->undo()->count();
        // A click on the checked button must not reach the undo stack, or the user would have to
        // undo a step that changed nothing.
        button("m_pRadioSolid")->click();
        QCOMPARE(m_pDoc->undo()->count(), nBefore);
        button("m_pRadioNoFill")->click();
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Fill Style"));
        // Outside responsive mode one click writes the style into the layouts of kLayouts
        // together, still as one command.
        for (const LayoutKey &key : kLayouts)
            QCOMPARE(savedFill(m_pDoc->pBox, key).value("fillStyle").toInt(), int(MUBackground::FillNone));
    }

    // lsKept names the keys the target fill can still use: the angle for linear, the colour for
    // solid, none for no fill or an image. strTarget is a button's object name, except for
    // "linear", which stands for the gradient type combo box.
    void aSwitchDropsTheKeysTheNewFillDoesNotUse_data()
    {
        QTest::addColumn<QString>("strTarget");
        QTest::addColumn<QString>("strUndo");
        QTest::addColumn<QList<int>>("lsKept");
        QTest::newRow("radial to linear") << "linear" << "Change Gradient Type" << QList<int>{MU::PropGradientAngle};
        QTest::newRow("to solid") << "m_pRadioSolid" << "Change Fill Style" << QList<int>{MU::PropBackgroundColor};
        QTest::newRow("to none") << "m_pRadioNoFill" << "Change Fill Style" << QList<int>{};
        QTest::newRow("to image") << "m_pRadioImageFill" << "Change Fill Style" << QList<int>{};
    }
    void aSwitchDropsTheKeysTheNewFillDoesNotUse()
    {
        QFETCH(QString, strTarget);
        QFETCH(QString, strUndo);
        QFETCH(QList<int>, lsKept);
        // Each property is keyed while the fill uses it.
        setFill(m_pDoc->pBox, [](MUBackground *p) { p->setFillStyle(MUBackground::FillSolid); });
        refresh();
        page()->addKeyframe(MU::PropBackgroundColor, nullptr, QVariant());
        // The model goes from solid to linear to radial, so that four keys end up side by side,
        // though no single fill uses them all. Radial comes last and is therefore the state the
        // switch leaves and the undo must bring back.
        setFill(m_pDoc->pBox, [](MUBackground *p) {
            radial(p);
            p->setGradientType(MUBackground::GradientLinear);
        });
        page()->addKeyframe(MU::PropGradientAngle, nullptr, QVariant());
        setFill(m_pDoc->pBox, radial);
        page()->addKeyframe(MU::PropGradientOriginX, nullptr, QVariant());
        page()->addKeyframe(MU::PropGradientOriginY, nullptr, QVariant());
        // Without this check a key that was never recorded would later pass for one that was
        // removed.
        for (MU::ElementProperty eProperty : kFillProps)
            QVERIFY(keyed(eProperty));
        // Brings the radial type into the combo box. A combo box signals an index change only when
        // the index differs, so setCurrentIndex(0) would do nothing on a box still at 0.
        page()->updateCurrentValue();
        if (strTarget == QLatin1String("linear"))
            m_pInspector->find<MUComboBox>("m_pComboGradientType")->setCurrentIndex(0);
        else
            button(strTarget.toLatin1().constData())->click();
        QCOMPARE(lastUndoText(m_pDoc->undo()), strUndo);
        // Tests both directions: unused keys are gone, and the key the new fill uses has survived.
        for (MU::ElementProperty eProperty : kFillProps)
            QCOMPARE(keyed(eProperty), lsKept.contains(eProperty));
        // A single undo must return the keys together with the style and type, which shows that
        // the removals belong to the same command as the switch.
        m_pDoc->undo()->undo();
        for (MU::ElementProperty eProperty : kFillProps)
            QVERIFY(keyed(eProperty));
        QCOMPARE(savedFill(m_pDoc->pBox).value("gradientType").toInt(), int(MUBackground::GradientRadial));
        QCOMPARE(savedFill(m_pDoc->pBox).value("fillStyle").toInt(), int(MUBackground::FillGradient));
    }

    void aResponsiveSwitchMarksEachRemovalAsTheLayoutsOwn()
    {
        setFill(m_pDoc->pBox, [](MUBackground *p) { p->setFillStyle(MUBackground::FillSolid); });
        m_pDoc->select({m_pDoc->pBox});
        // The mode, the current breakpoint and the box's own current layout are set to match, so
        // that the key and the click below both land in kWide.
        m_pDoc->document.getBreakpointManager()->setResponsiveMode(true);
        m_pDoc->document.getBreakpointManager()->setCurrentId(kWide);
        m_pDoc->pBox->setCurrentLayoutID(kWide);
        page()->addKeyframe(MU::PropBackgroundColor, nullptr, QVariant());
        QVERIFY(keyed(MU::PropBackgroundColor, kWide));
        page()->updateCurrentValue();
        button("m_pRadioGradient")->click();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Fill Style"));
        QVERIFY(!keyed(MU::PropBackgroundColor, kWide));
        // Each removal comes with the layout's own mark of that property.
        QList<int> lsIds;
        // Overwritten at each matching action, so it speaks for the last one. The comparison of
        // lsIds after the loop makes sure there was a single marked property.
        bool bPairedWithRemoval = false;
        const QList<MUCommandAction *> &lsActions = lastCommand()->getActions();
        for (int n = 0; n < lsActions.size(); ++n) {
            if (lsActions.at(n)->m_nActionId != MUCommandAction::ChangeAnimationInherits)
                continue;
            // The second parameter of this action maps property ids to whether they are inherited;
            // false means the layout has its own.
            const QMap<int, bool> map = lsActions.at(n)->m_lsParams.at(1)->getAsMapInherits();
            lsIds << map.keys();
            // The default of true makes a missing entry fail, since absence would otherwise look
            // the same as false.
            QCOMPARE(map.value(MU::PropBackgroundColor, true), false);
            // The mark has to follow its removal directly. The test on n keeps at(n - 1) inside
            // the list when the mark is the first action.
            bPairedWithRemoval = n > 0 && lsActions.at(n - 1)->m_nActionId == MUCommandAction::RemoveKeyframe;
        }
        QCOMPARE(lsIds, QList<int>{MU::PropBackgroundColor});
        QVERIFY(bPairedWithRemoval);
        // The gradient lands in the edited layout and the base stays solid, so from here on kWide
        // owns its fill.
        QCOMPARE(savedFill(m_pDoc->pBox, kWide).value("fillStyle").toInt(), int(MUBackground::FillGradient));
        QCOMPARE(savedFill(m_pDoc->pBox, kBase).value("fillStyle").toInt(), int(MUBackground::FillSolid));
        QVERIFY(ownsProperty(m_pDoc->pBox, kWide, MU::PropFill));

        // The marker under the gradient button puts the base fill back.
        page()->updateCurrentValue();
        auto *pMarker = m_pInspector->find<MUOverrideLabel>("m_pOverrideGradient");
        QVERIFY(pMarker->isEffectiveOverride());
        // Emitted from the label itself, as if the user had asked there to drop the override.
        emit pMarker->removeOverride();
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Remove Property Override"));
        QCOMPARE(savedFill(m_pDoc->pBox, kWide).value("fillStyle").toInt(), int(MUBackground::FillSolid));
        QVERIFY(!ownsProperty(m_pDoc->pBox, kWide, MU::PropFill));
        // Undo must restore two things: the gradient and the layout's ownership of it. With the
        // value alone, the next base edit could overwrite the fill.
        m_pDoc->undo()->undo();
        QCOMPARE(savedFill(m_pDoc->pBox, kWide).value("fillStyle").toInt(), int(MUBackground::FillGradient));
        QVERIFY(ownsProperty(m_pDoc->pBox, kWide, MU::PropFill));
    }

    void anEditOutsideResponsiveModeSparesALayoutWithItsOwnFill()
    {
        setFill(m_pDoc->pBox, [](MUBackground *p) { p->setFillStyle(MUBackground::FillSolid); });
        // Marks the fill of layout (2,0) as its own without changing its value, so the mark alone
        // has to keep the edit away.
        m_pDoc->pBox->getLayoutProperty(LayoutKey(2, 0))->setInherits(QMap<int, bool>{{MU::PropFill, false}});
        refresh();
        emit m_pInspector->find<MUARGBColorPicker>("m_pColorPickerSolid")->colorChanged(QColor(255, 0, 0));
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Background Solid Color"));
        // Opaque red is 0xFFFF0000. Read as a signed 32-bit number that is 4294901760 - 4294967296
        // = -65536.
        QCOMPARE(savedFill(m_pDoc->pBox, kBase).value("solidColor").toInt(), -65536);
        QCOMPARE(savedFill(m_pDoc->pBox, kWide).value("solidColor").toInt(), -65536);
        // The untouched layout is checked only for not being red, so the test does not depend on
        // the default solid colour.
        QVERIFY(savedFill(m_pDoc->pBox, LayoutKey(2, 0)).value("solidColor").toInt() != -65536);
    }

    void angleStepsBeforeFocusLeavesAreOneStep()
    {
        setFill(m_pDoc->pBox, [](MUBackground *p) {
            radial(p);
            p->setGradientType(MUBackground::GradientLinear);
            p->setLinearGradientAngle(10);
        });
        refresh();
        auto *pAngle = m_pInspector->find<MUSpinBox>("m_pSpinAngle");
        QVERIFY(!pAngle->isHidden());
        const int nBefore = m_pDoc->undo()->count();
        // The key presses go to the box as to a focused control; the run of steps lasts until
        // editing is finished.
        pAngle->setFocus();
        for (int n = 0; n < 3; ++n)
            QTest::keyClick(pAngle, Qt::Key_Up);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Gradient Angle"));
        // Three steps from 10 give 13. They are merged into one command, which keeps the last
        // value.
        QCOMPARE(savedFill(m_pDoc->pBox).value("linearGradientAngle").toInt(), 13);
        // Ends the run, so the next step, from 13 to 14, becomes a command of its own instead of
        // joining the first.
        emit pAngle->editingFinished();
        QTest::keyClick(pAngle, Qt::Key_Up);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 2);
        // The first undo goes from 14 to 13, the second skips 12 and 11 and lands on 10.
        m_pDoc->undo()->undo();
        m_pDoc->undo()->undo();
        QCOMPARE(savedFill(m_pDoc->pBox).value("linearGradientAngle").toInt(), 10);
    }

    void aFileThatIsNoImageChangesNothing()
    {
        // QTemporaryDir replaces the X's with random characters and deletes the folder when dir
        // goes out of scope, so the test leaves no files behind.
        QTemporaryDir dir(MurelTest::tempRoot() + QStringLiteral("/fill-XXXXXX"));
        m_pDoc->document.setFileName(dir.filePath(QStringLiteral("p.murel")));
        // The name ends in .png although the content is text, so a look at the suffix alone would
        // let the file through.
        QFile file(dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just text, not a picture");
        file.close();
        setFill(m_pDoc->pBox, [](MUBackground *p) { p->setFillStyle(MUBackground::FillImage); });
        refresh();
        // Has to exist before the signal is sent, so that it can answer the message box and record
        // what was asked.
        MUMessageBoxResponder responder;
        const int nBefore = m_pDoc->undo()->count();
        emit m_pInspector->find<MUImageFillPanel>("m_pImageFillPane")->imageAdded(file.fileName());
        QCOMPARE(responder.requests().size(), 1);
        QCOMPARE(responder.requests().at(0).m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(responder.requests().at(0).m_strText, QStringLiteral("Could not load the selected image."));
        QCOMPARE(responder.requests().at(0).m_buttons, MUPrompt::Buttons(MUPrompt::Ok));
        QCOMPARE(m_pDoc->undo()->count(), nBefore);
        // The refused file must not stay behind as an image resource, even though no command was
        // made.
        QVERIFY(m_pDoc->document.getResourceManager()->getResourcesByType(MUResource::ResourceImage, true).isEmpty());
    }

    void anImageFileFillsEveryEditedLayoutInOneStep()
    {
        QTemporaryDir dir(MurelTest::tempRoot() + QStringLiteral("/fill-XXXXXX"));
        m_pDoc->document.setFileName(dir.filePath(QStringLiteral("p.murel")));
        const QString strPicture = dir.filePath(QStringLiteral("picture.png"));
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(strPicture, "PNG"));
        // Both elements start with an image fill, so the page shows its image panel for the pair
        // and the edit changes the picture alone.
        setFill(m_pDoc->pBox, [](MUBackground *p) { p->setFillStyle(MUBackground::FillImage); });
        setFill(m_pOther, [](MUBackground *p) { p->setFillStyle(MUBackground::FillImage); });
        m_pDoc->select({m_pDoc->pBox, m_pOther});
        page()->updateCurrentValue();
        const int nBefore = m_pDoc->undo()->count();
        emit m_pInspector->find<MUImageFillPanel>("m_pImageFillPane")->imageAdded(strPicture);
        QCOMPARE(m_pDoc->undo()->count(), nBefore + 1);
        QCOMPARE(lastUndoText(m_pDoc->undo()), QStringLiteral("Change Background Image"));
        const QList<MUResource *> lsResources = m_pDoc->document.getResourceManager()->getResourcesByType(MUResource::ResourceImage, true);
        // Two elements in several layouts share one resource; the file is not imported once per
        // place that uses it.
        QCOMPARE(lsResources.size(), 1);
        MUResource *pResource = lsResources.first();
        // The resource takes its name from the file without the suffix. The file itself is
        // expected in a folder beside the project: p.murel gives p_res.
        QCOMPARE(pResource->getName(), QStringLiteral("picture"));
        QVERIFY(QFileInfo(QDir(dir.filePath(QStringLiteral("p_res"))).filePath(pResource->getFileName())).isFile());
        for (MUElement *pElement : {m_pDoc->pBox, m_pOther}) {
            for (const LayoutKey &key : kLayouts)
                QCOMPARE(savedFill(pElement, key).value("imageResourceId").toInt(), pResource->getId());
        }
        m_pDoc->undo()->undo();
        // After the undo the id is -1 in each place checked, the value of a fill without a
        // picture.
        for (MUElement *pElement : {m_pDoc->pBox, m_pOther}) {
            for (const LayoutKey &key : kLayouts)
                QCOMPARE(savedFill(pElement, key).value("imageResourceId").toInt(), -1);
        }
    }
};

// A picture of the Styles tab for a person to look at: with MUREL_SHOT_DIR
// set, a rounded, bordered, gradient-filled div selected and the Fill,
// Border and Corner pages expanded.
class TestStylesPicture : public QObject
{
    Q_OBJECT
private slots:
    void stylesTab()
    {
        // Without the variable the test is skipped, not failed, so ordinary runs need no output
        // folder.
        const QByteArray shotDir = qgetenv("MUREL_SHOT_DIR");
        if (shotDir.isEmpty())
            QSKIP("MUREL_SHOT_DIR is not set");
        // Local fixtures instead of init(): the dock is declared later and so is destroyed first,
        // while the document still exists.
        SettingsFixture settings;
        DocumentFixture doc;
        for (const LayoutKey &key : kLayouts) {
            MUBackground *pFill = doc.pBox->getBackground(key);
            pFill->setFillStyle(MUBackground::FillGradient);
            pFill->setGradientType(MUBackground::GradientLinear);
            pFill->setLinearGradientAngle(45);
            pFill->setGradientStopColors({{0.0, QColor(74, 134, 232)}, {1.0, QColor(255, 196, 0)}});
            doc.pBox->getBorder(key)->setStyle(MUBorder::BorderSolid);
            doc.pBox->getBorder(key)->setWidth(3);
            doc.pBox->getBorder(key)->setColor(QColor(40, 40, 40));
            // The corners belong to MUDiv, not to MUElement. The cast is not checked, so the
            // fixture's box must stay a div.
            MUCorner *pCorner = qobject_cast<MUDiv *>(doc.pBox)->getCorner(key);
            // Runs through the four setters as member function pointers, giving each corner the
            // radius 12.
            for (auto pfn : {&MUCorner::setTopLeft, &MUCorner::setTopRight, &MUCorner::setBottomLeft,
                             &MUCorner::setBottomRight})
                (pCorner->*pfn)(12);
        }
        QDockWidget dock(QStringLiteral("Properties"));
        dock.setObjectName(QStringLiteral("spInspectorDockWidget"));
        // The dock is the parent and deletes the panel; no delete is needed here.
        auto *pPanel = new MUPropertiesTabsWidget(&dock);
        dock.setWidget(pPanel);
        dock.resize(580, 700);
        dock.show();
        doc.activate();
        doc.select({doc.pBox});
        MUInspector *pInspector = nullptr;
        // Finds the tab by its first page, id 6, the same id TestFillPage opens, so the order of
        // the tabs may change. The loop ends as soon as pInspector is set.
        for (int n = 0; n < pPanel->tabWidget()->count() && !pInspector; ++n) {
            auto *pTab = qobject_cast<MUInspector *>(pPanel->tabWidget()->widget(n));
            if (pTab && !pTab->pageInfos().isEmpty() && pTab->pageInfos().first()->getPageId() == 6) {
                pPanel->tabWidget()->setCurrentIndex(n);
                pInspector = pTab;
            }
        }
        QVERIFY(pInspector);
        // A collapsed page is opened through its title, as a click would do it. A page that has no
        // title cannot be opened this way and must already be expanded.
        for (MUAbstractInspectorPageInfo *pInfo : pInspector->pageInfos()) {
            if (!pInfo->isExpanded() && pInfo->getTitle())
                pInspector->titleClicked(pInfo->getTitle());
            QVERIFY(pInfo->isExpanded());
        }
        // A further command refreshes the pages now expanded.
        doc.otherCommand();
        // The refresh brings back the scroll position from a timer; the
        // picture waits for that and for the layouts it set off.
        MU_TRY_VERIFY(!pInspector->scrollTimer()->isActive());
        // Delivers the posted events first, layout requests among them, then handles whatever they
        // caused, so that the grab shows the final geometry.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QDir dir(QString::fromLocal8Bit(shotDir));
        QVERIFY(dock.grab().save(dir.filePath("inspector_styles.png")));
    }
};

// The classes with Q_OBJECT are defined in this source file, so the generated moc code has to be
// included below them.
MUREL_TEST(TestFillPage)
MUREL_TEST(TestStylesPicture)
#include "tst_fillpage.moc"
