// The program's process-wide records, each behind one `global_` pointer, and
// GblInt, which makes every one of them once at start-up (zero-filled, then
// the built-in defaults) in a fixed order.  Nothing here is ever freed.
//
// Records whose contents belong to the mail store are declared by the store
// (the settings lists in store/settings_lists.h, the accounts in
// store/accounts.h, the preferences in store/preferences.h, the header names
// in store/header_names.h) or made through its own constructors (mailboxes,
// tables of contents, the file layer).  The fields of the general record that
// the store keeps (first run, old store formats, next summary id) live in the
// store's global_fle_gen, and the current time taken at start and at every
// resume in the foundation's global_tim_cur (TimCur).
//
// GblInt also installs the shell's services behind the store's hook records:
// the information dialogs behind its reports, Internet Config behind a first
// run of the accounts, the accounts dialog behind their idle check.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/lists.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/resources.h"
#include "platform/toolbox_types.h"
#include "store/accounts.h"
#include "store/preferences.h"
#include "store/settings_lists.h"

// A control action procedure, as the Control Manager takes it (kept here by
// its shape so that this header does not pull in the window and control
// headers).
struct OpaqueControlRef;
using GblCtlActPrc = void (*)(OpaqueControlRef *control, SInt16 part);

// The general record.
struct GenGbl {
    UInt8 ready;          // the second start-up stage has completed
    UInt8 in_background;  // suspended
    UInt8 mnu_adjust;     // the menus must be recomputed at the next null event
    SInt16 scr_depth;     // main-screen depth last seen by the screen watch
    UInt8 dbl_click;      // last content mouse-down was a double click
    UInt32 lst_click;     // list view's click state
    UInt32 mse_tick;      // tick of the last content mouse-down
    Point mse_point;      // its global position
    void *prn_format;     // printing: page format, settings, job, saved format
    void *prn_settings;
    void *prn_state;
    Handle prn_flat;
    PavLst *aev_del;  // pending Finder requests
    UInt16 lng_base;  // 0 English, 1000 Japanese, 2000 German
};

// Row heights of WinGbl, by use.
enum : int { kWinHgtFol = 0, kWinHgtTol = 1, kWinHgtCmp = 2, kWinHgtRed = 3, kWinHgtDlg = 4 };
constexpr int kWinSclPrcCnt = 5;
constexpr int kWinHokCnt = 26;
constexpr UInt32 kWinTmrNone = 0x7FFFFFFF;

struct WinGbl {
    UInt16 tbr_hgt[4];  // toolbar height by style & 3
    UInt16 bar_hgt[4];  // secondary bar height by style & 3
    UInt16 hdr_hgt[4];  // column-header height by style & 3
    Rect scr_usable;    // where windows are kept
    UInt16 n_fol, n_found, n_related, n_red, n_cmp, n_mbx, n_sig, n_fil, n_abt, n_nic;
    UInt16 n_pgs, n_rmt, n_inf, n_mbx_prp;
    void *dlg_prf;        // open preferences dialog
    void *dlg_aco;        // open accounts dialog
    GWorldPtr offscreen;  // shared offscreen world of the screen watch
    GblCtlActPrc scl_prc[kWinSclPrcCnt];
    UInt32 scl_amount;
    SInt16 scl_part;
    UInt32 tmr_mbx_ren;  // tick of the next in-place rename, kWinTmrNone for none
    UInt32 tmr_sig_ren;
    UInt16 row_hgt[5];  // kWinHgtFol ... kWinHgtDlg
    UInt16 obj_hgt;     // composer object rows
    UInt16 lst_line;    // line height of the message lists' font
    UInt32 fol_drw_tick;
    UInt16 fol_drw_state;
    UInt16 icn_col;     // folder list icon column width (20 or 0)
    Rect icn_rect;      // 16 x 16 icon within a message-list row
    double fol_metric;  // character width of the message lists' font
    UInt32 tsm_state;
    void *hok[kWinHokCnt];  // text-engine hook procedures
    Rect rct_red, rct_red_usr, rct_cmp, rct_cmp_usr, rct_pgs, rct_rmt, rct_rmt_usr;
    PixPatHandle pat_red;  // read window background
    PixPatHandle pat_bar;  // the constant pattern ('ppat' 10000)
    IconSuiteRef icn_about;
    UInt8 rmt_tbr;
    void *win_jst;  // JustRcvd folder window
};

