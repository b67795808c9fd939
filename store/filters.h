// Filter rules: the list that decides where incoming, transferred and sent
// mail is filed (a mailbox, the Trash, or a label), and which messages still
// on the server are downloaded or deleted.  Kept in "Fil" of the "Mail Spool"
// folder (type 'Fltr', creator 'Qvut').
//
// "Fil", big-endian: u32 version (3 written), u32 rule count, then the rules.
// A version-3 rule is 175 bytes and its extra data: scope u8, header 1 i16,
// pattern 1 (length byte + 63), kind 1 u16, header 2 i16, pattern 2, kind 2
// and combination u16, actions u16, destination u16, label u32, size u32, 24
// reserved bytes, extra length u16, extra data.  Versions 1 and 2 are read
// and upgraded.  Lengths and labels from the file are bounded: a pattern
// length is cut to 63, a label keeps only its three label bits.
#pragma once

#include "foundation/error_codes.h"
#include "foundation/lists.h"
#include "platform/toolbox_types.h"
#include "store/message_parser.h"
#include "store/settings_lists.h"
#include "store/window_state_resources.h"

constexpr OSType kFilFioCrt = FOUR_CHAR_CODE("Qvut");
constexpr OSType kFilFioTyp = FOUR_CHAR_CODE("Fltr");
constexpr UInt32 kFilFioVer = 3;
constexpr UInt32 kFilPatCap = 63;

// Scope bits: the rule is skipped for ...
enum : UInt8 { kFilScpInc = 0x01, kFilScpMan = 0x02, kFilScpOut = 0x04 };
// Kinds (low four bits) and condition flags.
enum : UInt16 {
    kFilKndHas = 0,
    kFilKndBgn = 1,
    kFilKndIss = 2,
    kFilKndNot = 3,
    kFilKndIsn = 4,
    kFilKndSiz = 0x1000,
    kFilKndPet = 0x2000,
    kFilCmbAnd = 0x100,
    kFilCmbOr = 0x200,
    kFilCmbNor = 0x400,
};
// Actions.
enum : UInt16 {
    kFilActDwn = 0x8000,
    kFilActKep = 0x4000,
    kFilActDel = 0x2000,
    kFilActMov = 0x1000,
    kFilActTrs = 0x0800,
    kFilActLbl = 0x0400,
    kFilActSrv = 0x0200,
};
// Filter modes of FleFilAssNml.
enum : UInt32 { kFilModMan = 0, kFilModInc = 1, kFilModOut = 2 };

struct Fil {
    UInt8 scope;
    SInt16 hdr1;
    UInt8 pat1[64];  // length byte, characters
    UInt16 kind1;
    SInt16 hdr2;
    UInt8 pat2[64];
    UInt16 kind2;  // kind and combination
    UInt16 actions;
    UInt16 dest;   // mailbox id
    UInt32 label;  // summary flag bits put in bits 16 to 31
    UInt32 size;   // kilobytes
    UInt8 rsv[24];
    UInt16 xlen;
    UInt8 *xdata;  // malloc'ed, owned
};

Fil *FleFilNew();
void FleFilFre(Fil *rule);
void FleFilFreLstEmt(PavLstEmt *element);
Fil *FleFilFndBct(UInt32 position);
// The name a rule goes by in the filter list: "<Size>" or "<PostPet>" for
// those kinds, else its first pattern.
void FleFilRowTxt(const Fil *rule, Str255 text);
// The names of the rules that move mail to the mailbox, in list order, each
// between the set-up's quotation marks and separated by ", ", cut to fit 255
// bytes (a name that does not fit whole is left out and " ..." ends the
// list).  Empty when no rule moves mail there.
void FleFilMovNamGet(UInt16 mbxId, Str255 names);

// The header values of one message as the parser recorded them: values by
// position in hed (To, Cc, From, Reply-To, Content-Type, X-ML-Name, X-Mailer)
// and the decoded subject.
struct FilMsg {
    const char *hed;
    const MsgParPos *pos;
    const char *subj;
};
// Runs the rules over a message: the mailbox id chosen (0 none, 0xFFFC the
// Trash); a label action changes *flags.
UInt16 FleFilAssIdn(const FilMsg *msg, UInt32 *flags, UInt32 mode);
// The same over the message whose header the parse `par` has just read; the
// destination's table, or NULL.
Toc *FleFilAssNml(MsgPar *par, UInt32 *flags, UInt32 mode);

// The stamp check of the receive job: whether the rules changed since the
// stamp in the preferences, which is updated.
bool FleFilIssChg();

// Header texts of a message still on the server (each malloc'ed or NULL).
struct FilRcvHed {
    char *from, *to, *cc, *subject, *content_type, *reply_to, *ml_name, *mailer;
};
void FleFilAssFre(FilRcvHed *hed);
// What the receive job does with a message still on the server, by the first
// rule that admits incoming mail, acts on the server (0x0200) and matches:
// true with *download and *keepOrDelete (keep on the server after download,
// or delete without download); false when no rule decides.  A header the
// message lacks (a NULL field) fails every kind of condition on it.
bool FleFilRcvAss(const FilRcvHed *hed, UInt32 sizeBytes, bool *download, bool *keepOrDelete);

// The file.  FleFilFioRed: 0 (also with no file), kErrOpenRead, kErrRead or
// kErrMemory ("Fil" left as the pending parameter; the rules read so far stay).
// FleFilFioWrt: only when dirty; 0, kErrOpenWrite, kErrWrite, kErrCreate or
// kErrRename.
[[nodiscard]] SInt16 FleFilFioRed();
[[nodiscard]] SInt16 FleFilFioWrt();
// The filter window's place in the file's resource fork.
bool FleFilRscRed(Rect *window, Rect *user, SInt32 *scroll);
[[nodiscard]] SInt16 FleFilRscWrt(const RsmW *state);
