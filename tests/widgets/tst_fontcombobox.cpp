/*
 * Tests a font combo box whose rows fall into three groups (web fonts of a document, web safe
 * fonts, installed fonts) and the editing row that embeds it beside size, colour and style
 * controls. Families go in by name or from a document's resources, and the tests read back rows,
 * item roles and the text shown. A recurring rule is that changes made from code stay silent while
 * the user's choices are reported. Several expectations need particular installed families, among
 * them DejaVu Sans, DejaVu Serif and URW Gothic.
 */
#include "testregistry.h"
#include "widgettestutil.h"

#include "model/document/mudocument.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muresourcemanager.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mufontcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The order counts: the list is compared as one block with rows 3 to 14. "Tahoma, Geneva" is a
// single entry despite its comma.
const QStringList kWebSafe = {"Arial", "Georgia", "Palatino Linotype", "Times New Roman", "Comic Sans MS", "Impact",
                              "Lucida Sans Unicode", "Tahoma, Geneva", "Trebuchet MS", "Verdana", "Courier New",
                              "Lucida Console"};
// Families the system group leaves out even when the font database reports them.
const QStringList kNeverListed = {"Fixedsys", "Modern", "MS Sans Serif", "MS Serif", "Roman", "Script",
                                  "Small Fonts", "System", "Terminal"};

// The attached MUGoogleFontInfo is what makes the resource count as a web font; a font resource
// without it is skipped by the combo box. The caller receives a raw pointer and passes it to a
// resource manager.
MUFontResource* webFont(const QString& strFamily)
{
    auto* pResource = new MUFontResource();
    pResource->setType(MUResource::ResourceFont);
    pResource->setName(strFamily);
    pResource->m_pGoogleFontInfo = new MUGoogleFontInfo();
    pResource->m_pGoogleFontInfo->setFamily(strFamily);
    return pResource;
}

QStringList rowsOf(const QComboBox& box)
{
    QStringList ls;
    for (int i = 0; i < box.count(); ++i)
        ls << box.itemText(i);
    return ls;
}

// Every signal of the combo box that reports a change.
struct ComboSpies {
    // qOverload picks the int version of currentIndexChanged, which would otherwise be ambiguous
    // where the signal is overloaded. Create the spies after the set-up, or its changes are
    // counted too.
    explicit ComboSpies(QComboBox* pBox)
        : index(pBox, qOverload<int>(&QComboBox::currentIndexChanged))
        , text(pBox, &QComboBox::currentTextChanged)
        , activated(pBox, &QComboBox::textActivated)
        , edited(pBox, &QComboBox::editTextChanged)
    {
    }
    int total() const { return index.count() + text.count() + activated.count() + edited.count(); }
    QSignalSpy index, text, activated, edited;
};

} // namespace

