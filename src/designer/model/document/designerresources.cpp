#include <QtGlobal>

// The plugin's images live in a static library; referencing the resource
// initialiser from here keeps the linker from dropping it.
void designerInitResources()
{
    Q_INIT_RESOURCE(designer);
}