// The Gestalt flags.
struct GesGbl {
    UInt8 appearance;
    UInt8 appearance11;
    UInt8 tsm;
    UInt8 tsm_in_use;
    UInt8 drag;
    UInt8 drag_images;
    UInt8 threads;
    UInt8 nav;
    UInt8 quicktime25;
    UInt8 sys85_icons;
    UInt8 aqua;
    UInt8 sys85_proxies;
    UInt32 sys_version;
};

// The cursors by slot, the mouse region of WaitNextEvent and the dirty mark.
constexpr int kCsrCnt = 12;
constexpr int kCsrBsy = 4;
struct CsrGbl {
    Cursor *csr[kCsrCnt];
    RgnHandle mse_rgn;
    UInt8 dirty;
};

// Ranges of menu ids for the dynamic menus.
struct MnuGbl {
    UInt16 range;
    UInt16 first_mbx;
    UInt16 first_tra;
    UInt16 first_tpl;
};

constexpr int kColCnt = 12;
struct ColGbl {
    RGBColor col[kColCnt];
};

// Font records of the text areas.
enum : int { kFntLst = 0, kFntApp = 1, kFntRed = 2, kFntCmp = 3, kFntTxt = 4, kFntSys = 5 };
constexpr int kFntCnt = 6;
struct FntGbl {
    SInt16 font;
    SInt16 size;
    SInt16 chr_width;
    SInt16 half_width;
    SInt16 line_height;  // ascent + descent
    SInt16 leading;
    SInt16 ascent;
    SInt16 descent;
    SInt16 baseline;  // baseline's distance from the top of an 18-pixel row
    UInt8 monospaced;
};

// Internet Config.
struct IcfGbl {
    void *instance;
    UInt32 profile;
    UInt32 seed;
    OSType hlp_web;
    OSType hlp_ftp;
    OSType hlp_edt;
};

// The scratch buffer shared by the parser, the receive job and the thread
// rebuild, one user at a time.
constexpr UInt32 kGblBufSiz = 65537;
struct BufGbl {
    char *buf;
};

constexpr UInt32 kEnaGblSiz = 68;

extern UInt8 *global_ena;
extern GenGbl *global_gen;
extern MnuGbl *global_mnu;
extern CsrGbl *global_csr;
extern GesGbl *global_ges;
extern ColGbl *global_col;
extern WinGbl *global_win;
extern BufGbl *global_buf;
extern IcfGbl *global_icf;
extern FntGbl *global_fnt[kFntCnt];

// Installs the dialogs behind the store's reports and questions, then makes
// every record in order; 0, or kErrMemory when memory ran out (reported
// with the out-of-memory stop alert; the program cannot run without them).
[[nodiscard]] SInt16 GblInt();

// One record each.  0 or kErrMemory.  (GblInt_ges and GblInt_mnu:
// shell/gestalt_flags.h, GblInt_hrp: shell/header_names.h.)
[[nodiscard]] SInt16 GblInt_gen();
[[nodiscard]] SInt16 GblInt_csr();
void GblInt_csr_init(int slot, SInt16 id);
[[nodiscard]] SInt16 GblInt_col();
[[nodiscard]] SInt16 GblInt_win();
[[nodiscard]] SInt16 GblInt_buf();
[[nodiscard]] SInt16 GblInt_fle();
[[nodiscard]] SInt16 GblInt_icf();
[[nodiscard]] SInt16 GblInt_aco();

// The readers of the preferences file.  The file's data fork fills global_pf2
// and global_key and gives the stored version (0 when none was read), answering
// 0 or an error code; its 'RsmP' resource fills global_prf and answers whether
// it was found.  The preferences-file module installs them; until then (and
// after GblIntPrfSetRed(NULL, NULL)) the file counts as missing.
using GblPrfFioRedFnc = SInt16 (*)(UInt32 *version);
using GblPrfRscRedFnc = Boolean (*)();
void GblIntPrfSetRed(GblPrfFioRedFnc fio, GblPrfRscRedFnc rsc);

// The store's set-up decides the script and language the program runs in,
// whatever the locale it is started in: the language of its menus, and the
// Japanese script where those menus or the text it keeps are Japanese.
void GblIntPrfSpt(const PrfGbl &prf);

// Fills global_pf2, global_key and global_prf from the preferences file or with
// the defaults, upgrades what an older version stored, copies the language
// base into the general record and sets the script and language by it
// (GblIntPrfSpt), and chooses the read window's pattern.
void GblIntPrf();
