/*
 * Runs the numbered edit actions for pictures, audio and video, and HTML widgets against a real
 * document, and checks the model after redo and mostly after undo too. A test builds a Fixture,
 * sets start values through the element's setters, and hands the action a parameter row whose
 * first entry is the element. Redo swaps the row's values with those in the model, so the tests
 * read the row afterwards to see what undo will put back. Many then give a fresh action, wrapped
 * in a command, to checkRedoUndoRedo, where an empty string means success. Resource tests also
 * follow the usage counts, which must match what the elements hold.
 */
#include "testregistry.h"

#include "tst_propertyfixture.h"

#include "model/elements/muhtmlwidget.h"
#include "model/elements/muimage.h"
#include "model/elements/mumedia.h"
#include "model/resources/mediaresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QtTest>

#include <limits>

using namespace ElementEditTest;

namespace {

// The picture placement row for the wide layout.
QList<MUCmdParam *> bgImageRow(MUImage *pImage, QList<double> lsValues, QList<int> lsUnits, QMap<int, bool> mapInherits)
{
    // The order fixes the indexes the tests read later: 0 is the element, 1 to 4 are x, y, width
    // and height, 5 to 8 their units in the same order, 9 the inherit map, and 10 and 11 the two
    // halves of the layout key. This holds when four values and four units are passed.
    QList<MUCmdParam *> ls{elementParam(pImage)};
    for (double d : lsValues)
        ls << new MUCmdParam(d);
    for (int n : lsUnits)
        ls << new MUCmdParam(n);
    ls << new MUCmdParam(mapInherits) << new MUCmdParam(kWide.first) << new MUCmdParam(kWide.second);
    return ls;
}

// Puts the eight placement values in the order of the action's row, so entry i here matches
// parameter i + 1 there. The units are widened to double so that one list comparison covers
// everything.
QList<double> placement(MUImage *pImage, LayoutKey layout)
{
    return {pImage->getBgImageX(layout), pImage->getBgImageY(layout), pImage->getBgImageW(layout),
            pImage->getBgImageH(layout), double(pImage->getBgImageUnitX(layout)), double(pImage->getBgImageUnitY(layout)),
            double(pImage->getBgImageUnitW(layout)), double(pImage->getBgImageUnitH(layout))};
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data is run before
// the slot it is named after and fills the table that slot reads with QFETCH, so the two names and
// the column names must stay in step. As Q_OBJECT stands in a .cpp file, the moc output has to be
// included at the end.
class TestMediaEdits : public QObject
{
    Q_OBJECT
private slots:
    void imageResourceMovesUsage();
    void imageResourceOfAnotherKindClears();
    void altTextGoesToTheShownLayout();
    void bgImageInOneLayout();
    void bgImageOutsideRange_data();
    void bgImageOutsideRange();
    void mediaSettings_data();
    void mediaSettings();
    void volumeOutsideRange_data();
    void volumeOutsideRange();
    void mediaResourceMovesUsage();
    void mediaResourceNeedsAudioOrVideo();
    void mediaInfoSwapsSizeAndLoaded_data();
    void mediaInfoSwapsSizeAndLoaded();
    void htmlSourceSameMode_data();
    void htmlSourceSameMode();
    void htmlSourceResourceToUrlAndBack();
    void htmlSourceRoundTrip_data();
    void htmlSourceRoundTrip();
    void htmlCode();
    void refreshNoticeChangesNothing();
};

void TestMediaEdits::imageResourceMovesUsage()
{
    Fixture f;
    MUResource *pA = addResource(f.document, QStringLiteral("a.png"));
    MUResource *pB = addResource(f.document, QStringLiteral("b.png"));
    auto *pImage = f.add<MUImage>(MU::ElementImage);
    pImage->setImageResource(pA);
    // The setter itself counts the use, so the action starts from a count of 1 that it has to
    // move.
    QCOMPARE(pA->getUsageCount(), 1);

    // The false leaves the parameter without ownership of the resource, which belongs to the
    // document and must outlive the action.
    MUElementCommandAction *pAction = f.action(1017, {elementParam(pImage), new MUCmdParam(pB, false)});
    pAction->redo();
    QCOMPARE(pImage->getImageResource(), pB);
    QCOMPARE(pA->getUsageCount(), 0);
    QCOMPARE(pB->getUsageCount(), 1);
    // After redo the parameter holds the replaced resource, still unowned. Undo takes it from
    // here.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsResource(), pA);
    QVERIFY(!pAction->m_lsParams.at(1)->ownsObject());
    pAction->undo();
    QCOMPARE(pImage->getImageResource(), pA);
    QCOMPARE(pA->getUsageCount(), 1);
    QCOMPARE(pB->getUsageCount(), 0);
    delete pAction;

    // The undo above left a.png in the image, so this starts from the same state. The command ends
    // done, which leaves b.png in place for the next check.
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1017, {elementParam(pImage), new MUCmdParam(pB, false)}))),
             QString());
    // Now the image goes from b.png to a.png, but the command is destroyed after an undo, so b.png
    // stays. That gives the final counts of 0 and 1.
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1017, {elementParam(pImage), new MUCmdParam(pA, false)})),
                               DestroyUndone),
             QString());
    // Destroying the commands, done or undone, left the counts as the
    // model stands.
    QCOMPARE(pA->getUsageCount(), 0);
    QCOMPARE(pB->getUsageCount(), 1);
}