// Row numbers used below hold for a box without web fonts: 0 is the first header, 1 "Add
// fonts...", 2 the second header, 3 to 14 the web safe fonts, 15 the third header, and installed
// families start at 16. Loading web fonts pushes everything after row 0 down.
class TestFontCombobox : public QObject
{
    Q_OBJECT
private slots:
    void aFreshBoxListsTheThreeGroups()
    {
        MUFontCombobox box;
        auto* pModel = qobject_cast<QStandardItemModel*>(box.model());
        QVERIFY(pModel);
        QCOMPARE(box.itemText(0), QString("Google Fonts"));
        // Lacking ItemIsEnabled, a header cannot be chosen from the list.
        QCOMPARE(pModel->item(0)->flags(), Qt::ItemFlags(Qt::ItemIsSelectable));
        QCOMPARE(box.itemData(0, Qt::AccessibleDescriptionRole).toString(), QString("parent"));
        const QFont header = box.itemData(0, Qt::FontRole).value<QFont>();
        QCOMPARE(header.pixelSize(), 14);
        QCOMPARE(header.weight(), 75);
        // This role holds the kind of an entry: 2 on "Add fonts...", 0 on a web safe font. A
        // header has none, so the value must be invalid rather than 0.
        QVERIFY(!box.itemData(0, Qt::UserRole + 1).isValid());

        QCOMPARE(box.itemText(1), QString("Add fonts..."));
        QCOMPARE(box.itemData(1, Qt::UserRole + 1).toInt(), 2);
        QCOMPARE(box.itemData(1, Qt::AccessibleDescriptionRole).toString(), QString("child"));
        QCOMPARE(box.itemData(1, Qt::FontRole).value<QFont>().family(), QString("Arial"));
        // The member points at the model's own item, so it still finds the row after web fonts are
        // inserted above it.
        QCOMPARE(box.m_pAddFontItem, pModel->item(1));
        // The first selectable row is current until an owner sets a family.
        QCOMPARE(box.currentIndex(), 1);

        QCOMPARE(box.itemText(2), QString("Web Safe Fonts"));
        QCOMPARE(rowsOf(box).mid(3, 12), kWebSafe);
        // Row 10 is the eighth web safe font (3 + 7). Its role keeps the whole name in lower case,
        // comma included.
        QCOMPARE(box.itemData(10, Qt::UserRole).toString(), QString("tahoma, geneva"));
        QCOMPARE(box.itemData(10, Qt::UserRole + 1).toInt(), 0);
        QCOMPARE(box.itemData(10, Qt::FontRole).value<QFont>().pixelSize(), 14);
        QCOMPARE(box.itemText(15), QString("System Fonts"));
        QCOMPARE(box.itemData(15, Qt::AccessibleDescriptionRole).toString(), QString("parent"));

        // Each family once, without the foundry QFontDatabase names after a
        // family that several install.
        QStringList lsExpected;
        for (QString strFamily : QFontDatabase().families()) {
            // Cuts a bracketed suffix at the very end of the name, so "URW Gothic [urw]" becomes
            // "URW Gothic". The loop variable is a copy because remove() edits it in place.
            strFamily.remove(QRegularExpression(" \\[[^\\[\\]]+\\]$"));
            // The duplicate check runs after the suffix is cut, since two foundries become equal
            // only then. The database's order is kept.
            if (!kWebSafe.contains(strFamily) && !kNeverListed.contains(strFamily) && !lsExpected.contains(strFamily))
                lsExpected << strFamily;
        }
        // Without this guard an empty font database would let the next comparison pass on two
        // empty lists.
        QVERIFY(lsExpected.contains("DejaVu Sans"));
        // Takes the rows up to the end, so an unexpected extra row fails as well.
        QCOMPARE(rowsOf(box).mid(16), lsExpected);
        QCOMPARE(box.maxVisibleItems(), 14);
        QVERIFY(box.isEditable());
    }

    // QFontDatabase names a family that two foundries install "URW Gothic
    // [UKWN]" and "URW Gothic [urw]" (fonts-urw-base35 installs both), a
    // name no page and no font look-up knows.
    void aFamilyOfTwoFoundriesIsListedOnceByItsName()
    {
        // States the precondition first, so a missing package is reported as such and not as a
        // wrong row count.
        QVERIFY2(QFontDatabase().families().contains("URW Gothic [UKWN]"), "fonts-urw-base35 is missing");
        MUFontCombobox box;
        QCOMPARE(rowsOf(box).count("URW Gothic"), 1);
        QCOMPARE(rowsOf(box).filter(QRegularExpression("^URW Gothic \\[")), QStringList());
        // A project that stored the name with its foundry shows the family.
        box.setCurrentFontFamily("URW Gothic [UKWN]");
        // Text and row are checked separately because an editable box can show text that belongs
        // to no row.
        QCOMPARE(box.currentText(), QString("URW Gothic"));
        QCOMPARE(box.itemText(box.currentIndex()), QString("URW Gothic"));
    }

