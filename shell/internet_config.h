// The user's Internet settings, read from Internet Config: the first
// accounts (one per profile), the new-mail notice defaults, the helper
// applications for web and ftp links, the text editor, the file type and
// creator of a file name's extension, and the opening of URLs.
//
// The instance and what is read once at start-up live in global_icf
// (shell/global_records.h).  Every read opens the settings read-only, reads
// and closes them at once.  Without Internet Config (no settings file) every
// call gives its "absent" answer, listed with it below.
#pragma once

#include "foundation/error_codes.h"
#include "platform/services/services.h"
#include "platform/toolbox_types.h"
#include "store/accounts.h"

// Placeholders of the first accounts for values that cannot be read.
constexpr const char *kIcfAcoPhdEml = "???@???.???.???";
constexpr const char *kIcfAcoPhdNam = "???";
constexpr const char *kIcfAcoPhdHst = "???.???.???";
constexpr const char *kIcfAcoPhdUsr = "???";

// The creator of the helper that opens links when none is named, and of the
// text editor when the mapping of "hello.txt" fails.
constexpr OSType kIcfHlpDef = FOUR_CHAR_CODE("hbwr");
constexpr OSType kIcfEdtDef = FOUR_CHAR_CODE("ttxt");

// The keys of the helper applications for web and ftp links (the bullet is
// the Mac Roman byte 0xA5).
extern const UInt8 kIcfKeyHlpWeb[];
extern const UInt8 kIcfKeyHlpFtp[];

// Start and end.  IcfBgn makes the instance for the program's creator 'Qvut'
// (none when there are no settings), then notes the current profile and the
// settings seed.  IcfInt does IcfBgn and stores the three helper creators in
// global_icf; it is what the start-up calls.  Both need global_icf.
void IcfBgn();
void IcfInt();
void IcfEnd();
// The instance; NULL without Internet Config.
ICInstance IcfInsGet();

// The settings seed: when it changed since the last look, the start profile
// is read again.
void IcfSed();

// Profiles.  Without an instance: the start profile is 0, the count 0, and
// setting does nothing.
void IcfProGetOrg();
void IcfProSet(ICProfileID profile);
void IcfProRstOrg();
SInt32 IcfProIndCnt();
// The id of profile `index` (1-based); 0 when there is none.
void IcfProIndGet(SInt32 index, ICProfileID *profile);
// The name of a profile (empty when it cannot be read).
void IcfProGetNam(Str255 name, ICProfileID profile);

// A string setting into `text` (256 bytes, NUL-terminated) and its length.
// A key that the settings do not hold reads as empty with result 0.  1 when
// there is no Internet Config, or it stays busy for a second (the outputs
// then empty).
[[nodiscard]] SInt16 IcfAco(char text[256], UInt16 *length, ConstStr255Param key);
// "MailAccount" (user@host): the POP host, the part after the first '@' (the
// whole value when there is none, or when '@' comes first); 0, or
// kErrIcAddress when the setting cannot be read.
[[nodiscard]] SInt16 IcfAcoPopHst(char text[256]);
// The POP user, the part before the first '@'; 0, or kErrIcAccount when the
// setting cannot be read or holds no '@' (or begins with it).
[[nodiscard]] SInt16 IcfAcoPopAco(char text[256]);
// "MailPassword", scrambled in place (TxtScbPas) as accounts keep passwords,
// and its length; 0, or kErrIcAccount when it cannot be read.
[[nodiscard]] SInt16 IcfAcoPopPas(char text[256], UInt16 *length);

// The new-mail notice settings: the three switches (one byte each, nonzero
// is on; a switch that cannot be read keeps the caller's value) and the
// sound name (empty unless read).  Nothing but the emptied name without an
// instance.
void IcfNtc(UInt8 *flashIcon, UInt8 *dialog, UInt8 *playSound, Str255 soundName);

// The creator of an application setting ("Helper•http" ...): 0 with
// *creator set, or 1 with *creator untouched.
[[nodiscard]] SInt16 IcfHlp(OSType *creator, ConstStr255Param key);
// The helpers for web and ftp links ('hbwr' when not set), and the creator
// of the text editor: what "hello.txt" maps to ('ttxt' when it maps to
// nothing).  Each call reads the setting; the start-up keeps the answers
// in global_icf (IcfInt), where the rest of the program takes them.
OSType IcfHlpWeb();
OSType IcfHlpFtp();
OSType IcfHlpEdt();

// The creator and file type that a file name's extension maps to; both
// '????' unless the mapping succeeds.  0, or 1 when it fails; 0 without
// writing anything when an argument is NULL.
[[nodiscard]] SInt16 IcfOst(ConstStr255Param fileName, OSType *creator, OSType *fileType);

// Asks Internet Config to open the URL of `length` bytes at `url`.  Its
// error; paramErr (-50) without an instance, a text or a length.
[[nodiscard]] OSErr IcfLau(const char *url, long length);

// ------------------------------------------------------------ first accounts

// The record of one profile's settings (IcfAcoPrf) and the maker of an
// account from it (IcfAcoMakFnc) are the accounts store's (store/accounts.h).

// Fills `prf` from the current profile, in the order name, "Email",
// "RealName", the POP host and user of "MailAccount", "MailPassword",
// "SMTPHost"; a value that cannot be read gets its placeholder above (the
// password empty, length 0).
void IcfAcoPrfGet(IcfAcoPrf *prf, ICProfileID profile);

// The first accounts.  With Internet Config: each profile in turn is made
// current and handed to `make`, stopping at the first error, and the
// profile current before is made current again; answers 0 or that error.
// Without Internet Config, or without profiles: `make` receives one empty
// account named by item 2 of 'STR#' 132, and the answer is
// kNteDefaultAccounts (the sign to open the accounts dialog), or kErrMemory
// when it could not be kept.
[[nodiscard]] SInt16 IcfAcoFst(IcfAcoMakFnc make, void *refcon);
