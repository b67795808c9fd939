#include "shell/global_records.h"

#include "foundation/dates_ids.h"
#include "foundation/error_codes.h"
#include "foundation/resource_utils.h"
#include "platform/dialogs/color_picker.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/script.h"
#include "platform/system/system.h"
#include "shell/colours.h"
#include "shell/gestalt_flags.h"
#include "shell/information_dialogs.h"
#include "shell/internet_config.h"
#include "shell/loading_dialog.h"
#include "shell/lost_text.h"
#include "store/key_table.h"
#include "store/preferences_file.h"
#include "shell/read_patterns.h"
#include "store/accounts.h"
#include "store/header_names.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"

#include <cstdlib>
#include <cstring>

UInt8 *global_ena = nullptr;
GenGbl *global_gen = nullptr;
MnuGbl *global_mnu = nullptr;
CsrGbl *global_csr = nullptr;
GesGbl *global_ges = nullptr;
ColGbl *global_col = nullptr;
WinGbl *global_win = nullptr;
BufGbl *global_buf = nullptr;
IcfGbl *global_icf = nullptr;
FntGbl *global_fnt[kFntCnt] = {};

namespace {

GblPrfFioRedFnc prf_fio_red = nullptr;
GblPrfRscRedFnc prf_rsc_red = nullptr;

template <typename T> bool GblNew(T *&rec, size_t count = 1)
{
    rec = static_cast<T *>(std::calloc(count, sizeof(T)));
    return rec != nullptr;
}

// A settings record {dirty, ..., list}: zeroed, with a new empty list.
template <typename T> bool GblNewLst(T *&rec) { return GblNew(rec) && (rec->list = PavLstNew(0)) != nullptr; }

}  // namespace

SInt16 GblInt_gen()
{
    if (!GblNew(global_gen) || !(global_gen->aev_del = PavLstNew(0)))
        return kErrMemory;
    TimCur();
    return 0;
}

void GblInt_csr_init(int slot, SInt16 id)
{
    if (!global_csr || slot < 0 || slot >= kCsrCnt)
        return;
    // GetCursor answers a whole 68-byte cursor (the system ones built in when
    // the resource file has none), or NULL.
    CursHandle h = GetCursor(id);
    if (h && *h) {
        auto *c = static_cast<Cursor *>(std::malloc(sizeof(Cursor)));
        if (c) {
            std::memcpy(c, *h, sizeof(Cursor));
            global_csr->csr[slot] = c;
            return;
        }
    }
    // A cursor that cannot be had shows as the arrow.
    auto *c = static_cast<Cursor *>(std::malloc(sizeof(Cursor)));
    if (c) {
        GetQDGlobalsArrow(c);
        global_csr->csr[slot] = c;
    }
}

SInt16 GblInt_csr()
{
    if (!GblNew(global_csr) || !(global_csr->mse_rgn = NewRgn()))
        return kErrMemory;
    SetRectRgn(global_csr->mse_rgn, -2048, -2048, 2048, 2048);
    static constexpr SInt16 kIds[kCsrCnt] = {132, 1, 2, 3, 4, 128, 129, 130, 131, 134, 135, 136};
    for (int i = 0; i < kCsrCnt; i++)
        GblInt_csr_init(i, kIds[i]);
    return 0;
}

SInt16 GblInt_col()
{
    if (!GblNew(global_col))
        return kErrMemory;
    auto grey = [](UInt16 v) { return RGBColor{v, v, v}; };
    RGBColor *c = global_col->col;
    c[0] = grey(0);
    c[1] = grey(0xFFFF);
    c[2] = grey(0xEE00);
    c[3] = grey(0xE000);
    c[4] = grey(0xCA00);
    c[5] = grey(0x8000);
    c[6] = grey(0xF400);
    c[7] = grey(0xEE00);
    c[8] = grey(0xE400);
    c[9] = RGBColor{0xCCCC, 0xCCCC, 0xFFFF};
    c[10] = RGBColor{0xC000, 0xC000, 0xF000};
    ColSetAcc();
    return 0;
}

SInt16 GblInt_win()
{
    if (!GblNew(global_win))
        return kErrMemory;
    WinGbl *w = global_win;
    static constexpr UInt16 kTbr[4] = {0, 30, 22, 40};
    static constexpr UInt16 kBar[4] = {0, 26, 26, 26};
    static constexpr UInt16 kHdr[4] = {0, 18, 18, 18};
    std::memcpy(w->tbr_hgt, kTbr, sizeof kTbr);
    std::memcpy(w->bar_hgt, kBar, sizeof kBar);
    std::memcpy(w->hdr_hgt, kHdr, sizeof kHdr);

    Rect scr;
    QDScreenBounds(&scr);
    const bool aqua = global_ges && global_ges->aqua;
    w->scr_usable.left = 9;
    w->scr_usable.top = SInt16(GetMBarHeight() + (aqua ? 27 : 23));
    w->scr_usable.right = SInt16(scr.right - 9);
    w->scr_usable.bottom = SInt16(scr.bottom - 34);

    // The scroll-action procedures and the text-engine hooks belong to the
    // window modules, which install them when they start.
    w->tmr_mbx_ren = kWinTmrNone;
    w->tmr_sig_ren = kWinTmrNone;
    w->icn_about = PavIcnGetSut(503, global_ges ? global_ges->sys85_icons : 0);
    w->win_jst = nullptr;
    return 0;
}

