// The texts of the page set that exports and previews write: entry page,
// style sheet, document data script and the inline load script.
#include "export/mupageset.h"

#include "core/icore.h"
#include "export/muengine.h"
#include "export/muexportfiles.h"
#include "export/mupagetext.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/mufunction.h"
#include "model/document/mufunctionmanager.h"
#include "model/document/muloadindicatorprops.h"
#include "model/document/mupreloader.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/io/mufilefailure.h"
#include "model/io/mujsonwriter.h"
#include "model/io/muownfiles.h"
#include "model/io/musafewrite.h"
#include "model/io/muwrittenfiles.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include <cerrno>

namespace {

// Filled on first use and kept for the whole run; " " stands for a script
// that is missing or empty, so that it is not looked for again.
QString strScopeInjectionScript;

// Shared by the writers of the entry page and the style sheet. It is a function, not a constant,
// so the text is translated at each call with whatever translator is installed by then.
QString pageWriteError()
{
    return MUPageSet::tr("Error when writing player file.\nThe file is open in another process or inaccessible.");
}

// UTF-8 text up to the first zero byte.
QString decodeUtf8(const QByteArray &ba)
{
    const int nZero = ba.indexOf('\0');
    return QString::fromUtf8(nZero < 0 ? ba : ba.left(nZero));
}

// Compact form puts no line break into the text, even for strings that contain one, so the result
// can follow "var li = " on one line and needs no indenting.
QByteArray compactJson(const QJsonObject &jo)
{
    return QJsonDocument(jo).toJson(QJsonDocument::Compact);
}

// Every "\n" of the text gets a tab after it, as embedded scripts have.
QString indented(QString strText)
{
    // The parameter is a copy, so the caller's text stays as it was. "a\nb" becomes "a\n\tb": the
    // first line gets no tab, which is why callers put "\n\t" before the text themselves.
    return strText.replace(QLatin1Char('\n'), QStringLiteral("\n\t"));
}

void appendSceneFonts(const MUSceneManager *pScenes, QList<MUExportedFontInfo> &lsFonts)
{
    // A symbol without scenes adds nothing. Faces are appended to what the list already holds;
    // duplicates between scenes disappear later, when the list goes into the set
    // m_setExportedFonts.
    if (!pScenes)
        return;
    for (MUScene *pScene : pScenes->getScenes())
        pScene->getExportedFontInfo(lsFonts);
}

} // namespace

// The document is only watched through a QPointer, never owned, so it may go before this object
// does.
MUPageSet::MUPageSet(MUDocument *pDocument, QWidget *pDialogParent, QObject *pParent)
    : QObject(pParent), m_pDocument(pDocument), m_pDialogParent(pDialogParent)
{
}

MUPageSet::~MUPageSet() = default;

MUDocument *MUPageSet::document() const
{
    // Turns null by itself when the document is destroyed. The methods here therefore fetch it
    // once into a local pointer and test that before using it.
    return m_pDocument.data();
}

void MUPageSet::inform(const QString &strText)
{
    MUPromptService::information(QStringLiteral("Murel"), strText);
}

QString MUPageSet::writeBaseFor(const QString &strPath) const
{
    // With "/out" as the running export's folder, "/out/css/a.css" is written below "/out", while
    // "/tmp/b.css" falls through to its own folder "/tmp". The relative path itself is not wanted
    // here, hence the null argument.
    if (!m_strWriteBase.isEmpty() && MUSafeWrite::relativeBelow(m_strWriteBase, strPath, nullptr))
        return m_strWriteBase;
    return QFileInfo(strPath).absolutePath();
}

bool MUPageSet::claimExportFile(const QString &strPath, MUFileFailure *pFailure)
{
    // Outside a run no list of own files is at hand, so a temporary one is built from the document
    // for this single question. Inside a run the shared list saves doing that for each file.
    const bool bOwn = m_pOwnFiles ? m_pOwnFiles->covers(strPath, pFailure)
                                  : MUOwnFiles(document()).covers(strPath, pFailure);
    // The refusal has to come before the note below. Noted files are what failExport() takes back,
    // and a file of the project itself must not get onto that list.
    if (bOwn) {
        qWarning().noquote() << "Not written over the project's own file:" << strPath;
        return false;
    }
    if (m_pExportWrites)
        m_pExportWrites->noteFile(strPath);
    return true;
}

