#include "documentmanager.h"

#include <limits>

#include "editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "idocument.h"

#include <QSettings>
#include <QTimer>
#include <QUndoGroup>
#include <QUndoStack>

namespace {
DocumentManager *g_pDocumentManager = nullptr;

const char *const kAutoBackup = "Host/AutoBackup";
const char *const kAutoBackupTimeout = "Host/AutoBackupTimeout";
const char *const kHBreakpoints = "Host/HBreakpoints";
const char *const kVBreakpoints = "Host/VBreakpoints";

QStringList toStrings(const DocumentManager::BreakpointList &lsBreakpoints)
{
    QStringList lsResult;
    for (const auto &bp : lsBreakpoints)
        lsResult << QStringLiteral("%1:%2").arg(bp.first).arg(bp.second ? 1 : 0);
    return lsResult;
}

DocumentManager::BreakpointList fromStrings(const QStringList &lsValues)
{
    DocumentManager::BreakpointList lsResult;
    for (const QString &strValue : lsValues) {
        const QStringList lsParts = strValue.split(QLatin1Char(':'));
        bool bOk = false;
        const int nSize = lsParts.value(0).toInt(&bOk);
        if (!bOk || nSize <= 0 || lsParts.size() != 2)
            continue;
        lsResult.append({nSize, lsParts.at(1) == QLatin1String("1")});
    }
    return lsResult;
}
} // namespace

DocumentManager::DocumentManager(QObject *parent) : QObject(parent), m_pUndoGroup(new QUndoGroup(this))
{
    readSettings();
}

DocumentManager::~DocumentManager()
{
    const QList<QPointer<IDocument>> lsDocuments = m_lsDocuments;
    m_lsDocuments.clear();
    for (const QPointer<IDocument> &pDocument : lsDocuments)
        delete pDocument.data();
}

DocumentManager *DocumentManager::getInstance()
{
    if (!g_pDocumentManager)
        g_pDocumentManager = new DocumentManager;
    return g_pDocumentManager;
}

void DocumentManager::destroyInstance()
{
    delete g_pDocumentManager;
    g_pDocumentManager = nullptr;
}

QList<IDocument *> DocumentManager::getDocuments() const
{
    QList<IDocument *> lsResult;
    for (const QPointer<IDocument> &pDocument : m_lsDocuments) {
        if (pDocument)
            lsResult << pDocument.data();
    }
    return lsResult;
}

void DocumentManager::addDocument(IDocument *pDocument)
{
    if (!pDocument || getDocuments().contains(pDocument))
        return;
    m_lsDocuments.append(pDocument);
    m_pUndoGroup->addStack(pDocument->getUndoStack());
    // Closing runs from the event loop, never inside the document's own call.
    connect(pDocument, &IDocument::closingRequested, this,
            [this, pDoc = QPointer<IDocument>(pDocument)](bool) {
                QTimer::singleShot(0, this, [this, pDoc] {
                    if (pDoc)
                        closeDocument(pDoc);
                });
            });
    connect(pDocument, &QObject::destroyed, this, [this, pDocument] {
        stopWaitingBackup(pDocument);
        m_lsDocuments.removeAll(QPointer<IDocument>());
    });
    if (m_bAutoBackup)
        startWaitingBackup(pDocument);
    emit documentAdded(pDocument);
}

IDocument *DocumentManager::findDocument(const QString &strFileName) const
{
    if (strFileName.isEmpty())
        return nullptr;
    for (IDocument *pDocument : getDocuments()) {
        if (pDocument->getFileName() == strFileName)
            return pDocument;
    }
    return nullptr;
}

void DocumentManager::closeDocument(IDocument *pDocument)
{
    if (!pDocument || !getDocuments().contains(pDocument))
        return;
    stopWaitingBackup(pDocument);
    emit pDocument->aboutToClose();
    EditorManager::getInstance()->closeEditorsOfDocument(pDocument);
    m_lsDocuments.removeAll(pDocument);
    m_pUndoGroup->removeStack(pDocument->getUndoStack());
    emit documentClosed(pDocument);
    delete pDocument;
}

