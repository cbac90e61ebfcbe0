#pragma once

#include "ui/mudesignerconstants.h"

#include <QLatin1String>
#include <QString>

// The folder of the designer's own images, as the image lookups of IUi
// take it.
inline const QString kDesignerImages = QLatin1String(Designer::Constants::MU_IMAGES_DIR);
