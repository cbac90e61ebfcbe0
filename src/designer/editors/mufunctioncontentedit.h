#pragma once

#include "editors/mucodeeditactions.h"

#include <QRegExp>

// The editor of one user JavaScript function. Its text always has the
// shape of a function's source: the header "function NAME(PARAMS) {" (the
// name starts at column 9), the body lines, and the closing line "}". Keys,
// pastes and drops are filtered so that the shape stays valid: "function",
// the brackets and the closing line never change, the name only into a
// valid identifier (or nothing), the parameters only while the host allows
// it and only into a valid list. Brings its own context menu; the host
// places the same actions on its tool bar through getAction.
class MUFunctionContentEdit : public MUActionCodeEdit
{
    Q_OBJECT
public:
    explicit MUFunctionContentEdit(QWidget* parent = nullptr);

    QString getFunctionName() const;
    QStringList getFunctionParams() const;
    // The lines between the header and the closing line.
    QString getFunctionContent() const override;
    // Inserts at the end of the body and puts the cursor after the text.
    void appendToContent(QString const& strText);

    void setAllowEditParams(bool bAllow) { m_bAllowEditParams = bAllow; }
    bool isAllowEditParams() const { return m_bAllowEditParams; }

    // An identifier of letters, digits, "_" and "$" not starting with a
    // digit, or the empty text.
    bool isValidFunctionName(QString const& strName) const;
    // A comma-separated list of such names; empty entries pass.
    bool isValidParameters(QString const& strParams) const;
    // Whether strText may replace the current selection without breaking
    // the shape.
    bool canInsertText(QString const& strText) const;

public slots:
    void selectFunctionName();
    // The body without the line break before the closing line.
    void selectFunctionContent();
    void clearFunctionContent();
    // A selection reaching into the header or the closing line loses only
    // its body part; a selection the shape forbids removing stays.
    QString removeSelectedText() override;
    virtual void onCut();

protected:
    bool canAcceptKeyEvent(QKeyEvent* pEvent) override;
    bool processTabKey(int nKey) override;
    bool processDeleteKey(int nKey) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void insertFromMimeData(QMimeData const* pSource) override;

    void updateActions() override;

private:
    struct Shape;
    Shape shape() const;
    bool crossesBody(int nStart, int nEnd, Shape const& s) const;
    // The body part [start, end) of a selection crossing the header or the
    // closing line.
    QPair<int, int> bodyPart(int nStart, int nEnd, Shape const& s) const;
    bool acceptNameKey(QKeyEvent* pEvent, int nStart, int nEnd, Shape const& s) const;
    bool acceptParamKey(QKeyEvent* pEvent, int nStart, int nEnd, Shape const& s) const;

    bool m_bAllowEditParams = false;
    QRegExp m_nameValidator;
};