bool MUPageSet::claimExportFolder(const QString &strPath, MUFileFailure *pFailure)
{
    // Same order as in claimExportFile(): ask first, note only what may be made, so that taking an
    // export back does not reach a folder of the project.
    const bool bOwn = m_pOwnFiles ? m_pOwnFiles->covers(strPath, pFailure)
                                  : MUOwnFiles(document()).covers(strPath, pFailure);
    if (bOwn) {
        qWarning().noquote() << "No folder made in the project's own files:" << strPath;
        return false;
    }
    if (m_pExportWrites)
        m_pExportWrites->noteFolder(strPath);
    return true;
}

void MUPageSet::failExport(const MUFileFailure &failure)
{
    // What the export added goes before the author reads why: an editor
    // ended while the box shows leaves no page set behind.
    QStringList lsReplaced;
    if (m_pExportWrites) {
        // Copied before takeBack() runs, so the report further down does not depend on what the
        // notes still hold afterwards.
        lsReplaced = m_pExportWrites->replaced();
        m_pExportWrites->takeBack();
    }
    // Also the way out when no export is running: without m_pExportWrites the list stays empty and
    // the failure is reported just as it came.
    if (lsReplaced.isEmpty()) {
        failure.report();
        return;
    }
    // Its added files went; those it wrote over cannot come back. The box
    // says so, and its details list them after where and why it failed. An
    // abort the author chose needs no box of its own, but the folder it
    // left mixes two exports all the same.
    QStringList lsNames;
    for (const QString &strPath : lsReplaced)
        lsNames << QDir::toNativeSeparators(strPath);
    // An empty message marks an abort by the author, which still needs a first sentence here
    // because the box has to explain the mixed folder.
    const QString strSentence = failure.m_strMessage.isEmpty() ? tr("The export was aborted.") : failure.m_strMessage;
    MUFileFailure incomplete = failure.told(
        strSentence + QStringLiteral("\n\n")
        + tr("The export folder is incomplete: the export wrote over files of an earlier export there and could "
             "not finish."));
    // The blank line only separates the list from details that come before it. With the reason
    // "Disk full" the text reads "Disk full", a blank line, then "Files written over:"; with
    // neither reason nor path it starts with the list heading.
    if (!incomplete.m_strReason.isEmpty() || !incomplete.m_strPath.isEmpty())
        incomplete.m_strReason += QStringLiteral("\n\n");
    incomplete.m_strReason += tr("Files written over:") + QLatin1Char('\n') + lsNames.join(QLatin1Char('\n'));
    incomplete.report();
}

bool MUPageSet::writeTextFile(const QString &strPath, const QByteArray &baText, const QString &strError)
{
    // Both steps fill the same failure, and a refused claim skips the write, so a single
    // failExport() call serves either case. The caller's strError becomes the sentence the author
    // reads.
    MUFileFailure failure;
    // Pages go into folders that are there: a missing one is a failure.
    if (!claimExportFile(strPath, &failure)
        || !MUSafeWrite::writeFile(writeBaseFor(strPath), strPath, baText, &failure, false)) {
        failExport(failure.told(strError));
        return false;
    }
    return true;
}

// ---- Entry page and style sheet ----

bool MUPageSet::hasPlayerTemplate(const QString &strFileName)
{
    const QDir dir(MUEngine::path());
    return dir.exists() && dir.exists(strFileName);
}

bool MUPageSet::readPlayerTemplate(const QString &strFileName, QString &strText)
{
    // Cleared before anything can fail, so a false return comes with an empty text and never with
    // what the caller had in the variable.
    strText.clear();
    const QString strPath = QDir(MUEngine::path()).filePath(strFileName);
    // A missing file is told apart from one that is there but cannot be opened: the first is
    // reported as ENOENT, the second with the reason QFile gives.
    if (!hasPlayerTemplate(strFileName)) {
        MUFileFailure::ofErrno(strPath, ENOENT).told(tr("Player file is undefined or inaccessible.")).report();
        return false;
    }
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        MUFileFailure{tr("Cannot open player file."), strPath, file.errorString()}.report();
        return false;
    }
    strText = decodeUtf8(file.readAll());
    file.close();
    return true;
}

