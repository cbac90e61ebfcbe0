#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>

// What a message box asks; handed to the test responder and recorded by
// MUMessageBoxResponder.
struct MUMessageBoxRequest
{
    enum Kind { Question, Information, Warning, Critical, Custom };

    Kind m_eKind = Custom;
    QString m_strTitle;
    QString m_strText;
    QMessageBox::StandardButtons m_buttons = QMessageBox::NoButton;
    QMessageBox::StandardButton m_defaultButton = QMessageBox::NoButton;
};

// The application's modal message boxes. Each returns the standard button
// chosen (Cancel when the box was closed without a choice).
//
// Test seam: while a responder is set, no box is shown; the responder gets the
// request and its answer is returned instead of exec()'s.
class IMessageBox
{
public:
    using Responder = std::function<QMessageBox::StandardButton(const MUMessageBoxRequest&)>;

    static QMessageBox::StandardButton question(QWidget* pParent, const QString& strTitle,
        const QString& strText,
        QMessageBox::StandardButtons buttons = QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No),
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton information(QWidget* pParent, const QString& strTitle,
        const QString& strText, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton warning(QWidget* pParent, const QString& strTitle,
        const QString& strText, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton critical(QWidget* pParent, const QString& strTitle,
        const QString& strText, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Widens every button whose preferred width exceeds its minimum, so that
    // translated texts are never cut off.
    static void fixButtonTextCutOff(QMessageBox* pBox);

    // Runs a box that the caller built itself (custom buttons, relabelled
    // texts) through the same seam: the responder's answer, or exec()'s
    // result. Callers compare the result with standard buttons.
    static int exec(QMessageBox* pBox);

    static void setResponder(Responder responder);
    static Responder responder();
    static bool hasResponder();

private:
    static QMessageBox::StandardButton showBox(MUMessageBoxRequest::Kind eKind, const QString& strImage,
        QWidget* pParent, const QString& strTitle, const QString& strText,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
};

// Installs a responder for its lifetime (restoring the previous one after),
// records every request and answers from a queue; with the queue empty it
// answers the default button, else the box's first button, else Cancel.
class MUMessageBoxResponder
{
public:
    MUMessageBoxResponder();
    ~MUMessageBoxResponder();
    MUMessageBoxResponder(const MUMessageBoxResponder&) = delete;
    MUMessageBoxResponder& operator=(const MUMessageBoxResponder&) = delete;

    void answerNext(QMessageBox::StandardButton button) { m_lsAnswers.append(button); }
    const QList<MUMessageBoxRequest>& requests() const { return m_lsRequests; }
    int count() const { return m_lsRequests.size(); }
    void clear() { m_lsRequests.clear(); m_lsAnswers.clear(); }

private:
    QMessageBox::StandardButton answer(const MUMessageBoxRequest& request);

    IMessageBox::Responder m_previous;
    QList<MUMessageBoxRequest> m_lsRequests;
    QList<QMessageBox::StandardButton> m_lsAnswers;
};
