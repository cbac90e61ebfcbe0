#pragma once

#include "../plugin/pluginfixture.h"

#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/util/mueventlooplocker.h"
#include "plugin/mueditor.h"
#include "waits.h"

#include <QDir>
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

// The time limit of the document's wait for the page's tasks.
inline QTimer *tasksTimeLimit()
{
    return MUEventLoopLocker::getInstance()->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}

// Runs pDocument->stopAllCurrentTasks() with the wait's time limit held off
// once the wait has begun, so that only the page's answer can end it, however
// long the page takes; true when that answer ended it (not the limit, nor
// the hang guard when no answer came).
inline bool stopTasksEndsOnThePage(MUDocument *pDocument)
{
    MUEventLoopLocker *pLocker = MUEventLoopLocker::getInstance();
    QTimer *pLimit = tasksTimeLimit();
    if (!pLimit)
        return false;
    QSignalSpy spyLimit(pLimit, &QTimer::timeout);
    bool bHung = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        bHung = true;
        pLocker->stopWaiting();
    });
    // Posted before the wait begins: its loop delivers posted events before
    // it looks at any timer.
    QTimer::singleShot(0, &guard, [&] {
        if (!pLocker->isWaiting())
            return;
        pLimit->stop();
        guard.start(kHangGuardMs);
    });
    pDocument->stopAllCurrentTasks();
    return !bHung && spyLimit.isEmpty();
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
