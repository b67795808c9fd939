/*
 * Each command tests its function pointer, or its member of global_cmd_job_hok, on every call and
 * passes its arguments on when one is there. With a null pointer it appends an entry to one shared
 * list and beeps instead. Since the test is made afresh each time, a job can be installed,
 * replaced or set back to null between calls. CmdCalLog and CmdCalClr work on that same list.
 */
#include "shell/job_stand_ins.h"

#include "platform/services/sound.h"

namespace {

// The list is a local static, so it is made at first use and does not depend on the order in which
// static objects are initialised.
std::vector<CmdCal> &CmdCalVec()
{
    static std::vector<CmdCal> calls;
    return calls;
}

void CmdCalRec(const char *name, SInt32 mode, const void *object, const char *text)
{
    // The object is kept as a bare number and may outlive what it pointed to, so compare it but do
    // not turn it back into a pointer. A null text must become "" because a std::string cannot be
    // built from null.
    CmdCalVec().push_back(CmdCal{name, mode, reinterpret_cast<std::uintptr_t>(object), text ? text : ""});
    SysBeep(1);
}

}  // namespace

namespace {
CmdAsyRcvFnc cmd_asy_rcv = nullptr;
CmdCmpFnc cmd_cmp = nullptr;
CmdTepEdtFnc cmd_tep_edt = nullptr;
CmdSndSelFnc cmd_snd_sel = nullptr;
CmdDrfTooNmlFnc cmd_drf_too_nml = nullptr;
WinWrtOpnDrfFnc win_wrt_opn_drf = nullptr;
}  // namespace

void CmdAsyRcvSet(CmdAsyRcvFnc start) { cmd_asy_rcv = start; }
void CmdCmpSet(CmdCmpFnc compose) { cmd_cmp = compose; }
void CmdTepEdtSet(CmdTepEdtFnc edit) { cmd_tep_edt = edit; }
void CmdSndSelSet(CmdSndSelFnc send) { cmd_snd_sel = send; }
void CmdDrfTooNmlSet(CmdDrfTooNmlFnc convert) { cmd_drf_too_nml = convert; }
void WinWrtOpnDrfSet(WinWrtOpnDrfFnc open) { win_wrt_opn_drf = open; }

void CmdAsyRcv(SInt16 mode, Aco *account, UInt8 progressFlags, UInt8 waitFirst)
{
    if (cmd_asy_rcv)
        cmd_asy_rcv(mode, account, progressFlags, waitFirst);
    else
        CmdCalRec("CmdAsyRcv", mode, account, nullptr);
}
// The record keeps only the kind, the template and the address; the summary, quote and mailbox
// leave no trace in it.
void CmdCmp(TocSmr *summary, SInt16 kind, const char *address, const char *quote, const FSSpec *tpl, Mbx *mailbox)
{
    if (cmd_cmp)
        cmd_cmp(summary, kind, address, quote, tpl, mailbox);
    else
        CmdCalRec("CmdCmp", kind, tpl, address);
}
// Zero initialisation makes every member null, so the store jobs start out on the recording path.
CmdJobHok global_cmd_job_hok = {};

void CmdEmp()
{
    if (global_cmd_job_hok.emptyTrash)
        global_cmd_job_hok.emptyTrash();
    else
        CmdCalRec("CmdEmp", 0, nullptr, nullptr);
}
void CmdGarAll()
{
    if (global_cmd_job_hok.compact)
        global_cmd_job_hok.compact();
    else
        CmdCalRec("CmdGarAll", 0, nullptr, nullptr);
}
void CmdReb(Toc *toc)
{
    if (global_cmd_job_hok.rebuild)
        global_cmd_job_hok.rebuild(toc);
    else
        CmdCalRec("CmdReb", 0, toc, nullptr);
}
void CmdImp(void *files, Toc *destination)
{
    if (global_cmd_job_hok.import)
        global_cmd_job_hok.import(files, destination);
    else
        CmdCalRec("CmdImp", 0, files, nullptr);
}
void CmdImpNic()
{
    if (global_cmd_job_hok.importNicknames)
        global_cmd_job_hok.importNicknames();
    else
        CmdCalRec("CmdImpNic", 0, nullptr, nullptr);
}
// The installed function answers an SInt16, which is dropped here.
void CmdTepEdt(const FSSpec *tpl, UInt16 mode)
{
    if (cmd_tep_edt)
        cmd_tep_edt(tpl, mode);
    else
        CmdCalRec("CmdTepEdt", mode, tpl, nullptr);
}

WindowRef CmdSndSel(PavLst *summaries)
{
    if (cmd_snd_sel)
        return cmd_snd_sel(summaries);
    // The count goes into the record's mode, three summaries giving 3 and a null list 0. It has to
    // be taken before the list is freed below.
    CmdCalRec("CmdSndSel", SInt16(summaries ? PavLstCnt(summaries) : 0), nullptr, nullptr);
    if (summaries)
        PavLstFre(summaries, PavLstFreEmt, 0);
    return nullptr;
}

// The name recorded is "CmdDrfTooNml", without the "Run" of this function.
void CmdDrfTooNmlRun(Toc *destination, PavQdrEmt *element)
{
    if (cmd_drf_too_nml)
        cmd_drf_too_nml(destination, element);
    else
        CmdCalRec("CmdDrfTooNml", 0, destination, nullptr);
}

void WinWrtOpnDrf(TocSmr *smr)
{
    if (win_wrt_opn_drf)
        win_wrt_opn_drf(smr);
    else
        CmdCalRec("WinWrtOpnDrf", 0, smr, nullptr);
}

// This is the live list, not a copy: later recorded calls appear in it and may move its elements.
const std::vector<CmdCal> &CmdCalLog() { return CmdCalVec(); }
void CmdCalClr() { CmdCalVec().clear(); }
