#pragma once

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// The find rows of a code editor dialog, shown: Search opens the find row
// alone, Replace both rows, with the last search text selected; closing
// keeps the text.
template <class Dialog>
void checkSearchRows(Dialog *pDialog, bool bReplace)
{
    QVERIFY(pDialog->m_pSearchPanel->isHidden());
    pDialog->m_pLineEditSearch->setText(QStringLiteral("kept"));
    (bReplace ? pDialog->replaceAction() : pDialog->searchAction())->trigger();
    QVERIFY(!pDialog->m_pSearchPanel->isHidden());
    QCOMPARE(pDialog->m_pLineEditReplace->isHidden(), !bReplace);
    QCOMPARE(pDialog->m_pBtReplace->isHidden(), !bReplace);
    QCOMPARE(pDialog->m_pBtReplaceAll->isHidden(), !bReplace);
    QCOMPARE(pDialog->m_pLineEditSearch->selectedText(), QStringLiteral("kept"));
    pDialog->m_pBtExitSearch->click();
    QVERIFY(pDialog->m_pSearchPanel->isHidden());
    QCOMPARE(pDialog->m_pLineEditSearch->text(), QStringLiteral("kept"));
}
