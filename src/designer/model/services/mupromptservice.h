#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MUProgressSink;

// The answers a prompt can give; the values are those of the toolkit's
// standard buttons, so that a box can be built from them as they are.
namespace MUPrompt {
Q_NAMESPACE
enum Button : unsigned {
    NoButton = 0x00000000,
    Ok = 0x00000400,
    Save = 0x00000800,
    SaveAll = 0x00001000,
    Open = 0x00002000,
    Yes = 0x00004000,
    YesToAll = 0x00008000,
    No = 0x00010000,
    NoToAll = 0x00020000,
    Abort = 0x00040000,
    Retry = 0x00080000,
    Ignore = 0x00100000,
    Close = 0x00200000,
    Cancel = 0x00400000,
    Discard = 0x00800000,
    Help = 0x01000000,
    Apply = 0x02000000,
    Reset = 0x04000000,
    RestoreDefaults = 0x08000000,
    FirstButton = Ok,
    LastButton = RestoreDefaults
};
Q_ENUM_NS(Button)
Q_DECLARE_FLAGS(Buttons, Button)
Q_FLAG_NS(Buttons)
} // namespace MUPrompt
Q_DECLARE_OPERATORS_FOR_FLAGS(MUPrompt::Buttons)

// What a message box asks; handed to the prompt service, or to the test
// responder and recorded by MUMessageBoxResponder.
struct MUMessageBoxRequest
{
    enum Kind { Question, Information, Warning, Critical, Custom };

    Kind m_eKind = Custom;
    QString m_strTitle;
    QString m_strText;
    MUPrompt::Buttons m_buttons = MUPrompt::NoButton;
    MUPrompt::Button m_defaultButton = MUPrompt::NoButton;
    // Text shown under the box's details button, where the author can
    // select and copy it (an address to open by hand); empty for none.
    QString m_strDetailedText;
    // Custom boxes only: the image shown, and labels that replace the
    // standard texts of some buttons.
    QString m_strImage;
    QList<QPair<MUPrompt::Button, QString>> m_lsButtonTexts;
};

// What answering the project question did on disk, for a caller that may
// still fail to fill the project's folder (an import the author aborts).
// Asking with one keeps an existing project that the author agreed to
// replace: the caller replaces it once the new project is complete.
struct MUProjectPlace
{
    // Set by the caller before asking: an existing project the author
    // agrees to replace goes at once, as without a place; the place tells
    // only the folders made.
    bool m_bReplaceAtOnce = false;
    // Folders made for the project, innermost first; they were not there
    // before the question.
    QStringList m_lsMadeFolders;
    // The folder holds a project of that name that the author agreed to
    // replace.
    bool m_bReplacesProject = false;
    // The location the author asked to keep as the default for new
    // projects, empty for none: stored once the project is complete.
    QString m_strDefaultLocation;
};

// How the model asks the author something: message boxes, the name and
// folder of a project, and the progress of a long copy. The UI installs
// its implementation at start-up; the model never shows a window itself.
//
// Without an installed service a box takes its unattended answer (see
// unattendedAnswer()) and the question is logged; the project question is
// cancelled and no progress is shown.
//
// Test seam: while a responder is set, boxes go to it instead of the
// service (also those the UI's own dialogs ask).
class MUPromptService
{
public:
    using Responder = std::function<MUPrompt::Button(const MUMessageBoxRequest &)>;

    virtual ~MUPromptService();

    // Shows the box; the button chosen, Cancel when it was closed without one.
    virtual MUPrompt::Button showMessage(const MUMessageBoxRequest &request) = 0;
    // Asks for a project's name and the folder that holds it, proposing
    // strName and strLocation; the new project file, or empty when cancelled.
    // With pPlace, an existing project is kept (see MUProjectPlace).
    virtual QString askProjectFile(const QString &strTitle, const QString &strName, const QString &strLocation,
                                   MUProjectPlace *pPlace) = 0;
    // Shows the progress of a copy of nTotalBytes until the sink is deleted.
    virtual MUProgressSink *createProgress(const QString &strLabel, const QString &strCancelText,
                                           qint64 nTotalBytes) = 0;

    // Does not take ownership; nullptr uninstalls.
    static void install(MUPromptService *pService);
    static MUPromptService *installed();

    static MUPrompt::Button ask(const MUMessageBoxRequest &request);
    static MUPrompt::Button question(const QString &strTitle, const QString &strText,
                                     MUPrompt::Buttons buttons = MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No),
                                     MUPrompt::Button defaultButton = MUPrompt::NoButton);
    static MUPrompt::Button information(const QString &strTitle, const QString &strText,
                                        MUPrompt::Buttons buttons = MUPrompt::Ok,
                                        MUPrompt::Button defaultButton = MUPrompt::NoButton);
    static MUPrompt::Button warning(const QString &strTitle, const QString &strText,
                                    MUPrompt::Buttons buttons = MUPrompt::Ok,
                                    MUPrompt::Button defaultButton = MUPrompt::NoButton);
    // A warning with one OK button whose details (the path and the
    // system's reason of a failure) the author can select and copy.
    static MUPrompt::Button warningWithDetails(const QString &strTitle, const QString &strText,
                                               const QString &strDetails);
    static MUPrompt::Button critical(const QString &strTitle, const QString &strText,
                                     MUPrompt::Buttons buttons = MUPrompt::Ok,
                                     MUPrompt::Button defaultButton = MUPrompt::NoButton);
    static QString projectFile(const QString &strTitle, const QString &strName, const QString &strLocation,
                               MUProjectPlace *pPlace = nullptr);
    // Null when nothing is installed to show it.
    static std::unique_ptr<MUProgressSink> progress(const QString &strLabel, const QString &strCancelText,
                                                    qint64 nTotalBytes);

    // The default button; else Cancel, else No when offered (nobody agreed
    // to anything); else the first button; else Cancel.
    static MUPrompt::Button unattendedAnswer(const MUMessageBoxRequest &request);

    static void setResponder(Responder responder);
    static Responder responder();
    static bool hasResponder();
};

// Installs a responder for its lifetime (restoring the previous one after),
// records every request and answers from a queue; with the queue empty it
// answers the default button, else the box's first button, else Cancel.
class MUMessageBoxResponder
{
public:
    MUMessageBoxResponder();
    ~MUMessageBoxResponder();
    MUMessageBoxResponder(const MUMessageBoxResponder &) = delete;
    MUMessageBoxResponder &operator=(const MUMessageBoxResponder &) = delete;

    void answerNext(MUPrompt::Button button) { m_lsAnswers.append(button); }
    const QList<MUMessageBoxRequest> &requests() const { return m_lsRequests; }
    int count() const { return m_lsRequests.size(); }
    void clear() { m_lsRequests.clear(); m_lsAnswers.clear(); }

private:
    MUPrompt::Button answer(const MUMessageBoxRequest &request);

    MUPromptService::Responder m_previous;
    QList<MUMessageBoxRequest> m_lsRequests;
    QList<MUPrompt::Button> m_lsAnswers;
};
