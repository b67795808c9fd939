#include "store/store_reports.h"

#include <cstdio>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/resources/resources.h"
#include "store/pending_text.h"
#include "store/preferences.h"

DlgInfHok global_dlg_inf_hok = {};

namespace {

Str255 dlg_inf_prm;  // the pending parameter text

void DlgInfCpyPstr(Str255 dst, ConstStr255Param src)
{
    if (!src) {
        dst[0] = 0;
        return;
    }
    std::memcpy(dst, src, size_t(src[0]) + 1);
}

// Without the shell: one line on standard error, with the message when the
// program's resources are open, and the text a dialog would show beside it.
void DlgInfLinErr(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    Str255 message;
    const SInt32 id = SInt32(kDlgInfStrLst) + (global_prf ? global_prf->lng_base : 0);
    GetIndString(message, SInt16(id), code);
    Str255 shown;
    if (kind == kDlgInfKndStp || code == kErrMemory)
        DlgInfCpyPstr(shown, param);
    else
        DlgInfPrmTak(shown, code, param);
    const char *what = kind == kDlgInfKndNte ? "note" : kind == kDlgInfKndCau ? "error" : "stop";
    std::fprintf(stderr, "tovano: %s %d: %.*s [%.*s]\n", what, int(code), int(message[0]),
                 reinterpret_cast<const char *>(message + 1), int(shown[0]), reinterpret_cast<const char *>(shown + 1));
}

}  // namespace

void DlgInfNew(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    if (global_dlg_inf_hok.show)
        global_dlg_inf_hok.show(kind, code, param);
    else
        DlgInfLinErr(kind, code, param);
}

void DlgInfSetPrmStr(ConstStr255Param text) { DlgInfCpyPstr(dlg_inf_prm, text); }

void DlgInfSetPrmTxt(const char *text)
{
    if (!text) {
        dlg_inf_prm[0] = 0;
        return;
    }
    size_t n = std::strlen(text);
    if (n > 255)
        n = 255;
    dlg_inf_prm[0] = UInt8(n);
    std::memcpy(dlg_inf_prm + 1, text, n);
}

void DlgInfPrmClr() { dlg_inf_prm[0] = 0; }

ConstStr255Param DlgInfPrmGet() { return dlg_inf_prm; }

void DlgInfPrmEnd() { dlg_inf_prm[0] = 0; }

void DlgInfPrmEndAll() { dlg_inf_prm[0] = 0; }

void DlgInfPrmTak(Str255 out, SInt16 code, ConstStr255Param param)
{
    if (param) {
        DlgInfCpyPstr(out, param);
    } else if (code < kErrUnreported && dlg_inf_prm[0] != 0) {
        DlgInfCpyPstr(out, dlg_inf_prm);
        dlg_inf_prm[0] = 0;
    } else {
        out[0] = 1;
        out[1] = ' ';
    }
}