SInt16 GblInt_buf()
{
    if (!GblNew(global_buf) || !(global_buf->buf = static_cast<char *>(std::malloc(kGblBufSiz))))
        return kErrMemory;
    return 0;
}

SInt16 GblInt_fle()
{
    // The file layer's record (each parse brings a record of its own).
    if (FleGblNew() != 0)
        return kErrMemory;
    return 0;
}

SInt16 GblInt_icf()
{
    if (!GblNew(global_icf))
        return kErrMemory;
    // The instance, the profile at start, the seed and the three helpers.
    IcfInt();
    // A first run of the accounts store takes its accounts and new-mail
    // notice from these settings.
    global_aco_int.accounts = IcfAcoFst;
    global_aco_int.notice = IcfNtc;
    return 0;
}

SInt16 GblInt_aco()
{
    if (!GblNew(global_aco) || !(global_aco->cmn = FleAcoCmnNew()) || !(global_aco->accounts = PavLstNew(0)))
        return kErrMemory;
    // The accounts' idle check waits while the accounts dialog is open.
    global_aco_ivl.dialogOpen = [] { return global_win && global_win->dlg_aco; };
    return 0;
}

void GblIntPrfSetRed(GblPrfFioRedFnc fio, GblPrfRscRedFnc rsc)
{
    prf_fio_red = fio;
    prf_rsc_red = rsc;
}

void GblIntPrfSpt(const PrfGbl &prf)
{
    const LangCode language = prf.lng_base == kPrfLngJpn   ? langJapanese
                              : prf.lng_base == kPrfLngGer ? langGerman
                                                           : langEnglish;
    const bool japanese = language == langJapanese || prf.charset == kPrfChrJpn;
    SetSystemScriptAndLanguage(japanese ? smJapanese : smRoman, language);
}

void GblIntPrf()
{
    if (!global_prf || !global_pf2 || !global_key)
        return;
    UInt32 version = 0;
    SInt16 err = prf_fio_red ? prf_fio_red(&version) : kErrOpenRead;
    if (err) {
        GblIntPrfPf2(global_pf2);
        GblKeyIntAll();
    }
    Boolean found = prf_rsc_red ? prf_rsc_red() : false;
    if (!found)
        GblIntPrfNew(global_prf);
    // Upgrades by the stored version, whether or not the main record was
    // found.  Version 0 means no file was read: the first-run record above is
    // already current, and upgrading it would undo its language choices
    // (bit 23 of bits B).
    if (version != 0) {
        if (version <= 2)
            FlePrfRscRed_ver3(global_prf);
        if (version <= 3)
            FlePrfRscRed_ver4(global_prf);
        if (version <= 4)
            GblKeyIntAll();
        if (version <= 6)
            FlePrfRscRed_ver7(global_prf);
    }
    if (global_gen)
        global_gen->lng_base = global_prf->lng_base;
    // The colour picker speaks the language of the start too.
    ColorPickerSetLanguageBase(SInt16(global_prf->lng_base));
    GblIntPrfSpt(*global_prf);
    BitClr(static_cast<void *>(global_prf->bits_b), kPrfB_TocRelease);
    if (global_prf->tbr_style != kPrfTbrIcn && global_prf->tbr_style != kPrfTbrLbl &&
        global_prf->tbr_style != kPrfTbrAqa)
        global_prf->tbr_style = kPrfTbrAqa;
    if (global_prf->cmp_tbr_layout > 2)
        global_prf->cmp_tbr_layout = 0;
    PatSetWinRed();
}

SInt16 GblInt()
{
    // Reports from here on, the store's among them, show as dialogs; the
    // store asks before rebuilding a table of contents and feeds the
    // loading dialog.
    DlgInfInt();
    // Typed and pasted characters the program's text cannot hold are named.
    TxtLosInt();
    DlgTocHokInt();
    // The preferences come from the store's preferences file.
    GblIntPrfSetRed(FlePrfFioRed, FlePrfRscRed);
    bool ok = GblNew(global_ena, kEnaGblSiz) && FleMbxGblNew() == 0 && FleTocGblNew() == 0 && GblNewLst(global_sig) &&
              GblNewLst(global_fil) && GblNewLst(global_sts) && GblNewLst(global_nic) && GblNewLst(global_fnd) &&
              GblNew(global_prf) && GblNew(global_pf2) && GblNew(global_key, kGblKeyCnt) && GblInt_gen() == 0 &&
              GblInt_mnu() == 0 && GblInt_csr() == 0 && GblInt_ges() == 0 && GblInt_col() == 0 && GblInt_hrp() == 0 &&
              GblInt_win() == 0 && GblInt_buf() == 0 && GblInt_fle() == 0 && GblInt_icf() == 0 && GblInt_aco() == 0;
    for (int i = 0; ok && i < kFntCnt; i++)
        ok = GblNew(global_fnt[i]);
    if (!ok) {
        DlgInfNew(kDlgInfKndStp, kErrMemory, nullptr);
        return kErrMemory;
    }
    return 0;
}