void TestMediaEdits::imageResourceOfAnotherKindClears()
{
    Fixture f;
    MUResource *pA = addResource(f.document, QStringLiteral("a.png"));
    auto *pImage = f.add<MUImage>(MU::ElementImage);
    pImage->setImageResource(pA);
    // The text equals the resource's name on purpose: a string parameter is not looked up as a
    // resource but taken as no resource at all, which clears the image.
    MUElementCommandAction *pAction = f.action(1017, {elementParam(pImage), new MUCmdParam(QStringLiteral("a.png"))});
    pAction->redo();
    QCOMPARE(pImage->getImageResource(), nullptr);
    QCOMPARE(pA->getUsageCount(), 0);
    // The parameter came in as a string and must leave as a resource, or undo would have nothing
    // to restore a.png from.
    QCOMPARE(pAction->m_lsParams.at(1)->getType(), int(MUCmdParam::Resource));
    pAction->undo();
    QCOMPARE(pImage->getImageResource(), pA);
    QCOMPARE(pA->getUsageCount(), 1);
    delete pAction;
}

void TestMediaEdits::altTextGoesToTheShownLayout()
{
    Fixture f;
    auto *pImage = f.add<MUImage>(MU::ElementImage);
    pImage->setAlt(QStringLiteral("first"), kBase);
    pImage->setAlt(QStringLiteral("wide first"), kWide);
    // The row of 1018 carries no layout key, so the layout shown at redo decides which record is
    // written. The fixture leaves the base layout shown, hence the switch.
    pImage->setCurrentLayoutID(kWide);
    MUElementCommandAction *pAction = f.action(1018, {elementParam(pImage), new MUCmdParam(QStringLiteral("second"))});
    pAction->redo();
    QCOMPARE(pImage->getAlt(kWide), QStringLiteral("second"));
    QCOMPARE(pImage->getAlt(kBase), QStringLiteral("first"));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), QStringLiteral("wide first"));
    pAction->undo();
    QCOMPARE(pImage->getAlt(kWide), QStringLiteral("wide first"));
    delete pAction;

    // The wide layout is still shown, so this check also edits the wide record.
    QCOMPARE(checkRedoUndoRedo(f.document,
                               f.command(f.action(1018, {elementParam(pImage), new MUCmdParam(QStringLiteral("x"))}))),
             QString());
}