    void webFontsComeFromTheLiveWebFontResources()
    {
        // Declared before the box, so it outlives the box that reads from it.
        MUDocument document;
        MUResourceManager* pResources = document.getResourceManager();
        QVERIFY(pResources);
        pResources->addResource(webFont("Roboto"));
        // The same family twice on purpose: duplicates are kept, and two rows named Roboto are
        // expected.
        pResources->addResource(webFont("Roboto"));
        MUFontResource* pDeleted = webFont("Lobster");
        pResources->addResource(pDeleted);
        // Marked as deleted after it was added. It stays in the manager, yet must not be listed.
        pDeleted->setDeleted(true);
        auto* pImported = new MUFontResource();
        pImported->setType(MUResource::ResourceFont);
        pImported->setName("MyFile");
        pResources->addResource(pImported);

        MUFontCombobox box;
        // Selects a row below the place where web fonts are inserted, so its index moves by two
        // during the reload. The spies come afterwards so as not to count this selection.
        box.setCurrentFontFamily("DejaVu Sans");
        ComboSpies spies(&box);
        box.reloadGoogleFontDocument(&document);
        QCOMPARE(box.getGoogleFonts(), QStringList({"Roboto", "Roboto"}));
        // The web fonts go between the header and "Add fonts...", which moves from row 1 to row 3.
        QCOMPARE(rowsOf(box).mid(0, 4), QStringList({"Google Fonts", "Roboto", "Roboto", "Add fonts..."}));
        QCOMPARE(box.itemData(1, Qt::UserRole).toString(), QString("roboto"));
        QCOMPARE(box.m_pAddFontItem->text(), QString("Add fonts..."));
        QCOMPARE(box.currentText(), QString("DejaVu Sans"));
        QCOMPARE(box.itemText(box.currentIndex()), QString("DejaVu Sans"));
        // The current index changed from 2 rows higher up, but the family did not, so nothing may
        // be emitted.
        QCOMPARE(spies.total(), 0);
        // A null document keeps the fonts loaded before instead of clearing them.
        box.reloadGoogleFontDocument(nullptr);
        QCOMPARE(box.getGoogleFonts().size(), 2);
    }

    void familiesMatchWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("strFamily");
        QTest::addColumn<int>("nRow");
        QTest::addColumn<QString>("strShown");
        // nRow is the expected index, with two special values: -1 means no row matches and the
        // text is shown as given, -2 means some row of the system group, whose position depends on
        // the installed fonts.
        QTest::newRow("capitals") << "ARIAL" << 3 << "Arial";
        QTest::newRow("comma entry") << "tahoma, geneva" << 10 << "Tahoma, Geneva";
        QTest::newRow("system family") << "dejavu serif" << -2 << "DejaVu Serif";
        QTest::newRow("unknown") << "No Such Family" << -1 << "No Such Family";
    }
    void familiesMatchWithoutRegardToCase()
    {
        QFETCH(QString, strFamily);
        QFETCH(int, nRow);
        QFETCH(QString, strShown);
        MUFontCombobox box;
        box.setCurrentFontFamily(strFamily);
        if (nRow == -2)
            QVERIFY(box.currentIndex() > 15);
        else
            QCOMPARE(box.currentIndex(), nRow);
        QCOMPARE(box.currentText(), strShown);
    }

    void aFamilyWithoutLatinIsDrawnInTheListFont_data()
    {
        QTest::addColumn<QString>("strFamily");
        QTest::addColumn<bool>("bOwnFace");
        QTest::newRow("installed with Latin") << "DejaVu Sans Mono" << true;
        QTest::newRow("unknown to the database") << "No Such Family" << false;
    }
    void aFamilyWithoutLatinIsDrawnInTheListFont()
    {
        QFETCH(QString, strFamily);
        QFETCH(bool, bOwnFace);
        QStyleOptionViewItem option;
        option.font = QFont("DejaVu Serif");
        option.font.setPointSize(10);
        // The row height comes first because entryFont() takes it as an argument. The 4 is the
        // same extra height the delegates use.
        const int nRow = MuFontComboBoxDelegate::rowSize(option, strFamily, 4).height();
        const QFont font = MuFontComboBoxDelegate::entryFont(option, strFamily, nRow);
        // A family the database does not know falls back to the option's font, here DejaVu Serif.
        QCOMPARE(font.family(), bOwnFace ? strFamily : QString("DejaVu Serif"));
    }

    void rowsAreOneAndAHalfTimesTheFont()
    {
        QStyleOptionViewItem option;
        option.font = QFont("DejaVu Sans");
        QFont expected("DejaVu Sans");
        expected.setPixelSize(14);
        // Setting a point size replaces the pixel size set just before, which served to find out
        // what 14 px is in points. Multiplying before dividing keeps the half in integer
        // arithmetic: 11 * 3 / 2 is 16.
        expected.setPointSize(QFontInfo(expected).pointSize() * 3 / 2);
        const QFontMetrics metrics(expected);
        const QSize size = MuFontComboBoxDelegate::rowSize(option, "Georgia", 4);
        QCOMPARE(size, QSize(metrics.horizontalAdvance("Georgia"), metrics.height() + 4));
        MuFontComboBoxDelegate delegate;
        MUFontCombobox box;
        // Row 4 is Georgia, the second web safe font, so the size hint must equal the one computed
        // for that name. The list delegate below has to agree with it.
        QCOMPARE(delegate.sizeHint(option, box.model()->index(4, 0)), size);
        MuFontListWidgetItemDelegate listDelegate;
        QCOMPARE(listDelegate.sizeHint(option, box.model()->index(4, 0)), size);
    }

    void theOpenListShowsEachFamily()
    {
        MUFontCombobox box;
        box.resize(220, 26);
        box.setCurrentFontFamily("Arial");
        box.show();
        box.showPopup();
        // The view sits inside a separate top-level container; window() returns that container,
        // the widget that is really shown.
        QWidget* pPopup = box.view()->window();
        QVERIFY(pPopup->isVisible());
        QVERIFY(qobject_cast<MuFontComboBoxDelegate*>(box.itemDelegate()));
        const QImage image = pPopup->grab().toImage();
        QVERIFY(!image.isNull());
        // Rows are drawn: the list is not one flat colour.
        const QColor corner = image.pixelColor(1, 1);
        bool bDrawn = false;
        // Samples every second pixel both ways and stops at the first one that differs from the
        // corner.
        for (int y = 0; y < image.height() && !bDrawn; y += 2)
            for (int x = 0; x < image.width() && !bDrawn; x += 2)
                bDrawn = image.pixelColor(x, y) != corner;
        QVERIFY(bDrawn);
        WidgetTest::saveShot(pPopup, QStringLiteral("font_list"));
        box.hidePopup();
    }
};

