/*
 * Checks how a text's values reach the exported pages, the project file and the list of fonts to
 * embed. For the pages a text record becomes an array of 15 slots in which the font family is
 * followed by a generic family; a 16th slot is added when families inside the html need one too.
 * The project file keeps both as they were chosen. A bare record is told the kinds of the web
 * fonts by a MUFontKinds argument, while a text element finds them through the document it is in,
 * so those tests build a scene, a symbol and a resource manager first.
 */
#include "testregistry.h"
#include "fontconfigfixture.h"
#include "layoutkeys.h"

#include "kindsfixtures.h"
#include "model/elements/mutext.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/mutextproperty.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"

#include <QtTest>

namespace {
} // namespace

// The tests work on two levels. Those on a bare MUTextProperty check the conversion itself, with
// the font kinds passed in; those on a MUText check which record is used and where the kinds come
// from.
class TestTextKind : public QObject
{
    Q_OBJECT
private slots:
    void newTextDefaults();
    void defaultTextArray();
    void textArrayValues();
    void cssFamily_data();
    void cssFamily();
    void pageHtmlFamilies_data();
    void pageHtmlFamilies();
    void kindsAreTheTextsOwnDocuments();
    void installedFamiliesEndInTheirFontsOwnKind_data();
    void installedFamiliesEndInTheirFontsOwnKind();
    void colourProjectJson();
    void parseWithoutTextObject();
    void nonBaseTextExport_data();
    void nonBaseTextExport();
    void fontFaces();
    void fontFaceWeights_data();
    void fontFaceWeights();
    void fontFaceWithoutHtml();
    void fontFacesByPageName();
    void accessorsWithoutTextRecord();
    void layoutAccessorsAndProperties();
};

void TestTextKind::newTextDefaults()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementText));
    auto *pText = qobject_cast<MUText *>(pElement.data());
    QVERIFY(pText);
    QCOMPARE(pText->getType(), MU::ElementText);
    QCOMPARE(pText->getAllLayoutIds(), (QVector<QPair<int, int>>{kBase}));
    // The text accessors depend on the layout's record being of this type;
    // accessorsWithoutTextRecord shows what they do when it is not.
    QVERIFY(qobject_cast<MUTextProperty *>(pText->getLayoutProperty(kBase)));
    QCOMPARE(pText->getSizeW(), 200.0);
    QCOMPARE(pText->getSizeH(), 50.0);
    QCOMPARE(pText->getFontFamily(), QStringLiteral("Arial"));
    QCOMPARE(pText->getFontSize(), 18);
    QCOMPARE(pText->getLineHeight(), 1.2);
    QCOMPARE(pText->getColor(), QColor(67, 67, 67, 255));
    QCOMPARE(pText->getHighlightColor(), QColor(Qt::transparent));
    QCOMPARE(pText->getHAligment(), Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(pText->getVAlignment(), Qt::Alignment(Qt::AlignVCenter));
}

void TestTextKind::defaultTextArray()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementText));
    QJsonArray jaText;
    static_cast<MUText *>(pElement.data())->serializeTextToExport(jaText);
    const QJsonArray jaExpected = QJsonDocument::fromJson(
        R"(["", "'Arial', sans-serif", 18, [67,67,67,255], [0,0,0,0], "normal", 0, 0, 0, 4, 128, 120, 0, 0, 0])").array();
    QCOMPARE(jsonText(jaText), jsonText(jaExpected));

    // The base record's runtime object carries the same array as "txt".
    QJsonObject joElement;
    pElement->serializeToExport(joElement, false, false);
    // The first entry of "rp" belongs to the base layout, and its third item is that record's
    // object.
    const QJsonArray jaBase = joElement.value("rp").toArray().at(0).toArray().at(2).toObject().value("txt").toArray();
    QCOMPARE(jsonText(jaBase), jsonText(jaExpected));
}

// The numbers differ from each other so that two swapped slots would show. AlignRight is 2,
// AlignBottom is 64 and the line height 1.5 becomes 150; letter spacing may be negative.
void TestTextKind::textArrayValues()
{
    MUTextProperty record;
    record.m_strInnerHtml = QStringLiteral("<b>Hi</b>");
    record.m_strFontFamily = QStringLiteral("Georgia, serif");
    record.m_nFontSize = 30;
    record.m_clForeground = QColor(1, 2, 3, 4);
    record.m_clHighlight = QColor(5, 6, 7, 8);
    record.m_bBold = true;
    record.m_bItalic = true;
    record.m_bUnderline = true;
    record.m_bStrikeOut = true;
    record.m_alignH = Qt::AlignRight;
    record.m_alignV = Qt::AlignBottom;
    record.m_dLineHeight = 1.5;
    record.m_nTextIndent = 7;
    record.m_nWordSpace = 3;
    record.m_nLetterSpace = -2;
    QJsonArray jaText;
    // No web fonts are passed in. None are needed, as the family already ends in a generic name
    // and is written unchanged.
    record.serializeTextToExport(jaText, MUFontKinds());
    const QJsonArray jaExpected = QJsonDocument::fromJson(
        R"(["<b>Hi</b>", "Georgia, serif", 30, [1,2,3,4], [5,6,7,8], "bold", 1, 1, 1, 2, 64, 150, 7, 3, -2])").array();
    QCOMPARE(jsonText(jaText), jsonText(jaExpected));
}

