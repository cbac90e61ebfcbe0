#include "timeline/mutimelinenameeditor.h"

#include "ui/iuiutils.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionTitleBar>
#include <QVBoxLayout>

MUTimelineNameEditor::MUTimelineNameEditor(QWidget *pParent) : QWidget(pParent)
{
    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(10, 10, 10, 10);
    pLayout->setSpacing(7);
    m_pNameLineEdit = new QLineEdit(this);
    m_pSetAsMainCheckbox = new QCheckBox(tr("Set as Main Timeline"), this);
    m_pSetAsMainCheckbox->setObjectName(QStringLiteral("m_pSetAsMainCheckbox"));
    m_pButtonBox = new QDialogButtonBox(this);
    m_pButtonBox->addButton(QDialogButtonBox::Ok);
    m_pButtonBox->addButton(QDialogButtonBox::Cancel);
    pLayout->addWidget(m_pNameLineEdit);
    pLayout->addWidget(m_pSetAsMainCheckbox);
    pLayout->addWidget(m_pButtonBox);

    m_lsConnections << connect(m_pButtonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
                               &MUTimelineNameEditor::onSubmit)
                    << connect(m_pButtonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
                               &MUTimelineNameEditor::onCancel)
                    << connect(m_pNameLineEdit, &QLineEdit::textChanged, this,
                               &MUTimelineNameEditor::onLineEditChanged)
                    << connect(m_pNameLineEdit, &QLineEdit::returnPressed, this, &MUTimelineNameEditor::onSubmit);
}

MUTimelineNameEditor::~MUTimelineNameEditor()
{
    for (const QMetaObject::Connection &c : qAsConst(m_lsConnections))
        disconnect(c);
}

void MUTimelineNameEditor::startEdit(QWidget *, EditAction eAction, const QString &strName, QObject *pAnchor)
{
    show();
    m_eAction = eAction;
    if (eAction == EditNew) {
        setWindowTitle(tr("New Timeline"));
        m_pSetAsMainCheckbox->setVisible(true);
        m_pSetAsMainCheckbox->setChecked(false);
    } else if (eAction == EditRename) {
        setWindowTitle(tr("Rename Timeline"));
        m_pSetAsMainCheckbox->setVisible(false);
    }
    m_pNameLineEdit->setText(strName);
    if (auto *pWidget = qobject_cast<QWidget *>(pAnchor)) {
        const QPoint g = pWidget->mapToGlobal(QPoint(0, 0));
        const int x = static_cast<int>(g.x() + pWidget->width() * 0.5 - width() * 0.5);
        IUtils::popupPosition(this, QPoint(x, g.y()), pWidget->size());
    }
}

void MUTimelineNameEditor::showEvent(QShowEvent *pEvent)
{
    QWidget::showEvent(pEvent);
    m_pNameLineEdit->setFocus(Qt::OtherFocusReason);
}

void MUTimelineNameEditor::onLineEditChanged(const QString &strText)
{
    // Enter still submits an empty line; the toolbar then says why not.
    m_pButtonBox->button(QDialogButtonBox::Ok)->setEnabled(!strText.isEmpty());
}

void MUTimelineNameEditor::onSubmit()
{
    emit editSubmited(m_pNameLineEdit->text().simplified(), m_eAction);
    m_eAction = EditNone;
    hide();
}

void MUTimelineNameEditor::onCancel()
{
    m_eAction = EditNone;
    hide();
}

void MUTimelineNameEditor::paintEvent(QPaintEvent *)
{
    // A popup has no frame, so it draws its own title strip.
    QPainter painter(this);
    QStyleOptionTitleBar option;
    option.initFrom(this);
    const int h = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
    option.rect = QRect(0, 0, width(), h);
    option.titleBarState = static_cast<int>(windowState());
    option.text = option.fontMetrics.elidedText(windowTitle(), Qt::ElideRight, width());
    style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(option.rect, Qt::AlignCenter, option.text);
    if (contentsMargins() != QMargins(0, h, 0, 0))
        setContentsMargins(0, h, 0, 0);
    QStyleOption background;
    background.initFrom(this);
    background.rect = QRect(0, h, width(), height() - h);
    style()->drawPrimitive(QStyle::PE_Widget, &background, &painter, this);
}
