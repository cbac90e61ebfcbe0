/*
 * Defines the virtual destructor, so receivers can be deleted through the base class.
 */
#include "model/resources/muprogressman.h"

MuProgressMan::~MuProgressMan() = default;
