// Start-up of the Toolbox basics and the keyboard state.
#include "foundation/toolbox_basics.h"

#include "platform/events/events.h"
#include "platform/quickdraw/cursors.h"

void PavMscInt()
{
    InitCursor();
    FlushEvents(everyEvent, 0);
}

int PavMscKeyMapTst(const UInt8 *keyMap, SInt16 keyCode)
{
    if (!keyMap || keyCode < 0 || keyCode >= 128)
        return 0;
    return (keyMap[keyCode / 8] >> (keyCode % 8)) & 1;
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
