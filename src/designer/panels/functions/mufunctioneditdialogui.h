/*
 * Builds the widgets of the function editing dialog in code and exposes them as public pointers,
 * which the dialog class gets by inheriting Ui::FunctionEditDialogUI beside QDialog. setupUi has
 * to run before a pointer is used: it creates and names the widgets, places them in the layouts
 * and ends with retranslateUi, which sets only texts. No signal is connected here, so the search,
 * replace and close buttons do nothing until the dialog class connects them.
 */
#pragma once

#include "editors/mufunctioncontentedit.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// The form of the function editing dialog: the editor, the search and
// replace panel, the ready-made function pane and the buttons, top to
// bottom (the dialog puts its tool bar above them).
class Ui_FunctionEditDialogUI
{
public:
    // These stay null until setupUi has run. The widgets belong to the dialog through Qt's parent
    // chain and are deleted with it, so none may be deleted through these pointers on its own.
    QVBoxLayout *m_pTopLayout = nullptr;
    MUFunctionContentEdit *m_pJSContentEditor = nullptr;
    QWidget *m_pSearchPanel = nullptr;
    QGridLayout *m_pSearchLayout = nullptr;
    QLabel *m_pLabelSearch = nullptr;
    QLineEdit *m_pLineEditSearch = nullptr;
    QPushButton *m_pBtSearchPrev = nullptr;
    QPushButton *m_pBtSearchNext = nullptr;
    QCheckBox *m_pCbMatchWholeWord = nullptr;
    QCheckBox *m_pCbCaseSensitive = nullptr;
    QToolButton *m_pBtExitSearch = nullptr;
    QLabel *m_pLabelReplace = nullptr;
    QLineEdit *m_pLineEditReplace = nullptr;
    QPushButton *m_pBtReplace = nullptr;
    QPushButton *m_pBtReplaceAll = nullptr;
    QWidget *m_pPrebuiltFunctionPane = nullptr;
    QTreeView *m_pListViewFunctions = nullptr;
    QTextEdit *m_pTextEditDescription = nullptr;
    QHBoxLayout *m_pButtonLayout = nullptr;
    QDialogButtonBox *m_pButtonBox = nullptr;

    // Call it once for a dialog that has no layout yet; a second call would create a second set of
    // widgets and overwrite the pointers to the first.
    void setupUi(QDialog *pDialog)
    {
        // A name the dialog gave itself before the call is kept.
        if (pDialog->objectName().isEmpty())
            pDialog->setObjectName(QStringLiteral("FunctionEditDialogUI"));
        pDialog->resize(947, 582);
        pDialog->setMinimumSize(400, 400);
        pDialog->setFocusPolicy(Qt::NoFocus);
        pDialog->setAcceptDrops(true);

        m_pTopLayout = new QVBoxLayout(pDialog);
        m_pTopLayout->setObjectName(QStringLiteral("m_pTopLayout"));
        // With no spacing and no bottom margin the parts touch each other; the button row brings
        // its own margins.
        m_pTopLayout->setContentsMargins(1, 1, 1, 0);
        m_pTopLayout->setSpacing(0);

        m_pJSContentEditor = new MUFunctionContentEdit(pDialog);
        m_pJSContentEditor->setObjectName(QStringLiteral("m_pJSContentEditor"));
        m_pJSContentEditor->setAcceptDrops(true);
        m_pJSContentEditor->setOverwriteMode(false);
        m_pJSContentEditor->setMinimumSize(0, 0);
        // Stretch 1 sends the spare height to the editor, as the other rows are added without
        // stretch.
        m_pTopLayout->addWidget(m_pJSContentEditor, 1);

        m_pSearchPanel = new QWidget(pDialog);
        m_pSearchPanel->setObjectName(QStringLiteral("m_pSearchPanel"));
        m_pSearchPanel->setMinimumHeight(30);
        m_pSearchLayout = new QGridLayout(m_pSearchPanel);
        m_pSearchLayout->setContentsMargins(6, 0, 6, 0);
        // The pointer is taken by reference so that the new label ends up in the member itself,
        // not in a copy; the button helper below works the same way.
        const auto label = [this](QLabel *&pLabel, const char *pszName) {
            pLabel = new QLabel(m_pSearchPanel);
            pLabel->setObjectName(QLatin1String(pszName));
            pLabel->setMinimumWidth(67);
        };
        const auto button = [this](QPushButton *&pButton, const char *pszName) {
            pButton = new QPushButton(m_pSearchPanel);
            pButton->setObjectName(QLatin1String(pszName));
            // Push buttons inside a QDialog are auto-default, so a focused one would become the
            // button that Enter presses. Turning this off keeps the search buttons out of that
            // role.
            pButton->setAutoDefault(false);
        };
        label(m_pLabelSearch, "m_pLabelSearch");
        m_pLineEditSearch = new QLineEdit(m_pSearchPanel);
        m_pLineEditSearch->setObjectName(QStringLiteral("m_pLineEditSearch"));
        button(m_pBtSearchPrev, "m_pBtSearchPrev");
        button(m_pBtSearchNext, "m_pBtSearchNext");
        m_pCbMatchWholeWord = new QCheckBox(m_pSearchPanel);
        m_pCbMatchWholeWord->setObjectName(QStringLiteral("m_pCbMatchWholeWord"));
        m_pCbCaseSensitive = new QCheckBox(m_pSearchPanel);
        m_pCbCaseSensitive->setObjectName(QStringLiteral("m_pCbCaseSensitive"));
        m_pBtExitSearch = new QToolButton(m_pSearchPanel);
        m_pBtExitSearch->setObjectName(QStringLiteral("m_pBtExitSearch"));
        m_pBtExitSearch->setIcon(QIcon(QStringLiteral(":/designer/images/stylesheet/close.png")));
        m_pBtExitSearch->setAutoRaise(true);
        label(m_pLabelReplace, "m_pLabelReplace");
        m_pLineEditReplace = new QLineEdit(m_pSearchPanel);
        m_pLineEditReplace->setObjectName(QStringLiteral("m_pLineEditReplace"));
        button(m_pBtReplace, "m_pBtReplace");
        button(m_pBtReplaceAll, "m_pBtReplaceAll");
        // Row 0 holds the search widgets and row 1 the replace widgets. They share columns 0 to 3,
        // so captions, fields and buttons line up; columns 4 to 7 are used by row 0 alone.
        m_pSearchLayout->addWidget(m_pLabelSearch, 0, 0);
        m_pSearchLayout->addWidget(m_pLineEditSearch, 0, 1);
        m_pSearchLayout->addWidget(m_pBtSearchPrev, 0, 2);
        m_pSearchLayout->addWidget(m_pBtSearchNext, 0, 3);
        m_pSearchLayout->addWidget(m_pCbMatchWholeWord, 0, 4);
        m_pSearchLayout->addWidget(m_pCbCaseSensitive, 0, 5);
        // The expanding spacer in column 6 keeps the close button in column 7 at the right edge
        // when the dialog grows.
        m_pSearchLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 6);
        m_pSearchLayout->addWidget(m_pBtExitSearch, 0, 7);
        m_pSearchLayout->addWidget(m_pLabelReplace, 1, 0);
        m_pSearchLayout->addWidget(m_pLineEditReplace, 1, 1);
        m_pSearchLayout->addWidget(m_pBtReplace, 1, 2);
        m_pSearchLayout->addWidget(m_pBtReplaceAll, 1, 3);
        m_pTopLayout->addWidget(m_pSearchPanel);

