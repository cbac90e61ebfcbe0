/*
 * Tests the timeline view inside a running editor, by what it lays out and paints and by the
 * commands and messages it sends. A fresh host with an open document is built before each test and
 * destroyed after it, so a test may edit, scroll or zoom without undoing it. Layout is checked by
 * turning the scene's items into one line of text, painting by reading pixels of the viewport or
 * of a rendered scene. Edits go through item changes that are queued, submitted and then looked up
 * on the undo stack, and some tests compare the serialized timeline before the edit and after the
 * undo. Ruler and wheel tests send events straight to the widgets, while activation and playback
 * tests invoke the view's slots by name.
 */
#include "editfixture.h"
#include "waits.h"

#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/mukeyframesegment.h"
#include "timeline/mutimelinecolor.h"

#include <QScrollBar>
#include <QtTest>

namespace {

// Gives each visible row as name@x,y, followed by its visible lanes as name.property@x,y[keys],
// joined with " | ". "C.Opacity@6,136[0,141 25,141 50,141]" is C's opacity lane at (6, 136) with
// three keys. The numbers are the items' own x() and y(), so a change of parent item would change
// the text even if the screen looked the same.
QString layoutText(MUTimelineViewGraphicsScene *pScene)
{
    QList<MUElementGraphicsItem *> lsRows = pScene->getElementItems();
    // Sorting by y makes the text follow the screen from top to bottom, whatever order the scene
    // lists its rows in.
    std::sort(lsRows.begin(), lsRows.end(),
              [](MUElementGraphicsItem *a, MUElementGraphicsItem *b) { return a->y() < b->y(); });
    QStringList ls;
    for (MUElementGraphicsItem *pRow : lsRows) {
        // Skipping a hidden row skips its lanes with it, so the children of a collapsed group
        // leave no trace in the text.
        if (!pRow->isVisible())
            continue;
        // The scene's row gets a fixed name, which keeps the expected texts independent of what
        // getName() gives for it.
        const QString strName =
            pRow->getElement()->getType() == MU::ElementScene ? QStringLiteral("Scene") : pRow->getElement()->getName();
        ls << QStringLiteral("%1@%2,%3").arg(strName).arg(pRow->x()).arg(pRow->y());
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems()) {
            if (!pLane->isVisible())
                continue;
            QStringList lsKeys;
            // A hidden key still leaves a "-", so the number of keys and their places in the list
            // stay readable.
            for (MUKeyValueGraphicsItem *pKey : pLane->getChildKeyframeItems())
                lsKeys << (pKey->isVisible() ? QStringLiteral("%1,%2").arg(pKey->x()).arg(pKey->y()) : "-");
            ls << QStringLiteral("%1.%2@%3,%4[%5]")
                      .arg(strName, pLane->getKeyframe()->getName())
                      .arg(pLane->x())
                      .arg(pLane->y())
                      .arg(lsKeys.join(' '));
        }
    }
    return ls.join(QStringLiteral(" | "));
}

// Grabs the viewport anew on each call, so the colour reflects the state set just before. The
// scene point has to lie in the visible part of the view, and its viewport position is used
// directly as a pixel of the image.
QColor pixelAt(MUTimelineView *pView, const QPointF &ptScene)
{
    const QImage image = pView->viewport()->grab().toImage();
    return image.pixelColor(pView->mapFromScene(ptScene));
}

} // namespace

// The expected values rest on the host's document: the rows are Scene, D, G, H, C and A, where G
// holds H and A, and H holds C. C has opacity keys at 0, 500 and 1000 ms, A has left keys at 0 and
// 1000 ms, and D has none. The scale starts at 50 px per second.
class TestTimelineView : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TimelineHost> m_p;

