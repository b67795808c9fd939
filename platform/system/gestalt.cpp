// Gestalt selectors of the services this layer provides.
#include "platform/system/gestalt.h"

#include <unistd.h>

#include <algorithm>

// Answers known selectors with constants from one switch, except the memory size, which sysconf
// supplies anew at each call.
OSErr Gestalt(OSType selector, SInt32 *response)
{
    // Must come first: the zeroing below writes through response before the selector is looked at.
    if (!response)
        return paramErr;
    *response = 0;
    switch (selector) {
    case gestaltSystemVersion: *response = 0x1049; return noErr;
    case gestaltSysArchitecture: *response = gestaltIntel; return noErr;
    case gestaltAppearanceAttr: *response = 1; return noErr;
    case gestaltAppearanceVersion: *response = 0x0114; return noErr;
    case gestaltMenuMgrAttr: *response = gestaltMenuMgrPresentMask | gestaltMenuMgrAquaLayoutMask; return noErr;
    case gestaltDragMgrAttr: *response = 0x0F; return noErr;
    case gestaltThreadMgrAttr: *response = 0x07; return noErr;
    case gestaltTSMgrVersion: *response = 0x0150; return noErr;
    case gestaltOpenTpt: *response = 0x3F; return noErr;
    case gestaltQuickTime: *response = 0x07008000; return noErr;
    case gestaltPhysicalRAMSize: {
        long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
        // A failed sysconf gives -1 and so 0 bytes here. Large sizes are capped before narrowing:
        // 8 GB answers 0xFFFFFFFF, which reads as -1 in the signed response.
        double bytes = pages > 0 && page > 0 ? double(pages) * double(page) : 0;
        *response = SInt32(UInt32(std::min(bytes, double(0xFFFFFFFFu))));
        return noErr;
    }
    default: return gestaltUndefSelectorErr;
    }
}
