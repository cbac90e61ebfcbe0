#pragma once

#include "../plugin/pluginfixture.h"

#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "ui/mueditor.h"
#include "ui/mupagerequest.h"
#include "waits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

// A resource folder whose canvas page is the given HTML; MUREL_RESOURCE_PATH
// points at it while the object lives.
struct CanvasPageFolder {
    explicit CanvasPageFolder(const QByteArray &baHtml)
    {
        QDir().mkpath(m_dir.filePath("resources/canvas"));
        QFile file(m_dir.filePath("resources/canvas/index.html"));
        if (file.open(QIODevice::WriteOnly))
            file.write(baHtml);
        m_baOld = qgetenv("MUREL_RESOURCE_PATH");
        qputenv("MUREL_RESOURCE_PATH", m_dir.path().toLocal8Bit());
    }
    ~CanvasPageFolder()
    {
        if (m_baOld.isEmpty())
            qunsetenv("MUREL_RESOURCE_PATH");
        else
            qputenv("MUREL_RESOURCE_PATH", m_baOld);
    }
    QTemporaryDir m_dir;
    QByteArray m_baOld;
};

// A saved project of nScenes scenes at folder/Name/Name.murel.
inline QString makeCanvasProject(const QString &strFolder, const QString &strName, int nScenes = 1)
{
    const QString strFile = QStringLiteral("%1/%2/%2.murel").arg(strFolder, strName);
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(640, 480, nScenes, false) || !document.save())
        return QString();
    return strFile;
}

inline MUEditor *editorOfDocument(IDocument *pDocument)
{
    return qobject_cast<MUEditor *>(EditorManager::getInstance()->getEditorOfDocument(pDocument));
}

// The canvas's channel object.
inline MUHTMLExposingCanvas *exposingOf(MUCanvas *pCanvas)
{
    return pCanvas ? pCanvas->findChild<MUHTMLExposingCanvas *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Runs pDocument->stopAllCurrentTasks() with the stopping's time limit as
// long as the hang guard, so that only the page's answer can end it,
// however long the page takes; true when the canvas asked its page once
// and that answer ended the wait (not the hang guard).
inline bool stopTasksEndsOnThePage(MUDocument *pDocument)
{
    MUEditor *pEditor = editorOfDocument(pDocument);
    MUCanvas *pCanvas = pEditor ? pEditor->getCanvas() : nullptr;
    MUHTMLExposingCanvas *pExposing = exposingOf(pCanvas);
    if (!pExposing)
        return false;
    QSignalSpy asked(pExposing, &MUHTMLExposingCanvas::finishAllTask);
    MUDocument::setStopTasksTimeout(kHangGuardMs);
    QElapsedTimer clock;
    clock.start();
    pDocument->stopAllCurrentTasks();
    const bool bEndedEarly = clock.elapsed() < kHangGuardMs;
    MUDocument::setStopTasksTimeout(0);
    return asked.size() == 1 && !MUPageRequest::isOpen(asked.first().first().toULongLong()) && bEndedEarly;
}

// The messages the process logs while it lives; the handler before it still
// gets each.
class LoggedMessages
{
public:
    LoggedMessages() : m_pOld(nullptr)
    {
        s_pCurrent = this;
        m_pOld = qInstallMessageHandler(&LoggedMessages::handle);
    }
    ~LoggedMessages()
    {
        qInstallMessageHandler(m_pOld);
        s_pCurrent = nullptr;
    }
    bool contains(const QString &strPart) const
    {
        QMutexLocker locker(&m_mutex);
        for (const QString &str : m_lsMessages)
            if (str.contains(strPart))
                return true;
        return false;
    }

private:
    static void handle(QtMsgType eType, const QMessageLogContext &context, const QString &strMessage)
    {
        LoggedMessages *pThis = s_pCurrent;
        if (!pThis)
            return;
        {
            QMutexLocker locker(&pThis->m_mutex);
            pThis->m_lsMessages << strMessage;
        }
        if (pThis->m_pOld)
            pThis->m_pOld(eType, context, strMessage);
    }

    static inline LoggedMessages *s_pCurrent = nullptr;
    QtMessageHandler m_pOld;
    mutable QMutex m_mutex;
    QStringList m_lsMessages;
};

// A script that every main frame of the default profile's pages runs before
// its own scripts, while this lives: pages opened afterwards carry it.
class ProfileScript
{
public:
    explicit ProfileScript(const QString &strSource)
    {
        m_script.setName(QStringLiteral("murel-test-probe"));
        m_script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        m_script.setWorldId(QWebEngineScript::MainWorld);
        m_script.setSourceCode(strSource);
        QWebEngineProfile::defaultProfile()->scripts()->insert(m_script);
    }
    ~ProfileScript() { QWebEngineProfile::defaultProfile()->scripts()->remove(m_script); }

private:
    QWebEngineScript m_script;
};