private slots:
    // Qt Test calls this before each test function and again for each data row. reset() builds the
    // new host before it deletes an old one, so cleanup() has to empty m_p first to keep two hosts
    // from existing at once.
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->openShown());
    }
    void cleanup() { m_p.reset(); }

    void spacerAndRulerKeepTheirSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(300, 120);
        QTest::newRow("large") << QSize(1500, 700);
    }
    void spacerAndRulerKeepTheirSizes()
    {
        QFETCH(QSize, size);
        // A window of its own, so that resizing it leaves the host's window as it was.
        MUTimelineWindow window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
        QCOMPARE(window.findChild<QWidget *>("timeline_left_widget")->width(), 6);
        QCOMPARE(window.getTimelineRulerPanel()->height(), 24);
    }

    // init() has already opened and activated the editor, so this test only looks at the state
    // which that left behind.
    void activationReloadsAndEnables()
    {
        QVERIFY(m_p->timeline());
        QVERIFY(m_p->view()->isEnabled());
        QVERIFY(m_p->pWindow->getTimelineRulerPanel()->isEnabled());
        QCOMPARE(m_p->scene()->getElementItems().size(), 6);
        // The dock had no stored state: it is shown.
        QVERIFY(!m_p->dock()->isHidden());
        // The rect starts at 0 although the first row stands at y 36, and it is 50 px wider than
        // the items.
        const QRectF r = m_p->view()->sceneRect();
        QCOMPARE(r.top(), 0.0);
        QCOMPARE(r.width(), m_p->scene()->itemsBoundingRect().width() + 50);
    }

    void activatingTheCurrentEditorAgainChangesNothing()
    {
        // The rows are compared by pointer and order, which asks for the same items and not merely
        // for as many.
        const QList<MUElementGraphicsItem *> lsRows = m_p->scene()->getElementItems();
        IEditor *pEditor = EditorManager::getInstance()->activeEditor();
        // Invoking by name reaches the slot whatever its access. The name and the argument type
        // are matched at run time, so both must follow the slot's declaration.
        QMetaObject::invokeMethod(m_p->view(), "updateEditorActivated", Q_ARG(IEditor *, pEditor));
        QCOMPARE(m_p->scene()->getElementItems(), lsRows);
    }

    // Follows one full round: deactivation stores the dock's state, hides the dock, drops the
    // timeline and disables the view, and the next activation reads the stored state back.
    void deactivationStoresTheDockState()
    {
        IEditor *pEditor = EditorManager::getInstance()->activeEditor();
        QVERIFY(pEditor);
        QMetaObject::invokeMethod(m_p->view(), "updateEditorDeactivated", Q_ARG(IEditor *, pEditor));
        QSettings *pSettings = ExtensionSystem::PluginManager::settings();
        // True is expected although the dock is hidden by now: the state has to be stored before
        // the dock is hidden, or false would be saved.
        QCOMPARE(pSettings->value("spTimelineDockWidget/visible").toBool(), true);
        QVERIFY(pSettings->contains("spTimelineDockWidget/active"));
        QVERIFY(m_p->dock()->isHidden());
        QVERIFY(!m_p->timeline());
        QVERIFY(!m_p->view()->isEnabled());
        // Stored hidden: the next activation keeps the dock hidden.
        pSettings->setValue("spTimelineDockWidget/visible", false);
        QMetaObject::invokeMethod(m_p->view(), "updateEditorActivated", Q_ARG(IEditor *, pEditor));
        QVERIFY(m_p->dock()->isHidden());
        // A hidden dock does not keep the timeline from being loaded.
        QVERIFY(m_p->timeline());
    }

    // Rows and lanes take 20 px each, starting at y 36, and a key stands 5 px below the top of its
    // lane. A key's x is its time at 50 px per second, so C's key at 500 ms gives 25.
    void rowsLanesAndKeysAreLaidOut_data()
    {
        QTest::addColumn<QString>("strSetup");
        QTest::addColumn<QString>("strLayout");
        QTest::newRow("expanded group with a grandchild")
            << "" << "Scene@6,36 | D@6,56 | G@6,76 | H@6,96 | C@6,116 | C.Opacity@6,136[0,141 25,141 50,141] | "
                     "A@6,156 | A.Left@6,176[0,181 50,181]";
        // Collapsing G must hide its grandchild C as well as its children H and A.
        QTest::newRow("collapsed group") << "collapse G" << "Scene@6,36 | D@6,56 | G@6,76";
        // Only C is inside H, so A stays and moves up from 156 to 116, by C's row and its one
        // lane.
        QTest::newRow("collapsed inner group")
            << "collapse H" << "Scene@6,36 | D@6,56 | G@6,76 | H@6,96 | A@6,116 | A.Left@6,136[0,141 50,141]";
        // Rows without lanes go, even the groups that hold C and A, and the first row left moves
        // up to y 36.
        QTest::newRow("animated only")
            << "animated only" << "C@6,36 | C.Opacity@6,56[0,61 25,61 50,61] | A@6,76 | A.Left@6,96[0,101 50,101]";
        // C's own row stays; only its lane goes, which moves A up by 20 px.
        QTest::newRow("collapsed lanes")
            << "collapse lanes of C" << "Scene@6,36 | D@6,56 | G@6,76 | H@6,96 | C@6,116 | A@6,136 | "
                                        "A.Left@6,156[0,161 50,161]";
    }
    // A setup text that matches no branch leaves the layout as opened, so a new kind of setup
    // needs its own branch here.
    void rowsLanesAndKeysAreLaidOut()
    {
        QFETCH(QString, strSetup);
        QFETCH(QString, strLayout);
        if (strSetup == "collapse G")
            m_p->row("G")->expand(false);
        else if (strSetup == "collapse H")
            m_p->row("H")->expand(false);
        else if (strSetup == "animated only")
            m_p->scene()->onlyShowAnimElements(true);
        else if (strSetup == "collapse lanes of C")
            m_p->row("C")->expandKeyframeItem(false);
        QCOMPARE(layoutText(m_p->scene()), strLayout);
        const QRectF r = m_p->view()->sceneRect();
        QCOMPARE(r.top(), 0.0);
        QCOMPARE(r.width(), m_p->scene()->itemsBoundingRect().width() + 50);
    }

    // Rows and lane lines outside a repaint's area are left out of it: a
    // band of the view paints as that band of the whole.
    void aBandPaintsAsTheWholeView_data()
    {
        // The bands are chosen from the default layout: 56 to 75 is D's row, 76 is the first line
        // below it, 150 to 161 crosses the end of C's lane at 156, and 170 to 219 covers A's lane
        // at 176 and the empty space under it.
        QTest::addColumn<int>("nTop");
        QTest::addColumn<int>("nHeight");
        QTest::newRow("one row") << 56 << 20;
        QTest::newRow("across a lane's line") << 150 << 12;
        QTest::newRow("a lane's line alone") << 156 << 1;
        QTest::newRow("the line under a row") << 76 << 1;
        QTest::newRow("the last lane and below") << 170 << 50;
    }
    void aBandPaintsAsTheWholeView()
    {
        QFETCH(int, nTop);
        QFETCH(int, nHeight);
        MUTimelineViewGraphicsScene *pScene = m_p->scene();
        // Whole numbers keep the band and the full picture on the same pixel grid, so that they
        // can be compared pixel by pixel.
        const int nLeft = qFloor(m_p->view()->sceneRect().left());
        const int nWidth = qCeil(m_p->view()->sceneRect().width());
        // Source and target have the same size, so one scene unit is one pixel and nothing is
        // scaled. The transparent fill gives the new image defined contents, and an area that a
        // band fails to paint shows up as a difference.
        auto render = [pScene](const QRect &source) {
            QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            pScene->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
            return image;
        };
        // 240 px is enough for the lowest band, which ends at 220. The image begins at nLeft, so
        // the copy below starts at x 0.
        const QImage whole = render(QRect(nLeft, 0, nWidth, 240));
        QCOMPARE(render(QRect(nLeft, nTop, nWidth, nHeight)), whole.copy(0, nTop, nWidth, nHeight));
    }

    // The lanes are made as Width, Opacity, Left and must come out as Opacity, Left, Width, so the
    // order cannot come from the order of creation. D serves here because it has no lanes of its
    // own.
    void lanesStandInPropertyOrder()
    {
        MUElementGraphicsItem *pRow = m_p->row("D");
        MUElement *pD = m_p->element("D");
        // Owns the keyframes; the row is handed plain pointers to them.
        std::vector<std::unique_ptr<MUKeyframe>> vKeyframes;
        for (MU::ElementProperty eProp : {MU::PropWidth, MU::PropOpacity, MU::PropLeft}) {
            vKeyframes.emplace_back(MUKeyframe::createKeyframe(eProp, pD, LayoutKey(0, 0)));
            pRow->createKeyframeItem(vKeyframes.back().get());
        }
        QStringList ls;
        for (MUKeyframeGraphicsItem *pLane : pRow->getKeyframeItems())
            ls << pLane->getKeyframe()->getName();
        QCOMPARE(ls, QStringList({"Opacity", "Left", "Width"}));
        // The row outlives this function but vKeyframes does not, so the lanes have to go before
        // their keyframes are freed.
        pRow->clearAllKeyframeItem();
    }

    void barColoursAsRendered()
    {
        MUTimelineView *pView = m_p->view();
        // 25 px along the row lies between A's first key at 0 and its last at 50, so the point is
        // on the bar.
        const QPointF ptBar = m_p->row("A")->pos() + QPointF(25, 15);
        // name() leaves out the alpha value, so only red, green and blue are compared.
        QCOMPARE(pixelAt(pView, ptBar).name(), TimelineColor::getInstance()->getColorElementFromId(102).name());
        m_p->row("A")->setSelected(true);
        QCOMPARE(pixelAt(pView, ptBar), QColor(0xA6, 0x53, 0x00));
        // Deselected first, so that the grey expected next comes from the lock alone.
        m_p->row("A")->setSelected(false);
        m_p->scene()->lockElementItem(m_p->element("A"), true);
        QCOMPARE(pixelAt(pView, ptBar), QColor(0x55, 0x55, 0x55));
        // No keys: only the row background.
        const QPointF ptEmpty = m_p->row("D")->pos() + QPointF(25, 15);
        QCOMPARE(pixelAt(pView, ptEmpty), QColor(0x3F, 0x3F, 0x3F));
    }

    // Collapsing removes the key items and expanding makes new ones, so the selection has to be
    // remembered by key value and not by item. The first and last keys are selected and the middle
    // one is not, which tells a restored selection from one that simply selects the whole lane.
    void collapsingAndExpandingLanesKeepsSelectedKeys()
    {
        MUKeyframeGraphicsItem *pLane = m_p->row("C")->getKeyframeItems().first();
        MUKeyValue *pFirst = pLane->keyValues().at(0);
        MUKeyValue *pLast = pLane->keyValues().at(2);
        pLane->getChildItem(pFirst)->setSelected(true);
        pLane->getChildItem(pLast)->setSelected(true);
        m_p->row("C")->expandKeyframeItem(false);
        // While the lane is collapsed its keys do not count as selected, although the selection
        // comes back later.
        QVERIFY(!pLane->isKeySelected(pFirst));
        QVERIFY(!pLane->getChildItem(pFirst));
        m_p->row("C")->expandKeyframeItem(true);
        QVERIFY(pLane->getChildItem(pFirst)->isSelected());
        QVERIFY(pLane->getChildItem(pLast)->isSelected());
        QVERIFY(!pLane->getChildItem(pLane->keyValues().at(1))->isSelected());
        QVERIFY(pLane->isSelected());
    }

    void visibilityAndLockIconsSubmitCommands_data()
    {
        QTest::addColumn<int>("nIcon");
        QTest::addColumn<QString>("strFirst");
        QTest::addColumn<QString>("strSecond");
        QTest::newRow("show/hide") << 8 << "Hide Element" << "Show Element";
        QTest::newRow("lock") << 10 << "Lock Element" << "Unlock Element";
    }
    // Clicks the same icon twice. The second click must see the state that the first command left,
    // which is why its text is the opposite one. The newest command is at count() - 1.
    void visibilityAndLockIconsSubmitCommands()
    {
        QFETCH(int, nIcon);
        QFETCH(QString, strFirst);
        QFETCH(QString, strSecond);
        QUndoStack *pStack = m_p->pDocument->getUndoStack();
        const int nBefore = pStack->count();
        m_p->scene()->onClickScenePanel(nIcon, m_p->row("A"));
        QCOMPARE(pStack->count(), nBefore + 1);
        QCOMPARE(pStack->text(pStack->count() - 1), strFirst);
        m_p->scene()->onClickScenePanel(nIcon, m_p->row("A"));
        QCOMPARE(pStack->count(), nBefore + 2);
        QCOMPARE(pStack->text(pStack->count() - 1), strSecond);
    }

    void transitionTextsShowOnlyWhileSelected()
    {
        MUKeyframeGraphicsItem *pLane = m_p->row("A")->getKeyframeItems().first();
        // Counts the light pixels inside the lane's rectangle. The limit of 200 leaves out the
        // selected bar's colour, 0xA65300, whose lightness is (166 + 0) / 2 = 83. QRect's bottom()
        // and right() are still inside the rectangle, hence the <= in both loops.
        auto lightPixels = [&] {
            const QImage image = m_p->view()->viewport()->grab().toImage();
            const QRect rc = m_p->view()->mapFromScene(pLane->sceneBoundingRect()).boundingRect();
            int n = 0;
            for (int y = rc.top(); y <= rc.bottom(); ++y)
                for (int x = rc.left(); x <= rc.right(); ++x)
                    n += image.pixelColor(x, y).lightness() > 200;
            return n;
        };
        // The lane is too short for its texts at 50 px/s; widen it.
        m_p->timeline()->setPixelPerSec(300);
        // The 1000 ms between A's keys now take 300 px in place of 50.
        m_p->scene()->refresh();
        m_p->element("A")->setSelected(false);
        m_p->scene()->update();
        const int nUnselected = lightPixels();
        m_p->element("A")->setSelected(true);
        m_p->scene()->update();
        const int nSelected = lightPixels();
        // Saves the picture of the selected state to the path in the variable, before the check,
        // so that it is also there when the check fails.
        if (qEnvironmentVariableIsSet("MUREL_TIMELINE_PNG"))
            m_p->view()->viewport()->grab().save(qEnvironmentVariable("MUREL_TIMELINE_PNG"));
        // The margin of 20 pixels keeps a few stray light pixels from passing for text.
        QVERIFY2(nSelected > nUnselected + 20, qPrintable(QStringLiteral("%1 vs %2").arg(nSelected).arg(nUnselected)));
    }

    void valueTexts_data()
    {
        QTest::addColumn<int>("nProp");
        QTest::addColumn<QString>("strUnit");
        QTest::addColumn<QVariant>("vValue");
        QTest::addColumn<QString>("strText");
        // Pixel values are rounded to whole numbers: 12.6 becomes 13.
        QTest::newRow("px") << 0 << "px" << QVariant(12.6) << "13px";
        QTest::newRow("px end") << 0 << "px" << QVariant(250.0) << "250px";
        QTest::newRow("width %") << 4 << "%" << QVariant(0.5) << "50.0%";
        QTest::newRow("width % end") << 4 << "%" << QVariant(0.25) << "25.0%";
        // The property decides the decimals of a percentage: 0.256 is shown here as 26%, while the
        // width rows above keep one decimal, as in 50.0%.
        QTest::newRow("opacity %") << 14 << "%" << QVariant(0.256) << "26%";
        QTest::newRow("deg") << 11 << "deg" << QVariant(0.0) << QString::fromUtf8("0\u00B0");
        QTest::newRow("deg end") << 11 << "deg" << QVariant(90.0) << QString::fromUtf8("90\u00B0");
        QTest::newRow("display") << 15 << "" << QVariant(1) << "On";
        QTest::newRow("other unit") << 7 << "x" << QVariant(2.0) << "";
    }
    void valueTexts()
    {
        QFETCH(int, nProp);
        QFETCH(QString, strUnit);
        QFETCH(QVariant, vValue);
        QFETCH(QString, strText);
        QCOMPARE(MUKeyframeGraphicsItem::valueText(nProp, strUnit, vValue), strText);
    }

    void addKeyValueAtThePlayhead()
    {
        QUndoStack *pStack = m_p->pDocument->getUndoStack();
        MUKeyframeGraphicsItem *pLane = m_p->row("C")->getKeyframeItems().first();
        MUKeyframe *pKeyframe = pLane->getKeyframe();
        // 250 ms lies between C's keys at 0 and 500, so the new key has to take an interpolated
        // place.
        m_p->view()->setCurrentTime(250);
        // Read before the click, as it is the value that the new key must store; the animation
        // then shows the same value at this time as before.
        const QVariant vCurrent = pLane->getCurrentValue();
        QVERIFY(vCurrent.isValid());
        const int nBefore = pStack->count();
        m_p->scene()->onClickScenePanel(6, pLane);
        QCOMPARE(pStack->count(), nBefore + 1);
        QCOMPARE(pStack->text(pStack->count() - 1), QStringLiteral("Add Keyframe: Opacity"));
        QVERIFY(pKeyframe->getKeyValue(250));
        QCOMPARE(pKeyframe->getKeyValue(250)->getValue(), vCurrent);
        // On an existing key nothing is added.
        m_p->view()->setCurrentTime(500);
        // Calls the lane directly, so the refusal has to come from the lane itself. The count
        // stays at the one command added above.
        pLane->submitCmdAddKeyValue();
        QCOMPARE(pStack->count(), nBefore + 1);
    }

    void barDropQueuesOneShiftPerLaneAndUndoRestores()
    {
        // Taken before the keys are moved, since this is the state that the undo must bring back.
        QJsonObject joBefore;
        m_p->timeline()->serialize(joBefore);
        MUElementGraphicsItem *pRow = m_p->row("A");
        MUKeyframeGraphicsItem *pBarLane = pRow->getKeyframeItems().first();
        // Stands for a drag of the whole bar: both keys move by the same 500 ms, from 0 and 1000
        // to 500 and 1500.
        for (MUKeyValue *pKey : pBarLane->keyValues())
            pBarLane->setKeyTime(pKey, pKey->getTime() + 500);
        pRow->completeGeometryChange();
        // One action for the lane, not one for each of its two keys.
        QCOMPARE(m_p->scene()->pendingCmdActionCount(), 1);
        QUndoStack *pStack = m_p->pDocument->getUndoStack();
        const int nBefore = pStack->count();
        // The queued actions reach the undo stack as a single entry, so one undo takes back the
        // whole drag.
        m_p->scene()->submitPendingCmdActions("Move Timeline Items", false);
        QCOMPARE(pStack->count(), nBefore + 1);
        // The lane is fetched from the row again, so that the check does not depend on pBarLane
        // outliving the command.
        MUKeyframe *pKeyframe = pRow->getKeyframeItems().first()->getKeyframe();
        QCOMPARE(pKeyframe->getKeyValues().first()->getTime(), 500);
        QCOMPARE(pKeyframe->getKeyValues().last()->getTime(), 1500);
        pStack->undo();
        QJsonObject joAfter;
        m_p->timeline()->serialize(joAfter);
        QCOMPARE(joAfter, joBefore);
    }

    // strKeys lists each key as time:value/valueMinus. When two keys merge, the result keeps
    // valueMinus of the earlier one and the value of the later one. Moving 500:1/0.25 onto
    // 1000:0.5/0.5 gives 1000:0.5/0.25, and moving it onto 0:0/0 gives 0:1/0. A plain move changes
    // only the time.
    void keyDropMovesOrMerges_data()
    {
        QTest::addColumn<int>("nIndex");
        QTest::addColumn<int>("nTo");
        QTest::addColumn<QList<int>>("lsActions");
        QTest::addColumn<QString>("strKeys");
        QTest::newRow("before the neighbour") << 1 << 900 << QList<int>{28} << "0:0/0 900:1/0.25 1000:0.5/0.5";
        QTest::newRow("onto the next key") << 1 << 1000 << QList<int>{26, 27} << "0:0/0 1000:0.5/0.25";
        QTest::newRow("onto the previous key") << 1 << 0 << QList<int>{26, 27, 28} << "0:1/0 1000:0.5/0.5";
    }
    void keyDropMovesOrMerges()
    {
        QFETCH(int, nIndex);
        QFETCH(int, nTo);
        QFETCH(QList<int>, lsActions);
        QFETCH(QString, strKeys);
        QJsonObject joBefore;
        m_p->timeline()->serialize(joBefore);
        MUKeyframeGraphicsItem *pLane = m_p->row("C")->getKeyframeItems().first();
        MUKeyValueGraphicsItem *pKey = pLane->getChildKeyframeItems().at(nIndex);
        pKey->setTime(nTo);
        // Created after setTime(), so that it records only what the drop itself sends.
        TimelineEdit::MessageLog messages(EditorManager::getInstance()->activeEditor());
        pKey->completeGeometryChange();
        m_p->scene()->submitPendingCmdActions("Move Timeline Items", false);
        QList<int> lsRun;
        for (const auto &message : messages.ls) {
            // Other messages are passed over, but the order of these is kept and compared.
            if (message.first >= 26 && message.first <= 28)
                lsRun << message.first;
        }
        QCOMPARE(lsRun, lsActions);
        QStringList ls;
        for (MUKeyValue *pValue : pLane->getKeyframe()->getKeyValues())
            ls << QStringLiteral("%1:%2/%3")
                      .arg(pValue->getTime())
                      .arg(pValue->getValue().toDouble())
                      .arg(pValue->getValueMinus().toDouble());
        QCOMPARE(ls.join(' '), strKeys);
        // One undo has to be enough, even where the drop ran three actions.
        m_p->pDocument->getUndoStack()->undo();
        QJsonObject joAfter;
        m_p->timeline()->serialize(joAfter);
        QCOMPARE(joAfter, joBefore);
    }

    void rulerPressSeeksAndAnnouncesWithoutUndo()
    {
        MUTimelineRulerPanel *pRuler = m_p->pWindow->getTimelineRulerPanel();
        QUndoStack *pStack = m_p->pDocument->getUndoStack();
        const int nUndo = pStack->count();
        TimelineEdit::MessageLog messages(EditorManager::getInstance()->activeEditor());
        // The view's start is part of the sum from pointer to time. If it were 0, a press at 106
        // would give (106 - 6) / 50 * 1000 = 2000 ms.
        const int o = m_p->view()->getViewStart().x();
        QTest::mousePress(pRuler, Qt::LeftButton, {}, QPoint(106, 12));
        QCOMPARE(m_p->timeline()->getCurrentTime(), qRound((106 - 6 - o) / 50.0 * 1000));
        QCOMPARE(messages.count(MUCommandAction::CurrentTime), 1);
        // Under 5 px: ignored.
        QMouseEvent small(QEvent::MouseMove, QPointF(109, 12), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pRuler, &small);
        QCOMPARE(m_p->timeline()->getCurrentTime(), qRound((106 - 6 - o) / 50.0 * 1000));
        QCOMPARE(messages.count(MUCommandAction::CurrentTime), 1);
        // The press was beside the playhead: later moves put it under the pointer.
        QMouseEvent move(QEvent::MouseMove, QPointF(156, 12), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pRuler, &move);
        QCOMPARE(m_p->timeline()->getCurrentTime(), qRound((156 - 6 - o) / 50.0 * 1000));
        QCOMPARE(messages.count(MUCommandAction::CurrentTime), 2);
        QTest::mouseRelease(pRuler, Qt::LeftButton, {}, QPoint(156, 12));
        // The release announces the time once more, although the pointer has not moved since the
        // last event.
        QCOMPARE(messages.count(MUCommandAction::CurrentTime), 3);
        QCOMPARE(pStack->count(), nUndo);
    }

    void rulerPressOnThePlayheadKeepsTheGrabOffset()
    {
        MUTimelineRulerPanel *pRuler = m_p->pWindow->getTimelineRulerPanel();
        m_p->view()->setCurrentTime(1000);
        // repaint() paints at once, so the marker's position is up to date when it is read on the
        // next line.
        pRuler->repaint();
        const int x = pRuler->getPlayheadPos().x();
        // 3 px right of the marker's centre.
        QTest::mousePress(pRuler, Qt::LeftButton, {}, QPoint(x + 11, 12));
        QMouseEvent move(QEvent::MouseMove, QPointF(x + 111, 12), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pRuler, &move);
        // The pointer moved 100 px, which is 2000 ms at 50 px per second, added to the 1000 ms at
        // the start. If the grab offset of 3 px were lost, the result would be 60 ms more.
        QCOMPARE(m_p->timeline()->getCurrentTime(), 3000);
        QTest::mouseRelease(pRuler, Qt::LeftButton, {}, QPoint(x + 111, 12));
    }

    void loopingTimelineRestartsWithAPlayMessage()
    {
        MUTimeline *pTimeline = m_p->timeline();
        pTimeline->setLoopTimeline(true);
        TimelineEdit::MessageLog messages(EditorManager::getInstance()->activeEditor());
        // Reports the end of playback by hand, with the new state first and the old one second, so
        // the test need not wait for the timeline to run out.
        QMetaObject::invokeMethod(m_p->view(), "timelinePlaybackStateChanged",
                                  Q_ARG(QAbstractAnimation::State, QAbstractAnimation::Stopped),
                                  Q_ARG(QAbstractAnimation::State, QAbstractAnimation::Running));
        QCOMPARE(messages.count(MUCommandAction::Play), 1);
        QCOMPARE(pTimeline->state(), QAbstractAnimation::Running);
        pTimeline->stop();
    }

    // A timeline of duration 0 ends as soon as it starts, so restarting it at each stop would go
    // on without end.
    void loopingTimelineOfDurationZeroIsNotRestarted()
    {
        MUTimelineManager *pManager = m_p->view()->getCurrentScene()->getTimelineManager();
        auto *pEmpty = new MUTimeline(m_p->view()->getCurrentScene());
        pManager->addTimeline(pEmpty, -1);
        pManager->setCurrentTimeline(pEmpty);
        // The manager's current timeline has changed behind the view, which takes it over in this
        // reload.
        m_p->view()->reloadTimeline();
        QCOMPARE(m_p->timeline(), pEmpty);
        QCOMPARE(pEmpty->duration(), 0);
        pEmpty->setLoopTimeline(true);
        TimelineEdit::MessageLog messages(EditorManager::getInstance()->activeEditor());
        QMetaObject::invokeMethod(m_p->view(), "timelinePlaybackStateChanged",
                                  Q_ARG(QAbstractAnimation::State, QAbstractAnimation::Stopped),
                                  Q_ARG(QAbstractAnimation::State, QAbstractAnimation::Running));
        QCOMPARE(messages.count(MUCommandAction::Play), 0);
        QCOMPARE(pEmpty->state(), QAbstractAnimation::Stopped);
    }

    // One step multiplies or divides the scale by 1.5: 50 becomes 75 or 33.33. The latter has to
    // be rounded to two decimals, as the comparison is too strict for 33.333. With shift held as
    // well, or with a delta of 0, the scale must stay at 50.
    void controlWheelZooms_data()
    {
        QTest::addColumn<int>("nModifiers");
        QTest::addColumn<int>("nDelta");
        QTest::addColumn<double>("dPps");
        QTest::newRow("control, forward") << int(Qt::ControlModifier) << 120 << 75.0;
        QTest::newRow("control, back") << int(Qt::ControlModifier) << -120 << 33.33;
        QTest::newRow("control and shift scroll") << int(Qt::ControlModifier | Qt::ShiftModifier) << 120 << 50.0;
        QTest::newRow("zero delta") << int(Qt::ControlModifier) << 0 << 50.0;
    }
    void controlWheelZooms()
    {
        QFETCH(int, nModifiers);
        QFETCH(int, nDelta);
        QFETCH(double, dPps);
        QWidget *pViewport = m_p->view()->viewport();
        const QPointF pt(50, 50);
        QWheelEvent event(pt, pViewport->mapToGlobal(pt.toPoint()), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                          Qt::KeyboardModifiers(nModifiers), Qt::NoScrollPhase, false);
        QApplication::sendEvent(pViewport, &event);
        QCOMPARE(m_p->timeline()->getPixelPerSec(), dPps);
    }

    void rulerDraggedPastTheRightEndScrolls()
    {
        // A scene wider than the view.
        MUKeyframe *pLeft = m_p->row("A")->getKeyframeItems().first()->getKeyframe();
        // At 50 px per second, 100000 ms is 5000 px, which gives the scroll bar room to move.
        pLeft->moveKeyValue(pLeft->getKeyValues().last(), 100000);
        m_p->view()->reloadTimeline();
        MUTimelineRulerPanel *pRuler = m_p->pWindow->getTimelineRulerPanel();
        QScrollBar *pBar = m_p->view()->horizontalScrollBar();
        const int w = pRuler->width();
        QTest::mousePress(pRuler, Qt::LeftButton, {}, QPoint(w - 20, 12));
        // The scroll step reads the cursor: 4 px a tick right at the edge.
        QCursor::setPos(pRuler->mapToGlobal(QPoint(w + 1, 12)));
        QMouseEvent move(QEvent::MouseMove, QPointF(w + 1, 12), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pRuler, &move);
        QVERIFY(pRuler->scrollTimer()->isActive());
        QCOMPARE(pRuler->scrollTimer()->interval(), 30);
        // The scroll step depends on the real cursor position, so the checks below mean nothing
        // where setPos() has no effect.
        if (pRuler->mapFromGlobal(QCursor::pos()).x() != w + 1)
            QSKIP("the platform does not move the cursor");
        const int v = pBar->value();
        QUndoStack *pStack = m_p->pDocument->getUndoStack();
        const int nUndo = pStack->count();
        // Created after the press and the move, so the one message counted below belongs to the
        // scroll step.
        TimelineEdit::MessageLog messages(EditorManager::getInstance()->activeEditor());
        // Runs one scroll step directly instead of waiting 30 ms for the timer, so the bar moves
        // by exactly one step of 4 px. The playhead follows it with a message but without an undo
        // entry.
        pRuler->resizeViewRect();
        QCOMPARE(pBar->value(), v + 4);
        QCOMPARE(messages.count(MUCommandAction::CurrentTime), 1);
        QCOMPARE(pStack->count(), nUndo);
        QTest::mouseRelease(pRuler, Qt::LeftButton, {}, QPoint(w + 1, 12));
        // The release has to stop the timer, or the view would go on scrolling with no button
        // held.
        QVERIFY(!pRuler->scrollTimer()->isActive());
    }
};

MUREL_TEST(TestTimelineView)
#include "tst_timelineview.moc"
