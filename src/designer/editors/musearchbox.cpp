/*
 * Builds the search field and turns a press of Return or a click on the inner button into one
 * signal that carries the current text.
 */
#include "editors/musearchbox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

MUSearchBox::MUSearchBox(QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(tr("Search"));
    m_pButton = new QToolButton(this);
    m_pButton->setObjectName(QStringLiteral("searchButton"));
    m_pButton->setIcon(QIcon(QStringLiteral(":/designer/images/search_16.png")));
    m_pButton->setCursor(Qt::ArrowCursor);
    m_pButton->setToolTip(tr("search"));
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes up the free width and so pushes the button to the right edge.
    pLayout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pLayout->addWidget(m_pButton);
    connect(m_pButton, &QToolButton::clicked, this, &MUSearchBox::onSearchSubmited);
}

void MUSearchBox::onSearchSubmited()
{
    emit searchSubmited(text());
}

void MUSearchBox::keyPressEvent(QKeyEvent* pEvent)
{
    if (pEvent->key() != Qt::Key_Return) {
        QLineEdit::keyPressEvent(pEvent);
        return;
    }
    // Return is not passed on to QLineEdit, so returnPressed stays silent; an open completion list
    // is closed before the search is announced.
    if (completer() && completer()->popup() && completer()->popup()->isVisible())
        completer()->popup()->hide();
    pEvent->accept();
    onSearchSubmited();
}