QString MUPageSet::getDefaultHtmlContent()
{
    QString strText;
    // The result can be ignored because a failure has already shown its message and left strText
    // empty, which is what this method promises to return then.
    readPlayerTemplate(QStringLiteral("muplayer.html"), strText);
    return strText;
}

QString MUPageSet::getDefaultCSSContent()
{
    QString strText;
    readPlayerTemplate(QStringLiteral("muplayer.css"), strText);
    return strText;
}

bool MUPageSet::exportHtmlFile(const QString &strPath, bool bPreview)
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return false;
    QString strTemplate = pDocument->getHtmlOutput();
    // An unreadable default gives no page rather than an empty one that
    // counts as written.
    if (strTemplate.isEmpty() && !readPlayerTemplate(QStringLiteral("muplayer.html"), strTemplate))
        return false;

    // Must run before the name check below: createLoadScript() calls initPreloaderDocument() when
    // the custom preloader does not exist yet, and getPreloaderDoc() is asked about its functions
    // only after that. Building the script writes no file, so a refusal still leaves an earlier
    // page untouched.
    const QString strLoadScript = createLoadScript(bPreview);
    // The same two conditions by which createLoadScript() puts a custom preloader's functions into
    // the page. In the other cases no user function lands in the inline script and there is no
    // name to clash.
    if (!pDocument->isPreloader() && pDocument->getLoaderType() != MU::PreloaderBuiltIn) {
        const QString strReserved = reservedFunctionName(pDocument->getPreloaderDoc(), true);
        if (!strReserved.isEmpty()) {
            inform(tr("The preloader's user function \"%1\" cannot be exported: the page needs that name.\n"
                      "Rename the function and try again.")
                       .arg(strReserved));
            return false;
        }
    }

    // The metadata are plain text that the author (or whoever sent the
    // project) typed: escaped, they read back as typed in element text and
    // in quoted attribute values, and no markup lands inside them.
    using MUPageText::htmlAttribute;
    using MUPageText::ValueKind;
    // An empty title element is not valid HTML and leaves the tab named
    // after the file: an untitled project's page takes the project's name.
    const QString strTitle = pDocument->getTitle().trimmed().isEmpty() ? pDocument->getName() : pDocument->getTitle();
    // Text rows are escaped here, apart from the fixed player name. Generated rows already are
    // finished tags or script; escaping them would make the browser show them as text. A new row
    // with something the author typed has to go through htmlAttribute().
    const QVector<MUPageText::Placeholder> vecRows{
        {QStringLiteral("{$title}"), htmlAttribute(strTitle), ValueKind::Text},
        {QStringLiteral("{$description}"), htmlAttribute(pDocument->getDescription()), ValueKind::Text},
        {QStringLiteral("{$keywords}"), htmlAttribute(pDocument->getKeywords()), ValueKind::Text},
        {QStringLiteral("{$author}"), htmlAttribute(pDocument->getAuthor()), ValueKind::Text},
        {QStringLiteral("{$playerURL}"), QStringLiteral("muplayer.js"), ValueKind::Text},
        {QStringLiteral("{$cssFiles}"), loadIncludeFiles(MUResource::ResourceCss), ValueKind::Generated},
        {QStringLiteral("{$jsFiles}"), loadIncludeFiles(MUResource::ResourceJs), ValueKind::Generated},
        {QStringLiteral("{$loadDocumentScript}"), strLoadScript, ValueKind::Generated},
        {QStringLiteral("{$containerID}"), htmlAttribute(pDocument->getContainerID()), ValueKind::Text},
        {QStringLiteral("{$viewportWidth}"), htmlAttribute(pDocument->getViewportWidthTag()), ValueKind::Text},
        {QStringLiteral("{$viewportHeight}"), htmlAttribute(pDocument->getViewportHeightTag()), ValueKind::Text},
        {QStringLiteral("{$googleFonts}"), pDocument->getStringIncludeHeaderGoogleFont(), ValueKind::Generated},
    };
    const QString strPage = MUPageText::fillTemplate(strTemplate, vecRows);
    return writeTextFile(strPath, strPage.toUtf8(), pageWriteError());
}

