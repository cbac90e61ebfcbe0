#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>

#include <functional>

class QWidget;

// Questions the host itself asks (save before closing, quit with open
// documents). Tests set a responder that answers instead of a modal box.
class MUHostPrompt
{
public:
    enum Buttons { YesNo, YesNoCancel, Ok };
    enum Answer { Yes, No, Cancel };
    using Responder = std::function<Answer(const QString &strText, Buttons eButtons)>;

    static Answer ask(const QString &strText, Buttons eButtons, QWidget *pParent = nullptr);
    // An empty responder brings the modal box back.
    static void setResponder(Responder fnResponder);
};

// File and folder dialogs go through one provider object; tests install
// their own. The provider is not owned by the host.
class IFileDialogProvider
{
public:
    virtual ~IFileDialogProvider() = default;

    virtual QString getOpenFileName(QWidget *pParent, const QString &strCaption, const QString &strDir,
                                    const QString &strFilter) = 0;
    virtual QStringList getOpenFileNames(QWidget *pParent, const QString &strCaption, const QString &strDir,
                                         const QString &strFilter) = 0;
    virtual QString getSaveFileName(QWidget *pParent, const QString &strCaption, const QString &strDir,
                                    const QString &strFilter) = 0;
    virtual QString getExistingDirectory(QWidget *pParent, const QString &strCaption, const QString &strDir) = 0;

    // A folder dialog whose texts the caller chooses (title, accept button,
    // name field), opening in strDir. A strDir not made yet opens in its
    // folder with its name typed, and may be chosen as it is: the caller
    // makes it.
    struct FolderRequest {
        QString strCaption;
        QString strDir;
        QString strAcceptLabel;
        QString strFileNameLabel;
    };
    // The folder chosen, empty when cancelled. The default shows a
    // QFileDialog in folder mode with those texts.
    virtual QString getFolder(QWidget *pParent, const FolderRequest &request);

    // The provider in use: the installed one, else the system dialogs.
    static IFileDialogProvider *instance();
    // Installs a provider (not owned); null restores the system dialogs.
    static void setInstance(IFileDialogProvider *pProvider);
};

// Opens an address in the desktop's browser or file manager. Tests replace
// the opener to see the address instead.
class MUDesktop
{
public:
    using Opener = std::function<bool(const QUrl &url)>;
    static bool openUrl(const QUrl &url);
    // An empty opener brings QDesktopServices back.
    static void setOpener(Opener fnOpener);
};

// Long work that runs off the main thread (a package written or unpacked)
// reports here, on the thread it runs on, as it starts and after each step:
// the units done of its total, and whether it was aborted. Tests hold the
// work there to act on its progress at a chosen point.
class MULongWorkSteps
{
public:
    using Hook = std::function<void(qint64 nDone, qint64 nTotal, const std::function<bool()> &fnCancelled)>;
    // Set while no work runs; an empty hook removes it.
    static void setHook(Hook fnHook);
    static bool hasHook();
    static void step(qint64 nDone, qint64 nTotal, const std::function<bool()> &fnCancelled);
    // A long act's private folder is removed after the act, on a thread of
    // its own: the hook, taken as the removal is asked for, runs there with
    // the folder's path before it goes. Tests hold the removal with it.
    using RemovalHook = std::function<void(const QString &strFolder)>;
    static void setRemovalHook(RemovalHook fnHook);
    static RemovalHook removalHook();
};
