#include "ui/imessagebox.h"

#include "ui/iui.h"

#include <QAbstractButton>

namespace {
IMessageBox::Responder& responderSlot()
{
    static IMessageBox::Responder s_responder;
    return s_responder;
}
} // namespace

QMessageBox::StandardButton IMessageBox::question(QWidget* pParent, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showBox(MUMessageBoxRequest::Question, QStringLiteral("question"), pParent, strTitle, strText,
                   buttons, defaultButton);
}

QMessageBox::StandardButton IMessageBox::information(QWidget* pParent, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showBox(MUMessageBoxRequest::Information, QStringLiteral("information"), pParent, strTitle,
                   strText, buttons, defaultButton);
}

QMessageBox::StandardButton IMessageBox::warning(QWidget* pParent, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showBox(MUMessageBoxRequest::Warning, QStringLiteral("warning"), pParent, strTitle, strText,
                   buttons, defaultButton);
}

QMessageBox::StandardButton IMessageBox::critical(QWidget* pParent, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    return showBox(MUMessageBoxRequest::Critical, QStringLiteral("critical"), pParent, strTitle, strText,
                   buttons, defaultButton);
}

QMessageBox::StandardButton IMessageBox::showBox(MUMessageBoxRequest::Kind eKind, const QString& strImage,
    QWidget* pParent, const QString& strTitle, const QString& strText, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    if (Responder& respond = responderSlot()) {
        MUMessageBoxRequest request;
        request.m_eKind = eKind;
        request.m_strTitle = strTitle;
        request.m_strText = strText;
        request.m_buttons = buttons;
        request.m_defaultButton = defaultButton;
        return respond(request);
    }

    QMessageBox box(pParent);
    box.setWindowTitle(strTitle);
    box.setText(strText);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    box.setIconPixmap(IUi::getInstance()->getPixmap(strImage, IUi::ImageStateNormal, IUi::ImageSize32,
                                                     QStringLiteral(":/designer/images/")));
    fixButtonTextCutOff(&box);
    const int nResult = box.exec();
    if (nResult == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

void IMessageBox::fixButtonTextCutOff(QMessageBox* pBox)
{
    if (!pBox)
        return;
    const QList<QAbstractButton*> lsButtons = pBox->buttons();
    for (QAbstractButton* pButton : lsButtons) {
        const int nHintWidth = pButton->sizeHint().width();
        if (nHintWidth > pButton->minimumWidth())
            pButton->setMinimumSize(nHintWidth, pButton->minimumHeight());
    }
}

int IMessageBox::exec(QMessageBox* pBox)
{
    if (!pBox)
        return QMessageBox::Cancel;
    if (Responder& respond = responderSlot()) {
        MUMessageBoxRequest request;
        request.m_eKind = MUMessageBoxRequest::Custom;
        request.m_strTitle = pBox->windowTitle();
        request.m_strText = pBox->text();
        request.m_buttons = pBox->standardButtons();
        request.m_defaultButton = pBox->defaultButton() ? pBox->standardButton(pBox->defaultButton())
                                                        : QMessageBox::NoButton;
        return respond(request);
    }
    return pBox->exec();
}

void IMessageBox::setResponder(Responder responder)
{
    responderSlot() = std::move(responder);
}

IMessageBox::Responder IMessageBox::responder()
{
    return responderSlot();
}

bool IMessageBox::hasResponder()
{
    return static_cast<bool>(responderSlot());
}

MUMessageBoxResponder::MUMessageBoxResponder() : m_previous(IMessageBox::responder())
{
    IMessageBox::setResponder([this](const MUMessageBoxRequest& request) { return answer(request); });
}

MUMessageBoxResponder::~MUMessageBoxResponder()
{
    IMessageBox::setResponder(m_previous);
}

QMessageBox::StandardButton MUMessageBoxResponder::answer(const MUMessageBoxRequest& request)
{
    m_lsRequests.append(request);
    if (!m_lsAnswers.isEmpty())
        return m_lsAnswers.takeFirst();
    if (request.m_defaultButton != QMessageBox::NoButton)
        return request.m_defaultButton;
    for (int nBit = QMessageBox::FirstButton; nBit <= QMessageBox::LastButton; nBit <<= 1) {
        if (request.m_buttons & nBit)
            return static_cast<QMessageBox::StandardButton>(nBit);
    }
    return QMessageBox::Cancel;
}