// A single name loses its own quotes, is put in single quotes and gets a generic family after it.
// A list keeps its spelling and quotes and gets the generic family at its end, unless it already
// ends in one.
void TestTextKind::cssFamily_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("css");
    // A web-safe face is followed by its kind, for readers without it.
    QTest::newRow("sans-serif") << "Arial" << "'Arial', sans-serif";
    QTest::newRow("serif") << "Georgia" << "'Georgia', serif";
    QTest::newRow("serif, two words") << "Times New Roman" << "'Times New Roman', serif";
    QTest::newRow("cursive") << "Comic Sans MS" << "'Comic Sans MS', cursive";
    QTest::newRow("monospace") << "Courier New" << "'Courier New', monospace";
    QTest::newRow("the list entry") << "Tahoma, Geneva" << "Tahoma, Geneva, sans-serif";
    QTest::newRow("the list entry, quoted apart") << "'Tahoma', \"Geneva\"" << "'Tahoma', \"Geneva\", sans-serif";
    QTest::newRow("the list entry, quoted whole") << "'Tahoma, Geneva'" << "'Tahoma, Geneva', sans-serif";
    // Names are looked up without regard to case but written in the case they came in.
    QTest::newRow("other case") << "georgia" << "'georgia', serif";
    QTest::newRow("web-safe quoted") << "\"Verdana\"" << "'Verdana', sans-serif";
    // A face of no known kind takes one too, so that every engine falls
    // back alike.
    QTest::newRow("other face") << "My Font" << "'My Font', sans-serif";
    QTest::newRow("list") << "Georgia, serif" << "Georgia, serif";
    QTest::newRow("single quoted") << "'My Font'" << "'My Font', sans-serif";
    QTest::newRow("double quoted") << "\"My Font\"" << "'My Font', sans-serif";
    QTest::newRow("list of no known kind") << "My Font, Other" << "My Font, Other, sans-serif";
    // As the font list once named a family two foundries install.
    QTest::newRow("foundry named") << "URW Gothic [UKWN]" << "'URW Gothic', sans-serif";
    QTest::newRow("foundry named, web-safe") << "Georgia [Foundry]" << "'Georgia', serif";
    // The foundry goes and the bare name is quoted, while the rest of the list stays. Georgia
    // stands second and does not lend its serif to the list: C059 has no known kind here, so the
    // end is sans-serif.
    QTest::newRow("foundry named, in a list") << "C059 [urw], Georgia" << "'C059', Georgia, sans-serif";
    // With no name in front of them the brackets are the name itself, and removing them would
    // leave nothing.
    QTest::newRow("brackets of no foundry") << "[Odd]" << "'[Odd]', sans-serif";
    // A web font is followed by the generic family of its catalogue category.
    QTest::newRow("web serif") << "Text Kind Serif" << "'Text Kind Serif', serif";
    QTest::newRow("web sans-serif") << "Text Kind Sans" << "'Text Kind Sans', sans-serif";
    QTest::newRow("web monospace") << "Text Kind Mono" << "'Text Kind Mono', monospace";
    // CSS has no "handwriting", so this category becomes cursive. The display category and an
    // unknown one both end in sans-serif.
    QTest::newRow("web handwriting") << "Text Kind Hand" << "'Text Kind Hand', cursive";
    QTest::newRow("web display") << "Text Kind Display" << "'Text Kind Display', sans-serif";
    QTest::newRow("web, other case") << "text kind mono" << "'text kind mono', monospace";
    QTest::newRow("web, unknown category") << "Text Kind Odd" << "'Text Kind Odd', sans-serif";
}

namespace {

// The web fonts of the rows, as a document's font resources name them.
MUFontKinds textKinds()
{
    // Pairs of family and category. The category of the last pair is deliberately one that has no
    // generic family, for the row that expects the fallback.
    const char *const kRows[][2] = {{"Text Kind Serif", "serif"},         {"Text Kind Sans", "sans-serif"},
                                    {"Text Kind Mono", "monospace"},      {"Text Kind Hand", "handwriting"},
                                    {"Text Kind Display", "display"},     {"Text Kind Odd", "ornamental"}};
    MUFontKinds kinds;
    for (const auto &row : kRows)
        kinds.addWebFont(row[0], row[1]);
    return kinds;
}

} // namespace

