// MIME look-ups over a header block or one header value: the content-type and
// transfer-encoding codes that the parser, the incorporation and the read
// window share, the charset code, the file name of a part with its Macintosh
// creator and type, the boundary and the inline disposition.
#pragma once

#include "platform/toolbox_types.h"

// Content-type codes (several types share a code).
enum : SInt16 {
    kCtsTxtPln = 0,  // text/plain, and no (or an unknown) Content-Type
    kCtsTxtHtm = 1,
    kCtsTxtEnr = 2,
    kCtsTxt = 3,     // other text/
    kCtsMltMix = 4,  // multipart/mixed, /report and other multipart/
    kCtsMltRel = 5,
    kCtsMltDbl = 6,  // multipart/appledouble
    kCtsMltSgl = 7,  // multipart/applesingle
    kCtsMltAlt = 8,
    kCtsImgJpg = 9,
    kCtsImgPct = 10,
    kCtsImg = 11,
    kCtsMsg822 = 12,
    kCtsAppFle = 13,  // application/applefile
    kCtsAppOct = 14,
    kCtsAppHqx = 15,
    kCtsApp = 16,
    kCtsAud = 17,
    kCtsVid = 18,
    kCtsEnd = 32767,
};

// Transfer-encoding codes; 0 for none or unknown.
enum : SInt16 {
    kTrsB64 = 1,
    kTrsUue = 2,
    kTrs7bt = 3,
    kTrs8bt = 4,
    kTrsQup = 5,
};

// Charset codes given with a content type.
enum : SInt16 {
    kCstNon = 0,
    kCstLtn = 1,  // ISO-8859-1
    kCstJis = 2,  // ISO-2022-JP
    kCstSjs = 3,  // Shift_JIS (also its Windows form)
    kCstEuc = 4,  // EUC-JP
    kCstOth = 5,  // another charset iconv reads (UTF-8, windows-1252, ...)
};

struct FleMsgTbl {
    const char *text;
    SInt16 code;
};

// The tables, each closed by a row with the empty text.
extern const FleMsgTbl global_flemsg_cts_typ[24];
extern const FleMsgTbl global_flemsg_trs_enc[7];

// Classifies a Content-Type.  `text` is either a header (valueGiven 0: the
// last "Content-Type:" in it counts) or the bare value (valueGiven 1).  Only
// the media type is looked at, up to ';' or the end of the field, and the
// table is searched in order for a row contained in it, case-blind; since
// "text/plain" is listed before "text/", the most precise row wins.  0 means
// no row fits or there is no such field.  With charset non-NULL, the rest of
// the text is also searched for a charset we convert: 1 for ISO-8859-1, 2 for
// ISO-2022-JP, 4 EUC-JP, 3 Shift_JIS, else 5 when the charset parameter
// names another charset iconv reads (FleMsgAnaPrtCst), and 0 for anything
// else (US-ASCII too).
SInt16 FleMsgAnaPrtTyp(const char *text, SInt32 length, UInt8 valueGiven, SInt16 *charset);

// The room for a charset name with its NUL.
constexpr SInt32 kFleMsgCstCap = 41;

// The charset parameter of a Content-Type (the last "Content-Type:" of a
// header, or the value itself with valueGiven 1) into name, when it names a
// charset iconv reads other than US-ASCII; answers its length, else 0 (name
// empty).
SInt32 FleMsgAnaPrtCst(const char *text, SInt32 length, UInt8 valueGiven, char name[kFleMsgCstCap]);

// The transfer-encoding code of the first "Content-Transfer-Encoding:" (or of
// the value itself with valueGiven 1); the value ends at its first CR.
SInt16 FleMsgAnaPrtEnc(const char *text, SInt32 length, UInt8 valueGiven);

// The capacity of the file-name buffer (a name is cut to 1,023 bytes).
constexpr SInt32 kFleMsgFlnCap = 1024;

// The file name of a part from its header text: the "filename" parameter, else
// "name", unfolded, its encoded words decoded and converted to the Mac
// character set.  *creator and *type (when given) come from "mac-creator" and
// "mac-type" when these hold exactly 8 hex digits, else '????'.  Answers a
// static buffer that the next call overwrites, or NULL when there is no name.
const char *FleMsgAnaPrtFln(const char *header, SInt32 length, OSType *creator, OSType *type);

// "--" and the boundary parameter, NUL-terminated and malloc'ed (the caller
// frees it); NULL when there is none or no memory.
char *FleMsgAnaPrtBnd(const char *header, SInt32 length);

// Whether the Content-Disposition value (the first one of a header block, or
// the text itself with valueGiven 1) holds "inline" before its CR.
bool FleMsgAnaPrtInl(const char *text, SInt32 length, UInt8 valueGiven);
