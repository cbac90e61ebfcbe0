#pragma once

#include "waits.h"

#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muresourcemanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

#include <cmath>

// A table of text states as authors make them (sizes set from the text tool
// bar inside smaller or bigger blocks, line heights from the Inspector and
// from the tool bar, spacing, indents, lists, sub- and superscript, fonts
// of one foundry and of two, a web font, a serif, a monospace, a family
// whose best installed file is Type 1), wrapped in 480 px, and the laws a
// reader's eye judges them by, whoever drew them: the lines of a text keep
// apart, every family ends in the generic kind its font declares, and each
// titled run is drawn in the face the table names, its width the sum of
// that font file's own advances. web/test-support/textlaws.js reads a page
// for these laws.
namespace TextTable {

// Faces of the packages the tests install (fonts-dejavu-core,
// fonts-urw-base35).
inline QString dejaVuSans() { return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }
inline QString dejaVuSerif() { return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"); }
inline QString dejaVuSansMono() { return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"); }
inline QString urwGothic() { return QStringLiteral("/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf"); }
// A family whose best match fontconfig finds is a Type 1 file
// (NimbusSansNarrow-Regular.pfb) while its OpenType file is installed too.
inline QString nimbusSansNarrow()
{
    return QStringLiteral("/usr/share/fonts/opentype/urw-base35/NimbusSansNarrow-Regular.otf");
}
// The web font's family and the face its service serves: a family no
// machine has installed, so that only the web font can draw it.
inline QString webFamily() { return QStringLiteral("Quiz Serif"); }
inline QString webFace() { return QStringLiteral("/usr/share/fonts/opentype/urw-base35/P052-Roman.otf"); }

struct Text {
    QString strName;
    QString strFamily;
    int nSize = 18;
    double dLineHeight = 1.2;
    int nLetterSpace = 0;
    int nWordSpace = 0;
    int nIndent = 0;
    QString strHtml;
    // Lines the text wraps into at the least, so that the law has lines to
    // judge.
    int nLeastLines = 2;
    // The face each titled run is drawn in.
    QHash<QString, QString> hashRunFaces;
    // The generic kind the family's font declares (the web font's by its
    // catalogue category; sans-serif where a font declares none, as the
    // URW faces' OS/2 tables do).
    QString strKind;
};

inline QList<Text> texts()
{
    const QString strBig = QStringLiteral("<span style=\"font-size: 40px;\" title=\"%1\">%2</span>");
    QList<Text> ls;
    ls << Text{"Tool bar sizes", "DejaVu Sans", 18, 1.2, 0, 0, 0,
               "Take a " + strBig.arg("big", "tour of the product") + " in four <span style=\"font-size: 40px;\">short scenes"
                   " and more</span> <span title=\"block\">Hamburgefonstiv</span>",
               3, {{"big", dejaVuSans()}, {"block", dejaVuSans()}}, "sans-serif"};
    // The tour's title: a face two foundries install.
    ls << Text{"Tour title", "URW Gothic", 18, 1.2, 0, 0, 0,
               strBig.arg("words", "Take the tour of a product in four scenes") + " <span title=\"block\">Hamburgefonstiv</span>",
               3, {{"words", urwGothic()}, {"block", urwGothic()}}, "sans-serif"};
    // As the font list once stored it.
    ls << Text{"Tour title, foundry named", "URW Gothic [UKWN]", 18, 1.2, 0, 0, 0,
               "<span style=\"font-family: 'URW Gothic [UKWN]'; font-size: 40px;\" title=\"words\">Take the tour of a product"
               " in four scenes</span> <span title=\"block\">Hamburgefonstiv</span>",
               3, {{"words", urwGothic()}, {"block", urwGothic()}}, "sans-serif"};
    ls << Text{"Line height 150%", "DejaVu Serif", 24, 1.5, 0, 0, 0,
               "Small <span style=\"font-size: 12px;\">tiny words between</span> and <span style=\"font-size: 48px;\""
               " title=\"big\">huge ones wrap</span> around here again and over more lines of words",
               3, {{"big", dejaVuSerif()}}, "serif"};
    ls << Text{"Line height from the tool bar", "DejaVu Sans", 18, 1.2, 0, 0, 0,
               "<div style=\"line-height: 1.6;\">A block the tool bar set <span style=\"font-size: 36px;\">to a taller line height"
               " wraps</span> here</div><div>and a block <span style=\"font-size: 30px;\">of its own</span> after it</div>",
               3, {}, "sans-serif"};
    ls << Text{"Spacing and indent", "DejaVu Sans", 20, 1.3, 3, 12, 40,
               "<span style=\"font-size: 32px;\" title=\"spaced\">Spaced words wrap</span> with an indent and <span"
               " style=\"letter-spacing: 6px; font-size: 28px;\">letters set apart</span> too",
               3, {{"spaced", dejaVuSans()}}, "sans-serif"};
    ls << Text{"Lists", "DejaVu Sans", 18, 1.2, 0, 0, 0,
               "<ul><li>First <span style=\"font-size: 32px;\">item of a list that wraps</span></li><li>Second</li></ul>"
               "<ol><li><span style=\"font-size: 28px;\">Numbered item</span> too</li></ol>",
               3, {}, "sans-serif"};
    ls << Text{"Sub and superscript", "DejaVu Sans", 18, 1.2, 0, 0, 0,
               "<span style=\"font-size: 36px;\">E = mc<sup>2</sup> and H<sub>2</sub>O wrap over</span> lines <sup>up</sup>"
               " and <sub>down</sub> again and again",
               2, {}, "sans-serif"};
    ls << Text{"Big block, small words", "DejaVu Sans", 40, 1.2, 0, 0, 0,
               "Large words <span style=\"font-size: 14px;\">with small ones set from the tool bar between them</span> wrap"
               " <span title=\"block\">Hamburgefonstiv</span>",
               3, {{"block", dejaVuSans()}}, "sans-serif"};
    ls << Text{"Web font", webFamily(), 18, 1.2, 0, 0, 0,
               strBig.arg("words", "Hamburgefonstiv web words wrap") + " <span title=\"block\">in the block's face</span>",
               2, {{"words", webFace()}, {"block", webFace()}}, "serif"};
    ls << Text{"Code", "DejaVu Sans Mono", 18, 1.2, 0, 0, 0,
               "<span title=\"words\">int main() { return 0; }</span> set in a fixed pitch with <span style=\"font-family:"
               " 'DejaVu Serif';\">a serif aside</span> between",
               2, {{"words", dejaVuSansMono()}}, "monospace"};
    // Embedded from its OpenType file, which engines read, not from the
    // Type 1 file fontconfig ranks first.
    ls << Text{"Narrow", "Nimbus Sans Narrow", 18, 1.2, 0, 0, 0,
               strBig.arg("words", "Narrow words of a title wrap over two lines") + " <span title=\"block\">Hamburgefonstiv</span>",
               2, {{"words", nimbusSansNarrow()}, {"block", nimbusSansNarrow()}}, "sans-serif"};
    return ls;
}

// The scene the table fits in: two columns of six texts.
inline QSize sceneSize() { return QSize(1000, 1500); }

// Adds the table's texts to the scene, top-aligned, 480 px wide; false when
// one could not be made.
inline bool addTexts(MUScene *pScene)
{
    const QList<Text> lsTexts = texts();
    for (int i = 0; i < lsTexts.size(); ++i) {
        const Text &text = lsTexts.at(i);
        auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
        if (!pText)
            return false;
        pText->setName(text.strName);
        pScene->addElement(pText, -1, nullptr);
        pText->setPositionX(10 + 500 * (i % 2));
        pText->setPositionY(10 + 245 * (i / 2));
        pText->setSizeW(480);
        pText->setSizeH(235);
        pText->setFontFamily(text.strFamily);
        pText->setFontSize(text.nSize);
        pText->setLineHeight(text.dLineHeight);
        pText->setFontLetterSpace(text.nLetterSpace);
        pText->setWordSpace(text.nWordSpace);
        pText->setTextIndent(text.nIndent);
        pText->setVAlignment(Qt::AlignTop);
        pText->setHAlignment(Qt::AlignLeft);
        pText->setInnerHtml(text.strHtml);
    }
    return true;
}

// The web font as the web-fonts dialog adds it: a font resource with its
// catalogue record and its file; false when the file could not be written.
inline bool addWebFont(MUDocument *pDocument)
{
    const QString strFolder = pDocument->getResourceFolderPath();
    QFile face(webFace());
    if (!QDir().mkpath(strFolder) || !face.copy(strFolder + QLatin1Char('/') + webFamily() + QStringLiteral(".otf")))
        return false;
    auto *pFont = new MUFontResource();
    pFont->setType(MUResource::ResourceFont);
    pFont->setName(webFamily());
    pFont->setFileName(webFamily() + QStringLiteral(".otf"));
    pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
    pFont->m_pGoogleFontInfo->parseFromJson(
        QJsonObject{{"family", webFamily()}, {"category", "serif"}, {"variants", QJsonArray{"regular"}}});
    pDocument->getResourceManager()->addResource(pFont);
    return true;
}

// The style sheet a web-font service answers for the web font, its face at
// strFaceUrl.
inline QByteArray webFontStyleSheet(const QString &strFaceUrl)
{
    return QStringLiteral("@font-face { font-family: '%1'; font-style: normal; font-weight: 400; "
                          "src: url(%2) format('opentype'); }")
        .arg(webFamily(), strFaceUrl)
        .toUtf8();
}

// Fonts a page is ready to be read with once they have loaded.
inline QJsonArray pageFonts()
{
    return QJsonArray{"18px \"URW Gothic\"", "18px \"Nimbus Sans Narrow\"", "18px \"" + webFamily() + "\""};
}

// The source of web/test-support/textlaws.js.
inline QString readerSource()
{
    QFile file(qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/web/test-support/textlaws.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A font file's own advances, read by fontTools: each (file, text) as its
// width in ems (the sum of its characters' advance widths over the units
// per em), keyed by file + "\n" + text; absent for a text with a character
// the file has no glyph for. Empty when fontTools could not read them.
inline QHash<QString, double> emWidths(const QList<QPair<QString, QString>> &lsTexts)
{
    static const char kScript[] = R"(import json, sys
from fontTools.ttLib import TTFont
fonts = {}
out = []
for item in json.load(open(sys.argv[1])):
    font = fonts.setdefault(item['file'], TTFont(item['file'], lazy=True))
    cmap, advances = font.getBestCmap(), font['hmtx']
    glyphs = [cmap.get(ord(c)) for c in item['text']]
    units = None if None in glyphs else sum(advances[g][0] for g in glyphs)
    out.append(None if units is None else units / font['head'].unitsPerEm)
print(json.dumps(out))
)";
    QJsonArray jaIn;
    for (const auto &item : lsTexts)
        jaIn << QJsonObject{{"file", item.first}, {"text", item.second}};
    QTemporaryFile input;
    if (!input.open() || input.write(QJsonDocument(jaIn).toJson()) < 0 || !input.flush())
        return {};
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(kScript), input.fileName()});
    if (!waitUntil([&] { return python.state() == QProcess::NotRunning; }) || python.exitCode() != 0) {
        qWarning().noquote() << "fontTools:" << python.readAllStandardError();
        return {};
    }
    const QJsonArray jaOut = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QHash<QString, double> hash;
    for (int i = 0; i < lsTexts.size() && i < jaOut.size(); ++i) {
        if (jaOut.at(i).isDouble())
            hash.insert(lsTexts.at(i).first + QLatin1Char('\n') + lsTexts.at(i).second, jaOut.at(i).toDouble());
    }
    return hash;
}

// The (face, text) of every titled run that a reading (textlaws.js) holds.
inline QList<QPair<QString, QString>> runTexts(const QJsonObject &joRead)
{
    QList<QPair<QString, QString>> ls;
    for (const Text &text : texts()) {
        const QJsonObject joRuns = joRead[text.strName]["runs"].toObject();
        for (auto it = text.hashRunFaces.cbegin(); it != text.hashRunFaces.cend(); ++it)
            ls << qMakePair(it.value(), joRuns[it.key()]["text"].toString());
    }
    return ls;
}

inline bool isGeneric(QString strFamily)
{
    strFamily = strFamily.trimmed();
    return QStringList{"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"}.contains(strFamily);
}

// The lines of a text (as textlaws.js reads them) that reach into the next
// one, one line per fault. Engines place letters on their own grids: a
// pixel's touch is none.
inline QStringList lineFaults(const QJsonArray &jaLines)
{
    QStringList ls;
    for (int i = 1; i < jaLines.size(); ++i) {
        const double dOver = jaLines.at(i - 1)["bottom"].toDouble() - jaLines.at(i)["top"].toDouble();
        if (dOver > 1)
            ls << QStringLiteral("line %1 reaches %2 px into line %3").arg(i).arg(dOver).arg(i + 1);
    }
    return ls;
}

// Whether a run (as textlaws.js reads it) is as wide as the face strFace's
// own advances make its text: empty when it is, else what is wrong.
inline QString faceFault(const QJsonObject &joRun, const QString &strFace, const QHash<QString, double> &hashEms)
{
    const QString strText = joRun["text"].toString();
    const QString strKey = strFace + QLatin1Char('\n') + strText;
    if (joRun.isEmpty() || !hashEms.contains(strKey))
        return QStringLiteral("no run to measure");
    const double dWant = hashEms.value(strKey) * joRun["size"].toDouble();
    const double dWidth = joRun["width"].toDouble();
    // About a pixel in a hundred: engines round advances to their grid.
    if (std::abs(dWidth - dWant) <= qMax(1.0, dWant / 100))
        return QString();
    return QStringLiteral("\"%1\" is %2 px wide in %3; %4 gives %5 px")
        .arg(strText)
        .arg(dWidth)
        .arg(joRun["family"].toString(), QFileInfo(strFace).fileName())
        .arg(dWant);
}

// What a reading (textlaws.js) shows against the laws, one line per fault,
// each starting with strWhere; hashEms as emWidths gives them.
inline QStringList faults(const QString &strWhere, const QJsonObject &joRead, const QHash<QString, double> &hashEms)
{
    // Each family of the table by the name pages know it, to its kind.
    QHash<QString, QString> kinds;
    for (const Text &text : texts())
        kinds.insert(text.strFamily.section(QLatin1String(" ["), 0, 0), text.strKind);
    QStringList ls;
    for (const Text &text : texts()) {
        const QString strAt = strWhere + QStringLiteral(" \"") + text.strName + QStringLiteral("\": ");
        if (!joRead.contains(text.strName)) {
            ls << strAt + QStringLiteral("not on the page");
            continue;
        }
        const QJsonObject jo = joRead[text.strName].toObject();
        const QJsonArray jaLines = jo["lines"].toArray();
        if (jaLines.size() < text.nLeastLines)
            ls << strAt + QStringLiteral("%1 lines, not the %2 it wraps into").arg(jaLines.size()).arg(text.nLeastLines);
        for (const QString &strFault : lineFaults(jaLines))
            ls << strAt + strFault;
        for (const QJsonValue &jv : jo["families"].toArray()) {
            const QString strLast = jv.toString().section(QLatin1Char(','), -1).remove(QLatin1Char('"')).trimmed();
            const QString strKind = kinds.value(jv.toString().section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"')).trimmed());
            if (!isGeneric(strLast))
                ls << strAt + QStringLiteral("the family %1 ends in no generic kind").arg(jv.toString());
            else if (!strKind.isEmpty() && strLast != strKind)
                ls << strAt + QStringLiteral("the family %1 does not end in its font's kind, %2").arg(jv.toString(), strKind);
        }
        const QJsonObject joRuns = jo["runs"].toObject();
        for (auto it = text.hashRunFaces.cbegin(); it != text.hashRunFaces.cend(); ++it) {
            const QString strFault = faceFault(joRuns[it.key()].toObject(), it.value(), hashEms);
            if (!strFault.isEmpty())
                ls << strAt + QStringLiteral("run \"%1\": ").arg(it.key()) + strFault;
        }
    }
    return ls;
}

} // namespace TextTable