// Covers the row as a whole. Its parts are fetched by ComponentId and cast to their real type, so
// a failed cast also shows that a part has the wrong class.
class TestEditingFontWidget : public QObject
{
    Q_OBJECT
private slots:
    void aNewRowShowsTheFirstSize()
    {
        MUEditingFontWidget row;
        auto* pSize = qobject_cast<QComboBox*>(row.getComponent(MUEditingFontWidget::FontSizeCombo));
        QCOMPARE(pSize->currentText(), QString("6"));
        QCOMPARE(pSize->count(), 16);
        QCOMPARE(pSize->itemText(15), QString("128"));
        auto* pFamily = qobject_cast<MUFontCombobox*>(row.getComponent(MUEditingFontWidget::FontFamilyCombo));
        QCOMPARE(pFamily->currentText(), QString("Add fonts..."));
        QVERIFY(qobject_cast<MUColorPicker*>(row.getComponent(MUEditingFontWidget::FontColorPicker)));
        // isHidden() is used because the row is never shown: isVisible() would be false for every
        // child and prove nothing.
        QVERIFY(row.getComponent(MUEditingFontWidget::SizeKeyframeButton)->isHidden());
        QVERIFY(row.getComponent(MUEditingFontWidget::ColorToolButton)->isHidden());
        QVERIFY(row.getComponent(MUEditingFontWidget::OnlineFontButton)->isHidden());
        QCOMPARE(row.getComponent(MUEditingFontWidget::SizeKeyframeButton)->property("isKeyframe").toBool(), true);
        // Six components are named in this file, so 6 is one past the last id. Ids outside the
        // range, on either side, give null.
        QVERIFY(!row.getComponent(static_cast<MUEditingFontWidget::ComponentId>(6)));
        QVERIFY(!row.getComponent(static_cast<MUEditingFontWidget::ComponentId>(-1)));
        const QList<QAction*> lsActions = row.getFontToolBar()->actions();
        // Compares pointers in order, so an added, missing or moved action fails.
        QCOMPARE(lsActions, QList<QAction*>({row.m_pActBold, row.m_pActItalic, row.m_pActUnderline, row.m_pActStrikeOut}));
        QCOMPARE(row.m_pActBold->objectName(), QString("m_pActBold"));
        QVERIFY(row.m_pActBold->isCheckable());
        QVERIFY(row.m_pActBold->text().isEmpty());
    }

