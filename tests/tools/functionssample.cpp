// Writes the functions dock's sample project for scripts/screenshot.sh: a
// plain function and a handler of each kind.
//   functionssample OUT.murel
#include "model/document/mudocument.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/musymbol.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Turns a small table into functions of the document's current symbol and saves the result. Each
// row gives the kind, the name and the body; the loop creates the function for that kind, fills it
// and hands it to the symbol's function manager. The table holds two plain functions and four
// event handlers. To add a sample, add a row, and extend the parameter check in the loop if its
// body uses a parameter.
bool writeProject(const QString &strFile)
{
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(800, 500, 1, false))
        return false;
    // Fetched after the document is open, since the functions belong to its current symbol.
    MUFunctionManager *pManager = document.getCurrentSymbol()->getFunctionManager();
    const struct {
        MUFunctionData::FunctionType nType;
        const char *pszName;
        const char *pszBody;
    } rows[] = {
        {MUFunctionData::PlainFunction, "formatScore", "  return 'Score: ' + n;"},
        {MUFunctionData::DocumentEventHandler, "onDocumentReady", "  doc.getTimeline().play();"},
        {MUFunctionData::SceneEventHandler, "onSceneEnter", "  this.show();"},
        {MUFunctionData::ElementEventHandler, "onButtonClick", "  doc.gotoScene('Next');"},
        {MUFunctionData::TimelineEventHandler, "onIntroEnded", "  this.stop();"},
        {MUFunctionData::PlainFunction, "shuffleCards", "  return cards.sort(() => Math.random() - 0.5);"},
    };
    for (const auto &row : rows) {
        MUFunction *pFunction = MUFunction::createFunction(row.nType);
        pFunction->setName(QLatin1String(row.pszName));
        // The content is the body alone, without a "function" line or braces; name and parameters
        // are set separately.
        pFunction->setContent(QLatin1String(row.pszBody));
        // The body of formatScore reads n, so it needs a parameter of that name. shuffleCards is a
        // plain function too, but fails the name test and gets no parameters.
        if (row.nType == MUFunctionData::PlainFunction && QLatin1String(row.pszName) == QLatin1String("formatScore"))
            pFunction->setParams({QStringLiteral("n")});
        pManager->addFunction(pFunction, -1);
    }
    return document.save();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: functionssample OUT.murel\n");
        return 2;
    }
    return writeProject(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