// Slot 1 of the array is compared, for a record that belongs to no element or document; the kinds
// come solely from the argument.
void TestTextKind::cssFamily()
{
    QFETCH(QString, family);
    QFETCH(QString, css);
    MUTextProperty record;
    record.m_strFontFamily = family;
    QJsonArray jaText;
    record.serializeTextToExport(jaText, textKinds());
    QCOMPARE(jaText.at(1).toString(), css);
    // Only the pages get the kind: the project keeps the family as chosen.
    QJsonObject joValues;
    record.serialize(joValues);
    QCOMPARE(joValues.value("text").toObject().value("fontFamily").toString(), family);
}

// An empty "shown" means that the html needs no change and the array must not get its extra slot.
// Otherwise it is the html as the pages get it, with everything outside the family list left as it
// was.
void TestTextKind::pageHtmlFamilies_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no family") << "a <b>b</b>" << "";
    QTest::newRow("web font")
        << "<span style=\"font-family:'Text Kind Mono'; font-size:12px\">a</span>"
        << "<span style=\"font-family:'Text Kind Mono', monospace; font-size:12px\">a</span>";
    // The semicolon that ends an entity must not be taken for the end of the declaration. The kind
    // goes after the closing &quot; and the entities themselves are kept.
    QTest::newRow("entity quotes") << "<span style=\"color: red; font-family: &quot;Georgia&quot;\">b</span>"
                                   << "<span style=\"color: red; font-family: &quot;Georgia&quot;, serif\">b</span>";
    // The kind belongs to the family list, so it has to go in before !important; behind it the
    // declaration would be invalid.
    QTest::newRow("single-quoted attribute") << "<span style='font-family: \"Text Kind Hand\" !important'>c</span>"
                                             << "<span style='font-family: \"Text Kind Hand\", cursive !important'>c</span>";
    QTest::newRow("font face") << "<font face=\"Text Kind Serif\">d</font>"
                               << "<font face=\"Text Kind Serif, serif\">d</font>";
    // The list already ends in a generic family. It stays as it is, even though the web font's own
    // kind would be monospace.
    QTest::newRow("generic named") << "<span style=\"font-family: 'Text Kind Mono', serif\">e</span>" << "";
    QTest::newRow("unknown family") << "<span style=\"font-family: Nobody Knows\">f</span>"
                                    << "<span style=\"font-family: Nobody Knows, sans-serif\">f</span>";
    QTest::newRow("foundry named")
        << "<span style=\"font-family: 'URW Gothic [UKWN]'; font-size: 40px;\">f</span>"
        << "<span style=\"font-family: 'URW Gothic', sans-serif; font-size: 40px;\">f</span>";
    // Removing the foundry means writing the name anew, now in single quotes, which can stand
    // inside the double-quoted attribute without entities.
    QTest::newRow("foundry named, entity quotes")
        << "<span style=\"font-family: &quot;URW Gothic [urw]&quot;, Georgia\">f</span>"
        << "<span style=\"font-family: 'URW Gothic', Georgia, sans-serif\">f</span>";
    QTest::newRow("foundry named, font face") << "<font face=\"URW Gothic [urw]\">f</font>"
                                              << "<font face=\"'URW Gothic', sans-serif\">f</font>";
    QTest::newRow("family in the text") << "<p>font-family: Georgia</p>" << "";
    QTest::newRow("two spans")
        << "<span style=\"font-family:Arial\">g</span> and <span style=\"font-family:'Courier New'\">h</span>"
        << "<span style=\"font-family:Arial, sans-serif\">g</span> and <span style=\"font-family:'Courier New', monospace\">h</span>";
    // A family of two names that the lists hold as one entry.
    QTest::newRow("two names") << "<span style=\"font-family: Tahoma, Geneva\">i</span>"
                               << "<span style=\"font-family: Tahoma, Geneva, sans-serif\">i</span>";
    QTest::newRow("two names, quoted apart") << "<span style=\"font-family: 'Tahoma', 'Geneva'\">i</span>"
                                             << "<span style=\"font-family: 'Tahoma', 'Geneva', sans-serif\">i</span>";
    QTest::newRow("two names, font face") << "<font face=\"Tahoma, Geneva\">i</font>"
                                          << "<font face=\"Tahoma, Geneva, sans-serif\">i</font>";
    // Any element's style, in any letter case, quoted or not.
    QTest::newRow("paragraph") << "<p style=\"font-family: Georgia\">j</p>" << "<p style=\"font-family: Georgia, serif\">j</p>";
    QTest::newRow("upper case") << "<SPAN STYLE=\"FONT-FAMILY: Georgia\">j</SPAN>"
                                << "<SPAN STYLE=\"FONT-FAMILY: Georgia, serif\">j</SPAN>";
    // The new value contains a space, which would end an unquoted attribute, so the attribute gets
    // quotes.
    QTest::newRow("no quotes") << "<span style=font-family:Georgia>j</span>"
                               << "<span style=\"font-family:Georgia, serif\">j</span>";
    // Only style attributes and a <font>'s face: never the text of another
    // attribute, of a comment or of an element that holds raw text.
    QTest::newRow("title holding a style")
        << "<span title='see style=\"font-family: Georgia\"' style=\"font-family: Georgia\">k</span>"
        << "<span title='see style=\"font-family: Georgia\"' style=\"font-family: Georgia, serif\">k</span>";
    QTest::newRow("title alone") << "<span title='see style=\"font-family: Georgia\"'>k</span>" << "";
    QTest::newRow("tag inside an attribute") << "<img alt='<b style=\"font-family: Georgia\">'>k" << "";
    // The face attribute has a meaning on <font> alone, so on a span it is left as it is.
    QTest::newRow("face of a span") << "<span face=\"Georgia\">k</span>" << "";
    QTest::newRow("comment") << "<!-- <span style=\"font-family: Georgia\"> -->k" << "";
    QTest::newRow("style element") << "<style>i{} <b style=\"font-family: Georgia\"></style>k" << "";
    // The semicolon is inside a quoted CSS string and starts no new declaration; splitting at it
    // would change the content value.
    QTest::newRow("inside another declaration") << "<span style=\"content: 'a;font-family: Georgia'\">k</span>" << "";
    // The tag is never closed, so it is not treated as a tag.
    QTest::newRow("tag the text ends in") << "k<span style=\"font-family: Georgia\"" << "";
}

