/*
 * Lets code that asks for files or folders run without a window: file requests come back empty, as
 * from a cancelled QFileDialog, and the latest folder request leaves its caption and start here.
 */
#pragma once

#include "core/hostseams.h"

#include <QString>

// Answers every folder request with a fixed folder and records the start.
class FolderAnswer : public IFileDialogProvider
{
public:
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &strCaption, const QString &strDir) override
    {
        m_strCaption = strCaption;
        m_strStart = strDir;
        return m_strAnswer;
    }
    // Set before the request; left unset it is a null string.
    QString m_strAnswer;
    QString m_strCaption;
    QString m_strStart;
};
