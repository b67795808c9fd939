#include "store/name_reports.h"

#include <cstring>
#include <string>

#include "store/store_reports.h"

DlgInfUtfHok global_dlg_inf_utf_hok = {};

void DlgInfNewUtf(UInt32 kind, SInt16 code, const char *utf8)
{
    // A failed write's reason follows the name, as DlgInfNew gives it
    // ("Draft: No space left on device"); the name's start gives way first.
    std::string text = utf8 ? utf8 : "";
    const std::string reason = DlgInfRsnTak(code);
    if (!reason.empty())
        text = text.empty() ? reason : text + ": " + reason;
    const size_t n = text.size();
    size_t from = n > 255 ? n - 255 : 0;
    while (from < n && (UInt8(text[from]) & 0xC0) == 0x80)
        from++;
    Str255 param;
    param[0] = UInt8(n - from);
    if (n > from)
        std::memcpy(param + 1, text.data() + from, n - from);
    if (global_dlg_inf_utf_hok.show)
        global_dlg_inf_utf_hok.show(kind, code, param);
    else
        DlgInfNew(kind, code, param);
}
