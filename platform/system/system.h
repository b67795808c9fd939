// System services: bit fields in the Toolbox numbering, the Script Manager,
// Date and Time with the tick counters, Delay, fixed-point arithmetic, Gestalt
// and the Process Manager.  This header brings in every part; each part's own
// header states the contract of its calls.
#pragma once

#include "platform/system/bits.h"
#include "platform/system/date_time.h"
#include "platform/system/delay.h"
#include "platform/system/fixed_math.h"
#include "platform/system/gestalt.h"
#include "platform/system/processes.h"
#include "platform/system/script.h"
