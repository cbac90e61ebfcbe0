/*
 * Runs the web-font picker as a chain of signals. Showing the dialog loads the preview page; its
 * first load requests the catalogue, whose arrival rebuilds the filtered list, and each rebuild or
 * scroll arms one single-shot timer that fetches font files for the entries in view. Finished
 * files are registered with Qt and drawn on a later pass. Both lists hold raw pointers to records
 * kept in one owning set, and a rebuild unmaps its entries from the pending downloads before
 * deleting them. OK hands clones to the download manager.
 */
#include "widgets/webfonts/muaddgooglefontdialog.h"

#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/screenfit.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mudocument.h"
#include "model/resources/mufiledownloader.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mufontutils.h"
#include "model/resources/mugooglefontdownloadmanager.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/mugooglefontparsingdataman.h"
#include "model/resources/munetworkaccessmanager.h"
#include "model/resources/muresourcemanager.h"
#include "model/resources/muwebfontcatalogue.h"
#include "widgets/webfonts/muggdownloadprogressmanager.h"
#include "ui/imessagebox.h"
#include "ui/mueditorpage.h"
#include "ui/mupagetheme.h"
#include "ui/iui.h"
#include "widgets/mufontcombobox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QThread>
#include <QUrlQuery>
#include <QWebEnginePage>

// Lets a QVariant carry the record pointer, which is how list entries hold it in Qt::UserRole. The
// variant copies the pointer alone and never frees the record.
Q_DECLARE_METATYPE(MUGoogleFontInfo*)

namespace {

// The preview page, below the resource folder's "resources".
const char kPreviewPage[] = "fontpreview/fontpreview.html";

// The family each font file was registered under, by the file's digest,
// for the whole process: dialogs opened later reuse it.
QHash<QByteArray, QString>& registeredFiles()
{
    static QHash<QByteArray, QString> s_hashFamilies;
    return s_hashFamilies;
}

} // namespace

MUAddGoogleFontDialog::MUAddGoogleFontDialog(QWidget* pParent, Qt::WindowFlags flags)
    : QDialog(pParent, flags)
{
    static const int s_nRecordType = qRegisterMetaType<MUGoogleFontInfo*>("MUGoogleFontInfo*");
    Q_UNUSED(s_nRecordType)

    setupUi(this);
    m_pSearchBox->setClearButtonEnabled(true);
    m_pSearchAction = new QAction(
        IUi::getInstance()->getIcon(QStringLiteral("search"), IUi::ImageSize16, QStringLiteral(":/designer/images/")),
        QString(), this);
    m_pSearchAction->setObjectName(QStringLiteral("m_pSearchAction"));
    m_pSearchBox->addAction(m_pSearchAction, QLineEdit::LeadingPosition);

    connect(m_pButtonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            &MUAddGoogleFontDialog::onCancelButtonClicked);
    connect(m_pButtonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &MUAddGoogleFontDialog::onOkButtonClicked);
    connect(m_pBtnTryAgain, &QPushButton::clicked, this, &MUAddGoogleFontDialog::onTryAgainButtonClicked);
    connect(m_pListFontFamily, &QListWidget::itemSelectionChanged, this,
            &MUAddGoogleFontDialog::onListFontFamilyItemChanged);
    connect(m_pListFontFamily, &QListWidget::itemDoubleClicked, this,
            &MUAddGoogleFontDialog::onListFamilyItemDoubleClicked);
    connect(m_pListSelectedFont, &QListWidget::itemSelectionChanged, this,
            &MUAddGoogleFontDialog::onListSelectedFontItemChanged);
    connect(m_pBtnAddFontToList, &QPushButton::clicked, this, &MUAddGoogleFontDialog::onAddFontToList);
    connect(m_pBtnRemoveFontFromList, &QPushButton::clicked, this, &MUAddGoogleFontDialog::onRemoveFontFromList);
    connect(m_pSearchBox, &QLineEdit::textChanged, this, &MUAddGoogleFontDialog::onSearchTextChanged);
    connect(m_pSearchAction, &QAction::triggered, this, &MUAddGoogleFontDialog::onSearch);
    connect(m_pFontSortByCombobox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MUAddGoogleFontDialog::onSortCurrentIndexChanged);
    connect(m_pFontCategoryCombobox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MUAddGoogleFontDialog::onChangeCategory);
    connect(m_pFontScriptCombobox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MUAddGoogleFontDialog::onChangeScriptType);
    connect(m_pListFontFamily->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &MUAddGoogleFontDialog::onVerticalScrollChanged);
    connect(m_pFontVariants, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MUAddGoogleFontDialog::onVariantFontChanged);
    connect(m_pFontSizeSlider, &QSlider::valueChanged, this, &MUAddGoogleFontDialog::onFontSizeChanged);
    // The web fonts it shows come from the configured style-sheet host, as
    // cross-origin requests.
    m_pPreviewFont->setPage(new MUEditorPage(QLatin1String(kPreviewPage), m_pPreviewFont));
    connect(m_pPreviewFont, &QWebEngineView::loadFinished, this, &MUAddGoogleFontDialog::loadFinished);
    connect(MUNetworkAccessManager::getInstance(), &MUNetworkAccessManager::serviceConfigChanged, this,
            &MUAddGoogleFontDialog::onServiceConfigChanged);

    m_pListFontFamily->setItemDelegate(new MuFontListWidgetItemDelegate(m_pListFontFamily));
    m_pListSelectedFont->setItemDelegate(new MuFontListWidgetItemDelegate(m_pListSelectedFont));
    for (QComboBox* pBox : {m_pFontSortByCombobox, m_pFontCategoryCombobox, m_pFontScriptCombobox, m_pFontVariants})
        pBox->setView(new QListView(pBox));
    m_pFontScriptCombobox->setMinimumWidth(m_pFontScriptCombobox->width() + 20);
    m_pListFontFamily->clear();

    // Created without a parent, so the destructor has to delete it.
    m_pParsingDataMan = new MUGoogleFontParsingDataMan;
    connect(m_pParsingDataMan, &MUGoogleFontParsingDataMan::downloadJsonCompleted, this,
            &MUAddGoogleFontDialog::onJsonFontDownloaded);
    m_pDocument = nullptr;
    m_pWidgetTryAgain->hide();
    m_bPreviewLoaded = false;
    // Single-shot: a pass over the visible entries runs again only if something restarts the
    // timer.
    m_timerVisibleItems.setSingleShot(true);
    connect(&m_timerVisibleItems, &QTimer::timeout, this, &MUAddGoogleFontDialog::onTimer);
    // The preview gives up height first on a screen lower than the form.
    Core::fitToAvailableScreen(this);
}

