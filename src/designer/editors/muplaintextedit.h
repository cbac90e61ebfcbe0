#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class QCompleter;

// The base of every code editor: a plain text editor with a word-completion
// popup. The host feeds it the suggestion strings and the valid keywords
// (objects whose members can be suggested after a "."); when the author types
// a valid keyword and a ".", changeKeyword announces it and the host answers,
// on a direct connection, with setCurrentKeyword and the member list.
// Subclasses take over keys through the four virtual hooks.
class MUPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MUPlainTextEdit(QWidget* parent = nullptr);
    ~MUPlainTextEdit() override;

    QStringList getSuggestionStrings() const;
    void setSuggestionStrings(QStringList const& lsStrings);
    bool isSuggestionEnabled() const { return m_bSuggestionEnabled; }
    QCompleter* getCompleter() const { return m_pCompleter; }

    QString getCurrentKeyword() const { return m_strCurrentKeyword; }
    void setCurrentKeyword(QString const& strKeyword) { m_strCurrentKeyword = strKeyword; }
    void setValidKeywords(QStringList const& lsKeywords) { m_lsValidKeywords = lsKeywords; }
    bool isValidKeyword(QString const& strKeyword) const;

    // The text from the start of the word under the cursor up to the cursor.
    QString prefixUnderCursor() const;
    // The word before a "." that stands directly in front of the prefix, or "".
    QString getKeywordUnderCursor() const;

signals:
    void changeKeyword(QString strKeyword);

public slots:
    void setSuggestionEnabled(bool bEnabled);
    // Removes the selection and returns it as QTextCursor::selectedText gives
    // it (lines separated by U+2029).
    virtual QString removeSelectedText();

protected:
    // False swallows the key before anything else sees it.
    virtual bool canAcceptKeyEvent(QKeyEvent* pEvent);
    // Offered Tab, Backtab, Backspace, Return, Delete and "/"; true means
    // handled, and the base editor never sees the key.
    virtual bool processSpecialKey(int nKey);
    // Subclasses mirror their options in checkable actions here.
    virtual void updateSettingActions();

    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;

private slots:
    void insertCompletion(QString strCompletion);

private:
    void showPopup();
    void updatePopup(QKeyEvent* pEvent);

    QCompleter* m_pCompleter = nullptr;
    bool m_bSuggestionEnabled = true;
    QString m_strCurrentKeyword;
    QStringList m_lsValidKeywords;
};