QString MUPageSet::loadIncludeFiles(MUResource::ResourceType eType)
{
    if (eType != MUResource::ResourceJs && eType != MUResource::ResourceCss)
        return QString();
    MUDocument *pDocument = document();
    MUResourceManager *pManager = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return QString();

    // The preview names the files as the export does: its server gives
    // each one at the export's address.
    const QString strFolder = MUExportFiles::pageFolder(pDocument, false);
    QStringList lsTags;
    for (MUResource *pResource : pManager->getResourcesByType(eType, false)) {
        // Passed over are resources of another class, deleted ones that the manager still lists,
        // and files that are in the project but not marked for inclusion in the page.
        auto *pCode = dynamic_cast<MUOtherResource *>(pResource);
        if (!pCode || pCode->isDeleted() || !pCode->isIncludeResource())
            continue;
        // A resource that is a URL keeps its address as it is. Any other gets the page's resource
        // folder in front, since the page refers to the exported copy.
        const QString strAddress = MUOtherResource::isUrlKind(pCode->getResourceType())
            ? pCode->getFileName4Export()
            : MUExportFiles::pageAddress(strFolder, pCode->getFileName4Export());
        const QString strAttribute = MUPageText::htmlAttribute(strAddress);
        if (eType == MUResource::ResourceCss)
            lsTags << QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">").arg(strAttribute);
        else
            lsTags << QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>").arg(strAttribute);
    }
    // Joining puts the separator only between tags, so one tag stands alone and an empty list
    // gives an empty string in place of the placeholder.
    return lsTags.join(QStringLiteral("\n\t"));
}

QString MUPageSet::getCSSContent(bool bPreview)
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return QString();
    QString strCss = pDocument->getCssDoc();
    if (strCss.isEmpty())
        strCss = getDefaultCSSContent();
    // The font rules are those that the last exportFonts() or setSystemFonts() left, so fonts have
    // to be exported before the style sheet. In a preview, or with embedding off, the placeholder
    // is replaced by nothing, so that it does not stay in the CSS.
    const bool bFonts = !bPreview && pDocument->isEmbedSystemFont();
    return strCss.replace(QStringLiteral("{$systemFonts}"), bFonts ? m_strSystemFonts : QString());
}

bool MUPageSet::exportCSSFile(const QString &strPath, bool bPreview)
{
    // Fills the style sheet itself instead of calling getCSSContent(), which returns text in
    // either case and could not tell an unreadable default from an empty one. Without a document
    // an empty style sheet is written.
    MUDocument *pDocument = document();
    QString strCss;
    if (pDocument) {
        strCss = pDocument->getCssDoc();
        if (strCss.isEmpty() && !readPlayerTemplate(QStringLiteral("muplayer.css"), strCss))
            return false;
        const bool bFonts = !bPreview && pDocument->isEmbedSystemFont();
        strCss.replace(QStringLiteral("{$systemFonts}"), bFonts ? m_strSystemFonts : QString());
    }
    return writeTextFile(strPath, strCss.toUtf8(), pageWriteError());
}

// ---- Document data script ----

void MUPageSet::resetScopeInjectionScriptForTest()
{
    // Empty means "not read yet", in contrast to the single space that stands for "read, nothing
    // there", so the next call opens the file again.
    strScopeInjectionScript.clear();
}