void DocumentManager::initBreakpoints(BreakpointList &lsHorizontal, BreakpointList &lsVertical, bool bFactory) const
{
    const BreakpointList lsFactoryH{{320, true}, {480, true}, {768, true}, {1024, true}};
    const BreakpointList lsFactoryV{{480, false}, {768, false}};
    if (bFactory) {
        lsHorizontal = lsFactoryH;
        lsVertical = lsFactoryV;
        return;
    }
    lsHorizontal = m_lsHBreakpoints.isEmpty() ? lsFactoryH : m_lsHBreakpoints;
    lsVertical = m_lsVBreakpoints.isEmpty() ? lsFactoryV : m_lsVBreakpoints;
}

void DocumentManager::setAutoBackupEnabled(bool bEnabled)
{
    m_bAutoBackup = bEnabled;
}

void DocumentManager::setAutobackupTimeout(int nSeconds)
{
    m_nAutoBackupTimeout = qMax(1, nSeconds);
}

void DocumentManager::startWaitingBackup(IDocument *pDocument)
{
    if (!pDocument || !m_bAutoBackup)
        return;
    QTimer *pTimer = m_mapBackupTimers.value(pDocument);
    if (!pTimer) {
        pTimer = new QTimer(this);
        m_mapBackupTimers.insert(pDocument, pTimer);
        connect(pTimer, &QTimer::timeout, this, [this, pDocument] { onBackupTimeout(pDocument); });
    }
    // Long intervals overflow an int of milliseconds; the timer takes at
    // most INT_MAX (about 24.8 days).
    const qint64 nMsecs = qint64(m_nAutoBackupTimeout) * 1000;
    pTimer->start(int(qBound<qint64>(1, nMsecs, std::numeric_limits<int>::max())));
}

int DocumentManager::backupIntervalMsecs(IDocument *pDocument) const
{
    QTimer *pTimer = m_mapBackupTimers.value(pDocument);
    return pTimer && pTimer->isActive() ? pTimer->interval() : -1;
}

void DocumentManager::stopWaitingBackup(IDocument *pDocument)
{
    if (QTimer *pTimer = m_mapBackupTimers.take(pDocument)) {
        pTimer->stop();
        pTimer->deleteLater();
    }
}

bool DocumentManager::isWaitingBackup(IDocument *pDocument) const
{
    QTimer *pTimer = m_mapBackupTimers.value(pDocument);
    return pTimer && pTimer->isActive();
}

void DocumentManager::onBackupTimeout(IDocument *pDocument)
{
    if (!getDocuments().contains(pDocument))
        return;
    // Only documents with unsaved changes need a backup.
    if (pDocument->isModified())
        pDocument->saveBackup();
}

void DocumentManager::readSettings()
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings)
        return;
    m_bAutoBackup = pSettings->value(QLatin1String(kAutoBackup), true).toBool();
    const int nTimeout = pSettings->value(QLatin1String(kAutoBackupTimeout), 300).toInt();
    m_nAutoBackupTimeout = nTimeout > 0 ? nTimeout : 300;
    m_lsHBreakpoints = fromStrings(pSettings->value(QLatin1String(kHBreakpoints)).toStringList());
    m_lsVBreakpoints = fromStrings(pSettings->value(QLatin1String(kVBreakpoints)).toStringList());
}

void DocumentManager::saveSettings()
{
    QSettings *pSettings = ExtensionSystem::PluginManager::settings();
    if (!pSettings)
        return;
    pSettings->setValue(QLatin1String(kAutoBackup), m_bAutoBackup);
    pSettings->setValue(QLatin1String(kAutoBackupTimeout), m_nAutoBackupTimeout);
    pSettings->setValue(QLatin1String(kHBreakpoints), toStrings(m_lsHBreakpoints));
    pSettings->setValue(QLatin1String(kVBreakpoints), toStrings(m_lsVBreakpoints));
    pSettings->sync();
}
