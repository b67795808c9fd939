// The two preference records: the 52-byte main record `global_prf` (kept as
// resource 'RsmP' 128 of the preferences file) and the 648-byte second block
// `global_pf2` (the first block of the preferences file's data fork), with
// their defaults and the upgrades of records read from older versions.
//
// Both are file formats.  In memory they are plain records; they reach the
// file only through PrfGblPut/PrfGblGet and Pf2GblPut/Pf2GblGet, which write
// and read them field by field, big-endian.  The option-bit fields are kept as
// the stored bytes and addressed through the Toolbox bit helpers (bit 0 is the
// high bit of the first byte).
//
// The records live with the store because the store reads some of their
// fields (the charset, the language, the network pause, linking by
// references) and keeps two (the quote-mark bit and the filter stamp); the
// shell fills them at start-up (GblIntPrf, shell/global_records.h).
#pragma once

#include "platform/quickdraw/quickdraw.h"
#include "platform/toolbox_types.h"

constexpr UInt32 kPrfGblSiz = 52;
constexpr UInt32 kPf2GblSiz = 648;

// Toolbar styles of new windows.
constexpr UInt8 kPrfTbrIcn = 0x81;
constexpr UInt8 kPrfTbrLbl = 0x82;
constexpr UInt8 kPrfTbrAqa = 0x83;

// Language bases of the user-interface resources.
constexpr UInt16 kPrfLngEng = 0;
constexpr UInt16 kPrfLngJpn = 1000;
constexpr UInt16 kPrfLngGer = 2000;

// Text charsets of the program.
constexpr UInt16 kPrfChrLt1 = 1;  // ISO-8859-1
constexpr UInt16 kPrfChrJpn = 2;  // ISO-2022-JP on the wire, Shift_JIS inside

// Default pattern of the read window's background.
constexpr SInt32 kPrfPatDef = 1005;

// The main preferences record.  Offsets are those of the stored record.
struct PrfGbl {
    UInt8 bits_a[2];          //  0 option bits A
    UInt16 lng_base;          //  2 0 English, 1000 Japanese, 2000 German
    UInt8 tbr_style;          //  4 toolbar style of new windows
    UInt8 snd_body;           //  5 body option of the send job's plain-text writer
    UInt8 cmp_invisibles;     //  6 invisible characters in compose and signature texts
    UInt8 cmp_tbr_layout;     //  7 compose toolbar layout 0..2
    UInt8 tab_width;          //  8 tab width in characters
    UInt8 net_pause;          //  9 no automatic checks, links not opened
    UInt8 aco_tab;            // 10 last tab of the accounts dialog
    UInt8 rsv11[2];           // 11
    UInt8 red_track_end;      // 13 read window tracks scrolling to the end
    UInt8 rsv14;              // 14
    UInt8 cmp_ruler_hidden;   // 15
    UInt8 red_invisibles;     // 16
    UInt8 rsv17;              // 17
    UInt8 cmp_footer_hidden;  // 18
    UInt8 rsv19;              // 19
    SInt16 cmp_attach_enc;    // 20 attachment encoding of new messages
    UInt8 red_tbr_hidden;     // 22
    UInt8 red_fmt_header;     // 23 read window shows the formatted header
    UInt8 red_full_header;    // 24 read window shows the full header
    UInt8 cmp_tbr_hidden;     // 25
    UInt16 charset;           // 26 kPrfChrJpn or kPrfChrLt1
    UInt8 red_mime;           // 28 read window shows messages MIME-decoded
    UInt8 rsv29[3];           // 29
    UInt8 bits_b[4];          // 32 option bits B
    UInt16 snt_mbx;           // 36 mailbox of sent messages (bit B 6)
    UInt8 rsv38[2];           // 38
    SInt32 pat_id;            // 40 pattern of the read window's background
    UInt8 rmt_widths[3];      // 44 remote-mailbox column widths, in characters
    UInt8 rmt_sort;           // 47 remote-mailbox sort column
    UInt32 fil_stamp;         // 48 filter list stamp last seen by the receive job
};

// Option bits A (offset 0).
enum : long {
    kPrfA_CmpScl = 0,      // compose window scroll range
    kPrfA_CmpKey = 1,      // compose window key handling
    kPrfA_AcoNotMsg = 2,   // composing from a message does not take its account
    kPrfA_NoDialOpen = 3,  // network start: no dial-up before connecting
    kPrfA_LnkRef = 4,      // link messages by their references
    kPrfA_NoDial = 6,      // no dial-up handling at all
};