    void settersShowAndEmitNothing()
    {
        MUEditingFontWidget row;
        QList<QSignalSpy*> lsSpies;
        const QMetaObject* pMeta = row.metaObject();
        // Starting at methodOffset() leaves out signals inherited from QWidget and QObject.
        for (int i = pMeta->methodOffset(); i < pMeta->methodCount(); ++i) {
            // The "2" is the prefix the SIGNAL() macro puts before a signature; QSignalSpy's
            // string constructor expects it.
            if (pMeta->method(i).methodType() == QMetaMethod::Signal)
                lsSpies << new QSignalSpy(&row, QByteArray("2") + pMeta->method(i).methodSignature());
        }
        // Makes sure the loop found the signals, as an empty list would let the silence check
        // below pass. Adding a signal to the row means updating this count.
        QCOMPARE(lsSpies.size(), 8);
        auto* pSize = qobject_cast<QComboBox*>(row.getComponent(MUEditingFontWidget::FontSizeCombo));
        row.setFontSize(11);
        QCOMPARE(pSize->currentText(), QString("11"));
        // 11 is not among the listed sizes, so it appears as text with no current row; 14 is
        // listed and selects its row.
        QCOMPARE(pSize->currentIndex(), -1);
        row.setFontSize(14);
        QCOMPARE(pSize->itemText(pSize->currentIndex()), QString("14"));
        // -1 blanks the field, as opposed to showing a number.
        row.setFontSize(-1);
        QVERIFY(pSize->currentText().isEmpty());
        QCOMPARE(pSize->currentIndex(), -1);
        row.setFontFamily("georgia");
        QCOMPARE(row.getComponent(MUEditingFontWidget::FontFamilyCombo)->property("currentText").toString(),
                 QString("Georgia"));
        row.setFontColor(Qt::red);
        row.setFontBold(true);
        row.setFontItalic(true);
        row.setFontUnderline(true);
        row.setFontStrikeout(true);
        QVERIFY(row.m_pActBold->isChecked() && row.m_pActStrikeOut->isChecked());
        for (QSignalSpy* pSpy : lsSpies)
            QCOMPARE(pSpy->count(), 0);
        qDeleteAll(lsSpies);
    }

    void aListSizeIsReported()
    {
        MUEditingFontWidget row;
        auto* pSize = qobject_cast<QComboBox*>(row.getComponent(MUEditingFontWidget::FontSizeCombo));
        QSignalSpy spy(&row, &MUEditingFontWidget::sizeChanged);
        pSize->setCurrentIndex(5);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toInt(), 12);
        // While disconnected, a change of the box is not reported and the count stays at 1. After
        // reconnecting, one more change makes it 2; a count of 3 would reveal a doubled
        // connection.
        row.disconnectSignals();
        pSize->setCurrentIndex(6);
        QCOMPARE(spy.count(), 1);
        row.connectSignals();
        pSize->setCurrentIndex(7);
        QCOMPARE(spy.count(), 2);
    }

    void choosingAddFontsReportsIt()
    {
        MUEditingFontWidget row;
        auto* pFamily = qobject_cast<MUFontCombobox*>(row.getComponent(MUEditingFontWidget::FontFamilyCombo));
        QSignalSpy spy(&row, &MUEditingFontWidget::familyChanged);
        // A new box already has "Add fonts..." as its current row, so another family is selected
        // first to make the choice a real change.
        pFamily->setCurrentFontFamily("Georgia");
        pFamily->lineEdit()->selectAll();
        QTest::keyClicks(pFamily->lineEdit(), "Add fonts...");
        // Return commits the text. The single report shows that the keys typed before it were not
        // reported one by one.
        QTest::keyClick(pFamily->lineEdit(), Qt::Key_Return);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toString(), QString("Add fonts..."));
        // The entry's kind, not just its text, identifies the choice.
        QCOMPARE(pFamily->currentData(Qt::UserRole + 1).toInt(), int(MUFontCombobox::AddFontItem));
    }

    void styleActionsReportTheirState()
    {
        MUEditingFontWidget row;
        QSignalSpy bold(&row, &MUEditingFontWidget::boldChanged);
        QSignalSpy strike(&row, &MUEditingFontWidget::strikeoutChanged);
        row.m_pActBold->trigger();
        row.m_pActStrikeOut->trigger();
        // A second trigger switches the checkable action back, so the last report carries false.
        row.m_pActStrikeOut->trigger();
        QCOMPARE(bold.count(), 1);
        QCOMPARE(bold.first().first().toBool(), true);
        QCOMPARE(strike.count(), 2);
        QCOMPARE(strike.last().first().toBool(), false);
    }
};

MUREL_TEST(TestFontCombobox)
MUREL_TEST(TestEditingFontWidget)
#include "tst_fontcombobox.moc"
