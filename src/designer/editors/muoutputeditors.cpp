/*
 * Lets an author edit a document's HTML page template and its output style sheet, with the
 * runtime's default standing in for a missing text. Both editor classes hand the same two helpers
 * their own getter, default and action id: loadOutput fills the editor at construction and returns
 * the default's digest, and saveOutput later compares against that digest to choose what goes into
 * the undoable command.
 */
#include "editors/muoutputeditors.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "export/mupageset.h"
#include "model/document/mudocument.h"

#include <QCryptographicHash>

namespace {

QString digestOf(QString const& strText)
{
    return QString::fromLatin1(QCryptographicHash::hash(strText.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Loads the default, keeps its digest as the editor gives the text back,
// then shows the document's own text (the default again when it has none).
QString loadOutput(MUResourceEditor* pEditor, QString (*fnDefault)(), QString const& strOwn)
{
    pEditor->setPlainText(fnDefault());
    // The digest is taken from what the editor returns, not from the raw default, because
    // toPlainText may differ from its input, for example in line ends. saveOutput hashes
    // toPlainText too, so like is compared with like.
    const QString strDigest = digestOf(pEditor->toPlainText());
    pEditor->setPlainText(strOwn.isEmpty() ? fnDefault() : strOwn);
    return strDigest;
}

bool saveOutput(MUResourceEditor* pEditor, MUDocument* pDocument, QString const& strDefaultDigest,
                QString const& strCommand, MUCommandAction::CommandActionId eAction)
{
    if (!pEditor->document()->isModified() || !pDocument)
        return false;
    const QString strText = pEditor->toPlainText();
    // An emptied editor also stores the empty text, which loadOutput shows as the default next
    // time.
    const QString strValue = digestOf(strText) == strDefaultDigest ? QString() : strText;
    auto* pCommand = new MUCommand(pDocument, strCommand, nullptr, nullptr);
    auto* pAction = new MUCommandAction(eAction, pDocument, 1, false);
    pAction->m_lsParams.append(new MUCmdParam(strValue));
    pCommand->addAction(pAction);
    pDocument->submitCommand(pCommand, false);
    // Clearing the flag makes a second save without further typing return false instead of
    // submitting another command.
    pEditor->document()->setModified(false);
    return true;
}

} // namespace

MUHTMLOutputEditor::MUHTMLOutputEditor(MUDocument* pDocument, QWidget* parent)
    : MUHTMLEditor(parent)
    , m_pDocument(pDocument)
{
    m_strDefaultDigest = loadOutput(this, &MUPageSet::getDefaultHtmlContent,
                                    pDocument ? pDocument->getHtmlOutput() : QString());
}

bool MUHTMLOutputEditor::saveChanges()
{
    return saveOutput(this, m_pDocument, m_strDefaultDigest, tr("Change HTML Output"), MUCommandAction::ChangePageHtml);
}

QString MUHTMLOutputEditor::getTitle()
{
    return tr("HTML Output");
}

QString MUHTMLOutputEditor::getName4Export()
{
    return QStringLiteral("untitled.html");
}

bool MUHTMLOutputEditor::showRestoreDefaultPanel()
{
    return true;
}

void MUHTMLOutputEditor::onRestoreDefault()
{
    // The edit leaves the document modified, so a following saveChanges finds the default's digest
    // and stores the empty text.
    replaceAllText(MUPageSet::getDefaultHtmlContent());
}

MUCSSOutputEditor::MUCSSOutputEditor(MUDocument* pDocument, QWidget* parent)
    : MUCSSEditor(parent)
    , m_pDocument(pDocument)
{
    m_strDefaultDigest = loadOutput(this, &MUPageSet::getDefaultCSSContent,
                                    pDocument ? pDocument->getCssDoc() : QString());
}

bool MUCSSOutputEditor::saveChanges()
{
    return saveOutput(this, m_pDocument, m_strDefaultDigest, tr("Change CSS Output"), MUCommandAction::ChangePageCss);
}

QString MUCSSOutputEditor::getTitle()
{
    return tr("CSS Output");
}

QString MUCSSOutputEditor::getName4Export()
{
    return QStringLiteral("untitled.css");
}

bool MUCSSOutputEditor::showRestoreDefaultPanel()
{
    return true;
}

void MUCSSOutputEditor::onRestoreDefault()
{
    replaceAllText(MUPageSet::getDefaultCSSContent());
}