MUAddGoogleFontDialog::~MUAddGoogleFontDialog()
{
    // Children still signal while QWidget tears them down, after this body.
    m_timerVisibleItems.stop();
    // The timer is a member without a parent, so findChildren() below does not reach it and it
    // needs its own disconnect.
    m_timerVisibleItems.disconnect(this);
    const QList<QObject*> lsChildren = findChildren<QObject*>();
    for (QObject* pChild : lsChildren)
        pChild->disconnect(this);
    if (m_pParsingDataMan)
        m_pParsingDataMan->disconnect(this);
    delete m_pParsingDataMan;
    m_pParsingDataMan = nullptr;
    clearMapDownloader();
    // The lists go before the records, so no entry is left pointing at a freed record.
    m_pListFontFamily->clear();
    m_pListSelectedFont->clear();
    qDeleteAll(m_setOwnedRecords);
    m_setOwnedRecords.clear();
}

MUGoogleFontInfo* MUAddGoogleFontDialog::recordOf(const QListWidgetItem* pItem)
{
    // Accepts a null item, and yields null for an entry without a record, so callers may pass the
    // result of item() or itemAt() unchecked.
    return pItem ? pItem->data(Qt::UserRole).value<MUGoogleFontInfo*>() : nullptr;
}

MUGoogleFontInfo* MUAddGoogleFontDialog::adoptRecord(MUGoogleFontInfo* pInfo)
{
    // Takes ownership. The set holds each pointer once, so adopting the same record again cannot
    // lead to a double delete.
    if (pInfo)
        m_setOwnedRecords.insert(pInfo);
    return pInfo;
}