// The families set inside a text reach the pages with their generic family,
// as slot 15 after the html the project keeps; nothing else of it changes.
void TestTextKind::pageHtmlFamilies()
{
    QFETCH(QString, html);
    QFETCH(QString, shown);
    MUTextProperty record;
    record.m_strInnerHtml = html;
    QJsonArray jaText;
    record.serializeTextToExport(jaText, textKinds());
    // Slot 0 holds the html as stored in both cases, so a reader of the array can always find the
    // original there.
    QCOMPARE(jaText.at(0).toString(), html);
    // Slots 0 to 14 are always present. The shown html is added as slot 15, which makes the size
    // 16, and its absence means that slot 0 can be shown as it is.
    if (shown.isEmpty()) {
        QCOMPARE(jaText.size(), 15);
    } else {
        QCOMPARE(jaText.size(), 16);
        QCOMPARE(jaText.at(15).toString(), shown);
    }
    QJsonObject joValues;
    record.serialize(joValues);
    QCOMPARE(joValues.value("text").toObject().value("html").toString(), html);
}

namespace {

// A document of one scene whose one font resource is the web font Kind
// Face of a category, and a text in it set in that face, also inside.
struct KindProject {
    explicit KindProject(const QString &strCategory)
    {
        // The text has to find the category of its web font through its scene and this symbol's
        // resource manager. A text outside a scene gets the fallback instead, as the end of
        // kindsAreTheTextsOwnDocuments shows.
        symbol.setResourceManager(&resources);
        auto *pScene = new MUScene;
        pScene->initDefault();
        symbol.getSceneManager()->addScene(pScene, -1);
        pFont = new MUFontResource;
        pFont->setType(MUResource::ResourceFont);
        pFont->setName(QStringLiteral("Kind Face"));
        // The category is read from this record, so a font resource of the same name without it
        // would not tell the kind.
        pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
        pFont->m_pGoogleFontInfo->parseFromJson(QJsonObject{{"family", "Kind Face"}, {"category", strCategory}});
        resources.addResource(pFont);
        pText = static_cast<MUText *>(createKind(MU::ElementText));
        pText->setFontFamily(QStringLiteral("Kind Face"));
        // The same face is named inside the html as well, so that one text shows the result in
        // slot 1 and in slot 15.
        pText->setInnerHtml(QStringLiteral("<span style=\"font-family: 'Kind Face'\">a</span>"));
        pScene->addElement(pText, -1, nullptr);
    }

