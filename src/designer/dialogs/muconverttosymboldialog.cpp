/*
 * Asks for the name of a new symbol and whether to add playback, and allows OK while the name is
 * not empty. exec either runs the dialog or, if a responder is set, lets that function answer
 * without showing a window.
 */
#include "dialogs/muconverttosymboldialog.h"

#include "dialogs/mudialogtitlefit.h"

#include <QPushButton>

namespace {

MUConvertToSymbolDialog::Responder &responder()
{
    // One function shared by all dialogs of this class, created empty on first use.
    static MUConvertToSymbolDialog::Responder s_fnResponder;
    return s_fnResponder;
}

} // namespace

MUConvertToSymbolDialog::MUConvertToSymbolDialog(QWidget *pParent, Qt::WindowFlags flags) : QDialog(pParent, flags)
{
    setupUi(this);
    // The form's width cuts the title in most title bars.
    fitWindowToTitle(this);
    m_lsConnections << connect(m_pLineEditName, &QLineEdit::textChanged, this,
                               &MUConvertToSymbolDialog::onSymolNameChanged)
                    << connect(m_pButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept)
                    << connect(m_pButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textChanged fires on changes alone, so the button state for the form's initial text is set
    // by hand.
    onSymolNameChanged(m_pLineEditName->text());
}

MUConvertToSymbolDialog::~MUConvertToSymbolDialog()
{
    // The child widgets outlive this destructor body, so their signals are cut off before the
    // members they rely on go away.
    for (const QMetaObject::Connection &c : qAsConst(m_lsConnections))
        disconnect(c);
}

void MUConvertToSymbolDialog::setSymbolName(const QString &strName)
{
    m_pLineEditName->setText(strName);
}

QString MUConvertToSymbolDialog::getSymbolName() const
{
    return m_pLineEditName->text();
}

bool MUConvertToSymbolDialog::isAddPlayback()
{
    return m_pCheckBoxPlayback->isChecked();
}

int MUConvertToSymbolDialog::exec()
{
    if (responder()) {
        const int nResult = responder()(*this);
        // Stored so that result() agrees with the returned value, as it would after a real run.
        setResult(nResult);
        return nResult;
    }
    return QDialog::exec();
}

void MUConvertToSymbolDialog::setResponder(Responder fnResponder)
{
    // Passing an empty function brings back the normal dialog.
    responder() = std::move(fnResponder);
}

void MUConvertToSymbolDialog::showEvent(QShowEvent *pEvent)
{
    QDialog::showEvent(pEvent);
    // Typing replaces the proposed name.
    m_pLineEditName->setFocus(Qt::OtherFocusReason);
    m_pLineEditName->selectAll();
}

void MUConvertToSymbolDialog::onSymolNameChanged(QString strSymbolName)
{
    // Spaces count as a name, since just the empty string disables OK.
    if (QPushButton *pOk = m_pButtonBox->button(QDialogButtonBox::Ok))
        pOk->setEnabled(!strSymbolName.isEmpty());
}