void MUAddGoogleFontDialog::releaseUnusedRecords()
{
    // Mark and sweep: collects the records both lists still carry, then deletes the owned ones not
    // among them. An added entry can share its record with a catalogue entry, so removing one
    // entry is no proof that its record is free.
    QSet<MUGoogleFontInfo*> setUsed;
    for (QListWidget* pList : {m_pListFontFamily, m_pListSelectedFont}) {
        for (int i = 0; i < pList->count(); ++i)
            setUsed.insert(recordOf(pList->item(i)));
    }
    for (auto it = m_setOwnedRecords.begin(); it != m_setOwnedRecords.end();) {
        if (setUsed.contains(*it)) {
            ++it;
        } else {
            delete *it;
            // erase() returns the next position; advancing the iterator after erasing its element
            // would be invalid.
            it = m_setOwnedRecords.erase(it);
        }
    }
}

QString MUAddGoogleFontDialog::registeredFamily(const QString& strFamily) const
{
    return m_mapRegisteredFamily.value(strFamily);
}

void MUAddGoogleFontDialog::showTryAgainElement(bool bShow)
{
    m_pWidgetTryAgain->setVisible(bShow);
}

void MUAddGoogleFontDialog::clearMapDownloader()
{
    // Deletes the downloaders themselves, pending ones included, so their completion never reaches
    // the dialog. keys() returns a copy, so the loop does not depend on the map.
    qDeleteAll(m_mapDownloader.keys());
    m_mapDownloader.clear();
}

void MUAddGoogleFontDialog::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // Runs on every show event, so the page can load more than once; loadFinished() tells the
    // first load from the later ones.
    loadPreviewPage();
}

void MUAddGoogleFontDialog::loadPreviewPage()
{
    QUrl url = MUEditorPage::addressOf(QLatin1String(kPreviewPage));
    const QUrl urlStyleSheet = MUNetworkAccessManager::getInstance()->serviceConfig().urlStyleSheet;
    QUrlQuery query;
    // QUrlQuery expects values already encoded. Without the encoding, an "&" within the address
    // would end the parameter early; encoded, "a&b" travels as "a%26b". An address that is not
    // acceptable is left out and the page loads without the parameter.
    if (MUWebFontServiceConfig::isAcceptableBase(urlStyleSheet))
        query.addQueryItem(QStringLiteral("styleSheetUrl"),
                           QString::fromLatin1(QUrl::toPercentEncoding(urlStyleSheet.toString())));
    MUPageTheme::addTo(query);
    url.setQuery(query);
    m_pPreviewFont->load(url);
}

void MUAddGoogleFontDialog::onServiceConfigChanged()
{
    // The preview takes its style sheets from the new address; a dialog not
    // shown yet loads it when shown.
    if (isVisible())
        loadPreviewPage();
}

void MUAddGoogleFontDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // Return in the search box must not close the dialog.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        pEvent->accept();
        return;
    }
    // Other keys keep QDialog's handling, such as Escape, which rejects the dialog.
    QDialog::keyPressEvent(pEvent);
}

void MUAddGoogleFontDialog::loadFinished(bool bOK)
{
    // Only the preview page counts, not a blank page the view starts with.
    if (!bOK || m_pPreviewFont->url().fileName() != QLatin1String("fontpreview.html"))
        return;
    if (m_bPreviewLoaded) {
        // Loaded again (a new web-font service): it shows the chosen face again.
        onVariantFontChanged(m_pFontVariants->currentIndex());
        onFontSizeChanged(m_pFontSizeSlider->value());
        return;
    }
    updateButtonState();
    m_pFontSortByCombobox->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) emits nothing when the index is 0 already, and
    // the catalogue would then never be requested.
    onSortCurrentIndexChanged(0);
    combineSearchCondition();
    // From here on a further load only restores the face and size and leaves the catalogue and the
    // list alone.
    m_bPreviewLoaded = true;
}

void MUAddGoogleFontDialog::onSortCurrentIndexChanged(int nIndex)
{
    // The answer comes back through downloadJsonCompleted to onJsonFontDownloaded(). The list
    // keeps the order the records arrive in, so sorting means asking again rather than rearranging
    // entries.
    m_pParsingDataMan->requestCatalogue(nIndex);
}

void MUAddGoogleFontDialog::onTryAgainButtonClicked()
{
    // The author may have set the service up or changed it meanwhile; the
    // pages that draw web fonts follow a change. A store that names no
    // service leaves a service given otherwise (the environment's key) alone.
    if (QSettings* pSettings = ExtensionSystem::PluginManager::settings()) {
        // Rereads the store, so a group written by another program since the start is seen by the
        // check below.
        pSettings->sync();
        if (!MUNetworkAccessManager::getInstance()->serviceConfig().isCatalogueConfigured()
            || pSettings->childGroups().contains(QStringLiteral("WebFonts")))
            MUNetworkAccessManager::getInstance()->reloadServiceConfig();
    }
    // Asks again even when nothing was reloaded, since the failure may have been a passing one.
    onSortCurrentIndexChanged(m_pFontSortByCombobox->currentIndex());
}

