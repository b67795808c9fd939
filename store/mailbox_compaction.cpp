#include "store/mailbox_compaction.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "platform/files/files.h"
#include "store/message_files.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/toc_files.h"
#include "store/toc_names.h"

const unsigned char global_fn_tmp_gar[] = "\007Gar.tmp";
const unsigned char global_fn_tmp_gar_toc[] = "\007Gar.toc";
const unsigned char global_fn_tmp_gar_jnl[] = "\007Gar.jnl";

namespace {

const unsigned char kGarJnlTmp[] = "\007Gar.jnn";
constexpr OSType kGarJnlTag = FOUR_CHAR_CODE("GarJ");

bool FleGarSpcGet(ConstStr255Param name, FSSpec *spec)
{
    if (!global_fle || !global_fle->spool_ready)
        return false;
    const OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, name, spec);
    return err == noErr || err == fnfErr;
}

bool FleGarFleExs(ConstStr255Param name)
{
    FSSpec spec;
    return global_fle && FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, name, &spec) == noErr;
}

void FleGarDelFle(ConstStr255Param name)
{
    FSSpec spec;
    if (FleGarSpcGet(name, &spec))
        (void)FSpDelete(&spec);  // a file past its use: one left is found and removed next time
}

OSErr FleGarFdrFlu() { return FlushFolder(global_fle->vRefNum, global_fle->dirMailbox); }

// Makes a file of the folder anew and opens it for writing.
PavFio *FleGarNewFle(ConstStr255Param name, OSType creator, OSType type)
{
    FSSpec spec;
    if (!FleGarSpcGet(name, &spec))
        return nullptr;
    const OSErr err = FSpDelete(&spec);
    if ((err != noErr && err != fnfErr) || FSpCreate(&spec, creator, type, smRoman) != noErr)
        return nullptr;
    return PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr);
}

// Flushes the stream's bytes to the disk and closes it: 0 or kErrWrite.
SInt16 FleGarSynCls(PavFio *fio, SInt16 err)
{
    if (!err && (PavFioFrh(fio) != noErr || FlushFork(fio->refNum) != noErr))
        err = kErrWrite;
    if (PavFioCls(fio) != noErr && !err)
        err = kErrWrite;
    return err;
}

// Puts `from` in the place of `to`: the old `to` is deleted first (the
// commit decided the new content), then the rename.
bool FleGarPutRen(ConstStr255Param from, ConstStr255Param to)
{
    FSSpec src, dst;
    if (!FleGarSpcGet(from, &src) || !FleGarSpcGet(to, &dst))
        return false;
    const OSErr del = FSpDelete(&dst);
    if (del != noErr && del != fnfErr)
        return false;
    return FSpRename(&src, to) == noErr;
}

// A name the journal may hold: a plain file name of the folder.
bool FleGarNamIssOk(const unsigned char *name)
{
    if (name[0] == 0 || name[0] > 31)
        return false;
    for (UInt8 i = 1; i <= name[0]; i++)
        if (name[i] == '/' || name[i] == ':' || name[i] < 0x20)
            return false;
    return !(name[0] <= 2 && name[1] == '.' && (name[0] == 1 || name[2] == '.'));
}

// Reads the journal: the message file's and the table's names.
bool FleGarJnlRedNam(Str63 message, Str63 table)
{
    FSSpec spec;
    if (!FleGarSpcGet(global_fn_tmp_gar_jnl, &spec))
        return false;
    PavFio *fio = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    if (!fio)
        return false;
    UInt8 b[4 + 64 + 64 + 4];
    UInt32 n = sizeof(b);
    (void)PavFioRed(fio, &n, b);  // a short read fails the check of n
    (void)PavFioCls(fio);         // a read stream: nothing to lose
    const auto tag = [](const UInt8 *p) {
        return (UInt32(p[0]) << 24) | (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) | p[3];
    };
    if (n != sizeof(b) || tag(b) != kGarJnlTag || tag(b + 132) != kGarJnlTag)
        return false;
    std::memcpy(message, b + 4, 64);
    std::memcpy(table, b + 68, 64);
    return message[0] <= 63 && table[0] <= 63 && FleGarNamIssOk(message) && FleGarNamIssOk(table);
}