QString MUPageSet::getScopeInjectionScript()
{
    // Trimming turns the stored " " back into an empty string, so callers see just the script or
    // nothing.
    if (!strScopeInjectionScript.isEmpty())
        return strScopeInjectionScript.trimmed();
    QFile file(ICore::resourcePath() + QStringLiteral("/resources/canvas/muscopeinjection.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        strScopeInjectionScript = QStringLiteral(" ");
        return QString();
    }
    // Comments go before the text is trimmed, so a file holding nothing but comments counts as
    // empty and is cached as " " too.
    const QString strScript = MUPageText::stripJsComments(decodeUtf8(file.readAll())).trimmed();
    file.close();
    strScopeInjectionScript = strScript.isEmpty() ? QStringLiteral(" ") : strScript;
    return strScopeInjectionScript.trimmed();
}

QString MUPageSet::reservedFunctionName(MUDocument *pDocument, bool bPreloaderPart)
{
    // Leaves before the scope script is read when there are no functions to compare.
    MUFunctionManager *pFunctions = pDocument ? pDocument->getFunctionManager() : nullptr;
    if (!pFunctions || pFunctions->getFunctions().isEmpty())
        return QString();
    // A function is a var of the script's own scope: one named like a name
    // that scope uses replaces it, and the page stays blank.
    QSet<QString> setReserved{QStringLiteral("f"), QStringLiteral("Murel"), QStringLiteral("OrvikMurel"),
                              bPreloaderPart ? QStringLiteral("preloaderDocData") : QStringLiteral("docData")};
    // The scope script shares the function scope with the user functions, so the names it declares
    // are reserved as well. The data object is reserved only in its own part: "docData" is refused
    // in the data script but allowed for a preloader's function.
    for (const QString &strName : MUPageText::declaredNames(getScopeInjectionScript()))
        setReserved.insert(strName);
    // Stops at the first clash in the manager's order. With two clashing functions the author is
    // told of the second one at the next try.
    for (MUFunction *pFunction : pFunctions->getFunctions()) {
        if (setReserved.contains(pFunction->getName()))
            return pFunction->getName();
    }
    return QString();
}

QString MUPageSet::createFunctionDataScript(MUDocument *pDocument, bool /*bNamed*/)
{
    // A function "go" with id 7 gives "var f = [];", then "var go = ...;", then f.push([7, "go",
    // go]);. Without functions the first statement still stands, because the callers go on to
    // assign f to the data object.
    QString strScript = QStringLiteral("var f = [];");
    MUFunctionManager *pFunctions = pDocument ? pDocument->getFunctionManager() : nullptr;
    if (!pFunctions)
        return strScript;
    for (MUFunction *pFunction : pFunctions->getFunctions()) {
        const QString strName = pFunction->getName();
        // The name appears twice as a bare identifier and once inside a quoted string; only the
        // string needs escaping.
        strScript += QStringLiteral("\nvar ") + strName + QStringLiteral(" = ") + pFunction->toString(true)
                     + QStringLiteral(";\nf.push([") + QString::number(pFunction->getId()) + QStringLiteral(", \"")
                     + MUPageText::jsStringBody(strName) + QStringLiteral("\", ") + strName
                     + QStringLiteral("]);");
    }
    return strScript;
}

void MUPageSet::appendDocDataJson(QByteArray &baOut, MUDocument *pDocument, bool bPreview, bool bCurrentSceneOnly,
                                 bool bPreloader)
{
    if (!pDocument) {
        // An empty object keeps the script around it valid, as in "var docData = {};".
        baOut += "{}";
        return;
    }
    // Only a preview of the main document takes the symbol open in the editor. An export, and a
    // preloader in either mode, takes the whole document, whatever is being edited at that moment.
    MUSymbol *pSymbol = (bPreloader || !bPreview) ? static_cast<MUSymbol *>(pDocument)
                                                  : pDocument->getCurrentSymbol();
    const bool bCollectFonts = !bPreview && pDocument->isEmbedSystemFont();
    // The small members as a tree; the scenes, nearly all of the text, are
    // streamed into their place.
    QJsonObject joDoc;

    if (MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager()) {
        QJsonObject joBreakpoints;
        pBreakpoints->serializeToExport(joBreakpoints, false);
        if (!joBreakpoints.isEmpty())
            joDoc.insert(QStringLiteral("b"), joBreakpoints);
    }
    joDoc.insert(QStringLiteral("v"), 3);
    joDoc.insert(QStringLiteral("mpv"), 2);
    // The base layout's own size, whichever layout the editor shows.
    joDoc.insert(QStringLiteral("w"), pSymbol->getBaseWidth());
    joDoc.insert(QStringLiteral("h"), pSymbol->getBaseHeight());
    MUSceneManager *pScenes = pSymbol->getSceneManager();
    joDoc.insert(QStringLiteral("dur"), pScenes ? pScenes->getTotalTimelineDuration() : 0);

    if (MUEventListenerList *pEvents = pSymbol->getDocEvents()) {
        // Writes its keys straight into joDoc. For a preloader the events are then moved from "e"
        // to "pe", and "pe" is present, as null, even when no "e" was written.
        pEvents->serializeToExport(joDoc, false);
        if (bPreloader) {
            // Inserting an undefined value would drop the key instead.
            const QJsonValue jvEvents = joDoc.value(QStringLiteral("e"));
            joDoc.insert(QStringLiteral("pe"), jvEvents.isUndefined() ? QJsonValue(QJsonValue::Null) : jvEvents);
            joDoc.remove(QStringLiteral("e"));
        }
    }

    MUResourceManager *pResources = pSymbol->getResourceManager();
    QJsonArray jaResources;
    // The preview names every file as the export does (its server gives
    // each one at the export's address): one form of the page's data.
    if (pResources)
        pResources->serializeToExport(jaResources, false, false);
    joDoc.insert(QStringLiteral("resources"), jaResources);
    // Folder and style sheet name come from the document, not from pSymbol: a symbol shown in the
    // preview still lives in its document's page.
    joDoc.insert(QStringLiteral("resourceFolder"), MUExportFiles::pageFolder(pDocument, bPreloader));
    joDoc.insert(QStringLiteral("cssUrl"), pDocument->getHTML5CSSFileName());

    QList<MUExportedFontInfo> lsFonts;
    QList<MUScene *> lsScenes;
    if (pScenes) {
        if (!bCurrentSceneOnly)
            lsScenes = pScenes->getScenes();
        else if (MUScene *pCurrent = pScenes->getCurrentScene())
            lsScenes << pCurrent;
    }
    MUJsonWriter writer(baOut);
    auto writeScenes = [&]() {
        writer.key(QStringLiteral("scenes"));
        writer.beginArray();
        for (MUScene *pScene : qAsConst(lsScenes)) {
            pScene->writeDocumentExportJson(writer, true);
            if (bCollectFonts)
                pScene->getExportedFontInfo(lsFonts);
        }
        writer.endArray();
    };
    // The scenes, and with them the fonts of these scenes, are gathered while this call runs.
    // lsFonts is incomplete before it, so the evaluation of fonts has to stay below.
    writer.writeObject(joDoc, {{QStringLiteral("scenes"), writeScenes}});

    if (bCollectFonts && pResources) {
        const auto &mapSymbols = pResources->getResourceSymbolMap();
        for (auto it = mapSymbols.cbegin(); it != mapSymbols.cend(); ++it) {
            MUSymbol *pUsed = it.value();
            // Adds the fonts of symbols that are in use, as their texts appear on the page too.
            // Symbols with a usage count of zero are passed over, and so is pSymbol, whose scenes
            // were covered above when written.
            if (it.key()->getUsageCount() != 0 && pUsed && pUsed != pSymbol && pUsed->getSceneManager())
                appendSceneFonts(pUsed->getSceneManager(), lsFonts);
        }
    }
    // A preview leaves the font set of the last export as it is. Any other call replaces it,
    // including the one createLoadScript() makes for a custom preloader, so the set describes the
    // document serialized last.
    if (!bPreview) {
        QSet<QString> setWebFamilies;
        if (pResources) {
            for (MUResource *pResource : pResources->getResourcesByType(MUResource::ResourceFont, true)) {
                auto *pFont = dynamic_cast<MUFontResource *>(pResource);
                if (pFont && pFont->m_pGoogleFontInfo && !pFont->m_pGoogleFontInfo->getFamily().isEmpty())
                    setWebFamilies.insert(pFont->m_pGoogleFontInfo->getFamily());
            }
        }
        // Cleared even when embedding is off, so that faces of an earlier export do not linger.
        m_setExportedFonts.clear();
        if (bCollectFonts) {
            for (const MUExportedFontInfo &face : qAsConst(lsFonts)) {
                // Families that come with a Google font resource are loaded by the page from the
                // web and need no embedded file. With such a resource for "Roboto", every face of
                // that family is left out, bold and italic included.
                if (!setWebFamilies.contains(face.m_strFamily))
                    m_setExportedFonts.insert(face);
            }
        }
    }
}

QString MUPageSet::createDocDataScript(MUDocument *pDocument, bool bPreview, bool bCurrentSceneOnly, bool bPreloader)
{
    QByteArray baJson;
    appendDocDataJson(baJson, pDocument, bPreview, bCurrentSceneOnly, bPreloader);
    return QString::fromUtf8(baJson);
}

bool MUPageSet::exportDataFile(const QString &strPath, bool bPreview, bool bCurrentSceneOnly)
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return false;
    // Asked before the file is claimed or opened, so a refusal leaves an earlier data file whole
    // and nothing noted for the running export.
    const QString strReserved = reservedFunctionName(pDocument, false);
    if (!strReserved.isEmpty()) {
        inform(tr("The user function \"%1\" cannot be exported: the page needs that name.\n"
                  "Rename the function and try again.")
                   .arg(strReserved));
        return false;
    }
    MUFileFailure refusal;
    if (!claimExportFile(strPath, &refusal)) {
        failExport(refusal.told(tr("Cannot write data file.")));
        return false;
    }
    MUSafeFile file(writeBaseFor(strPath), strPath);
    file.setCreateFolders(false);
    // Opened before the JSON is built, so a place that cannot be written is reported without
    // serializing the whole document first. As with the pages, a missing folder is a failure and
    // is not made.
    if (!file.open(QIODevice::WriteOnly)) {
        failExport(file.failure().told(tr("Cannot write data file.")));
        return false;
    }

    // Built as bytes: the JSON is by far the largest piece and needs no
    // trip through a QString.
    QByteArray baText("(function(Murel) {\n\tvar docData = ");
    // Everything goes into one function called with OrvikMurel: the data object, the scope script,
    // then the user functions. They share one scope, so the functions can use the scope script's
    // names. f is attached once it is filled, and the finished object is pushed last.
    appendDocDataJson(baText, pDocument, bPreview, bCurrentSceneOnly, false);
    baText += ";\n\t";
    baText += indented(getScopeInjectionScript()).toUtf8();
    baText += indented(createFunctionDataScript(pDocument, false) + QStringLiteral("\ndocData.f = f;")).toUtf8();
    baText += "\n\tMurel.loadedDocs.push(docData);\n}(OrvikMurel)); ";

    // A short write skips commit(), so an incomplete script is never committed; either failure
    // cancels the writing before the export is taken back.
    if (file.write(baText) != baText.size() || !file.commit()) {
        file.cancelWriting();
        failExport(file.failure().told(tr("Error when writing data file.")));
        return false;
    }
    return true;
}

