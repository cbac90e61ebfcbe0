#pragma once

#include "ilanguagemanager.h"