void MUAddGoogleFontDialog::onChangeCategory(int)
{
    combineSearchCondition();
}

void MUAddGoogleFontDialog::onChangeScriptType(int)
{
    combineSearchCondition();
}

void MUAddGoogleFontDialog::onSearchTextChanged(const QString&)
{
    combineSearchCondition();
}

void MUAddGoogleFontDialog::onSearch()
{
    combineSearchCondition();
}

void MUAddGoogleFontDialog::onJsonFontDownloaded()
{
    // An empty result leaves the current entries in place. They stay usable because each has its
    // own clone of its record.
    if (!m_pParsingDataMan->getFontInfoList().isEmpty()) {
        combineSearchCondition();
        showTryAgainElement(false);
        return;
    }
    // The row says that no fonts came; beneath it, why, in words the
    // author can act on: which settings are missing and where they go, that
    // the network is down, or what the service answered.
    QString strReason;
    // Tested first, because without a configuration the other two reasons would not tell the
    // author what to do.
    if (!MUNetworkAccessManager::getInstance()->serviceConfig().isCatalogueConfigured()) {
        const QSettings* pSettings = ExtensionSystem::PluginManager::settings();
        const QString strWhere = pSettings ? QDir::toNativeSeparators(pSettings->fileName())
                                           : tr("the program's settings file");
        strReason = tr("The web-font service is not configured. Set "
                       "\"WebFonts/catalogueUrl\" and \"WebFonts/apiKey\" (and \"WebFonts/fontFilesUrl\" and "
                       "\"WebFonts/styleSheetUrl\" for the fonts themselves) in %1, then press Try Again. "
                       "The fonts installed on this computer can still be used.")
                        .arg(strWhere);
    } else if (m_pParsingDataMan->isLastFailureUnreachable()) {
        strReason = tr("The network cannot be reached. The fonts installed on this computer can still be used.");
    } else {
        strReason = m_pParsingDataMan->getLastError();
    }
    m_pLabelReason->setText(strReason);
    m_pLabelReason->setVisible(!strReason.isEmpty());
    showTryAgainElement(true);
}

void MUAddGoogleFontDialog::combineSearchCondition()
{
    // Rebuilds the catalogue list from the records already fetched, with no new request. Every
    // filter change and every arriving catalogue ends up here, so search text, category and script
    // always apply together.
    const QString strSearch = m_pSearchBox->text();
    const QString strCategory = MUWebFontCatalogue::categoryKey(m_pFontCategoryCombobox->currentIndex());
    const QString strScript = MUWebFontCatalogue::scriptKey(m_pFontScriptCombobox->currentIndex(),
                                                             m_pFontScriptCombobox->currentText());
    if (m_pParsingDataMan) {
        // updateVisibleItems() compares this count before and after it lets events run, to notice
        // that its entries were replaced in between.
        ++m_nRebuildCount;
        // The catalogue entries go; a download still pending for one of
        // them no longer has an entry to serve.
        for (auto it = m_mapDownloader.begin(); it != m_mapDownloader.end(); ++it)
            it.value() = nullptr;
        // Deletes the entries, so the map must be cleared of them first. The records are released
        // afterwards; those shared with "Added Fonts" survive because that list still carries
        // them.
        m_pListFontFamily->clear();
        releaseUnusedRecords();

        const QList<MUGoogleFontInfo*>& lsRecords = m_pParsingDataMan->getFontInfoList();
        // Holds back repainting while the entries are added one by one.
        m_pListFontFamily->setUpdatesEnabled(false);
        bool bFirst = true;
        for (const MUGoogleFontInfo* pInfo : lsRecords) {
            if (!MUWebFontCatalogue::matches(pInfo, strSearch, strCategory, strScript))
                continue;
            auto* pItem = new QListWidgetItem(pInfo->m_strFamily);
            const QString strRegistered = registeredFamily(pInfo->m_strFamily);
            // A family whose file this dialog has registered is drawn in its typeface at once; the
            // others wait for the timer pass.
            if (!strRegistered.isEmpty() && muFontAvailable(strRegistered, false)
                && pItem->font().family() != strRegistered)
                pItem->setData(Qt::FontRole, QFont(strRegistered));
            // The entry gets its own clone, so it does not depend on how long the parser keeps its
            // list. The record must be set before setCurrentItem() below, whose selection signal
            // reads it for the preview.
            pItem->setData(Qt::UserRole, QVariant::fromValue(adoptRecord(pInfo->clone())));
            m_pListFontFamily->addItem(pItem);
            if (bFirst) {
                bFirst = false;
                m_pListFontFamily->setCurrentItem(pItem);
            }
        }
        m_pListFontFamily->setUpdatesEnabled(true);
    }
    // start() on a running timer begins the wait anew. Keys typed 100 ms apart rebuild the list
    // each time, but only one pass follows, 300 ms after the last key.
    m_timerVisibleItems.start(300);
}

