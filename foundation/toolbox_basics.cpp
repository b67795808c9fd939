// Start-up of the Toolbox basics and the keyboard state.
#include "foundation/toolbox_basics.h"

#include "foundation/small_utils.h"

#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"

// Sets the cursor and empties the event queue at start-up, and answers key questions from a fresh
// GetKeys snapshot, with no state kept between calls.
void PavMscInt()
{
    InitCursor();
    FlushEvents(everyEvent, 0);
}

int PavMscIssPrsAny()
{
    KeyMap keys{};
    GetKeys(keys);
    for (UInt8 b : keys)
        if (b)
            return 1;
    return 0;
}

int PavMscIssPrs(SInt16 keyCode)
{
    KeyMap keys{};
    GetKeys(keys);
    return PavMscKeyMapTst(keys, keyCode);
}
