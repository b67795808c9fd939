// The reporter's least working form: it records what would be shown.
#include "shell/information_dialogs.h"

#include <cstring>

namespace {

DlgInfRpt dlg_inf_rpt;
Str255 dlg_inf_prm;  // pending parameter text

void DlgInfCpyStr_core(Str255 dst, ConstStr255Param src)
{
    if (!src) {
        dst[0] = 0;
        return;
    }
    std::memcpy(dst, src, size_t(src[0]) + 1);
}

}  // namespace

void DlgInfNew(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    dlg_inf_rpt.count++;
    dlg_inf_rpt.code = code;
    if (kind == kDlgInfKndStp || code == 48) {
        dlg_inf_rpt.kind = kDlgInfKndStp;
        DlgInfCpyStr_core(dlg_inf_rpt.param, param);
        return;
    }
    dlg_inf_rpt.kind = kind;
    if (param) {
        DlgInfCpyStr_core(dlg_inf_rpt.param, param);
    } else if (code < 47 && dlg_inf_prm[0] != 0) {
        DlgInfCpyStr_core(dlg_inf_rpt.param, dlg_inf_prm);
        dlg_inf_prm[0] = 0;
    } else {
        dlg_inf_rpt.param[0] = 1;
        dlg_inf_rpt.param[1] = ' ';
    }
}

void DlgInfSetPrmStr(ConstStr255Param text)
{
    DlgInfCpyStr_core(dlg_inf_prm, text);
}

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

const DlgInfRpt *DlgInfRptGet()
{
    return &dlg_inf_rpt;
}

ConstStr255Param DlgInfPrmGet()
{
    return dlg_inf_prm;
}

void DlgInfRptClr()
{
    std::memset(&dlg_inf_rpt, 0, sizeof dlg_inf_rpt);
    dlg_inf_prm[0] = 0;
}