void MUAddGoogleFontDialog::onTimer()
{
    updateVisibleItems();
}

void MUAddGoogleFontDialog::onVerticalScrollChanged(int)
{
    if (m_timerVisibleItems.isActive())
        m_timerVisibleItems.stop();
    // Each scroll step pushes the pass back to a full 400 ms, so entries merely scrolled past are
    // not downloaded.
    m_timerVisibleItems.start(400);
}

void MUAddGoogleFontDialog::startFontDownload(const QUrl& url, QListWidgetItem* pItem)
{
    auto* pDownloader = new MUFileDownloader(url, this);
    pDownloader->setTransferTimeout(MUNetworkAccessManager::getInstance()->serviceConfig().nTransferTimeoutMs);
    // Mapped and connected before the request starts, so the completion slot finds the entry
    // however early it is called. The entry is only borrowed: a rebuild sets it to null here.
    m_mapDownloader.insert(pDownloader, pItem);
    connect(pDownloader, &MUFileDownloader::downloaded, this, &MUAddGoogleFontDialog::onDownloadFontForPreviewCompleted);
    pDownloader->requestDownload();
}

void MUAddGoogleFontDialog::updateVisibleItems()
{
    // Walks down from the topmost visible entry. An entry whose family is registered gets its
    // typeface, the others get a download, and the timer repeats the pass until nothing in view is
    // waiting. An empty list gives no first entry and ends the chain.
    QListWidgetItem* pFirst = m_pListFontFamily->itemAt(0, 0);
    if (!pFirst)
        return;
    bool bAgain = false;
    const int nRebuild = m_nRebuildCount;
    const QRect rectVisible = m_pListFontFamily->viewport()->visibleRegion().boundingRect();
    for (int nRow = m_pListFontFamily->row(pFirst);; ++nRow) {
        QListWidgetItem* pItem = m_pListFontFamily->item(nRow);
        // Rows follow one another downwards, so the first one outside the view ends the walk.
        if (!pItem || !m_pListFontFamily->visualItemRect(pItem).intersects(rectVisible))
            break;
        MUGoogleFontInfo* pInfo = recordOf(pItem);
        if (!pInfo)
            continue;
        const QString strRegistered = registeredFamily(pInfo->m_strFamily);
        if (!strRegistered.isEmpty()) {
            if (muFontAvailable(strRegistered, false) && pItem->font().family() != strRegistered) {
                // One typeface per pass: the walk stops and resumes 20 ms later, so the screen
                // fills entry by entry and the event loop runs in between.
                pItem->setData(Qt::FontRole, QFont(strRegistered));
                bAgain = true;
                break;
            }
            // Already drawn in its typeface, or the family is not available; neither case needs
            // another pass.
            continue;
        }

        // processEvents() can run any slot and even destroy the dialog. The guard turns null then,
        // and it must be tested before any member is read.
        QPointer<MUAddGoogleFontDialog> guard(this);
        QCoreApplication::processEvents();
        // Events may have rebuilt the list (its entries are gone; the
        // rebuild arms its own pass) or closed the dialog.
        if (!guard || m_nRebuildCount != nRebuild)
            return;
        // Looked up again, because the pointer from before the events may no longer be valid.
        // recordOf() copes with a null entry, so the check can follow it.
        pItem = m_pListFontFamily->item(nRow);
        pInfo = recordOf(pItem);
        if (!pItem)
            break;
        if (!pInfo)
            continue;
        const QUrl url = MUGoogleFontDownloadManager::fontFileUrl(pInfo);
        if (!url.isValid())
            continue;
        // Set even when no download starts now: the entry still waits for its file or for a free
        // place, and a later pass has to return to it.
        bAgain = true;
        // One pending download per entry is enough.
        if (m_mapDownloader.size() <= 5 && !m_mapDownloader.values().contains(pItem))
            startFontDownload(url, pItem);
    }
    if (bAgain)
        m_timerVisibleItems.start(20);
}

