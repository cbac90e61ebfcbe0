#include "commands/elementedits/muelementedits.h"

namespace MUElementEdits {

void runTextShapeEdit(MUElementCommandAction &action)
{
    // Not carried out here yet: the model stays as it is.
    (void)action;
}

} // namespace MUElementEdits
