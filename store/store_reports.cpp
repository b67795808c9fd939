#include "store/store_reports.h"

#include <cstdio>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/resources/resources.h"
#include "platform/threads/threads.h"
#include "store/pending_text.h"
#include "store/preferences.h"

DlgInfHok global_dlg_inf_hok = {};

namespace {

// The pending texts, one for each thread that left one: a job's failure
// names its own file, whatever the program's other threads did meanwhile.
// Each is forgotten when the operation of its thread ends (DlgInfPrmEnd).
struct DlgInfPrmSlt {
    ThreadID thread;  // kNoThreadID: free
    Str255 text;
};
constexpr size_t kDlgInfPrmSltCnt = 16;
DlgInfPrmSlt dlg_inf_prm_slt[kDlgInfPrmSltCnt];

ThreadID DlgInfPrmThr()
{
    ThreadID t = kApplicationThreadID;
    if (GetCurrentThread(&t) != noErr)
        t = kApplicationThreadID;
    return t;
}

// The calling thread's pending text, its slot taken when it has none (the
// last slot serves every thread beyond the table's size).
unsigned char *DlgInfPrmCur()
{
    const ThreadID t = DlgInfPrmThr();
    DlgInfPrmSlt *free = nullptr;
    for (DlgInfPrmSlt &s : dlg_inf_prm_slt) {
        if (s.thread == t)
            return s.text;
        if (!free && s.thread == kNoThreadID)
            free = &s;
    }
    DlgInfPrmSlt &slot = free ? *free : dlg_inf_prm_slt[kDlgInfPrmSltCnt - 1];
    slot.thread = t;
    slot.text[0] = 0;
    return slot.text;
}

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

void DlgInfSetPrmStr(ConstStr255Param text) { DlgInfCpyPstr(DlgInfPrmCur(), text); }

void DlgInfSetPrmTxt(const char *text)
{
    unsigned char *pending = DlgInfPrmCur();
    if (!text) {
        pending[0] = 0;
        return;
    }
    size_t n = std::strlen(text);
    if (n > 255)
        n = 255;
    pending[0] = UInt8(n);
    std::memcpy(pending + 1, text, n);
}

void DlgInfPrmClr() { DlgInfPrmCur()[0] = 0; }

ConstStr255Param DlgInfPrmGet() { return DlgInfPrmCur(); }

void DlgInfPrmEnd()
{
    const ThreadID t = DlgInfPrmThr();
    for (DlgInfPrmSlt &s : dlg_inf_prm_slt)
        if (s.thread == t) {
            s.thread = kNoThreadID;
            s.text[0] = 0;
        }
}

void DlgInfPrmEndAll()
{
    for (DlgInfPrmSlt &s : dlg_inf_prm_slt) {
        s.thread = kNoThreadID;
        s.text[0] = 0;
    }
}

void DlgInfPrmTak(Str255 out, SInt16 code, ConstStr255Param param)
{
    if (param) {
        DlgInfCpyPstr(out, param);
    } else if (unsigned char *pending = DlgInfPrmCur(); code < kErrUnreported && pending[0] != 0) {
        DlgInfCpyPstr(out, pending);
        pending[0] = 0;
    } else {
        out[0] = 1;
        out[1] = ' ';
    }
}
