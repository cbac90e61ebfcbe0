#pragma once

#include "ui/mucopyprogressdialog.h"
#include "model/resources/muresourcemanager.h"

#include <QApplication>
#include <QWidget>

// Sees the copy-progress dialog while a copy runs; cancels it when asked.
struct ProgressWatch {
    bool bSeen = false;
    bool bCancel = false;
    QMetaObject::Connection connection;
    explicit ProgressWatch(MUResourceManager *pManager)
    {
        connection = QObject::connect(pManager, &MUResourceManager::bytesWritten, [this]() {
            for (QWidget *pWidget : QApplication::topLevelWidgets()) {
                auto *pDialog = qobject_cast<MUCopyProgressDialog *>(pWidget);
                if (!pDialog || !pDialog->isVisible())
                    continue;
                bSeen = true;
                if (bCancel)
                    emit pDialog->canceled(); // as the Abort button does
            }
        });
    }
    ~ProgressWatch() { QObject::disconnect(connection); }
};
