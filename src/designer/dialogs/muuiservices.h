#pragma once

#include "model/services/mupromptservice.h"

// The window side of the model's prompts: message boxes and the project
// dialog parented to the main window, and the copy progress dialog.
class MUUiPromptService : public MUPromptService
{
public:
    MUPrompt::Button showMessage(const MUMessageBoxRequest &request) override;
    QString askProjectFile(const QString &strTitle, const QString &strName, const QString &strLocation,
                           MUProjectPlace *pPlace) override;
    MUProgressSink *createProgress(const QString &strLabel, const QString &strCancelText,
                                   qint64 nTotalBytes) override;
};

namespace MUUiServices {
// Installs the prompt service, the text helper page, the handler that
// shows a second project in the main window, what follows a project's move
// (the preview server's folders) and what a beat of a long step does
// (MULongTask). Called once at start-up.
void install();
// Uninstalls them (before the main window goes).
void uninstall();
} // namespace MUUiServices
