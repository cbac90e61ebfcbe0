/*
 * Checks two things about web fonts in a document: the stylesheet link built from the fonts its
 * texts use, and the command actions that bring the document's font resources in line with the
 * download manager. A font resource counts as a web font when it carries a font-info record. The
 * download manager and the network access manager are singletons, so tests set or clear their
 * state themselves instead of relying on a fresh start.
 */
#include "testregistry.h"

#include "clipfixtures.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muwebfontactions.h"
#include "model/document/mucontentcopier.h"
#include "model/document/mudocumentwebfonts.h"
#include "model/elements/mutext.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontdownloadmanager.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/resources/muresourcemanager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The .test ending is reserved for testing, so the name cannot belong to a real server.
const QString kBase = QStringLiteral("https://fonts.example.test");

// Offers two variants, "regular" and "700". The caller receives a raw pointer and has to see to
// its ownership.
MUGoogleFontInfo *record(const QString &strFamily)
{
    auto *pInfo = new MUGoogleFontInfo();
    pInfo->setFamily(strFamily);
    pInfo->setVariants({QStringLiteral("regular"), QStringLiteral("700")});
    return pInfo;
}

// The record is what sets a web font apart from a font that is merely a file. No file is written,
// so the ".ttf" name leads to nothing on disk.
MUFontResource *addWebFont(MUDocument &doc, const QString &strFamily)
{
    auto *pFont = new MUFontResource();
    pFont->setType(MUResource::ResourceFont);
    pFont->setName(strFamily);
    pFont->setFileName(strFamily + QStringLiteral(".ttf"));
    pFont->m_pGoogleFontInfo = record(strFamily);
    doc.getResourceManager()->addResource(pFont);
    return pFont;
}

MUText *addText(MUScene *pScene, const QString &strFamily, bool bBold, bool bItalic)
{
    auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
    pText->setFontFamily(strFamily);
    pText->setBold(bBold);
    pText->setItalic(bItalic);
    pScene->addElement(pText, -1, nullptr);
    return pText;
}

// Packs ids and flags into one list: an action that does not skip its first redo adds -1 after its
// id. Ids 39 and 40 without the flag would give 39, -1, 40, -1, so a plain list of ids proves that
// the flag is set on all of them.
QList<int> idsOf(const QList<MUCommandAction *> &lsActions)
{
    QList<int> lsIds;
    for (MUCommandAction *pAction : lsActions) {
        lsIds.append(pAction->m_nActionId);
        if (!pAction->skipFirstRedo)
            lsIds.append(-1);
    }
    return lsIds;
}

} // namespace

class TestDocumentWebFonts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void linkOfUsedWebFonts();
    void linkEmptyCases();
    void linkWithoutUsedWebFont();
    void linkCombinesStylesOfOneFamily();
    void linkCountsSymbolsInUse();
    void downloadedFontsBecomeResources();
    void sameFontsGiveNoActions();
    void registeredFamiliesWithoutFileStay();
};

// Qt Test calls init() before each test function. The expected links below start with this base,
// so it is set anew each time on the shared manager.
void TestDocumentWebFonts::init()
{
    MUWebFontServiceConfig config;
    config.urlStyleSheet = QUrl(kBase);
    MUNetworkAccessManager::getInstance()->setServiceConfig(config);
}

// The families appear in the order the resources were added, not in the order of the texts. A
// space turns into "+", and "|" separates families. Bold text makes Open Sans list "400,700",
// while Lato, used plain, gets no style list.
void TestDocumentWebFonts::linkOfUsedWebFonts()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    addWebFont(doc, QStringLiteral("Open Sans"));
    addWebFont(doc, QStringLiteral("Lato"));
    addText(pScene, QStringLiteral("Lato"), false, false);
    addText(pScene, QStringLiteral("Open Sans"), true, false);
    QCOMPARE(doc.getStringIncludeHeaderGoogleFont(),
             QStringLiteral("<link href = \"https://fonts.example.test/css?family=Open+Sans:400,700|Lato\" "
                            "rel = \"stylesheet\">"));
}