    // Declared ahead of the symbol on purpose: members are destroyed in reverse order, so the
    // manager outlives the symbol that points to it.
    MUResourceManager resources{nullptr};
    MUSymbol symbol;
    MUFontResource *pFont = nullptr;
    MUText *pText = nullptr;
};

// The family and the shown html (empty: none) a text's pages get, through
// the text array and through the element's own record.
QStringList pageFamilies(MUText *pText)
{
    // Both routes must agree. If they do not, the returned list has a single entry and can never
    // equal the two entries the callers expect, so the mismatch appears in the failure message.
    QJsonArray jaText;
    pText->serializeTextToExport(jaText);
    QJsonObject joElement;
    pText->serializeToExport(joElement, false, false);
    const QJsonArray jaBase = joElement.value("rp").toArray().at(0).toArray().at(2).toObject().value("txt").toArray();
    if (jaBase != jaText)
        return {QStringLiteral("the record's text differs")};
    // With 15 slots there is no shown html, and the second entry is an empty string.
    return {jaText.at(1).toString(), jaText.size() > 15 ? jaText.at(15).toString() : QString()};
}

} // namespace

// The generic family of a web font is a fact of the document the text is
// in: its own font resource's category, whatever another document or a
// catalogue says of the family, and none once that resource is deleted.
void TestTextKind::kindsAreTheTextsOwnDocuments()
{
    // The placeholder stands right after the quoted name. Filled with ", cursive" it gives the
    // html for the pages, filled with an empty string the html as it was typed.
    const QString strHtml = QStringLiteral("<span style=\"font-family: 'Kind Face'%1\">a</span>");
    // This project stays alive while a second one gives the same family another category. Asking
    // it again later shows that the kinds are kept per document and not by name for the whole
    // process.
    KindProject hand(QStringLiteral("handwriting"));
    const QStringList lsHand{"'Kind Face', cursive", strHtml.arg(", cursive")};
    QCOMPARE(pageFamilies(hand.pText), lsHand);
    KindProject serif(QStringLiteral("serif"));
    QCOMPARE(pageFamilies(serif.pText), (QStringList{"'Kind Face', serif", strHtml.arg(", serif")}));
    // A catalogue read later names the family in another category.
    MUGoogleFontInfo catalogueRecord;
    catalogueRecord.parseFromJson(QJsonObject{{"family", "Kind Face"}, {"category", "monospace"}});
    catalogueRecord.setCategory(QStringLiteral("monospace"));
    QCOMPARE(pageFamilies(hand.pText), lsHand);
    QCOMPARE(pageFamilies(serif.pText), (QStringList{"'Kind Face', serif", strHtml.arg(", serif")}));
    // A deleted web font is no fact of the document; restored, it is again.
    hand.pFont->setDeleted(true);
    QCOMPARE(pageFamilies(hand.pText), (QStringList{"'Kind Face', sans-serif", strHtml.arg(", sans-serif")}));
    hand.pFont->setDeleted(false);
    QCOMPARE(pageFamilies(hand.pText), lsHand);
    // Outside any document only the web-safe families have a kind of their
    // own.
    QScopedPointer<MUElement> pLoose(createKind(MU::ElementText));
    // The text is in no scene, so there is no resource manager to ask, and "Kind Face" ends in
    // sans-serif in both places.
    auto *pText = static_cast<MUText *>(pLoose.data());
    pText->setFontFamily(QStringLiteral("Kind Face"));
    pText->setInnerHtml(strHtml.arg(QString()));
    QCOMPARE(pageFamilies(pText), (QStringList{"'Kind Face', sans-serif", strHtml.arg(", sans-serif")}));
}

namespace {

// The faces the kinds test makes, installed once for the process.
bool madeFacesInstalled()
{
    // Static, so that the directory with the font files lasts as long as the process in which they
    // are installed; a local one would delete them on return. It also has to be ready before the
    // initializer below writes into it.
    static QTemporaryDir s_faces;
    // The initializer runs once, however many rows ask. Later calls return the stored result, so a
    // failure to write or install a face fails the check in each row instead of being tried again.
    static const bool s_bMade = [] {
        const QString strScript = FontConfigFixture::writeDeclaringFace(s_faces.path(), "Kind Test Script", 10, 2);
        const QString strOrnament = FontConfigFixture::writeDeclaringFace(s_faces.path(), "Kind Test Ornament", 0, 4);
        return !strScript.isEmpty() && !strOrnament.isEmpty() && FontConfigFixture::installInProcess(strScript)
               && FontConfigFixture::installInProcess(strOrnament);
    }();
    return s_bMade;
}

} // namespace

