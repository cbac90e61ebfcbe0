#include "panels/resources/muresourcelistwidget.h"

#include <QAbstractItemView>
#include <QPalette>

void MUResourceViewItemDelegate::darkenList(QAbstractItemView *pView)
{
    if (!pView)
        return;
    const QColor ground(0x3c, 0x3c, 0x3c);
    const QColor text(0xd8, 0xd8, 0xd8);
    QPalette palette = pView->palette();
    for (QPalette::ColorGroup eGroup : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(eGroup, QPalette::Base, ground);
        palette.setColor(eGroup, QPalette::Window, ground);
        palette.setColor(eGroup, QPalette::Text, text);
        palette.setColor(eGroup, QPalette::WindowText, text);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, ground);
    pView->setPalette(palette);
    pView->viewport()->setAutoFillBackground(true);
}
