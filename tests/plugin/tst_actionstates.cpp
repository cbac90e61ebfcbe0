#include "testregistry.h"

#include "../commands/builders/tst_groupingfixture.h"

#include "model/document/mupreloader.h"
#include "plugin/muactionstates.h"

#include <QtTest>

#include <memory>

using namespace LayoutTest;

namespace {

// The value of the last row for the id and property; -1 when none.
int rowValue(const QVector<MUActionStateRow> &lsRows, const char *pszId, MUActionStateRow::Property eProperty)
{
    int nValue = -1;
    for (const MUActionStateRow &row : lsRows) {
        if (qstrcmp(row.pszId, pszId) == 0 && row.eProperty == eProperty)
            nValue = row.bValue ? 1 : 0;
    }
    return nValue;
}

const MUActionStateRow *textRow(const QVector<MUActionStateRow> &lsRows, const char *pszId)
{
    for (const MUActionStateRow &row : lsRows) {
        if (qstrcmp(row.pszId, pszId) == 0 && row.eProperty == MUActionStateRow::Text)
            return &row;
    }
    return nullptr;
}

// The selections the rules tell apart, on the two-layout fixture.
struct StateFixture : Fixture {
    bool bEditingText = false;

    MUElement *make(MUElement *pParent = nullptr, MU::ElementType eType = MU::ElementDiv)
    {
        return add(eType, pParent, Box(10, 10, 40, 30), QStringLiteral("e"));
    }
    static void select(MUElement *pElement)
    {
        for (MUElement *p = pElement; p; p = p->getParent())
            p->setSelected(true);
    }

    static std::unique_ptr<StateFixture> build(const QString &strName)
    {
        std::unique_ptr<StateFixture> f(new StateFixture);
        if (strName == "one") {
            select(f->make());
            f->make();
        } else if (strName == "two" || strName == "three") {
            for (int i = 0; i < (strName == "two" ? 2 : 3); ++i)
                select(f->make());
        } else if (strName == "different parents") {
            MUElement *pGroup = f->make(nullptr, MU::ElementGroup);
            select(f->make(pGroup));
            select(f->make());
        } else if (strName == "group alone") {
            MUElement *pGroup = f->make(nullptr, MU::ElementGroup);
            f->make(pGroup);
            select(pGroup);
            f->make();
        } else if (strName == "group with sibling") {
            MUElement *pGroup = f->make(nullptr, MU::ElementGroup);
            f->make(pGroup);
            select(pGroup);
            select(f->make());
        } else if (strName == "inside a group") {
            MUElement *pGroup = f->make(nullptr, MU::ElementGroup);
            select(f->make(pGroup));
            f->make(pGroup);
        } else if (strName == "text editing") {
            MUElement *pGroup = f->make(nullptr, MU::ElementGroup);
            select(f->make(pGroup, MU::ElementImage));
            select(f->make(pGroup));
            f->bEditingText = true;
        } else if (strName == "no scene") {
            select(f->make());
            f->pScene->setSelected(false);
        } else if (strName == "two scenes") {
            select(f->make());
            select(f->make());
            auto *pOther = new MUScene();
            pOther->initDefault();
            f->document.getSceneManager()->addScene(pOther, -1);
            pOther->setSelected(true);
        }
        return f;
    }
};

} // namespace

