// Control data tags of the standard kinds (SetControlData, GetControlData,
// declared in controls.h); custom definitions receive kControlMsgSetData and
// kControlMsgGetData.
#pragma once

#include "platform/controls/controls.h"
