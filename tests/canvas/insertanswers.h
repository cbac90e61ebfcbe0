#pragma once

#include "core/hostseams.h"
#include "ui/mucopyprogressdialog.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QStringList>

// Answers the open-files dialog with a prepared list and records the folder
// each request started in.
struct FileAnswers : IFileDialogProvider {
    FileAnswers() { IFileDialogProvider::setInstance(this); }
    // Leaves no provider set, not an earlier one, so two of these should not overlap.
    ~FileAnswers() override { IFileDialogProvider::setInstance(nullptr); }

    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    // Each call gives the same list until the test changes it; left empty, it answers as a
    // cancelled dialog does.
    QStringList getOpenFileNames(QWidget *, const QString &strCaption, const QString &strDir,
                                 const QString &) override
    {
        m_lsCaptions << strCaption;
        m_lsStarts << strDir;
        return m_lsAnswer;
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }

    QStringList m_lsAnswer;
    QStringList m_lsStarts;
    QStringList m_lsCaptions;
};

// Sees every copy progress dialog that shows, with its texts.
struct CopyProgressSeen : QObject {
    CopyProgressSeen() { qApp->installEventFilter(this); }
    ~CopyProgressSeen() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::Show) {
            if (auto *pDialog = qobject_cast<MUCopyProgressDialog *>(pObject)) {
                QStringList lsButtons;
                for (QPushButton *pButton : pDialog->findChildren<QPushButton *>())
                    lsButtons << pButton->text();
                // One entry per showing: the label, then the button texts joined by commas, as
                // they stand at that moment.
                m_lsShown << QStringList{pDialog->labelText(), lsButtons.join(QLatin1Char(','))};
            }
        }
        // The event is only watched, so the dialog still receives it.
        return false;
    }
    QList<QStringList> m_lsShown;
};
