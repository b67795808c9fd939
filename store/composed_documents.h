// Composed documents (Weg): a message being written, a draft or a template,
// held as a list of elements in ascending kind order: for header k of
// global_hrp its title (kind 2k) and its contents (2k+1), headers of the
// user's own from kind 58 up, then the body and the footer.  Code that wants
// a header's contents takes the element after its title, so the order
// matters.
//
// An element keeps its text (CR-ended lines, one 0x01 byte per embedded
// object) and its objects (a list of data handles, the flag word being the
// object's type) while it is not shown; while a compose window shows it, its
// text-engine view holds both, reached through global_weg_viw_hok.
#pragma once

#include "foundation/lists.h"
#include "platform/memory/memory.h"
#include "platform/toolbox_types.h"

constexpr SInt16 kWegBody = 32765;
constexpr SInt16 kWegFooter = 32766;
constexpr SInt16 kWegUsrFst = 58;  // first kind of a header of the user's own
constexpr SInt16 kWegTo = 1, kWegCc = 3, kWegSubject = 7, kWegFrom = 9;
constexpr SInt16 kWegOldAtaTtl = 46, kWegOldAtaCts = 47;  // X-Attachments, no longer kept

// Embedded object types.
constexpr OSType kWegObjHfs = FOUR_CHAR_CODE("hfs ");
constexpr OSType kWegObjPrm = FOUR_CHAR_CODE("Prmv");

constexpr UInt32 kWegOptSiz = 80;
constexpr UInt32 kWegOptRsv = 48;

// Option flag bits (Toolbox numbering).
constexpr long kWegFlgRpl = 0;  // a reply template
constexpr long kWegFlgFwd = 1;  // a forward template
constexpr long kWegFlgCmp = 2;  // a compose-window option

// The option block, 80 bytes when stored (offsets in comments).  Only the
// body's block and the first word of the From contents' block mean anything.
struct WegOpt {
    UInt32 enc;                  //  0 body: attachment coding 0-2; From contents: account id
    SInt32 column;               //  4 wrap column of the body
    UInt32 sizeLimit;            //  8 0 = none
    UInt32 flags;                // 12 bits above
    UInt32 mbx;                  // 16 mailbox written from, low 16 bits
    UInt32 charset;              // 20 1 Latin, 2 Japanese
    UInt32 replied;              // 24 summary id replied to
    UInt32 forwarded;            // 28 summary id forwarded
    UInt8 reserved[kWegOptRsv];  // 32 kept as read
};

struct WegEmt {
    SInt16 kind;
    UInt8 isTitle;
    UInt8 readOnly;
    Handle text;  // NULL or empty: no text
    void *view;   // the text-engine instance while shown, else NULL
    UInt32 layoutLength;
    UInt32 layoutHeight;
    PavLst *objects;  // data: Handle; flags: the object's type; NULL for none
    WegOpt options;
};

using Weg = PavLst;

// What the store needs of a shown element's text-engine view.  Installed by
// the views; NULL members are treated as an empty view.
struct FleWegViwHok {
    // Ends any inline input and disposes of the view.
    void (*fre)(void *view);
    // Whether the view holds an embedded object.
    UInt8 (*hasObj)(void *view);
    // The view's text (the view's own handle).
    Handle (*text)(void *view);
    // The first object after `offset` (-1: from the start): its offset, or -1
    // with *object NULL when there is none.
    SInt32 (*nxtObj)(void *view, SInt32 offset, void **object);
    OSType (*objTyp)(void *object);
    Handle (*objDat)(void *object);
};
extern FleWegViwHok global_weg_viw_hok;

// ------------------------------------------------------------ elements