void TestMediaEdits::bgImageInOneLayout()
{
    Fixture f;
    auto *pImage = f.add<MUImage>(MU::ElementImage);
    // Both layouts are read before the edit: the base values must stay as they are, and the wide
    // ones must return on undo.
    const QList<double> lsBase = placement(pImage, kBase);
    const QList<double> lsOld = placement(pImage, kWide);
    MUElementCommandAction *pAction = f.action(
        1019, bgImageRow(pImage, {10, 20, 0.5, 0.25}, {0, 0, 1, 1}, {{MU::PropBackgroundX, false}, {MU::PropBackgroundWidth, false}}));
    pAction->redo();
    QCOMPARE(placement(pImage, kWide), (QList<double>{10, 20, 0.5, 0.25, 0, 0, 1, 1}));
    QCOMPARE(placement(pImage, kBase), lsBase);
    // The row names its layout, so unlike the alt text this edit reaches the wide record while the
    // base layout is shown, and must leave it shown.
    QCOMPARE(pImage->getCurrentLayoutID(), kBase);
    QCOMPARE(inheritEntry(pImage, kWide, MU::PropBackgroundX), QStringLiteral("false"));
    // The wide record had no entry for either property. The swapped map says so with true, and
    // undoing with true takes the entry away again, which is why inheritEntry gives "none" below.
    QCOMPARE(pAction->m_lsParams.at(9)->getAsMapInherits(),
             (QMap<int, bool>{{MU::PropBackgroundX, true}, {MU::PropBackgroundWidth, true}}));
    // The replaced values, with the row's kinds.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsDouble(), lsOld.at(0));
    // Row index 4 is the height, entry 3 of the placement. In the same way index 7 is the width's
    // unit, entry 6, which placement widened to double but the row must keep as an Int.
    QCOMPARE(pAction->m_lsParams.at(4)->getAsDouble(), lsOld.at(3));
    QCOMPARE(pAction->m_lsParams.at(7)->getType(), int(MUCmdParam::Int));
    QCOMPARE(double(pAction->m_lsParams.at(7)->getAsInt()), lsOld.at(6));
    pAction->undo();
    QCOMPARE(placement(pImage, kWide), lsOld);
    QCOMPARE(inheritEntry(pImage, kWide, MU::PropBackgroundX), QStringLiteral("none"));
    delete pAction;

    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1019, bgImageRow(pImage, {10, 20, 0.5, 0.25}, {0, 0, 1, 1},
                                                                                {{MU::PropBackgroundX, false}})))),
             QString());
}

void TestMediaEdits::bgImageOutsideRange_data()
{
    QTest::addColumn<QList<double>>("lsValues");
    QTest::addColumn<QList<int>>("lsUnits");
    QTest::addColumn<QList<double>>("lsStored");
    // With unit 0 the offsets are held within -10000 to 10000 and the sizes within 0 to 10000, so
    // a width of -5 becomes 0 and a height of 30000 becomes 10000.
    QTest::newRow("px clamped") << QList<double>{-20000, 20000, -5, 30000} << QList<int>{0, 0, 0, 0}
                                << QList<double>{-10000, 10000, 0, 10000};
    // With unit 1 the limits are -100 to 100 for offsets and 0 to 100 for sizes: -300 becomes
    // -100, while a width of 200 becomes 100.
    QTest::newRow("percent clamped") << QList<double>{-300, 150, 200, -1} << QList<int>{1, 1, 1, 1}
                                     << QList<double>{-100, 100, 100, 0};
}

void TestMediaEdits::bgImageOutsideRange()
{
    QFETCH(QList<double>, lsValues);
    QFETCH(QList<int>, lsUnits);
    QFETCH(QList<double>, lsStored);
    Fixture f;
    auto *pImage = f.add<MUImage>(MU::ElementImage);
    MUElementCommandAction *pAction = f.action(1019, bgImageRow(pImage, lsValues, lsUnits, {}));
    pAction->redo();
    // The first four entries are the values; the units after them are not part of the expectation.
    QCOMPARE(placement(pImage, kWide).mid(0, 4), lsStored);
    delete pAction;
}

