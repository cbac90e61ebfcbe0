// Built on its own by the build_core_has_no_widget_headers test against
// designer_core's usage requirements; it must fail to compile.
#include <QWidget>

int widgetProbe()
{
    return QWidget().width();
}