void TestDocumentWebFonts::linkEmptyCases()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    // A null document is allowed and gives an empty string.
    QVERIFY(MUDocumentWebFonts::getStringIncludeHeaderGoogleFont(nullptr).isEmpty());
    // Texts but no font resource.
    addText(pScene, QStringLiteral("Lato"), false, false);
    QVERIFY(doc.getStringIncludeHeaderGoogleFont().isEmpty());
    // A deleted font resource does not count.
    MUFontResource *pFont = addWebFont(doc, QStringLiteral("Lato"));
    pFont->setDeleted(true);
    QVERIFY(doc.getStringIncludeHeaderGoogleFont().isEmpty());

    // Web fonts but no text.
    MUDocument empty;
    appendScene(empty, QStringLiteral("A"));
    addWebFont(empty, QStringLiteral("Lato"));
    QVERIFY(empty.getStringIncludeHeaderGoogleFont().isEmpty());
}

// A document that has both a web font and a text still gets a link when the two do not meet; its
// family list is just empty. This differs from the cases above, where there is no link at all.
void TestDocumentWebFonts::linkWithoutUsedWebFont()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    addWebFont(doc, QStringLiteral("Lato"));
    addText(pScene, QStringLiteral("Arial"), false, false);
    QCOMPARE(doc.getStringIncludeHeaderGoogleFont(),
             QStringLiteral("<link href = \"https://fonts.example.test/css?family=\" rel = \"stylesheet\">"));
}

void TestDocumentWebFonts::linkCombinesStylesOfOneFamily()
{
    MUDocument doc;
    MUScene *pScene = appendScene(doc, QStringLiteral("A"));
    MUFontResource *pFont = addWebFont(doc, QStringLiteral("Open Sans"));
    // The default record has no italic variants, so they are added here for the styles to be
    // found.
    pFont->m_pGoogleFontInfo->setVariants(
        {QStringLiteral("regular"), QStringLiteral("italic"), QStringLiteral("700"), QStringLiteral("700italic")});
    // One text is bold and the other italic. The link joins both needs for the family: "regular"
    // is written as 400, "italic" as i, and "700italic" as 700i, which is listed although no
    // single text is both bold and italic.
    addText(pScene, QStringLiteral("Open Sans"), true, false);
    addText(pScene, QStringLiteral("Open Sans"), false, true);
    QCOMPARE(doc.getStringIncludeHeaderGoogleFont(),
             QStringLiteral("<link href = \"https://fonts.example.test/css?family=Open+Sans:400,i,700,700i\" "
                            "rel = \"stylesheet\">"));
}

void TestDocumentWebFonts::linkCountsSymbolsInUse()
{
    QTemporaryDir dir;
    MUDocument doc;
    doc.getResourceManager()->setResourceFolderPath(dir.path() + QStringLiteral("/res"));
    appendScene(doc, QStringLiteral("A"));
    addWebFont(doc, QStringLiteral("Lato"));
    // Lato is used only by a text inside a symbol.
    MUSymbol symbol;
    addText(appendScene(symbol, QStringLiteral("S")), QStringLiteral("Lato"), false, false);
    auto *pSymbolRes = new MUResource();
    pSymbolRes->setType(MUResource::ResourceSymbol);
    pSymbolRes->setFileName(QStringLiteral("badge.murelsym"));
    QVERIFY(MUContentCopier::addSymbolResource(doc.getResourceManager(), pSymbolRes, &symbol));
    QVERIFY(doc.getResourceManager()->getSymbolForResource(pSymbolRes));

    // Being registered is not enough: with a usage count of zero, the symbol's texts are ignored.
    // Once the count is raised, the same document gives a link with Lato.
    QVERIFY(doc.getStringIncludeHeaderGoogleFont().isEmpty());
    pSymbolRes->increaseUsageCount();
    QCOMPARE(doc.getStringIncludeHeaderGoogleFont(),
             QStringLiteral("<link href = \"https://fonts.example.test/css?family=Lato\" rel = \"stylesheet\">"));
}

