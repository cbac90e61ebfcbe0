#pragma once

#include "editors/muresourceeditor.h"

class MUDocument;

// The editors of the document's own page template and output style sheet.
// Each shows the document's text, or the player runtime's default when the
// document has none, and saves through one undoable command. A saved text
// equal to the default (by the MD5 digest of the default taken when the
// editor was made) is stored as the empty text, so that the export keeps
// following the default. The document is not owned.
class MUHTMLOutputEditor : public MUHTMLEditor
{
    Q_OBJECT
public:
    MUHTMLOutputEditor(MUDocument* pDocument, QWidget* parent = nullptr);

    // False when nothing is modified.
    bool saveChanges() override;
    QString getTitle() override;
    QString getName4Export() override;
    bool showRestoreDefaultPanel() override;
    // Puts the default template in, as one undoable edit; saves nothing.
    void onRestoreDefault() override;

private:
    QString m_strDefaultDigest;
    MUDocument* m_pDocument = nullptr;
};

class MUCSSOutputEditor : public MUCSSEditor
{
    Q_OBJECT
public:
    MUCSSOutputEditor(MUDocument* pDocument, QWidget* parent = nullptr);

    bool saveChanges() override;
    QString getTitle() override;
    QString getName4Export() override;
    bool showRestoreDefaultPanel() override;
    void onRestoreDefault() override;

private:
    QString m_strDefaultDigest;
    MUDocument* m_pDocument = nullptr;
};
