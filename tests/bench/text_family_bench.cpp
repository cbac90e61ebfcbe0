// The pages get a text's HTML with a generic family after each family it
// sets (the text-family rewrite). Times the rewrite of a styled text of
// 4,000 and of 40,000 spans for a document with a web font of its own; the
// larger must cost no more than linear in the text (aim: 12x for ten times
// the spans). Also reports the text array of the same text written again,
// as a nudge of its element writes it, which must not rewrite it again.
// Usage: bench_text_family_bench
#include "benchmain.h"
#include "benchrow.h"
#include "benchsupport.h"

#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muresourcemanager.h"
#include "model/resources/muwebsafefonts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

using bench::msSince;

namespace {

// A styled text as the rich-text editor writes it: spans in web-safe
// families, a family of two names, the document's web font, one nobody
// knows and one without a family, in turn.
QString styledText(int nSpans, const QString &strTail)
{
    static const char *const kStyles[] = {
        "font-family: Georgia; font-size: 14px",
        "font-family: 'Courier New'",
        "color: rgb(20, 30, 40); font-family: Tahoma, Geneva",
        "font-family: &quot;Bench Hand&quot;",
        "font-family: Nobody Knows; font-weight: bold",
        "color: rgb(200, 0, 0)",
    };
    QString strHtml;
    strHtml.reserve(nSpans * 60);
    for (int i = 0; i < nSpans; ++i)
        strHtml += QStringLiteral("<span style=\"%1\">word%2 </span>")
                       .arg(QLatin1String(kStyles[i % std::size(kStyles)]))
                       .arg(i % 10);
    return strHtml + strTail;
}

struct Figures {
    double dRewriteMs = 0;
    double dAgainMs = 0;
    int nShownSize = 0;
};

// The best of nRuns: the rewrite of the text for the document's kinds,
// then the text array of the text written again after the first time.
Figures measure(MUText *pText, int nSpans, int nRuns)
{
    Figures figures;
    figures.dRewriteMs = 1e300;
    figures.dAgainMs = 1e300;
    const MUFontKinds kinds = pText->pageFontKinds();
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        const QString strHtml = styledText(nSpans, QString::number(nRun));
        QElapsedTimer timer;
        timer.start();
        const QString strShown = muPageFontHtml(strHtml, kinds);
        figures.dRewriteMs = std::min(figures.dRewriteMs, msSince(timer));
        figures.nShownSize = strShown.size() - strHtml.size();
        pText->setInnerHtml(strHtml);
        QJsonArray jaFirst;
        pText->serializeTextToExport(jaFirst);
        if (jaFirst.size() != 16 || jaFirst.at(15).toString() != strShown)
            figures.nShownSize = 0;
        timer.restart();
        QJsonArray jaAgain;
        pText->serializeTextToExport(jaAgain);
        figures.dAgainMs = std::min(figures.dAgainMs, msSince(timer));
    }
    return figures;
}

} // namespace

int benchMain(QApplication &, int, char **)
{
    MUResourceManager resources(nullptr);
    MUSymbol document;
    document.setResourceManager(&resources);
    auto *pScene = new MUScene;
    pScene->initDefault();
    document.getSceneManager()->addScene(pScene, -1);
    auto *pFont = new MUFontResource;
    pFont->setType(MUResource::ResourceFont);
    pFont->setName(QStringLiteral("Bench Hand"));
    pFont->m_pGoogleFontInfo = new MUGoogleFontInfo;
    pFont->m_pGoogleFontInfo->parseFromJson(QJsonObject{{"family", "Bench Hand"}, {"category", "handwriting"}});
    resources.addResource(pFont);
    auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
    pScene->addElement(pText, -1, nullptr);

    // The larger first, so that neither starts on a cold allocator.
    const Figures large = measure(pText, 40000, 3);
    const Figures small = measure(pText, 4000, 5);
    std::printf("4,000 spans: rewrite %.2f ms, written again %.3f ms; 40,000 spans (%d characters added): rewrite "
                "%.2f ms, written again %.3f ms\n",
                small.dRewriteMs, small.dAgainMs, large.nShownSize, large.dRewriteMs, large.dAgainMs);
    if (small.nShownSize <= 0 || large.nShownSize <= 0) {
        std::fprintf(stderr, "the rewrite added nothing, or the pages get another text\n");
        return 1;
    }
    bench::row("text-family rewrite, 40000 / 4000 spans", large.dRewriteMs / small.dRewriteMs, "<=", 12);
    bench::reported("text-family rewrite, 40000 spans", large.dRewriteMs);
    bench::reported("text of 40000 spans written again", large.dAgainMs);
    return 0;
}