// Sets up one font for each outcome: Open Sans is downloaded and new, Lato is already in the
// document, Broken has no file, and Local is a font without a web-font record.
void TestDocumentWebFonts::downloadedFontsBecomeResources()
{
    QTemporaryDir dir;
    MUDocument doc;
    doc.getResourceManager()->setResourceFolderPath(dir.path() + QStringLiteral("/res"));
    appendScene(doc, QStringLiteral("A"));
    MUFontResource *pLato = addWebFont(doc, QStringLiteral("Lato"));
    auto *pFileFont = new MUFontResource();
    pFileFont->setType(MUResource::ResourceFont);
    pFileFont->setName(QStringLiteral("Local"));
    pFileFont->setFileName(QStringLiteral("local.ttf"));
    doc.getResourceManager()->addResource(pFileFont);
    // Another resource already has the family as its name.
    auto *pImage = new MUResource();
    pImage->setType(MUResource::ResourceImage);
    pImage->setName(QStringLiteral("Open Sans"));
    doc.getResourceManager()->addResource(pImage);

    const QString strFile = dir.path() + QStringLiteral("/Open Sans.ttf");
    QFile file(strFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An arbitrary size that the new resource must report as its data size.
    file.write(QByteArray(1234, 'f'));
    file.close();
    // The download map below holds bare pointers to these records, and the test stays their owner.
    // The map outlives the test, so it is cleared before they are freed.
    QScopedPointer<MUGoogleFontInfo> pOpenSans(record(QStringLiteral("Open Sans")));
    QScopedPointer<MUGoogleFontInfo> pLatoRecord(record(QStringLiteral("Lato")));
    QScopedPointer<MUGoogleFontInfo> pBroken(record(QStringLiteral("Broken")));
    MUGoogleFontDownloadManager *pDownloads = MUGoogleFontDownloadManager::getInstance();
    pDownloads->m_mapDownloadedFile.clear();
    pDownloads->m_mapDownloadedFile.insert(pOpenSans.data(), strFile);
    // This file does not exist either, but Lato is already a resource, so no file is needed.
    pDownloads->m_mapDownloadedFile.insert(pLatoRecord.data(), dir.path() + QStringLiteral("/Lato.ttf"));
    pDownloads->m_mapDownloadedFile.insert(pBroken.data(), dir.path() + QStringLiteral("/missing.ttf"));

    const QList<MUCommandAction *> lsActions = MUWebFontActions::addDownloadedFonts(&doc);
    pDownloads->m_mapDownloadedFile.clear();

    // Three actions in a fixed order: 39 carries the new font, 48 the same font with its name, and
    // 40 the font that goes. Broken leaves no trace. No -1 appears, so all of them skip the first
    // redo: the changes have already been made to the document.
    QCOMPARE(idsOf(lsActions), (QList<int>{39, 48, 40}));
    MUResource *pNew = lsActions.at(0)->m_lsParams.at(0)->getAsResource();
    QVERIFY(pNew);
    QCOMPARE(pNew->getType(), MUResource::ResourceFont);
    QCOMPARE(pNew->getDataSize(), qint64(1234));
    QCOMPARE(pNew->getFileName(), QStringLiteral("Open Sans.ttf"));
    QVERIFY(QFile::exists(dir.path() + QStringLiteral("/res/Open Sans.ttf")));
    auto *pNewFont = dynamic_cast<MUFontResource *>(pNew);
    QVERIFY(pNewFont && pNewFont->m_pGoogleFontInfo);
    // The resource has a record of its own, so it does not depend on the one in the download map,
    // which is freed when the test ends.
    QVERIFY(pNewFont->m_pGoogleFontInfo != pOpenSans.data());
    QCOMPARE(pNewFont->m_pGoogleFontInfo->getFamily(), QStringLiteral("Open Sans"));
    QCOMPARE(lsActions.at(1)->m_lsParams.size(), 2);
    QCOMPARE(lsActions.at(1)->m_lsParams.at(0)->getAsResource(), pNew);
    QCOMPARE(lsActions.at(1)->m_lsParams.at(1)->getAsString(), pNew->getName());
    // The image already has the name "Open Sans", so the font must get a different one; the file
    // name is not affected.
    QVERIFY(pNew->getName() != QStringLiteral("Open Sans"));
    // The font without a web-font record goes; Lato stays.
    QCOMPARE(lsActions.at(2)->m_lsParams.size(), 1);
    QCOMPARE(lsActions.at(2)->m_lsParams.at(0)->getAsResource(), pFileFont);
    QVERIFY(pFileFont->isDeleted());
    QVERIFY(!pLato->isDeleted());
    for (MUCommandAction *pAction : lsActions) {
        // No parameter owns its object, so deleting the actions leaves the resources alone.
        for (MUCmdParam *pParam : pAction->m_lsParams)
            QVERIFY(!pParam->ownsObject());
    }
    qDeleteAll(lsActions);
}

// The family is matched against the fonts already there before any file matters, so a path that
// leads nowhere does no harm and the document keeps its single font.
void TestDocumentWebFonts::sameFontsGiveNoActions()
{
    MUDocument doc;
    appendScene(doc, QStringLiteral("A"));
    addWebFont(doc, QStringLiteral("Lato"));
    QScopedPointer<MUGoogleFontInfo> pLatoRecord(record(QStringLiteral("Lato")));
    MUGoogleFontDownloadManager *pDownloads = MUGoogleFontDownloadManager::getInstance();
    pDownloads->m_mapDownloadedFile.clear();
    pDownloads->m_mapDownloadedFile.insert(pLatoRecord.data(), QStringLiteral("/nonexistent/Lato.ttf"));
    const QList<MUCommandAction *> lsActions = MUWebFontActions::addDownloadedFonts(&doc);
    pDownloads->m_mapDownloadedFile.clear();
    QVERIFY(lsActions.isEmpty());
    QCOMPARE(doc.getResourceManager()->getResourcesByType(MUResource::ResourceFont, true).size(), 1);
}

// Lato is registered without a downloaded file, while Roboto is neither registered nor downloaded.
// Being registered is enough to keep a font, so a failed download does not cost the document its
// existing one.
void TestDocumentWebFonts::registeredFamiliesWithoutFileStay()
{
    MUDocument doc;
    appendScene(doc, QStringLiteral("A"));
    MUFontResource *pFailed = addWebFont(doc, QStringLiteral("Lato"));
    MUFontResource *pRemoved = addWebFont(doc, QStringLiteral("Roboto"));
    MUGoogleFontDownloadManager *pDownloads = MUGoogleFontDownloadManager::getInstance();
    // Empties the shared manager before and after the test, so registered fonts neither come in
    // from earlier tests nor pass on to later ones.
    pDownloads->cleanContainer();
    // Lato was kept on the list but its file never arrived; Roboto was taken off.
    pDownloads->registerFont(record(QStringLiteral("Lato")));
    const QList<MUCommandAction *> lsActions = MUWebFontActions::addDownloadedFonts(&doc);
    pDownloads->cleanContainer();
    QCOMPARE(idsOf(lsActions), (QList<int>{40}));
    QCOMPARE(lsActions.at(0)->m_lsParams.size(), 1);
    QCOMPARE(lsActions.at(0)->m_lsParams.at(0)->getAsResource(), static_cast<MUResource *>(pRemoved));
    QVERIFY(!pFailed->isDeleted());
    // The deletion is already done when the action is returned, which fits the skipped first redo.
    QVERIFY(pRemoved->isDeleted());
    qDeleteAll(lsActions);
}

MUREL_TEST(TestDocumentWebFonts)
#include "tst_webfonts.moc"
