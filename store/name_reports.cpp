#include "store/name_reports.h"

#include <cstring>

#include "store/store_reports.h"

DlgInfUtfHok global_dlg_inf_utf_hok = {};

void DlgInfNewUtf(UInt32 kind, SInt16 code, const char *utf8)
{
    const size_t n = utf8 ? std::strlen(utf8) : 0;
    size_t from = n > 255 ? n - 255 : 0;
    while (from < n && (UInt8(utf8[from]) & 0xC0) == 0x80)
        from++;
    Str255 param;
    param[0] = UInt8(n - from);
    if (n > from)
        std::memcpy(param + 1, utf8 + from, n - from);
    if (global_dlg_inf_utf_hok.show)
        global_dlg_inf_utf_hok.show(kind, code, param);
    else
        DlgInfNew(kind, code, param);
}
