#pragma once

#include "editors/mucodeeditactions.h"

class MUDocument;
class MUHTMLWidget;
class MUResource;

// The editor of one tab of the code-resource dialog: a code editor on the
// text of one script, style-sheet or HTML resource, with its own edit and
// option actions and context menu. The dialog saves, names, exports,
// restores and closes a tab through the virtual operations. Drops on the
// first or last line are refused and a moved piece of text is copied.
class MUResourceEditor : public MUActionCodeEdit
{
    Q_OBJECT
public:
    explicit MUResourceEditor(QWidget* parent = nullptr);

    // Takes a JavaScript, style-sheet or HTML resource (not owned) and shows
    // its text with a fresh history; any other resource is ignored.
    void editResource(MUResource*& pResource);
    MUResource* getCurrentResource() const { return m_pResource; }

    virtual bool isContentChange();
    // Writes the text into the resource's file and tells the views; false
    // (the text stays modified) when nothing was written.
    virtual bool saveChanges();
    virtual QString getTitle();
    virtual QString getName4Export();
    virtual QString getExtension4Export();
    virtual bool showRestoreDefaultPanel();
    // Replaces the text with the text of the file the resource was made
    // from, as one undoable edit; saves nothing.
    virtual void onRestoreDefault();
    virtual void closeEditor(bool bSave);

protected:
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void updateActions() override;

    // Selects everything and puts strText in its place: one undo step.
    void replaceAllText(QString const& strText);

private:
    MUResource* m_pResource = nullptr;
};

class MUJSEditor : public MUResourceEditor
{
    Q_OBJECT
public:
    explicit MUJSEditor(QWidget* parent = nullptr);
    QString getExtension4Export() override;
    bool showRestoreDefaultPanel() override;
};

class MUCSSEditor : public MUResourceEditor
{
    Q_OBJECT
public:
    explicit MUCSSEditor(QWidget* parent = nullptr);
    QString getExtension4Export() override;
    bool showRestoreDefaultPanel() override;
};

// Saving also reloads the HTML widgets of the symbol being edited that show
// the resource, outside the undo history.
class MUHTMLEditor : public MUResourceEditor
{
    Q_OBJECT
public:
    explicit MUHTMLEditor(QWidget* parent = nullptr);
    QString getExtension4Export() override;
    bool showRestoreDefaultPanel() override;
    bool saveChanges() override;
};

// The inline source HTML of one HTML widget element; saving is one undo
// step. Neither the document nor the widget is owned.
class MUHTMLWidgetEditor : public MUHTMLEditor
{
    Q_OBJECT
public:
    MUHTMLWidgetEditor(MUDocument* pDocument, QWidget* parent = nullptr);

    void setHtmlWidget(MUHTMLWidget* pWidget);
    MUHTMLWidget* getHtmlWidget() const { return m_pWidget; }

    // False for a text equal to the widget's source: nothing to change.
    bool saveChanges() override;
    QString getTitle() override;
    QString getName4Export() override;
    bool showRestoreDefaultPanel() override;

private:
    MUDocument* m_pDocument = nullptr;
    MUHTMLWidget* m_pWidget = nullptr;
};