// Writes the journal under its temporary name, flushed, and renames it into
// place: the commit point.
bool FleGarJnlWrtCmt(ConstStr63Param message, ConstStr63Param table)
{
    PavFio *fio = FleGarNewFle(kGarJnlTmp, kFleMsgCrt, kFleMsgTyp);
    if (!fio)
        return false;
    UInt8 b[4 + 64 + 64 + 4] = {};
    const UInt8 tag[4] = {'G', 'a', 'r', 'J'};
    std::memcpy(b, tag, 4);
    std::memcpy(b + 4, message, size_t(message[0]) + 1);
    std::memcpy(b + 68, table, size_t(table[0]) + 1);
    std::memcpy(b + 132, tag, 4);
    UInt32 n = sizeof(b);
    SInt16 err = PavFioWrt(fio, &n, b) != noErr || n != sizeof(b) ? kErrWrite : 0;
    err = FleGarSynCls(fio, err);
    if (!err && FleGarPutRen(kGarJnlTmp, global_fn_tmp_gar_jnl) && FleGarFdrFlu() == noErr)
        return true;
    FleGarDelFle(kGarJnlTmp);
    return false;
}

// Puts the copies named by a whole journal in place and removes it.  False
// when a step failed (the journal then stays, for the next start).
bool FleGarJnlFin(ConstStr63Param message, ConstStr63Param table)
{
    if (FleGarFleExs(global_fn_tmp_gar) && !FleGarPutRen(global_fn_tmp_gar, message))
        return false;
    if (FleGarFleExs(global_fn_tmp_gar_toc) && !FleGarPutRen(global_fn_tmp_gar_toc, table))
        return false;
    if (FleGarFdrFlu() != noErr)
        return false;
    FleGarDelFle(global_fn_tmp_gar_jnl);
    FleGarFdrFlu();
    return true;
}

}  // namespace

PavFio *FleGarOpn()
{
    PavFio *fio = FleGarNewFle(global_fn_tmp_gar, kFleMsgCrt, kFleMsgTyp);
    if (!fio)
        DlgInfSetPrmStr(global_fn_tmp_gar);
    return fio;
}

SInt16 FleGarCmt(Toc *toc, PavFio *gar, UInt32 end)
{
    if (!gar)
        return kErrWrite;
    SInt16 err = FleGarSynCls(gar, 0);
    Str63 message, table;
    FleTocFilNam(toc, 0, message);
    FleTocFilNam(toc, 1, table);
    if (!err && (message[0] == 0 || table[0] == 0))
        err = kErrCreate;
    if (!err) {
        PavFio *fio = FleGarNewFle(global_fn_tmp_gar_toc, kTocFioCrt, kTocFioTyp);
        err = fio ? FleGarSynCls(fio, FleTocFioWrtStm(fio, toc, end)) : kErrCreate;
    }
    if (!err && !FleGarJnlWrtCmt(message, table))
        err = kErrRename;
    if (err) {
        FleGarDelFle(global_fn_tmp_gar);
        FleGarDelFle(global_fn_tmp_gar_toc);
        DlgInfSetPrmStr(message);
        return err;
    }
    // Committed: a crash from here on leaves the new pair, finished at the
    // next start.  A rename refused now (the program goes on) is undone or
    // finished at once, so that no journal outlives this call.
    if (!FleGarPutRen(global_fn_tmp_gar, message)) {
        FleGarDelFle(global_fn_tmp_gar_jnl);
        FleGarDelFle(global_fn_tmp_gar);
        FleGarDelFle(global_fn_tmp_gar_toc);
        FleGarFdrFlu();
        DlgInfSetPrmStr(message);
        return kErrRename;
    }
    const bool tablePut = FleGarPutRen(global_fn_tmp_gar_toc, table);
    FleGarFdrFlu();
    FleGarDelFle(global_fn_tmp_gar_jnl);
    FleGarDelFle(global_fn_tmp_gar_toc);
    FleGarFdrFlu();
    // Without its new file the table is written by the next save.
    toc->dirty = tablePut ? 0 : 1;
    return 0;
}

void FleGarRcv()
{
    if (!global_fle || !global_fle->spool_ready)
        return;
    Str63 message, table;
    if (FleGarFleExs(global_fn_tmp_gar_jnl)) {
        // A journal that cannot be finished now stays, with its copies,
        // for the next start.
        if (FleGarJnlRedNam(message, table)) {
            FleGarJnlFin(message, table);
            return;
        }
        FleGarDelFle(global_fn_tmp_gar_jnl);
    }
    FleGarDelFle(kGarJnlTmp);
    FleGarDelFle(global_fn_tmp_gar);
    FleGarDelFle(global_fn_tmp_gar_toc);
    FleGarFdrFlu();
}