// The second column is the generic family expected after the name. The last row names a face that
// is not installed and must end in the fallback.
void TestTextKind::installedFamiliesEndInTheirFontsOwnKind_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("generic");
    // Faces of the packages the tests install, by the kind their tables
    // declare (PANOSE, fixed pitch).
    QTest::newRow("serif") << "DejaVu Serif" << "serif";
    QTest::newRow("sans-serif") << "DejaVu Sans" << "sans-serif";
    QTest::newRow("monospace") << "DejaVu Sans Mono" << "monospace";
    QTest::newRow("monospace, OpenType CFF") << "Nimbus Mono PS" << "monospace";
    // Its OS/2 table declares no kind.
    QTest::newRow("no kind declared, a Type 1 file first") << "Nimbus Sans Narrow" << "sans-serif";
    // Faces made for the test: a script by its IBM class (its PANOSE still
    // says sans), a decorative face by its PANOSE kind.
    QTest::newRow("script") << "Kind Test Script" << "cursive";
    QTest::newRow("decorative") << "Kind Test Ornament" << "fantasy";
    QTest::newRow("not installed") << "Kind Test Nowhere" << "sans-serif";
}

// A family installed on this computer reaches the pages followed by the
// generic kind its own font declares, as the text's family and inside its
// html alike, so that a reader without the face gets one of its kind.
void TestTextKind::installedFamiliesEndInTheirFontsOwnKind()
{
    QFETCH(QString, family);
    QFETCH(QString, generic);
    // The made faces have to be installed before the text is exported, or their rows would end in
    // the fallback for unknown families.
    QVERIFY(madeFacesInstalled());
    // The manager holds no font resource, so a generic family other than the fallback can come
    // only from the installed font. It is declared before the symbol, which points to it and must
    // be destroyed first.
    MUResourceManager resources(nullptr);
    MUSymbol symbol;
    symbol.setResourceManager(&resources);
    auto *pScene = new MUScene;
    pScene->initDefault();
    symbol.getSceneManager()->addScene(pScene, -1);
    auto *pText = static_cast<MUText *>(createKind(MU::ElementText));
    pText->setFontFamily(family);
    const QString strHtml = QStringLiteral("<span style=\"font-family: '%1'%2\">a</span>");
    // Both placeholders are filled in one call. The empty second one gives the html as typed,
    // before a kind is added.
    pText->setInnerHtml(strHtml.arg(family, QString()));
    pScene->addElement(pText, -1, nullptr);
    const QString strWant = QStringLiteral("'%1', %2").arg(family, generic);
    QCOMPARE(pageFamilies(pText), (QStringList{strWant, strHtml.arg(family, QStringLiteral(", ") + generic)}));
}

// Colours are saved as signed 32-bit ARGB numbers. Opaque white is 0xFFFFFFFF and reads as -1;
// opaque black is 0xFF000000 and reads as -16777216. Reading must turn the negative numbers back
// into the same colours with their alpha.
void TestTextKind::colourProjectJson()
{
    MUTextProperty record;
    record.m_clForeground = QColor(255, 255, 255, 255);
    record.m_clHighlight = QColor(0, 0, 0, 255);
    record.m_strInnerHtml = QStringLiteral("x<y");
    record.m_bUnderline = true;
    record.m_alignH = Qt::AlignLeft;
    QJsonObject joValues;
    record.serialize(joValues);
    const QJsonObject joText = joValues.value("text").toObject();
    // The fixed number of keys makes a key that is added or dropped show up here, even if reading
    // and writing still agree with each other.
    QCOMPARE(joText.size(), 15);
    QCOMPARE(joText.value("color").toInt(), -1);
    QCOMPARE(joText.value("highlightColor").toInt(), -16777216);
    QCOMPARE(joText.value("alignH").toInt(), 1);

    MUTextProperty read;
    QVERIFY(read.parse(joValues, nullptr));
    QCOMPARE(read.m_clForeground, QColor(255, 255, 255, 255));
    QCOMPARE(read.m_clHighlight, QColor(0, 0, 0, 255));
    QCOMPARE(read.m_strInnerHtml, QStringLiteral("x<y"));
    QVERIFY(read.m_bUnderline);
    QCOMPARE(read.m_alignH, Qt::Alignment(Qt::AlignLeft));
    QJsonObject joAgain;
    read.serialize(joAgain);
    // Saving the record that was read must give the same object, which covers the values not
    // compared one by one above.
    QCOMPARE(joAgain, joValues);
}

