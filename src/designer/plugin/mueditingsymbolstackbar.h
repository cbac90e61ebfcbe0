#pragma once

#include <QMap>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

class MUDocument;
class MUEditor;
class MUSymbol;
class QPushButton;
class QSpacerItem;

// The row above the canvas that names the nested symbols being edited: the
// project, then each symbol entered, the innermost last (disabled).
// Clicking an outer level returns editing to it outside the undo history.
// Hidden while the project itself is edited.
class MUEditingSymbolStackBar : public QWidget
{
    Q_OBJECT
public:
    MUEditingSymbolStackBar(QWidget *pParent, MUEditor *pEditor);

    MUDocument *getDocument() const;
    // The level buttons in row order.
    QList<QPushButton *> getButtons() const;

public slots:
    void handleDocumentLoaded();
    // Rebuilds the row on the symbol-stack notice only.
    void handleDocumentChanged(QObject *pInfo);
    void handleDocumentClosing();
    void handleSymbolButtonClicked();
    void updateRootSymbolButton();

protected:
    void paintEvent(QPaintEvent *pEvent) override;

private:
    QPushButton *addLevel(const QString &strText, MUSymbol *pSymbol, bool bClickable);

    QPointer<MUEditor> m_pEditor;
    QPointer<MUDocument> m_pDocument;
    QSpacerItem *m_pSpacer = nullptr;
    QMap<QPushButton *, MUSymbol *> m_mapButtons;
};

// Draws the close button of the document tabs with our own image. Install
// it with installOn(): once per tab bar, owned by the tab bar.
class TabBarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Built on its own copy of the application's style, never owning it.
    TabBarStyle() = default;

    void drawPrimitive(PrimitiveElement eElement, const QStyleOption *pOption, QPainter *pPainter,
                       const QWidget *pWidget = nullptr) const override;

    // Gives pWidget a TabBarStyle unless it has one already.
    static void installOn(QWidget *pWidget);
};