void TestMediaEdits::mediaSettings_data()
{
    QTest::addColumn<int>("nId");
    // The type inside the QVariant matters, since it picks the kind of parameter: 4500 has to be
    // an int and 0.4 a double.
    QTest::addColumn<QVariant>("vNew");
    QTest::newRow("duration") << 1020 << QVariant(4500);
    QTest::newRow("volume") << 1021 << QVariant(0.4);
    QTest::newRow("autoplay") << 1022 << QVariant(true);
    QTest::newRow("loop") << 1023 << QVariant(true);
    QTest::newRow("controls") << 1024 << QVariant(false);
    QTest::newRow("preload") << 1025 << QVariant(false);
}

void TestMediaEdits::mediaSettings()
{
    QFETCH(int, nId);
    QFETCH(QVariant, vNew);
    Fixture f;
    auto *pVideo = f.add<MUMedia>(MU::ElementVideo);
    // Gives the "controls" row a known start of true, so that setting false is a real change.
    pVideo->setControls(true);
    // Reads back the one setting that belongs to the row's action id. The default branch serves
    // 1025, so a new id in the table needs its own case here.
    auto read = [nId, pVideo]() -> QVariant {
        switch (nId) {
        case 1020: return pVideo->getDuration();
        case 1021: return pVideo->getVolume();
        case 1022: return pVideo->isAutoplay();
        case 1023: return pVideo->isLoop();
        case 1024: return pVideo->hasControls();
        default: return pVideo->isPreload();
        }
    };
    // Builds the parameter in the kind that fits the value, with bool as the fallback. It is
    // called anew for every action, because a run action has swapped its parameter's value.
    auto param = [](const QVariant &v) {
        if (v.userType() == QMetaType::Int)
            return new MUCmdParam(v.toInt());
        if (v.userType() == QMetaType::Double)
            return new MUCmdParam(v.toDouble());
        return new MUCmdParam(v.toBool());
    };
    const QVariant vOld = read();
    // Guards the table: if a default ever equalled the new value, the test below would pass
    // without the action doing anything.
    QVERIFY(vOld != vNew);
    MUElementCommandAction *pAction = f.action(nId, {elementParam(pVideo), param(vNew)});
    pAction->redo();
    QCOMPARE(read(), vNew);
    // A second redo in place of an undo shows that the action is a plain swap. The first run left
    // the old value in the parameter, so the second one writes it back.
    pAction->redo();
    QCOMPARE(read(), vOld);
    delete pAction;
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(nId, {elementParam(pVideo), param(vNew)}))), QString());
    // The check before ended done, with the new value in the model. This one writes the old value
    // and ends undone, so it too makes a real change.
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(nId, {elementParam(pVideo), param(vOld)})), DestroyUndone),
             QString());
}

void TestMediaEdits::volumeOutsideRange_data()
{
    QTest::addColumn<double>("dValue");
    QTest::addColumn<double>("dStored");
    // Finite volumes are clamped to 0 to 1, so 3.0 is stored as 1.0 and -1.0 as 0.0.
    QTest::newRow("above") << 3.0 << 1.0;
    QTest::newRow("below") << -1.0 << 0.0;
    // Values that are not finite are not clamped. Negative infinity yields 0.5, the volume set
    // before the edit, and not 0.0.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.5;
    QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << 0.5;
}

void TestMediaEdits::volumeOutsideRange()
{
    QFETCH(double, dValue);
    QFETCH(double, dStored);
    Fixture f;
    auto *pAudio = f.add<MUMedia>(MU::ElementAudio);
    pAudio->setVolume(0.5);
    MUElementCommandAction *pAction = f.action(1021, {elementParam(pAudio), new MUCmdParam(dValue)});
    pAction->redo();
    QCOMPARE(pAudio->getVolume(), dStored);
    pAction->undo();
    QCOMPARE(pAudio->getVolume(), 0.5);
    delete pAction;
}

