#pragma once

#include <QDialog>
#include <QPlainTextEdit>

// A plain-text editor for HTML fragments whose Return keeps the line's
// leading tabs and whose Tab and Shift+Tab indent or unindent whole lines
// when the selection spans several.
class MUHtmlEdit : public QPlainTextEdit
{
public:
    explicit MUHtmlEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void insertIndentedLineBreak();
};

// The "Edit HTML" dialog: shows a fragment, returns the edited text (the
// caller sends it on). OK is enabled exactly while there is an edit to undo.
class MUHtmlEditDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MUHtmlEditDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Replaces the text and the undo history.
    void setContent(const QString& html);
    // The text without leading and trailing white space.
    QString getContent() const;
    MUHtmlEdit* editor() const { return m_pEditor; }

private:
    MUHtmlEdit* m_pEditor;
};