// Option bits B (offset 32).
enum : long {
    kPrfB_CmpSav = 0,
    kPrfB_FolTxt = 1,
    kPrfB_NxtUnr = 2,
    kPrfB_HangUp = 3,
    kPrfB_AtcExpOnly = 4,
    kPrfB_NoDblSpc = 5,
    kPrfB_SntMbx = 6,
    kPrfB_RedSclEnd = 7,
    kPrfB_RedLay = 8,
    kPrfB_AutoChk = 9,
    kPrfB_QteMrk = 10,
    kPrfB_RedMime = 11,
    kPrfB_NoPreview = 12,
    kPrfB_Date1 = 13,
    kPrfB_Date2 = 14,
    kPrfB_ChkSnd = 15,
    kPrfB_AskTrash = 16,
    kPrfB_AskFil = 17,
    kPrfB_AskSig = 18,
    kPrfB_AskNic = 19,
    kPrfB_ChkAllStart = 20,
    kPrfB_TocRelease = 21,
    kPrfB_AutoWrap = 22,
    kPrfB_WrapTyping = 23,
    kPrfB_WrapPrecise = 24,
    kPrfB_JpnBreak = 25,
    kPrfB_WrapColumn = 26,
    kPrfB_MoreLinks = 27,
    kPrfB_CmpBtn = 28,
    kPrfB_FolSetup = 30,
    kPrfB_NoZoomAnim = 31,
};

// The second preferences block.
constexpr int kPf2ColViw = 15;  // message-view colours
constexpr int kPf2ColLbl = 9;   // label colours
constexpr int kPf2ColCmp = 7;   // compose-window colours

struct Pf2Gbl {
    UInt8 shown_headers[4];        //   0 bit n = header index n of the header table
    UInt8 rsv4[4];                 //   4
    RGBColor col_viw[kPf2ColViw];  //   8
    UInt8 rsv98[90];               //  98
    RGBColor col_lbl[kPf2ColLbl];  // 188
    UInt8 rsv242[18];              // 242
    RGBColor col_cmp[kPf2ColCmp];  // 260
    UInt8 rsv302[346];             // 302
};

extern PrfGbl *global_prf;
extern Pf2Gbl *global_pf2;

// Stored forms.  Put writes exactly kPrfGblSiz / kPf2GblSiz bytes; Get reads
// them back and answers false (leaving the record as it was) when fewer bytes
// are given.
void PrfGblPut(const PrfGbl *prf, UInt8 out[kPrfGblSiz]);
bool PrfGblGet(PrfGbl *prf, const void *bytes, long size);
void Pf2GblPut(const Pf2Gbl *pf2, UInt8 out[kPf2GblSiz]);
bool Pf2GblGet(Pf2Gbl *pf2, const void *bytes, long size);

// Default blocks of the second record.  Each writes its default colours at the
// place given (the preferences dialog uses the first two on its own copy).
void GblIntPrfPf2(Pf2Gbl *pf2);
void GblIntPrfPf2ColViw(RGBColor col[kPf2ColViw]);
void GblIntPrfPf2ColCmp(RGBColor col[kPf2ColCmp]);
void GblIntPrfPf2ColLbl(RGBColor col[kPf2ColLbl]);
void GblIntPrfPf2ColCmpVe3(RGBColor col[kPf2ColCmp]);

// Upgrades of a second block read from an older preferences file: from version
// 1 (found-word colour and every compose colour), from version 2 (the two
// compose marks).
void GblIntPrfPf2ColVe2(Pf2Gbl *pf2);
void GblIntPrfPf2ColVe3(Pf2Gbl *pf2);

// Upgrades of a main record read from an older file.  ver3: tab width 4, the
// body option cleared.  ver4: toolbar style 0x83, background pattern 1005,
// bits B 9, 23, 24 and 25 set.  ver7: the charset by the system language.
void FlePrfRscRed_ver3(PrfGbl *prf);
void FlePrfRscRed_ver4(PrfGbl *prf);
void FlePrfRscRed_ver7(PrfGbl *prf);

// The main record of a first run: the defaults, then the choices of the
// system's language (its language base, wrapping and compose buttons).
void GblIntPrfNew(PrfGbl *prf);

// The interface's language base (0 English, 1000 Japanese, 2000 German): the
// preferences' when they are loaded, else the text settings'.
SInt16 FlePrfLngBas();
// Item `item` of the string list `list` of the interface language (the list
// number plus the language base); empty when there is none.
void FlePrfStrGet(Str255 out, SInt16 list, SInt16 item);
