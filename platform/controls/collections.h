// The Collection Manager's items, kept by (tag, id): the initial data of
// custom controls (declared in controls.h).
#pragma once

#include "platform/controls/controls.h"