class TestActionStates : public QObject
{
    Q_OBJECT
private slots:
    void selectionRows_data()
    {
        QTest::addColumn<QString>("strFixture");
        QTest::addColumn<bool>("bAlignToParent");
        // Expected, in this order: alignment, distribution, size, order,
        // group menu, group, ungroup, add to group, remove from group,
        // layout group, convert, insert, duplicate scene, restore size shown.
        QTest::addColumn<QString>("strExpected");
        const struct {
            const char *pszFixture;
            const char *pszOn;
            const char *pszOff;
        } kRows[] = {
            {"one", "10011100001110", "00011100001110"},
            {"two", "11111100001110", "10111100001110"},
            {"three", "11111100001110", "11111100001110"},
            {"different parents", "00111000100110", "00111000100110"},
            {"group alone", "10011110011110", "00011110011110"},
            {"group with sibling", "11111111011110", "10111111011110"},
            {"inside a group", "10011100101110", "00011100101110"},
            {"text editing", "00000000000111", "00000000000111"},
            {"no scene", "00000000000000", "00000000000000"},
            {"two scenes", "11111100001100", "10111100001100"},
        };
        for (const auto &row : kRows) {
            QTest::addRow("%s, align on", row.pszFixture) << row.pszFixture << true << row.pszOn;
            QTest::addRow("%s, align off", row.pszFixture) << row.pszFixture << false << row.pszOff;
        }
    }
    void selectionRows()
    {
        QFETCH(QString, strFixture);
        QFETCH(bool, bAlignToParent);
        QFETCH(QString, strExpected);
        std::unique_ptr<StateFixture> f = StateFixture::build(strFixture);
        MUCanvasFlags flags;
        flags.bAlignToContainer = bAlignToParent;
        flags.bEditingText = f->bEditingText;
        const QVector<MUActionStateRow> lsRows =
            muActionStateRows(MUSelectionFacts::of(&f->document, flags.bEditingText), flags);

        using R = MUActionStateRow;
        const QVector<QVector<QPair<const char *, R::Property>>> kColumns = {
            {{"Edit.Alignment", R::Enabled}, {"Edit.Alignment.Top", R::Enabled}, {"Edit.Alignment.Bottom", R::Enabled},
             {"Edit.Alignment.Left", R::Enabled}, {"Edit.Alignment.Right", R::Enabled},
             {"Edit.Alignment.Center", R::Enabled}, {"Edit.Alignment.Middle", R::Enabled}},
            {{"Edit.Alignment.Dist_Left_Edge", R::Enabled}, {"Edit.Alignment.Dist_Horz_Center", R::Enabled},
             {"Edit.Alignment.Dist_Right_Edge", R::Enabled}, {"Edit.Alignment.Dist_Top_Edge", R::Enabled},
             {"Edit.Alignment.Dist_Vert_Center", R::Enabled}, {"Edit.Alignment.Dist_Bottom_Edge", R::Enabled},
             {"Edit.Alignment.Dist_Horz_Space", R::Enabled}, {"Edit.Alignment.Dist_Vert_Space", R::Enabled}},
            {{"Edit.Size", R::Enabled}, {"Edit.Size.Same_Width", R::Enabled}, {"Edit.Size.Same_Height", R::Enabled},
             {"Edit.Size.Same_Size", R::Enabled}},
            {{"Edit.DisplayOrder", R::Enabled}, {"Edit.DisplayOrder.Send_To_Back", R::Enabled},
             {"Edit.DisplayOrder.Send_Backward", R::Enabled}, {"Edit.DisplayOrder.Bring_Forward", R::Enabled},
             {"Edit.DisplayOrder.Bring_To_Front", R::Enabled}},
            {{"Edit.Group_Elements", R::Enabled}},
            {{"Edit.Group_Elements.Group", R::Enabled}},
            {{"Edit.Group_Elements.Ungroup", R::Enabled}},
            {{"Edit.Group_Elements.Add_To_Group", R::Enabled}},
            {{"Edit.Group_Elements.Remove_From_Group", R::Enabled}},
            {{"Edit.Group_Elements.Layout_Group", R::Enabled}},
            {{"Edit.Convert_To_Symbol", R::Enabled}},
            {{"Element.Rectangle", R::Enabled}, {"Element.Rounded_Rectangle", R::Enabled},
             {"Element.Ellipse", R::Enabled}, {"Element.Text", R::Enabled}, {"Element.Html_Widget", R::Enabled},
             {"Element.Image", R::Enabled}, {"Element.Audio", R::Enabled}, {"Element.Video", R::Enabled},
             {"Element.Shape", R::Enabled}, {"Element.Shape_On_ToolBar", R::Enabled}, {"Element.Symbol", R::Enabled},
             {"View.Ruler", R::Enabled}, {"View.Canvas.Snap", R::Enabled}, {"Timeline.Zoom", R::Enabled},
             {"File.Preview_Current_Scene_In_Browser", R::Enabled}},
            {{"Scene.Duplicate_Scene", R::Enabled}},
            {{"Edit.Restore_Original_Size", R::Visible}},
        };
        QCOMPARE(strExpected.size(), kColumns.size());
        for (int i = 0; i < kColumns.size(); ++i) {
            for (const auto &cell : kColumns.at(i)) {
                const int nExpected = strExpected.at(i) == QLatin1Char('1') ? 1 : 0;
                QVERIFY2(rowValue(lsRows, cell.first, cell.second) == nExpected,
                         qPrintable(QStringLiteral("%1 should be %2").arg(cell.first).arg(nExpected)));
            }
        }
        // Every fixture has its root scenes and a current symbol.
        QCOMPARE(rowValue(lsRows, "Scene.Blank_Scene", R::Enabled), 1);
        QCOMPARE(rowValue(lsRows, "File.Export_To_HTML5", R::Enabled), 1);
        QCOMPARE(rowValue(lsRows, "File.SaveAs.Project", R::Enabled), 1);
        // The fixture has a breakpoint.
        QCOMPARE(rowValue(lsRows, "Edit.Remove_All_Overrides", R::Visible), 1);
    }

