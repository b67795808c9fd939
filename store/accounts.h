// Mail accounts and the settings common to all of them, kept in the accounts
// file "Aco" of the "Mail Spool" folder (type 'Acnt', creator 'Qvut').
//
// "Aco", big-endian: u32 version (4 written, 1 to 4 read); the 15 common texts
// as text fields; the 200-byte common block; u32 account count; then per
// account the texts 0 to 4, the POP password (scrambled), texts 6 to 8, the
// SMTP AUTH password (scrambled), text 10, and the 80-byte account block.
// Passwords are written only when the account saves passwords (flag bit 2);
// otherwise the field holds an empty text.  A scrambled password may hold a
// zero byte, so its length comes from the field, never from a NUL.  The file
// is replaced through a temporary file and is readable by its owner only.
//
// The accounts' record global_aco (the common settings and the list of
// accounts) is made by the shell with its global records (GblInt_aco).
#pragma once

#include "foundation/error_codes.h"
#include "foundation/lists.h"
#include "platform/toolbox_types.h"

constexpr OSType kAcoFioCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kAcoFioTyp = FOUR_CHAR_CODE("Acnt");
constexpr UInt32 kAcoFioVer = 4;

// The common account settings: fifteen owned texts (0, 1, 2 and 7 font names,
// 3 quote marks, 4 new-mail sound) and a 200-byte block kept byte for byte
// (sizes of fonts 0, 1, 2 at 12, 16, 20 and of font 7 at 40, big-endian).
constexpr int kAcoCmnTxtCnt = 15;
constexpr int kAcoCmnBlkSiz = 200;
struct AcoCmn {
    char *txt[kAcoCmnTxtCnt];
    UInt8 blk[kAcoCmnBlkSiz];
};

struct AcoGbl {
    UInt8 dirty;
    AcoCmn *cmn;
    PavLst *accounts;
    PavLst *quotes;
};

extern AcoGbl *global_aco;

// Account texts.
enum : int {
    kAcoTxtNam = 0,
    kAcoTxtAdr = 1,
    kAcoTxtFul = 2,
    kAcoTxtPop = 3,
    kAcoTxtUsr = 4,
    kAcoTxtPas = 5,
    kAcoTxtSmt = 6,
    kAcoTxtRpl = 7,
    kAcoTxtAutUsr = 8,
    kAcoTxtAutPas = 9,
    kAcoTxtXtr = 10,
    kAcoTxtCnt = 11,
};
// Every text belongs to its record: a copy copies them all (the texts that no
// operation reads are copied too, so that freeing a copy never frees or leaks
// what another record still holds).
constexpr int kAcoTxtOwn = kAcoTxtCnt;
constexpr int kAcoCmnTxtOwn = kAcoCmnTxtCnt;
constexpr int kAcoBlkSiz = 80;
constexpr UInt32 kAcoPasCap = 255;  // longest password

// Account flag bits (Toolbox numbering on the u32 at block offset 4).
enum : long {
    kAcoFlgAll = 0,     // included when mail is fetched from all accounts
    kAcoFlgSmt = 1,     // the default sending account
    kAcoFlgSavPas = 2,  // passwords are saved in the file
    kAcoFlgIvl = 3,     // checked automatically every interval
    kAcoFlgLeave = 4,   // leave received messages on the server
    kAcoFlgApop = 5,
    kAcoFlgDelDays = 6,  // delete left messages after the number of days
    kAcoFlgRpl = 7,      // add a Reply-To line
    kAcoFlgDial = 8,     // automatic checks only while the dial-up link is open
    kAcoFlgPopSmt = 9,   // POP before SMTP
    kAcoFlgNoFrm = 10,
    kAcoFlgNoPop = 11,
    kAcoFlgNoSmt = 12,
    kAcoFlgCol = 13,  // From field in the account's colour
    kAcoFlgAut = 14,  // SMTP AUTH
    // The POP server, the SMTP server, has secured a connection of this
    // account with TLS (set by the jobs, cleared when the server's name
    // changes; a file written before these bits has them clear).
    kAcoFlgPopTls = 15,
    kAcoFlgSmtTls = 16,
};

// Offsets in the account block.
constexpr int kAcoBlkIvl = 0;  // check interval, minutes
constexpr int kAcoBlkFlg = 4;
constexpr int kAcoBlkDays = 8;
constexpr int kAcoBlkIdn = 12;
constexpr int kAcoBlkCol = 72;  // red, green, blue (u16 each)

// Offsets in the common block.
constexpr int kAcoCmnFlg = 4;    // new-mail notice bits 0 to 4
constexpr int kAcoCmnQuo = 8;    // chosen quote mark
constexpr int kAcoCmnSiz0 = 12;  // sizes of fonts 0, 1, 2 at 12, 16, 20
constexpr int kAcoCmnNid = 36;   // next account id
constexpr int kAcoCmnSiz7 = 40;

struct Aco {
    char *txt[kAcoTxtCnt];
    UInt8 blk[kAcoBlkSiz];
    // Run-time fields.
    UInt32 ivl_tick;  // when the check timer was last restarted
    UInt16 rsv;
    UInt16 pas_len;  // POP password length
    UInt8 pop_ok;    // receivable mark
    UInt8 rsv2;
    SInt16 smt_item;      // item in the sending-account menu, 0 when it cannot send
    UInt8 frm_ok;         // From-capable mark
    char pas_typed[256];  // POP password typed during this run
    UInt32 pop_tick;      // last POP login
    UInt16 aut_pas_len;   // SMTP AUTH password length
};

