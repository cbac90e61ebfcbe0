/*
 * Routes the model's questions to whoever can answer them. The static question functions pack
 * their arguments into a request and pass it to ask(), which tries the responder, then the
 * installed service, and at last picks an answer by itself, so the model also runs without a UI.
 * File choice and progress go straight to the service and have their own fallback without one.
 * MUMessageBoxResponder puts itself in the responder slot for its lifetime, records the requests
 * and plays back prepared answers. The slot for the text processing service is kept here too.
 */
#include "model/services/mupromptservice.h"

#include "model/services/muprogresssink.h"
#include "model/services/mutextprocessingservice.h"

#include <QDebug>

namespace {

// A function-local static, so the slot exists on first use even if another static object's
// constructor installs a service. It holds a plain pointer and nothing here deletes the service.
MUPromptService *&installedPrompts()
{
    static MUPromptService *s_pService = nullptr;
    return s_pService;
}

MUPromptService::Responder &responderSlot()
{
    static MUPromptService::Responder s_responder;
    return s_responder;
}

MUTextProcessingService *&installedTextProcessing()
{
    static MUTextProcessingService *s_pService = nullptr;
    return s_pService;
}

// The shared way of the message functions into ask(), so a responder sees them all alike.
MUPrompt::Button box(MUMessageBoxRequest::Kind eKind, const QString &strTitle, const QString &strText,
                     MUPrompt::Buttons buttons, MUPrompt::Button defaultButton,
                     const QString &strDetails = QString())
{
    MUMessageBoxRequest request;
    request.m_eKind = eKind;
    request.m_strTitle = strTitle;
    request.m_strText = strText;
    request.m_buttons = buttons;
    request.m_defaultButton = defaultButton;
    request.m_strDetailedText = strDetails;
    return MUPromptService::ask(request);
}

// Walks the flag bits upwards and returns the lowest one set, whatever order the caller named the
// buttons in; NoButton when none is set.
MUPrompt::Button firstButton(MUPrompt::Buttons buttons)
{
    for (unsigned nBit = MUPrompt::FirstButton; nBit <= MUPrompt::LastButton; nBit <<= 1) {
        if (buttons & MUPrompt::Button(nBit))
            return MUPrompt::Button(nBit);
    }
    return MUPrompt::NoButton;
}

} // namespace

MUPromptService::~MUPromptService() = default;

void MUPromptService::install(MUPromptService *pService)
{
    installedPrompts() = pService;
}

MUPromptService *MUPromptService::installed()
{
    return installedPrompts();
}

MUPrompt::Button MUPromptService::ask(const MUMessageBoxRequest &request)
{
    // The responder comes before the service, so while one is set no message box reaches the
    // service.
    if (Responder &respond = responderSlot())
        return respond(request);
    if (MUPromptService *pService = installedPrompts())
        return pService->showMessage(request);
    // Nobody can be asked. The choice is logged with the question, since it would otherwise go
    // unnoticed.
    const MUPrompt::Button eAnswer = unattendedAnswer(request);
    qInfo().noquote() << "No prompt service: answering" << eAnswer << "to" << request.m_strTitle << "-"
                      << request.m_strText;
    return eAnswer;
}

MUPrompt::Button MUPromptService::question(const QString &strTitle, const QString &strText,
                                           MUPrompt::Buttons buttons, MUPrompt::Button defaultButton)
{
    return box(MUMessageBoxRequest::Question, strTitle, strText, buttons, defaultButton);
}

MUPrompt::Button MUPromptService::information(const QString &strTitle, const QString &strText,
                                              MUPrompt::Buttons buttons, MUPrompt::Button defaultButton)
{
    return box(MUMessageBoxRequest::Information, strTitle, strText, buttons, defaultButton);
}

MUPrompt::Button MUPromptService::warning(const QString &strTitle, const QString &strText,
                                          MUPrompt::Buttons buttons, MUPrompt::Button defaultButton)
{
    return box(MUMessageBoxRequest::Warning, strTitle, strText, buttons, defaultButton);
}

MUPrompt::Button MUPromptService::warningWithDetails(const QString &strTitle, const QString &strText,
                                                     const QString &strDetails)
{
    return box(MUMessageBoxRequest::Warning, strTitle, strText, MUPrompt::Ok, MUPrompt::Ok, strDetails);
}

