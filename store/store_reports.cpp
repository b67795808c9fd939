#include "store/store_reports.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "platform/files/write_failures.h"
#include "platform/resources/resources.h"
#include "store/pending_text.h"
#include "store/preferences.h"
#include "store/spool_folder.h"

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

// Whether the code reports a write to a file or a folder that failed.
bool DlgInfIssWrt(SInt16 code)
{
    return code == kErrOpenWrite || code == kErrWrite || code == kErrCreate || code == kErrRename ||
           code == kErrDelete;
}

// The text beside a failed write's message: what failed, as the caller or
// the failing function named it (a mailbox, a file; the file's own name
// when neither did), and the system's reason for the last write the File
// Manager could not make: "In: No space left on device".  The record of
// that write is forgotten by every report, so that it never stands beside
// a later one.  False when no write failed since.
bool DlgInfPrmRsn(Str255 out, SInt16 code, ConstStr255Param param)
{
    const FileWriteFailure failure = FileWriteFailureLast();
    const std::string reason = DlgInfRsnTak(code);
    if (reason.empty())
        return false;
    std::string shown;
    if (param && param[0] && !(param[0] == 1 && param[1] == ' ')) {
        shown.assign(reinterpret_cast<const char *>(param + 1), param[0]);
    } else if (!param && dlg_inf_prm[0] != 0) {
        shown.assign(reinterpret_cast<const char *>(dlg_inf_prm + 1), dlg_inf_prm[0]);
        dlg_inf_prm[0] = 0;
    } else {
        // The file's own name, when the set-up's text can show it as it is.
        const size_t slash = failure.path.rfind('/');
        shown = failure.path.substr(slash == std::string::npos ? 0 : slash + 1);
        for (unsigned char c : shown)
            if (c < 0x20 || c > 0x7E) {
                shown.clear();
                break;
            }
    }
    // The reason is never cut: the name gives way to it.
    const size_t room = reason.size() + 2 < 255 ? 255 - reason.size() - 2 : 0;
    if (shown.size() > room)
        shown.resize(FleNamCutLen(reinterpret_cast<const unsigned char *>(shown.data()), room));
    shown = shown.empty() ? reason : shown + ": " + reason;
    if (shown.size() > 255)
        shown.resize(255);
    out[0] = UInt8(shown.size());
    std::memcpy(out + 1, shown.data(), shown.size());
    return true;
}

}  // namespace

std::string DlgInfRsnTak(SInt16 code)
{
    const FileWriteFailure failure = FileWriteFailureLast();
    FileWriteFailureClear();
    if (!DlgInfIssWrt(code) || failure.error == 0)
        return {};
    const char *why = strerrordesc_np(failure.error);
    return why ? why : "error " + std::to_string(failure.error);
}

void DlgInfNew(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    Str255 why;
    if (DlgInfPrmRsn(why, code, param))
        param = why;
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
