#include "commands/elementedits/muelementedits.h"

namespace MUElementEdits {

void runStyleEdit(MUElementCommandAction &action)
{
    // Not carried out here yet: the model stays as it is.
    (void)action;
}

} // namespace MUElementEdits
