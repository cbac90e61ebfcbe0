#pragma once

#include "heldact.h"
#include "ui/mucopyprogressdialog.h"

#include <QApplication>
#include <QWidget>

// Sees the copy-progress dialog while the act's first copy is under way,
// its work held there; cancels it when asked, as the Abort button does.
struct ProgressWatch {
    bool bSeen = false;
    bool bCancel = false;
    HeldAct hold{[this] {
        bool bCancelled = false;
        for (QWidget *pWidget : QApplication::topLevelWidgets()) {
            auto *pDialog = qobject_cast<MUCopyProgressDialog *>(pWidget);
            if (!pDialog || !pDialog->isVisible())
                continue;
            bSeen = true;
            if (bCancel) {
                emit pDialog->canceled();
                bCancelled = true;
            }
        }
        return bCancelled;
    }};
};