MUPrompt::Button MUPromptService::critical(const QString &strTitle, const QString &strText,
                                           MUPrompt::Buttons buttons, MUPrompt::Button defaultButton)
{
    return box(MUMessageBoxRequest::Critical, strTitle, strText, buttons, defaultButton);
}

// Does not consult the responder. Without a service the result is an empty string, the same as a
// cancelled choice, and pPlace is not written.
QString MUPromptService::projectFile(const QString &strTitle, const QString &strName, const QString &strLocation,
                                     MUProjectPlace *pPlace)
{
    if (MUPromptService *pService = installedPrompts())
        return pService->askProjectFile(strTitle, strName, strLocation, pPlace);
    qInfo().noquote() << "No prompt service: cancelling" << strTitle << "for" << strName;
    return QString();
}

// The caller owns the sink, and destroying it closes the progress. Null when no service is
// installed, so callers must check before using it; a long act then runs without showing anything.
std::unique_ptr<MUProgressSink> MUPromptService::progress(const QString &strLabel, const QString &strCancelText,
                                                          qint64 nTotalBytes)
{
    MUPromptService *pService = installedPrompts();
    return std::unique_ptr<MUProgressSink>(pService ? pService->createProgress(strLabel, strCancelText, nTotalBytes)
                                                    : nullptr);
}

// Prefers the caller's default, then the answers that change least: Cancel, then No. A question
// with Yes and No but no default is answered No; one with only Ok gets Ok. A request without
// buttons yields Cancel, so the result is never NoButton.
MUPrompt::Button MUPromptService::unattendedAnswer(const MUMessageBoxRequest &request)
{
    if (request.m_defaultButton != MUPrompt::NoButton)
        return request.m_defaultButton;
    if (request.m_buttons & MUPrompt::Cancel)
        return MUPrompt::Cancel;
    if (request.m_buttons & MUPrompt::No)
        return MUPrompt::No;
    const MUPrompt::Button eFirst = firstButton(request.m_buttons);
    return eFirst != MUPrompt::NoButton ? eFirst : MUPrompt::Cancel;
}

// An empty responder clears the slot, and ask() then falls through to the service.
void MUPromptService::setResponder(Responder responder)
{
    responderSlot() = std::move(responder);
}

// Returns a copy, which stays usable after the slot is given another responder.
MUPromptService::Responder MUPromptService::responder()
{
    return responderSlot();
}

bool MUPromptService::hasResponder()
{
    return static_cast<bool>(responderSlot());
}

// The previous responder is saved before the slot is overwritten. The lambda holds this, so the
// object must stay alive and in place while it is installed.
MUMessageBoxResponder::MUMessageBoxResponder() : m_previous(MUPromptService::responder())
{
    MUPromptService::setResponder([this](const MUMessageBoxRequest &request) { return answer(request); });
}

// Puts back what was there at construction, not what is there now, so nested responders must be
// destroyed in reverse order of their making.
MUMessageBoxResponder::~MUMessageBoxResponder()
{
    MUPromptService::setResponder(m_previous);
}

MUPrompt::Button MUMessageBoxResponder::answer(const MUMessageBoxRequest &request)
{
    // Recorded first, so requests answered by default are listed as well.
    m_lsRequests.append(request);
    // Prepared answers are used up in order, one for each request, and are not checked against the
    // buttons offered.
    if (!m_lsAnswers.isEmpty())
        return m_lsAnswers.takeFirst();
    if (request.m_defaultButton != MUPrompt::NoButton)
        return request.m_defaultButton;
    // Unlike unattendedAnswer(), this does not look for Cancel or No first: without a default the
    // lowest button bit wins.
    const MUPrompt::Button eFirst = firstButton(request.m_buttons);
    return eFirst != MUPrompt::NoButton ? eFirst : MUPrompt::Cancel;
}

MUTextProcessingService::~MUTextProcessingService() = default;

// Replaces the pointer without deleting the service before it; nullptr leaves none installed.
void MUTextProcessingService::install(MUTextProcessingService *pService)
{
    installedTextProcessing() = pService;
}

// Null until a service is installed.
MUTextProcessingService *MUTextProcessingService::installed()
{
    return installedTextProcessing();
}