// Reading JSON without a "text" object must put the text values back to their defaults. The record
// is given other values first, since on a new one a parse that left everything alone would pass
// too.
void TestTextKind::parseWithoutTextObject()
{
    MUTextProperty record;
    record.m_nFontSize = 40;
    record.m_strFontFamily = QStringLiteral("Lato");
    record.m_clForeground = Qt::red;
    QJsonObject joValues;
    joValues.insert("width", 333);
    QVERIFY(record.parse(joValues, nullptr));
    QCOMPARE(record.m_nFontSize, 18);
    QCOMPARE(record.m_strFontFamily, QStringLiteral("Arial"));
    QCOMPARE(record.m_clForeground, clDefaultTextColor);
    QCOMPARE(record.m_clHighlight, QColor(Qt::transparent));
    QCOMPARE(record.m_dLineHeight, 1.2);
    // The base record's keys are still read.
    MUElementProperty plain;
    // A plain record reads the same JSON and serves as the measure, so the test does not depend on
    // how the width is interpreted.
    QVERIFY(plain.parse(joValues, nullptr));
    QCOMPARE(record.m_dSizeW, plain.m_dSizeW);
}

// A property of -1 stands for no override at all. Opacity is not a text value, so overriding it
// must not bring the text array along, while one overridden text value is enough to write it.
void TestTextKind::nonBaseTextExport_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<bool>("writesText");
    QTest::newRow("nothing overridden") << -1 << false;
    QTest::newRow("opacity only") << int(MU::PropOpacity) << false;
    QTest::newRow("font family") << int(MU::PropFontFamily) << true;
    QTest::newRow("text content") << int(MU::PropTextContent) << true;
    QTest::newRow("letter spacing") << int(MU::PropLetterSpacing) << true;
    QTest::newRow("vertical alignment") << int(MU::PropTextAlignV) << true;
}

void TestTextKind::nonBaseTextExport()
{
    QFETCH(int, property);
    QFETCH(bool, writesText);
    MUTextProperty record;
    record.m_strFontFamily = QStringLiteral("Lato");
    // Clearing the inherit flag is what counts as an override. The family set above differs from
    // the default but is not written while its flag still says inherited.
    if (property >= 0)
        record.setInherit(property, false);
    QJsonObject joValues;
    record.serializeToExport(joValues, false, true, MUFontKinds());
    QCOMPARE(joValues.contains("txt"), writesText);
    if (writesText) {
        // The whole array, not just the overridden value.
        QCOMPARE(joValues.value("txt").toArray().size(), 15);
        QCOMPARE(joValues.value("txt").toArray().at(1).toString(), QStringLiteral("'Lato', sans-serif"));
    }
}

// The record's own face has to come first in the list, bold but not italic here, followed by the
// faces found in the html.
void TestTextKind::fontFaces()
{
    MUTextProperty record;
    record.m_strFontFamily = QStringLiteral("Open Sans");
    record.m_bBold = true;
    record.m_strInnerHtml =
        QStringLiteral("<p>Plain <span style=\"font-family: 'Lato', sans-serif; font-weight: 700; "
                       "font-style: italic\">styled</span></p>");
    QList<MUExportedFontInfo> lsFonts;
    record.getExportedFontInfo(lsFonts);
    // A lower limit, because the paragraph around the span may add an entry of its own.
    QVERIFY(lsFonts.size() >= 2);
    QCOMPARE(lsFonts.first(), MUExportedFontInfo(QStringLiteral("Open Sans"), true, false));
    bool bFound = false;
    // Starts at 1, as entry 0 is the record's own face.
    for (int i = 1; i < lsFonts.size(); ++i) {
        if (lsFonts.at(i).m_strFamily.contains(QStringLiteral("Lato"))) {
            QVERIFY(lsFonts.at(i).m_bBold);
            QVERIFY(lsFonts.at(i).m_bItalic);
            // Only the span's first family may be listed; "Lato, sans-serif" as a whole would name
            // no face that could be embedded.
            QVERIFY(!lsFonts.at(i).m_strFamily.contains(QLatin1Char(',')));
            bFound = true;
        }
    }
    QVERIFY2(bFound, "the span's family is listed");
}

// Weights come as numbers or as words. 400 and below count as regular, 600 and above as bold.
void TestTextKind::fontFaceWeights_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<bool>("bold");
    QTest::newRow("normal") << "400" << false;
    QTest::newRow("light") << "300" << false;
    QTest::newRow("semibold") << "600" << true;
    QTest::newRow("bold") << "bold" << true;
    QTest::newRow("black") << "900" << true;
}

void TestTextKind::fontFaceWeights()
{
    QFETCH(QString, weight);
    QFETCH(bool, bold);
    MUTextProperty record;
    record.m_strInnerHtml =
        QStringLiteral("<span style=\"font-family: Lato; font-weight: %1\">x</span>").arg(weight);
    QList<MUExportedFontInfo> lsFonts;
    record.getExportedFontInfo(lsFonts);
    bool bFound = false;
    for (int i = 1; i < lsFonts.size(); ++i) {
        // The exact comparison also checks that an unquoted family is taken over without stray
        // characters.
        if (lsFonts.at(i).m_strFamily == QStringLiteral("Lato")) {
            QCOMPARE(lsFonts.at(i).m_bBold, bold);
            bFound = true;
        }
    }
    // Without this the test would pass when the span is not listed at all, as the loop would then
    // compare nothing.
    QVERIFY(bFound);
}