void TestMediaEdits::mediaResourceMovesUsage()
{
    Fixture f;
    MUResource *pA = addResource(f.document, QStringLiteral("a.mp4"), MUResource::ResourceVideo);
    MUResource *pB = addResource(f.document, QStringLiteral("b.mp4"), MUResource::ResourceVideo);
    auto *pVideo = f.add<MUMedia>(MU::ElementVideo);
    pVideo->setMediaResource(pA);
    // The same swap as for an image's resource, here through 1026: the use moves from A to B on
    // redo and back on undo.
    MUElementCommandAction *pAction = f.action(1026, {elementParam(pVideo), new MUCmdParam(pB, false)});
    pAction->redo();
    QCOMPARE(pVideo->getMediaResource(), pB);
    QCOMPARE(pA->getUsageCount(), 0);
    QCOMPARE(pB->getUsageCount(), 1);
    QCOMPARE(pAction->m_lsParams.at(1)->getAsResource(), pA);
    pAction->undo();
    QCOMPARE(pVideo->getMediaResource(), pA);
    QCOMPARE(pA->getUsageCount(), 1);
    QCOMPARE(pB->getUsageCount(), 0);
    delete pAction;
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1026, {elementParam(pVideo), new MUCmdParam(pB, false)}))),
             QString());
}

void TestMediaEdits::mediaInfoSwapsSizeAndLoaded_data()
{
    // The element type travels through the table as an int and is cast back where the element is
    // created.
    QTest::addColumn<int>("nKind");
    QTest::addColumn<QSize>("sizeAfter");
    QTest::newRow("video") << int(MU::ElementVideo) << QSize(800, 600);
    // An audio resource has no pixel size to keep.
    QTest::newRow("audio") << int(MU::ElementAudio) << QSize(0, 0);
}

// 1046 keeps what the page measured of a medium; undo gives back both.
void TestMediaEdits::mediaInfoSwapsSizeAndLoaded()
{
    QFETCH(int, nKind);
    QFETCH(QSize, sizeAfter);
    Fixture f;
    auto *pResource = new MediaResource();
    pResource->setType(nKind == MU::ElementVideo ? MUResource::ResourceVideo : MUResource::ResourceAudio);
    f.document.getResourceManager()->addResource(pResource);
    auto *pMedia = f.add<MUMedia>(MU::ElementType(nKind));
    // The element must have its resource before the action runs, because 1046 writes the size to
    // that resource and the loaded flag to the element.
    pMedia->setMediaResource(pResource);
    MUElementCommandAction *pAction = f.action(
        1046, {elementParam(pMedia), new MUCmdParam(800), new MUCmdParam(600), new MUCmdParam(true)});
    pAction->redo();
    // For video the resource takes 800 by 600. For audio the size stays 0 by 0, yet the loaded
    // flag is still set.
    QCOMPARE(pResource->getSize(), sizeAfter);
    QVERIFY(pMedia->isInfoLoaded());
    pAction->undo();
    QCOMPARE(pResource->getSize(), QSize(0, 0));
    QVERIFY(!pMedia->isInfoLoaded());
    delete pAction;
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1046, {elementParam(pMedia), new MUCmdParam(640),
                                                                     new MUCmdParam(360), new MUCmdParam(true)}))),
             QString());
}

void TestMediaEdits::mediaResourceNeedsAudioOrVideo()
{
    Fixture f;
    MUResource *pA = addResource(f.document, QStringLiteral("a.png"));
    auto *pImage = f.add<MUImage>(MU::ElementImage);
    pImage->setImageResource(pA);
    MUResource *pV = addResource(f.document, QStringLiteral("v.mp4"), MUResource::ResourceVideo);
    // Taken after all the setup, so any difference later can come from the action alone.
    const QJsonObject joBefore = savedProject(f.document);
    // The resource is a video and would suit 1026, but the element is an image. Redo must then
    // leave the whole project alone, including the image's own resource and the video's count of
    // 0.
    MUElementCommandAction *pAction = f.action(1026, {elementParam(pImage), new MUCmdParam(pV, false)});
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(pImage->getImageResource(), pA);
    QCOMPARE(pV->getUsageCount(), 0);
    delete pAction;
}

