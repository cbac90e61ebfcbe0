#pragma once

#include "inspector/muabstractinspectorpage.h"

#include <functional>

class MUHTMLWidget;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace Ui {
// The form of the HTML widget page, built in code.
class EmbeddedUI
{
public:
    QPlainTextEdit *m_pHtmlTextEdit;
    QPushButton *m_pEditHtmlButton;
    QFrame *line;
    QGridLayout *gridLayout;
    QLabel *label;
    QLineEdit *m_pUrlLineEdit;
    QPushButton *m_pEditURLBtn;

    void setupUi(QWidget *pForm);
    void retranslateUi(QWidget *pForm);
};
} // namespace Ui

// What the selected HTML widgets show (an address or an HTML resource) and
// their inline HTML; both are edited in dialogs.
class MUHTMLWidgetElementPage : public MUAbstractInspectorPage, public Ui::EmbeddedUI
{
    Q_OBJECT
public:
    // Opens the HTML source editor on the widgets (a tab each) and runs it.
    using SourceEditor = std::function<void(const QList<MUHTMLWidget *> &lsWidgets, MUDocument *pDocument)>;

    explicit MUHTMLWidgetElementPage(QWidget *pParent = nullptr);

    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
    void updateCurrentValue() override;

    void connectSignals();
    void disconnectSignals();

    // The code editing dialog installs its editor here; without one "Edit
    // HTML" does nothing.
    static void setSourceEditor(SourceEditor fnEditor);
    static bool hasSourceEditor();

public slots:
    void onEditHtml();
    void onEditURL();

private:
};