        m_pPrebuiltFunctionPane = new QWidget(pDialog);
        m_pPrebuiltFunctionPane->setObjectName(QStringLiteral("m_pPrebuiltFunctionPane"));
        m_pPrebuiltFunctionPane->setMinimumHeight(30);
        // The cap of 160 pixels stops the pane from taking height from the editor in a tall
        // dialog.
        m_pPrebuiltFunctionPane->setMaximumHeight(160);
        auto *pPaneLayout = new QHBoxLayout(m_pPrebuiltFunctionPane);
        pPaneLayout->setContentsMargins(0, 0, 0, 0);
        m_pListViewFunctions = new QTreeView(m_pPrebuiltFunctionPane);
        m_pListViewFunctions->setObjectName(QStringLiteral("m_pListViewFunctions"));
        m_pTextEditDescription = new QTextEdit(m_pPrebuiltFunctionPane);
        m_pTextEditDescription->setObjectName(QStringLiteral("m_pTextEditDescription"));
        // The stretch factors 1 and 2 divide the width: of 900 pixels the tree gets about 300 and
        // the description about 600, less the spacing.
        pPaneLayout->addWidget(m_pListViewFunctions, 1);
        pPaneLayout->addWidget(m_pTextEditDescription, 2);
        m_pTopLayout->addWidget(m_pPrebuiltFunctionPane);

        m_pButtonLayout = new QHBoxLayout();
        m_pButtonLayout->setContentsMargins(6, 0, 6, 6);
        m_pButtonBox = new QDialogButtonBox(pDialog);
        m_pButtonBox->setObjectName(QStringLiteral("m_pButtonBox"));
        m_pButtonBox->setStyleSheet(QStringLiteral("QDialogButtonBox{\nmargin: 10px;\n}"));
        m_pButtonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        m_pButtonLayout->addWidget(m_pButtonBox);
        m_pTopLayout->addLayout(m_pButtonLayout);

        // Comes last because it dereferences the labels, buttons and check boxes created above.
        retranslateUi(pDialog);
    }

    // Can be called again after a language change, since it creates nothing. The context string is
    // the key for looking up translations, and a text without one is shown as written here. OK and
    // Cancel are absent because the button box supplies their texts.
    void retranslateUi(QDialog *pDialog)
    {
        pDialog->setWindowTitle(QCoreApplication::translate("FunctionEditDialogUI", "JavaScript Function"));
        m_pLabelSearch->setText(QCoreApplication::translate("FunctionEditDialogUI", "Find what"));
        m_pBtSearchPrev->setText(QCoreApplication::translate("FunctionEditDialogUI", "Previous"));
        m_pBtSearchNext->setText(QCoreApplication::translate("FunctionEditDialogUI", "Next"));
        m_pCbMatchWholeWord->setText(QCoreApplication::translate("FunctionEditDialogUI", "Match whole word"));
        m_pCbCaseSensitive->setText(QCoreApplication::translate("FunctionEditDialogUI", "Match case"));
        m_pLabelReplace->setText(QCoreApplication::translate("FunctionEditDialogUI", "Replace with"));
        m_pBtReplace->setText(QCoreApplication::translate("FunctionEditDialogUI", "Replace"));
        m_pBtReplaceAll->setText(QCoreApplication::translate("FunctionEditDialogUI", "Replace All"));
    }
};

namespace Ui {
// Adds no members; it only puts the form into the Ui namespace, under the name the dialog inherits
// from.
class FunctionEditDialogUI : public Ui_FunctionEditDialogUI
{
};
} // namespace Ui
