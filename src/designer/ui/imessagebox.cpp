/*
 * Asks the user a question or shows a message, either in a real QMessageBox or through a responder
 * that answers in its place. The static helpers choose a kind and an icon name and pass everything
 * to showBox(), while exec() does the same job for a box the caller has built. Both look for a
 * responder first and, if there is one, describe the box in a MUMessageBoxRequest and return its
 * answer without showing anything. The responder itself is kept by MUPromptService.
 */
#include "ui/imessagebox.h"

#include "ui/iui.h"

#include <QAbstractButton>

QMessageBox::StandardButton IMessageBox::question(QWidget* pParent, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const QString& strDetails)
{
    return showBox(MUMessageBoxRequest::Question, QStringLiteral("question"), pParent, strTitle, strText,
                   buttons, defaultButton, strDetails);
}

QMessageBox::StandardButton IMessageBox::information(QWidget* pParent, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const QString& strDetails)
{
    return showBox(MUMessageBoxRequest::Information, QStringLiteral("information"), pParent, strTitle,
                   strText, buttons, defaultButton, strDetails);
}

QMessageBox::StandardButton IMessageBox::informationWithDetails(QWidget* pParent, const QString& strTitle,
    const QString& strText, const QString& strDetails)
{
    return showBox(MUMessageBoxRequest::Information, QStringLiteral("information"), pParent, strTitle,
                   strText, QMessageBox::Ok, QMessageBox::Ok, strDetails);
}

QMessageBox::StandardButton IMessageBox::warning(QWidget* pParent, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const QString& strDetails)
{
    return showBox(MUMessageBoxRequest::Warning, QStringLiteral("warning"), pParent, strTitle, strText,
                   buttons, defaultButton, strDetails);
}

QMessageBox::StandardButton IMessageBox::critical(QWidget* pParent, const QString& strTitle,
    const QString& strText, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
    const QString& strDetails)
{
    return showBox(MUMessageBoxRequest::Critical, QStringLiteral("critical"), pParent, strTitle, strText,
                   buttons, defaultButton, strDetails);
}

QMessageBox::StandardButton IMessageBox::showBox(MUMessageBoxRequest::Kind eKind, const QString& strImage,
    QWidget* pParent, const QString& strTitle, const QString& strText, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton, const QString& strDetails)
{
    if (MUPromptService::hasResponder()) {
        MUMessageBoxRequest request;
        request.m_eKind = eKind;
        request.m_strTitle = strTitle;
        request.m_strText = strText;
        // Button values are carried over by number here and back again in the return below, so
        // MUPrompt and QMessageBox must use the same codes for the same buttons.
        request.m_buttons = MUPrompt::Buttons(int(buttons));
        request.m_defaultButton = MUPrompt::Button(defaultButton);
        request.m_strDetailedText = strDetails;
        return QMessageBox::StandardButton(MUPromptService::responder()(request));
    }

    QMessageBox box(pParent);
    box.setWindowTitle(strTitle);
    box.setText(strText);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    if (!strDetails.isEmpty())
        box.setDetailedText(strDetails);
    box.setIconPixmap(IUi::getInstance()->getPixmap(strImage, IUi::ImageStateNormal, IUi::ImageSize32,
                                                     QStringLiteral(":/designer/images/")));
    // Has to follow the button setup, because it walks the buttons the box holds at that moment.
    fixButtonTextCutOff(&box);
    const int nResult = box.exec();
    if (nResult == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

// Only ever raises a minimum width: a button with a hint of 96 and a minimum of 80 gets 96, one
// with a minimum of 120 keeps it. The minimum height is passed back unchanged.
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
    // With a responder the box is read but never shown, so its clickedButton() stays unset and
    // callers have to go by the return value.
    if (MUPromptService::hasResponder()) {
        MUMessageBoxRequest request;
        request.m_eKind = MUMessageBoxRequest::Custom;
        request.m_strTitle = pBox->windowTitle();
        request.m_strText = pBox->text();
        request.m_strDetailedText = pBox->detailedText();
        request.m_buttons = MUPrompt::Buttons(int(pBox->standardButtons()));
        request.m_defaultButton = pBox->defaultButton()
            ? MUPrompt::Button(pBox->standardButton(pBox->defaultButton()))
            : MUPrompt::NoButton;
        for (QAbstractButton* pButton : pBox->buttons()) {
            const QVariant vCode = pButton->property(kPromptButtonProperty);
            // standardButtons() leaves out buttons the caller added, so these are collected one by
            // one. Such a button takes part only if it carries a code in the kPromptButtonProperty
            // property; its text goes along, since the code alone does not say what it reads.
            if (pBox->standardButton(pButton) == QMessageBox::NoButton && vCode.isValid()) {
                request.m_buttons |= MUPrompt::Button(vCode.toUInt());
                request.m_lsButtonTexts.append({MUPrompt::Button(vCode.toUInt()), pButton->text()});
            }
        }
        return MUPromptService::responder()(request);
    }
    const int nResult = pBox->exec();
    // Buttons of their own kind answer with the code they were given.
    if (QAbstractButton* pClicked = pBox->clickedButton()) {
        // The same test as in the request above, so a button of the caller's own gives the same
        // code whether a user or a responder picks it. Standard buttons, and added ones without a
        // code, fall through to the result of exec().
        const QVariant vCode = pClicked->property(kPromptButtonProperty);
        if (pBox->standardButton(pClicked) == QMessageBox::NoButton && vCode.isValid())
            return int(vCode.toUInt());
    }
    return nResult;
}

void IMessageBox::setResponder(Responder responder)
{
    // Handed on and not stored here, so a responder set through this class also answers whatever
    // else asks MUPromptService for one.
    MUPromptService::setResponder(std::move(responder));
}

IMessageBox::Responder IMessageBox::responder()
{
    return MUPromptService::responder();
}

bool IMessageBox::hasResponder()
{
    return MUPromptService::hasResponder();
}