void MUAddGoogleFontDialog::onDownloadFontForPreviewCompleted()
{
    auto* pDownloader = qobject_cast<MUFileDownloader*>(sender());
    if (!pDownloader)
        return;
    // Entries of a rebuilt list are unmapped, so a mapped entry is listed.
    QListWidgetItem* pItem = m_mapDownloader.value(pDownloader, nullptr);
    if (pItem && pItem->listWidget() == m_pListFontFamily) {
        // Only registers the file. The typeface is set by the next timer pass, which finds the
        // family through registeredFamily().
        if (const MUGoogleFontInfo* pInfo = recordOf(pItem))
            addFontToApp(pDownloader->downloadedData(), pInfo->m_strFamily);
    }
    m_mapDownloader.remove(pDownloader);
    // The downloader is still emitting the signal that called this slot, so it may not be deleted
    // here directly.
    pDownloader->deleteLater();
}

void MUAddGoogleFontDialog::addFontToApp(const QByteArray& data, const QString& strFamily)
{
    // Never from a worker, and each file once: every registration makes Qt
    // clear and rebuild fontconfig's application font set, which the web
    // engine reads from its own threads.
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    // Keyed by content rather than by name: if two catalogue families deliver identical bytes, the
    // file is registered once and both map to the same family.
    const QByteArray baDigest = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    QString strRegistered = registeredFiles().value(baDigest);
    if (strRegistered.isEmpty()) {
        const int nId = QFontDatabase::addApplicationFontFromData(data);
        // Data that Qt cannot load as a font is recorded nowhere, so registeredFamily() stays
        // empty for this family.
        if (nId == -1)
            return;
        const QStringList lsFamilies = QFontDatabase::applicationFontFamilies(nId);
        if (lsFamilies.isEmpty())
            return;
        // The name inside the file can differ from the catalogue's name, so the entries must be
        // drawn with this one.
        strRegistered = lsFamilies.first();
        registeredFiles().insert(baDigest, strRegistered);
    }
    // The digest table lasts as long as the process, this map as long as the dialog. A later
    // dialog fills its own map without registering the file again.
    m_mapRegisteredFamily.insert(strFamily, strRegistered);
}

void MUAddGoogleFontDialog::runPageScript(const QString& strName, const QString& strValue)
{
    // runJavaScript() is asynchronous: it returns before the page has applied the value.
    m_pPreviewFont->page()->runJavaScript(generateStringScript(strName, strValue));
}

void MUAddGoogleFontDialog::previewSelectedItem(QListWidgetItem* pItem)
{
    const MUGoogleFontInfo* pInfo = recordOf(pItem);
    if (!pInfo)
        return;
    // Copies: inserting into the box runs the preview slots.
    const QString strFamily = pInfo->m_strFamily;
    const QStringList lsVariants = pInfo->m_lsVariants;
    const QString strSuitable = pInfo->getSuitableVariantForGoogleFontInfo(false);
    // Emits index -1, which onVariantFontChanged() ignores.
    m_pFontVariants->clear();
    for (int i = 0; i < lsVariants.size(); ++i) {
        const QString strValue = MUWebFontCatalogue::pageValue(strFamily, lsVariants.at(i));
        // The page value travels as item data, so choosing a style later needs no record. The
        // first insertion makes index 0 current and previews it; with "100", "regular" and "700"
        // and "regular" as suitable, the preview starts at "100" and moves to index 1 in the next
        // round.
        m_pFontVariants->insertItem(i, styleNameFromVariant(lsVariants.at(i)), strValue);
        if (lsVariants.at(i) == strSuitable) {
            m_pFontVariants->setCurrentIndex(i);
            // Sent explicitly, since setCurrentIndex() emits nothing if the suitable style is
            // already the current one.
            runPageScript(QStringLiteral("fontFamily"), strValue);
            onFontSizeChanged(m_pFontSizeSlider->value());
        }
    }
}