void TestMediaEdits::htmlSourceSameMode_data()
{
    QTest::addColumn<bool>("bResource");
    QTest::newRow("url") << false;
    QTest::newRow("resource") << true;
}

void TestMediaEdits::htmlSourceSameMode()
{
    QFETCH(bool, bResource);
    Fixture f;
    MUResource *pR = addResource(f.document, QStringLiteral("r.html"), MUResource::ResourceHtml);
    MUResource *pS = addResource(f.document, QStringLiteral("s.html"), MUResource::ResourceHtml);
    auto *pWidget = f.add<MUHTMLWidget>(MU::ElementHTMLWidget);
    // Address and resource are both set whichever mode is tested, so the test can see that the
    // source not in use is left untouched.
    pWidget->setUrl(QStringLiteral("https://a.example/"));
    pWidget->setHTMLResource(pR);
    pWidget->setUseResource(bResource);
    // The kind of the source parameter has to agree with the flag that follows it in the row: a
    // resource with true, an address with false.
    MUCmdParam *pSource = bResource ? new MUCmdParam(pS, false) : new MUCmdParam(QStringLiteral("https://b.example/"));
    MUElementCommandAction *pAction = f.action(1032, {elementParam(pWidget), pSource, new MUCmdParam(bResource)});
    pAction->redo();
    QCOMPARE(pWidget->isUseResource(), bResource);
    // In resource mode S replaces R and the address stays; in address mode the address changes and
    // R stays.
    QCOMPARE(pWidget->getHTMLResource(), bResource ? pS : pR);
    QCOMPARE(pWidget->getUrl(), bResource ? QStringLiteral("https://a.example/") : QStringLiteral("https://b.example/"));
    if (bResource)
        QCOMPARE(pAction->m_lsParams.at(1)->getAsResource(), pR);
    else
        QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), QStringLiteral("https://a.example/"));
    QCOMPARE(pAction->m_lsParams.at(2)->getAsBool(), bResource);
    pAction->undo();
    QCOMPARE(pWidget->getHTMLResource(), pR);
    QCOMPARE(pWidget->getUrl(), QStringLiteral("https://a.example/"));
    // R is counted in both modes, since the widget holds on to it even while it shows an address.
    QCOMPARE(pR->getUsageCount(), 1);
    QCOMPARE(pS->getUsageCount(), 0);
    delete pAction;
}

void TestMediaEdits::htmlSourceResourceToUrlAndBack()
{
    Fixture f;
    MUResource *pR = addResource(f.document, QStringLiteral("r.html"), MUResource::ResourceHtml);
    auto *pWidget = f.add<MUHTMLWidget>(MU::ElementHTMLWidget);
    pWidget->setUrl(QStringLiteral("https://a.example/"));
    pWidget->setHTMLResource(pR);
    pWidget->setUseResource(true);
    MUElementCommandAction *pAction =
        f.action(1032, {elementParam(pWidget), new MUCmdParam(QStringLiteral("https://c.example/")), new MUCmdParam(false)});
    pAction->redo();
    QVERIFY(!pWidget->isUseResource());
    QCOMPARE(pWidget->getUrl(), QStringLiteral("https://c.example/"));
    // A widget switched to an address keeps its resource and the use of it.
    QCOMPARE(pWidget->getHTMLResource(), pR);
    QCOMPARE(pR->getUsageCount(), 1);
    // Both parameters change here: the source from a string to the resource R, and the flag from
    // false to true. As R takes up the source entry, the old address has to be remembered
    // elsewhere for undo to restore it.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsResource(), pR);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsBool(), true);
    pAction->undo();
    QVERIFY(pWidget->isUseResource());
    QCOMPARE(pWidget->getHTMLResource(), pR);
    // The address the resource stood in front of comes back too.
    QCOMPARE(pWidget->getUrl(), QStringLiteral("https://a.example/"));
    // After undo the row again holds the address and flag it was built with, ready for another
    // redo.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), QStringLiteral("https://c.example/"));
    QCOMPARE(pAction->m_lsParams.at(2)->getAsBool(), false);
    delete pAction;
}