    void zoomRows_data()
    {
        QTest::addColumn<double>("dFactor");
        QTest::addColumn<bool>("bZoomIn");
        QTest::addColumn<bool>("bZoomOut");
        QTest::addColumn<QString>("strPreset");
        QTest::newRow("4.0") << 4.0 << false << true << "View.Canvas.Zoom_400%";
        QTest::newRow("0.1") << 0.1 << true << false << "";
        QTest::newRow("0.5") << 0.5 << true << true << "View.Canvas.Zoom_50%";
        QTest::newRow("0.75") << 0.75 << true << true << "View.Canvas.Zoom_75%";
        QTest::newRow("1.0") << 1.0 << true << true << "View.Canvas.Zoom_100%";
        QTest::newRow("2.0") << 2.0 << true << true << "View.Canvas.Zoom_200%";
        QTest::newRow("3.0") << 3.0 << true << true << "View.Canvas.Zoom_300%";
        QTest::newRow("1.1 after steps") << 1.0 + 0.1 << true << true << "";
        QTest::newRow("3.95") << 3.95 << true << true << "";
    }
    void zoomRows()
    {
        QFETCH(double, dFactor);
        QFETCH(bool, bZoomIn);
        QFETCH(bool, bZoomOut);
        QFETCH(QString, strPreset);
        MUCanvasFlags flags;
        flags.dZoomFactor = dFactor;
        const QVector<MUActionStateRow> lsRows = muActionStateRows(MUSelectionFacts(), flags);
        QCOMPARE(rowValue(lsRows, "View.Canvas.Zoom_In", MUActionStateRow::Enabled), int(bZoomIn));
        QCOMPARE(rowValue(lsRows, "View.Canvas.Zoom_nOut", MUActionStateRow::Enabled), int(bZoomOut));
        for (const char *pszId : {"View.Canvas.Zoom_50%", "View.Canvas.Zoom_75%", "View.Canvas.Zoom_100%",
                                  "View.Canvas.Zoom_200%", "View.Canvas.Zoom_300%", "View.Canvas.Zoom_400%"})
            QCOMPARE(rowValue(lsRows, pszId, MUActionStateRow::Checked), int(strPreset == QLatin1String(pszId)));
    }

    void viewFlagsAreCheckedFromTheCanvas()
    {
        MUCanvasFlags flags;
        flags.bRulerVisible = false;
        flags.bSnapEnabled = true;
        flags.bFitToViewport = true;
        const QVector<MUActionStateRow> lsRows = muActionStateRows(MUSelectionFacts(), flags);
        QCOMPARE(rowValue(lsRows, "View.Ruler", MUActionStateRow::Checked), 0);
        QCOMPARE(rowValue(lsRows, "View.Canvas.Snap", MUActionStateRow::Checked), 1);
        QCOMPARE(rowValue(lsRows, "View.Canvas.Zoom_Fit_on_Screen", MUActionStateRow::Checked), 1);
    }

    void previewTextFollowsTheEditedSymbol()
    {
        StateFixture f;
        MUCanvasFlags flags;
        QVector<MUActionStateRow> lsRows = muActionStateRows(MUSelectionFacts::of(&f.document, false), flags);
        const MUActionStateRow *pText = textRow(lsRows, "File.Preview_Project_In_Browser");
        QVERIFY(pText);
        QCOMPARE(pText->strText, QStringLiteral("Preview Project in Browser"));
        QCOMPARE(pText->strToolTip, QStringLiteral("Preview project in default browser"));

        // Editing a symbol without scenes.
        MUSymbol symbol;
        QList<MUSymbol *> lsStack{&symbol};
        f.document.setEditingSymbolStack(lsStack);
        lsRows = muActionStateRows(MUSelectionFacts::of(&f.document, false), flags);
        pText = textRow(lsRows, "File.Preview_Project_In_Browser");
        QVERIFY(pText);
        QCOMPARE(pText->strText, QStringLiteral("Preview Symbol in Browser"));
        QCOMPARE(pText->strToolTip, QStringLiteral("Preview current symbol in default browser"));
        QCOMPARE(rowValue(lsRows, "File.Preview_Project_In_Browser", MUActionStateRow::Enabled), 0);
        // The root still has its scene.
        QCOMPARE(rowValue(lsRows, "File.Export_To_HTML5", MUActionStateRow::Enabled), 1);
        QCOMPARE(rowValue(lsRows, "Edit.Group_Elements.Group", MUActionStateRow::Enabled), 0);
        QList<MUSymbol *> lsEmpty;
        f.document.setEditingSymbolStack(lsEmpty);
    }

    void preloaderCannotBeSavedAs()
    {
        MUPreloader preloader;
        const QVector<MUActionStateRow> lsRows =
            muActionStateRows(MUSelectionFacts::of(&preloader, false), MUCanvasFlags());
        QCOMPARE(rowValue(lsRows, "File.SaveAs.Project", MUActionStateRow::Enabled), 0);
    }

    void alignmentRowsAloneFollowTheFlag()
    {
        std::unique_ptr<StateFixture> f = StateFixture::build("one");
        const MUSelectionFacts facts = MUSelectionFacts::of(&f->document, false);
        const QVector<MUActionStateRow> lsOn = muAlignmentStateRows(facts, true);
        const QVector<MUActionStateRow> lsOff = muAlignmentStateRows(facts, false);
        QCOMPARE(lsOn.size(), 15);
        QCOMPARE(rowValue(lsOn, "Edit.Alignment.Left", MUActionStateRow::Enabled), 1);
        QCOMPARE(rowValue(lsOff, "Edit.Alignment.Left", MUActionStateRow::Enabled), 0);
        QCOMPARE(rowValue(lsOn, "Edit.Alignment.Dist_Horz_Space", MUActionStateRow::Enabled), 0);
        QCOMPARE(rowValue(lsOn, "Edit.Size", MUActionStateRow::Enabled), -1);
    }
};

MUREL_TEST(TestActionStates)
#include "tst_actionstates.moc"
