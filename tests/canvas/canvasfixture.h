#pragma once

#include "../plugin/pluginfixture.h"

#include "canvas/mucanvas.h"
#include "canvas/muhtmlexposingcanvas.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "plugin/mueditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