// A new zeroed element whose first option word is the preferences' default
// attachment coding; NULL when out of memory.
WegEmt *FleWegNew(SInt16 kind, UInt8 isTitle, UInt8 readOnly);
// Appends the title of header kind / 2 (at most the user-header
// placeholder) with the header's name as text.  0 or kErrMemory.
[[nodiscard]] SInt16 FleWegNewTtl(Weg *doc, SInt16 kind, UInt8 readOnly);
// Appends an empty element of the kind unless one exists.  0 or kErrMemory.
[[nodiscard]] SInt16 FleWegNewCts(Weg *doc, SInt16 kind, UInt8 readOnly);
// The list comparator of kinds.
int FleWegSrt(void *a, void *b);

WegEmt *FleWegFndBid(const Weg *doc, SInt16 kind);
PavLstEmt *FleWegFndLstEmtBwg(const Weg *doc, const WegEmt *element);
// Removes and frees `element`, or when NULL the first element of the kind.
void FleWegDel(Weg *doc, WegEmt *element, SInt16 kind);
// Whether two or more titles read `name` (ASCII case ignored).
bool FleWegIssDup(const Weg *doc, const char *name);
// The element's current text: its view's while shown.  NULL for NULL.
Handle FleWegGetTxt(const WegEmt *element);

// Whether the element has an embedded object (in its view while shown).
bool FleWegHasObj(const WegEmt *element);
// Calls fn with each object's type and data in text order: the view's while
// shown, else the object list's.  Stops when fn answers nonzero and answers
// that.
[[nodiscard]] SInt16 FleWegObjWlk(const WegEmt *element, SInt16 (*fn)(OSType type, Handle data, void *ref), void *ref);

// Frees the view, the text, the object list and its data handles, then the
// element.  (Data handles handed to a view when shown belong to the view.)
void FleWegFre(WegEmt *element);
void FleWegFreLstEmt(PavLstEmt *element);
void FleWegFreAll(Weg *doc);

// ------------------------------------------------------------ options

void FleWegOptEncSet(WegEmt *e, UInt32 v);
UInt32 FleWegOptEncGet(const WegEmt *e);
SInt16 FleWegOptEncGetMid(UInt32 v);
UInt32 FleWegOptEncGetMth(SInt16 item);
void FleWegOptClmSet(WegEmt *e, SInt16 v);
SInt16 FleWegOptClmGet(const WegEmt *e);
void FleWegOptSizSet(WegEmt *e, UInt32 v);
UInt32 FleWegOptSizGet(const WegEmt *e);
void FleWegOptFlgBitTgl(WegEmt *e, long n, bool on);
void FleWegOptFlgBitRev(WegEmt *e, long n);
bool FleWegOptFlgBitTst(const WegEmt *e, long n);
void FleWegOptMbxSet(WegEmt *e, UInt16 id);
void FleWegOptMbxGet(const WegEmt *e, UInt16 *id);
void FleWegOptChrSet(WegEmt *e, UInt32 v);
UInt32 FleWegOptChrGet(const WegEmt *e);
// 2 when the system script's language is Japanese, else 1.
void FleWegOptChrInt(WegEmt *e);
// which 2: forwarded; any other: replied.
void FleWegOptRfmSet(WegEmt *e, UInt8 which, UInt32 id);
void FleWegOptRfmGet(const WegEmt *e, UInt8 which, UInt32 *id);
// Marks the summaries the body replies to and forwards (FleTocSmrRfm).
void FleWegOptRfmApl(const Weg *doc, Boolean done);
// Only on the From contents (kind 9); get answers 0 on any other element.
void FleWegOptAcoSet(WegEmt *e, UInt32 id);
UInt32 FleWegOptAcoGet(const WegEmt *e);

// ------------------------------------------------------------ send copy

// A copy for the send job: each element's kind, flags, own text (not the
// view's), object data handles and options; no view.  0 or kErrMemory (*copy
// NULL).
[[nodiscard]] SInt16 FleWegGenSchAll(Weg **copy, const Weg *doc);
Handle FleWegGetSchTxt(const WegEmt *e);
// Replaces the copy element's text, freeing the old one.
void FleWegSetSchTxt(WegEmt *e, Handle text);