// ---- Load script ----

QString MUPageSet::convertAlignToString(int nAlign)
{
    // Compares the whole value, not single flags. Both centre flags together give "both", but
    // Qt::AlignLeft | Qt::AlignVCenter matches no case and gives "none".
    switch (nAlign) {
    case Qt::AlignHCenter:
        return QStringLiteral("horizontal");
    case Qt::AlignVCenter:
        return QStringLiteral("vertical");
    case Qt::AlignHCenter | Qt::AlignVCenter:
        return QStringLiteral("both");
    default:
        return QStringLiteral("none");
    }
}

QString MUPageSet::createLoadScript(bool bPreview)
{
    MUDocument *pDocument = document();
    if (!pDocument)
        return QString();
    // Both go into single-quoted strings; the data file name is the project
    // name and may hold anything a file name can.
    const QString strDataFile = MUPageText::jsStringBody(pDocument->getHTML5DataFileName());
    const QString strContainer = MUPageText::jsStringBody(pDocument->getContainerID());
    // The runtime option is the reverse of the document's setting: autoplay on means paused:false.
    const QString strPaused = pDocument->isAutoplay() ? QStringLiteral("false") : QStringLiteral("true");
    const QString strCenter = convertAlignToString(pDocument->getAlignment());
    // Carries its own leading comma, so leaving it out still gives a valid option list.
    const QString strAutofit = pDocument->isAutoFit() ? QStringLiteral(", autofit: true") : QString();

    QString strScript = QStringLiteral("(function(Murel) {\n\t");
    // A document that is itself a preloader gets no preloader of its own, so its script is just
    // the openDoc call.
    if (pDocument->isPreloader()) {
        strScript += QStringLiteral("Murel.openDoc('") + strDataFile + QStringLiteral("', '") + strContainer
                     + QStringLiteral("', {paused:") + strPaused + QStringLiteral(", center:'") + strCenter
                     + QLatin1Char('\'') + strAutofit + QStringLiteral("});\n})(OrvikMurel);");
        return MUPageText::inlineScriptSafe(strScript);
    }

    QString strPreloaderOption;
    if (pDocument->getLoaderType() == MU::PreloaderBuiltIn) {
        QJsonObject joIndicator;
        // Without properties the object stays empty and the script says "var li = {};", so the
        // option below still has something to refer to.
        if (MULoadIndicatorProps *pProps = pDocument->getDefaultLoadingIndicatorProps())
            pProps->serializeToExport(joIndicator);
        strScript += QStringLiteral("var li = ") + QString::fromUtf8(compactJson(joIndicator)) + QLatin1Char(';');
        strPreloaderOption = QStringLiteral("preloaderOptions: li");
    } else {
        // Made on demand, which changes the document: afterwards getPreloaderDoc() can return a
        // preloader that was not there before this call.
        if (!pDocument->getPreloaderDoc())
            pDocument->initPreloaderDocument();
        MUDocument *pPreloader = pDocument->getPreloaderDoc();
        if (!pPreloader) {
            strScript += QStringLiteral("preloaderDocData = {};");
        } else {
            // All scenes of the preloader are taken, even when the preview shows only the current
            // scene of the document.
            strScript += QStringLiteral("preloaderDocData = ") + createDocDataScript(pPreloader, bPreview, false, true)
                         + QLatin1Char(';');
            const QString strScope = getScopeInjectionScript();
            if (!strScope.isEmpty())
                strScript += QStringLiteral("\n\t") + indented(strScope);
            strScript += QStringLiteral("\n\t") + indented(createFunctionDataScript(pPreloader, false));
            strScript += QStringLiteral("\n\tpreloaderDocData.f = f;\n\t");
            auto *pCustom = qobject_cast<MUPreloader *>(pPreloader);
            // False is written explicitly in the other case, so the preloader's data has "li"
            // either way. A preloader document that is not a MUPreloader has no such setting and
            // gets false as well.
            if (pCustom && pCustom->isUseLoadingIndicator() && pCustom->getLoadingIndicatorProps()) {
                QJsonObject joIndicator;
                pCustom->getLoadingIndicatorProps()->serializeToExport(joIndicator);
                strScript += QStringLiteral("preloaderDocData.li = ") + QString::fromUtf8(compactJson(joIndicator))
                             + QLatin1Char(';');
            } else {
                strScript += QStringLiteral("preloaderDocData.li = false;");
            }
        }
        strPreloaderOption = QStringLiteral("preloaderDoc: preloaderDocData");
    }
    strScript += QStringLiteral("\n\tMurel.openDoc('") + strDataFile + QStringLiteral("', '") + strContainer
                 + QStringLiteral("', {paused:") + strPaused + QStringLiteral(", ") + strPreloaderOption
                 + QStringLiteral(", center: '") + strCenter + QLatin1Char('\'') + strAutofit
                 + QStringLiteral("});})(OrvikMurel);");
    // Applied to the finished text because the page takes this script unescaped. Names, function
    // bodies and JSON can all hold what the author typed, and a "</script" among it would end the
    // script element early.
    return MUPageText::inlineScriptSafe(strScript);
}