void MUAddGoogleFontDialog::onVariantFontChanged(int nIndex)
{
    if (nIndex < 0)
        return;
    const QVariant value = m_pFontVariants->itemData(nIndex);
    if (value.isValid())
        runPageScript(QStringLiteral("fontFamily"), value.toString());
}

void MUAddGoogleFontDialog::onFontSizeChanged(int nValue)
{
    // One text serves both the page and the label: a slider value of 36 gives "36px".
    const QString strText = QString("%1px").arg(nValue);
    runPageScript(QStringLiteral("fontSize"), strText);
    m_pFontSizeValue->setText(strText);
}

void MUAddGoogleFontDialog::onListFontFamilyItemChanged()
{
    const QList<QListWidgetItem*> lsSelected = m_pListFontFamily->selectedItems();
    // With several entries selected, the last one of the returned list is previewed. With none
    // selected, the preview keeps what it shows.
    if (!lsSelected.isEmpty())
        previewSelectedItem(lsSelected.last());
    updateButtonState();
}

void MUAddGoogleFontDialog::onListSelectedFontItemChanged()
{
    const QList<QListWidgetItem*> lsSelected = m_pListSelectedFont->selectedItems();
    if (!lsSelected.isEmpty())
        previewSelectedItem(lsSelected.last());
    updateButtonState();
}

void MUAddGoogleFontDialog::updateButtonState()
{
    m_pBtnAddFontToList->setEnabled(!m_pListFontFamily->selectedItems().isEmpty());
    m_pBtnRemoveFontFromList->setEnabled(!m_pListSelectedFont->selectedItems().isEmpty());
}

void MUAddGoogleFontDialog::onAddFontToList()
{
    QList<QListWidgetItem*> lsSelected = m_pListFontFamily->selectedItems();
    if (!lsSelected.isEmpty())
        addItemsToSelectionList(lsSelected);
    updateButtonState();
}

void MUAddGoogleFontDialog::onListFamilyItemDoubleClicked(QListWidgetItem* pItem)
{
    addItemToSelectionList(pItem);
}

void MUAddGoogleFontDialog::addItemsToSelectionList(QList<QListWidgetItem*>& items)
{
    // Drops the earlier selection, so it does not mix with the entries added now. Families already
    // in the list are skipped and do not become selected.
    m_pListSelectedFont->selectionModel()->clear();
    for (QListWidgetItem* pItem : items)
        addItemToSelectionList(pItem);
}

void MUAddGoogleFontDialog::addItemToSelectionList(QListWidgetItem* pItem)
{
    if (!pItem)
        return;
    MUGoogleFontInfo* pInfo = recordOf(pItem);
    const QString strFamily = pInfo ? pInfo->m_strFamily : QString();
    if (!strFamily.isEmpty()) {
        // Each named family is added once; the comparison is exact, including case. An entry
        // without a record or a name skips this check.
        for (int i = 0; i < m_pListSelectedFont->count(); ++i) {
            const MUGoogleFontInfo* pAdded = recordOf(m_pListSelectedFont->item(i));
            if (pAdded && pAdded->m_strFamily == strFamily) {
                updateButtonState();
                return;
            }
        }
    }
    // clone() copies the data of all roles, so the copy carries the same record pointer and the
    // typeface if one is set. The record therefore outlives a rebuild of the catalogue list.
    QListWidgetItem* pCopy = pItem->clone();
    m_pListSelectedFont->addItem(pCopy);
    pCopy->setSelected(true);

    if (pInfo && registeredFamily(strFamily).isEmpty()) {
        const QUrl url = MUGoogleFontDownloadManager::fontFileUrl(pInfo);
        // Mapped to the catalogue entry and not to the copy, because the completion slot only
        // accepts entries of the catalogue list.
        if (url.isValid())
            startFontDownload(url, pItem);
    }
    updateButtonState();
}

void MUAddGoogleFontDialog::onRemoveFontFromList()
{
    QItemSelectionModel* pSelection = m_pListSelectedFont->selectionModel();
    // Removing a row shifts those below it, so the selection is read afresh each time instead of
    // walking a stored list of indexes.
    while (!pSelection->selectedIndexes().isEmpty())
        m_pListSelectedFont->model()->removeRow(pSelection->selectedIndexes().first().row());
    releaseUnusedRecords();
    updateButtonState();
}