// Block fields (big-endian in the block).
UInt32 FleAcoBlkGet(const UInt8 *blk, int offset);
void FleAcoBlkSet(UInt8 *blk, int offset, UInt32 value);
bool FleAcoFlgTst(const Aco *aco, long bit);
void FleAcoFlgSet(Aco *aco, long bit, bool on);
UInt32 FleAcoIdn(const Aco *aco);

// The file.  FleAcoFioRed: 0, kNteDefaultAccounts when a first run made one
// empty account, kErrOpenRead, kErrRead or kErrMemory ("Aco" left as the
// pending dialog parameter; what was read stays).  FleAcoFioWrt: 0,
// kErrOpenWrite, kErrWrite, kErrCreate or kErrRename; clears the dirty flag on
// success.
[[nodiscard]] SInt16 FleAcoFioRed();
[[nodiscard]] SInt16 FleAcoFioWrt();

// Records.  newId: the account gets the common record's next id.
Aco *FleAcoNew(Boolean newId);
AcoCmn *FleAcoCmnNew();
Aco *FleAcoDup(const Aco *aco, Boolean newId);
[[nodiscard]] SInt16 FleAcoDupAll(PavLst *list);
// The name of a copy made from `name`, by the word of the interface's
// language ("_copy" in English): the decimal number after a final word
// counts up ("x_copy9" -> "x_copy10"), a bare "x_copy" gets 1, any other name
// gets the word.  A new malloc'ed text, NULL without memory.
char *FleAcoDupNam(const char *name);
AcoCmn *FleAcoDupCmn(const AcoCmn *cmn);
void FleAcoFre(PavLstEmt *element);
void FleAcoFreAll(PavLst *list);
void FleAcoFreCmn(AcoCmn *cmn);
void FleAcoFreRec(Aco *aco);  // an account not in a list

// ---------------------------------------------------------------- first run

// One account's settings as a profile of the user's Internet settings gives
// them.  Texts are NUL-terminated in the program's script; the password is
// scrambled (TxtScbPas).
struct IcfAcoPrf {
    Str255 name;  // the profile's name
    char email[256];
    char real_name[256];
    char pop_host[256];
    char pop_user[256];
    char password[256];
    UInt16 password_len;
    char smtp_host[256];
};

// Makes and keeps one account from the settings given (`fromInternetConfig`
// false: the empty settings of a first run without Internet settings).  0, or
// kErrMemory when the account could not be kept.
using IcfAcoMakFnc = SInt16 (*)(const IcfAcoPrf *prf, Boolean fromInternetConfig, void *refcon);

// Where a first run finds the user's Internet settings: the shell's Internet
// Config reader (IcfAcoFst and IcfNtc, shell/internet_config.h), installed
// when the shell makes its global records.  NULL `accounts`: no Internet
// settings, so one empty account named by item 2 of 'STR#' 132 (plus the
// language base) is made and FleAcoInt answers kNteDefaultAccounts, or
// kErrMemory when it cannot be kept.  NULL `notice`: the notice switches stay off and there is no sound.
struct FleAcoIntHok {
    // Hands the settings of each profile in turn to `make`; answers as
    // IcfAcoFst does.
    SInt16 (*accounts)(IcfAcoMakFnc make, void *refcon);
    // The new-mail notice settings: the three switches (a switch that cannot
    // be read keeps the caller's value) and the sound name (empty unless read).
    void (*notice)(UInt8 *flashIcon, UInt8 *dialog, UInt8 *playSound, Str255 soundName);
};
extern FleAcoIntHok global_aco_int;

// The first-run defaults: the common settings and the first accounts.  0,
// kNteDefaultAccounts when one empty account was made (the sign to open the accounts dialog), or
// an error.
[[nodiscard]] SInt16 FleAcoInt();
[[nodiscard]] SInt16 FleAcoIntInt(Aco **account, const IcfAcoPrf *profile, Boolean fromInternetConfig);
void FleAcoIntCmn();

// Look-ups.
Aco *FleAcoFndBid(UInt32 id);
Aco *FleAcoFndAnyPop();
Aco *FleAcoFndAnyFrm();
Aco *FleAcoFndSmt();
// The first account able to be a From identity whose address appears as a
// whole address in text[0, length): the local part exactly, the domain
// without regard to ASCII case, bounded by characters that cannot belong to
// an address.  NULL for a NULL text or a zero length.
Aco *FleAcoFndFrmStr(const char *text, SInt32 length);
bool FleAcoIssPop(const Aco *aco);
bool FleAcoIssSmt(const Aco *aco);
bool FleAcoIssFrm(const Aco *aco);
void FleAcoAdjSmt(SInt16 item);
// Recomputes the receivable and From-capable marks and the sending-menu item
// numbers (kErrNoDesktop, kErrFolder, ... in list order) as the account menus
// do.
void FleAcoMrkAll();

// Automatic checks.  A minute is 3600 ticks.
void FleAcoIvlRst(Aco *aco);
bool FleAcoIvlIss(const Aco *aco);
void FleAcoIvlInt(Boolean all);
void FleAcoIvlChk();
// What the idle check consults and starts, installed by the shell and the
// mail jobs: whether a progress window is open, whether the dial-up link is
// open, the receive command in its interval-check mode, and whether the
// accounts dialog is open.  NULL: no job running, the link open, nothing
// started, no dialog.
struct FleAcoIvlHok {
    bool (*jobRunning)();
    bool (*dialUpOpen)();
    void (*startCheck)();
    bool (*dialogOpen)();
};
extern FleAcoIvlHok global_aco_ivl;

// Quote marks.
[[nodiscard]] SInt16 FleAcoQuoInt();
const char *FleAcoQuoGet();
// Frees the quote-mark list (at quit).
void FleAcoQuoFre();
void FleAcoMnuQuoSel(SInt16 item);
