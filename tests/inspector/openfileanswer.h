/*
 * Takes over file dialog requests by registering itself as the provider instance. Destruction
 * clears the instance whoever set it, so lifetimes must not overlap. Only the single-file query
 * returns strAnswer; the other three give empty results.
 */
#pragma once

#include "core/hostseams.h"

#include <QString>
#include <QStringList>

// Answers the open-file dialog with a set path for as long as it lives.
struct OpenFileAnswer : IFileDialogProvider {
    QString strAnswer;
    OpenFileAnswer() { IFileDialogProvider::setInstance(this); }
    ~OpenFileAnswer() override { IFileDialogProvider::setInstance(nullptr); }
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return strAnswer;
    }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
};
