/*
 * Tests the two keys' state at the moment of the call, so a shorter press between calls goes
 * unnoticed.
 */
#include "shell/abort_key.h"

#include "foundation/toolbox_basics.h"

namespace {

constexpr SInt16 kKeyCmd = 55;
constexpr SInt16 kKeyPrd = 47;

}  // namespace

bool KeyIssAbr() { return PavMscIssPrs(kKeyCmd) && PavMscIssPrs(kKeyPrd); }