// With empty html the list has just the record's own face. Of the family list the first name is
// taken and its quotes are removed, so Arial is not listed.
void TestTextKind::fontFaceWithoutHtml()
{
    MUTextProperty record;
    record.m_strFontFamily = QStringLiteral("\"Fira Sans\", Arial");
    record.m_bItalic = true;
    QList<MUExportedFontInfo> lsFonts;
    record.getExportedFontInfo(lsFonts);
    QCOMPARE(lsFonts.size(), 1);
    QCOMPARE(lsFonts.first(), MUExportedFontInfo(QStringLiteral("Fira Sans"), false, true));
}

// A face is embedded under the name the page gives it: the family alone,
// without the foundry the font list once named.
void TestTextKind::fontFacesByPageName()
{
    MUTextProperty record;
    record.m_strFontFamily = QStringLiteral("URW Gothic [UKWN]");
    record.m_strInnerHtml = QStringLiteral("<span style=\"font-family: 'C059 [urw]'\">x</span>");
    QList<MUExportedFontInfo> lsFonts;
    record.getExportedFontInfo(lsFonts);
    // Exactly two entries, the record's face ahead of the span's, both without the bracketed
    // foundry. A name that kept it would not match the family written to the page.
    QCOMPARE(lsFonts.size(), 2);
    QCOMPARE(lsFonts.at(0), MUExportedFontInfo(QStringLiteral("URW Gothic"), false, false));
    QCOMPARE(lsFonts.at(1), MUExportedFontInfo(QStringLiteral("C059"), false, false));
}

// Getters must fall back to the defaults, a setter must do nothing and the text array must stay
// empty, because treating a plain record as a text record would read memory that is not there.
void TestTextKind::accessorsWithoutTextRecord()
{
    // A text element whose layout holds a plain record, as a group's.
    MUText text;
    text.initDefault();
    // The call hands back the record it replaced, which no longer belongs to the element, so it is
    // deleted here.
    delete text.updateLayoutProperty(new MUElementProperty(), kBase);
    QCOMPARE(text.getFontSize(), 18);
    text.setFontSize(30);
    // The 30 was dropped: there is no record to keep it in.
    QCOMPARE(text.getFontSize(), 18);
    QJsonArray jaText;
    text.serializeTextToExport(jaText);
    QVERIFY(jaText.isEmpty());
    QCOMPARE(text.getColor(), clDefaultTextColor);
    // This layout has no record of any type, and the getter gives the same default.
    QCOMPARE(text.getFontFamily(kWide), QStringLiteral("Arial"));
}

// Values set for one layout must not leak into another, and the named properties must work on the
// current layout.
void TestTextKind::layoutAccessorsAndProperties()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementText));
    auto *pText = static_cast<MUText *>(pElement.data());
    QVERIFY(pText->addLayoutProperty(new MUTextProperty(), kWide));
    pText->setFontSize(24, kWide);
    QCOMPARE(pText->getFontSize(kWide), 24);
    // The base layout is still current here and keeps its 18.
    QCOMPARE(pText->getFontSize(), 18);
    pText->setCurrentLayoutID(kWide);
    // The pair (-1, -1) stands for the current layout, so after the switch it reads the wide
    // record's 24.
    QCOMPARE(pText->getFontSize(QPair<int, int>(-1, -1)), 24);
    // QObject::setProperty returns true only for a property declared in the class, so the check
    // also notices a renamed or removed one. The value has to arrive in the wide record, as that
    // layout is current.
    QVERIFY(pText->setProperty("m_nFontSize", 36));
    QCOMPARE(pText->getFontSize(kWide), 36);
    QVERIFY(pText->setProperty("m_clForeground", QColor(Qt::green)));
    QCOMPARE(pText->getColor(kWide), QColor(Qt::green));
    // The colour was written through the current layout, so the base record must still have its
    // default.
    QCOMPARE(pText->getColor(kBase), clDefaultTextColor);
    QVERIFY(pText->setProperty("m_strInnerHtml", QStringLiteral("<i>a</i>")));
    QCOMPARE(pText->getInnerHtml(), QStringLiteral("<i>a</i>"));
    QCOMPARE(pText->property("m_dLineHeight").toDouble(), 1.2);
}

MUREL_TEST(TestTextKind)
#include "tst_textkind.moc"