void TestMediaEdits::htmlSourceRoundTrip_data()
{
    QTest::addColumn<bool>("bFromResource");
    QTest::addColumn<bool>("bToResource");
    // The flags say in which state the command is destroyed. The rows that keep the mode end done,
    // and the two that switch it end undone.
    QTest::addColumn<int>("nFlags");
    QTest::newRow("url to url") << false << false << int(DestroyDone);
    QTest::newRow("resource to resource") << true << true << int(DestroyDone);
    QTest::newRow("resource to url") << true << false << int(DestroyUndone);
    QTest::newRow("url to resource") << false << true << int(DestroyUndone);
}

void TestMediaEdits::htmlSourceRoundTrip()
{
    QFETCH(bool, bFromResource);
    QFETCH(bool, bToResource);
    QFETCH(int, nFlags);
    Fixture f;
    MUResource *pR = addResource(f.document, QStringLiteral("r.html"), MUResource::ResourceHtml);
    MUResource *pS = addResource(f.document, QStringLiteral("s.html"), MUResource::ResourceHtml);
    auto *pWidget = f.add<MUHTMLWidget>(MU::ElementHTMLWidget);
    pWidget->setUrl(QStringLiteral("https://a.example/"));
    pWidget->setHTMLResource(pR);
    pWidget->setUseResource(bFromResource);
    MUCmdParam *pSource =
        bToResource ? new MUCmdParam(pS, false) : new MUCmdParam(QStringLiteral("https://b.example/"));
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1032, {elementParam(pWidget), pSource,
                                                                     new MUCmdParam(bToResource)})),
                               nFlags),
             QString());
    // Just the commands destroyed undone leave the widget at its start state. For these, S must be
    // back at no use and R at one, so destroying the command may not release or add a use.
    if (nFlags & DestroyUndone) {
        QCOMPARE(pWidget->getUrl(), QStringLiteral("https://a.example/"));
        QCOMPARE(pWidget->getHTMLResource(), pR);
        QCOMPARE(pR->getUsageCount(), 1);
        QCOMPARE(pS->getUsageCount(), 0);
    }
}

void TestMediaEdits::htmlCode()
{
    Fixture f;
    auto *pWidget = f.add<MUHTMLWidget>(MU::ElementHTMLWidget);
    pWidget->setSrcHTML(QStringLiteral("<p>one</p>"));
    MUElementCommandAction *pAction = f.action(1033, {elementParam(pWidget), new MUCmdParam(QStringLiteral("<p>two</p>"))});
    pAction->redo();
    QCOMPARE(pWidget->getSrcHTML(), QStringLiteral("<p>two</p>"));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), QStringLiteral("<p>one</p>"));
    pAction->undo();
    QCOMPARE(pWidget->getSrcHTML(), QStringLiteral("<p>one</p>"));
    delete pAction;
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1033, {elementParam(pWidget), new MUCmdParam(QStringLiteral("x"))}))),
             QString());
}

void TestMediaEdits::refreshNoticeChangesNothing()
{
    Fixture f;
    auto *pWidget = f.add<MUHTMLWidget>(MU::ElementHTMLWidget);
    // The log has to exist before the command runs, or it would miss the notices counted below.
    MessageLog log(&f.document);
    MUCommand *pCommand = f.command(f.action(1034, {elementParam(pWidget)}));
    const QJsonObject joBefore = savedProject(f.document);
    pCommand->redo();
    pCommand->undo();
    QCOMPARE(savedProject(f.document), joBefore);
    // One notice comes from redo and one from undo. The count is read before checkRedoUndoRedo,
    // which runs the command again.
    QCOMPARE(log.ids().count(1034), 2);
    // The flag is needed because this command leaves the project as it was. The check also takes
    // over the command, so the test does not delete it.
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, MayChangeNothing), QString());
}

MUREL_TEST(TestMediaEdits)
#include "tst_mediaedits.moc"