void MUAddGoogleFontDialog::setDocument(MUDocument* pDocument)
{
    m_pDocument = pDocument;
    MUResourceManager* pManager = pDocument ? pDocument->getResourceManager() : nullptr;
    if (!pManager)
        return;
    // Adds one entry for each live font resource that has a web-font record; other fonts are
    // passed over. A null document, or one without a resource manager, adds nothing.
    const QList<MUResource*> lsFonts = pManager->getResourcesByType(MUResource::ResourceFont, true);
    for (MUResource* pResource : lsFonts) {
        auto* pFont = dynamic_cast<MUFontResource*>(pResource);
        if (!pFont || pFont->isDeleted() || !pFont->m_pGoogleFontInfo)
            continue;
        const MUGoogleFontInfo* pInfo = pFont->m_pGoogleFontInfo;
        auto* pItem = new QListWidgetItem(pInfo->m_strFamily);
        // The name comes from the record itself, since this dialog's own map knows only the files
        // it received.
        const QString strRegistered = pInfo->m_strLocalFamilyName;
        if (!strRegistered.isEmpty() && muFontAvailable(strRegistered, false))
            pItem->setData(Qt::FontRole, QFont(strRegistered));
        // A clone, because the font resource keeps its record and the dialog deletes what it
        // adopts.
        pItem->setData(Qt::UserRole, QVariant::fromValue(adoptRecord(pInfo->clone())));
        m_pListSelectedFont->addItem(pItem);
    }
}

void MUAddGoogleFontDialog::onOkButtonClicked()
{
    MUGoogleFontDownloadManager* pManager = MUGoogleFontDownloadManager::getInstance();
    // The manager is a shared instance, so what an earlier run left behind is cleared before this
    // one registers its fonts.
    pManager->cleanContainer();
    if (MainWindow* pMainWindow = ICore::getMainWindow())
        pManager->setDownloadFolder(pMainWindow->getDefaultTempPath());
    auto* pProgress = new MUGGDownloadProgressManager(this);
    pManager->setProgressListener(pProgress);
    m_strSelectedFont.clear();

    QStringList lsFailed;
    bool bAborted = false;
    if (m_pListSelectedFont->count() > 0) {
        for (int i = 0; i < m_pListSelectedFont->count(); ++i) {
            if (const MUGoogleFontInfo* pInfo = recordOf(m_pListSelectedFont->item(i))) {
                // The manager gets a clone of its own, so the dialog's records stay with the lists
                // and are still there if the author aborts.
                MUGoogleFontInfo* pClone = pInfo->clone();
                pManager->registerFont(pClone);
                pManager->regDownloaderForGoogleInfo(pClone);
            }
        }
        pManager->requestDownloadAllItems();
        // With nothing registered there is no completion to wait for, and the progress dialog is
        // never opened.
        if (!pManager->getRegisteredFonts().isEmpty()) {
            if (pProgress->run() == QDialog::Accepted)
                lsFailed = pManager->getFailedFamilies();
            else
                bAborted = true;
        }
    }

    const QList<QListWidgetItem*> lsSelected = m_pListSelectedFont->selectedItems();
    if (!lsSelected.isEmpty()) {
        if (const MUGoogleFontInfo* pInfo = recordOf(lsSelected.last()))
            m_strSelectedFont = pInfo->m_strFamily;
    }
    // Detached before the delete, so the manager never holds a pointer to a destroyed listener.
    pManager->setProgressListener(nullptr);
    delete pProgress;
    // Aborted downloads change nothing: the author is back in the dialog
    // with the list as it was, to try again or to cancel.
    if (bAborted)
        return;

    // The caller keeps these families' fonts in the project; say why they
    // did not arrive. A cancel was the author's own choice.
    if (!lsFailed.isEmpty()) {
        IMessageBox::information(this, QStringLiteral("Murel"),
                                 tr("Could not download these fonts:") + QLatin1Char('\n') + lsFailed.join('\n'));
    }
    // Also reached when some fonts failed or the list is empty; only an abort keeps the dialog
    // open.
    QDialog::accept();
}

void MUAddGoogleFontDialog::onCancelButtonClicked()
{
    QDialog::reject();
}
