#pragma once

#include "model/services/mupromptservice.h"

#include <QMessageBox>
#include <QString>

// The application's modal message boxes. Each returns the standard button
// chosen (Cancel when the box was closed without a choice).
//
// Test seam: while a responder is set (the prompt service's, shared with the
// model's boxes), no box is shown; the responder gets the request and its
// answer is returned instead of exec()'s.
class IMessageBox
{
public:
    using Responder = MUPromptService::Responder;

    // strDetails, when given, is shown under the box's details button, where
    // the author can select and copy it (a path and the system's reason).
    static QMessageBox::StandardButton question(QWidget* pParent, const QString& strTitle,
        const QString& strText,
        QMessageBox::StandardButtons buttons = QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No),
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, const QString& strDetails = QString());
    static QMessageBox::StandardButton information(QWidget* pParent, const QString& strTitle,
        const QString& strText, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, const QString& strDetails = QString());
    // An information box with one OK button whose detailed text (an
    // address, a path) the author can select and copy.
    static QMessageBox::StandardButton informationWithDetails(QWidget* pParent, const QString& strTitle,
        const QString& strText, const QString& strDetails);
    static QMessageBox::StandardButton warning(QWidget* pParent, const QString& strTitle,
        const QString& strText, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, const QString& strDetails = QString());
    static QMessageBox::StandardButton critical(QWidget* pParent, const QString& strTitle,
        const QString& strText, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, const QString& strDetails = QString());

    // Widens every button whose preferred width exceeds its minimum, so that
    // translated texts are never cut off.
    static void fixButtonTextCutOff(QMessageBox* pBox);

    // Runs a box that the caller built itself (custom buttons, relabelled
    // texts) through the same seam: the responder's answer, or exec()'s
    // result. Callers compare the result with standard buttons.
    // A button added with a role of its own (not a standard button) answers
    // with the prompt code stored in its kPromptButtonProperty; responders
    // see it among the request's buttons and button texts.
    static int exec(QMessageBox* pBox);
    static constexpr const char* kPromptButtonProperty = "promptButton";

    static void setResponder(Responder responder);
    static Responder responder();
    static bool hasResponder();

private:
    static QMessageBox::StandardButton showBox(MUMessageBoxRequest::Kind eKind, const QString& strImage,
        QWidget* pParent, const QString& strTitle, const QString& strText,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
        const QString& strDetails = QString());
};
