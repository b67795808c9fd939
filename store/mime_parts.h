// MIME look-ups over a header block or one header value: the content-type and
// transfer-encoding codes that the parser, the incorporation and the read
// window share, the charset code, the file name of a part with its Macintosh
// creator and type, the boundary and the inline disposition.
#pragma once

#include <cstddef>
#include <string>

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
// last Content-Type field in it counts) or the bare value (valueGiven 1).
// Only the media type is looked at, up to ';' or the end of the field, and
// the table is searched in order for a row contained in it, case-blind; since
// "text/plain" is listed before "text/", the most precise row wins.  0 means
// no row fits or there is no such field.  With charset non-NULL, the field's
// charset parameter gives the charset code: 1 for ISO-8859-1, 2 for
// ISO-2022-JP, 4 EUC-JP, 3 Shift_JIS, else 5 when it names another charset
// iconv reads (FleMsgAnaPrtCst), and 0 for anything else (US-ASCII too).
SInt16 FleMsgAnaPrtTyp(const char *text, SInt32 length, UInt8 valueGiven, SInt16 *charset);

// The room for a charset name with its NUL.
constexpr SInt32 kFleMsgCstCap = 41;

// The charset parameter of a Content-Type (the last Content-Type field of a
// header, or the value itself with valueGiven 1) into name, when it names a
// charset iconv reads other than US-ASCII; answers its length, else 0 (name
// empty).
SInt32 FleMsgAnaPrtCst(const char *text, SInt32 length, UInt8 valueGiven, char name[kFleMsgCstCap]);

// The transfer-encoding code of the first Content-Transfer-Encoding field (or
// of the value itself with valueGiven 1); the value ends at its first CR.
SInt16 FleMsgAnaPrtEnc(const char *text, SInt32 length, UInt8 valueGiven);

// The capacity of the file-name buffer (a name is cut to 1,023 bytes).
constexpr SInt32 kFleMsgFlnCap = 1024;

// The value of header field `name` ("content-type", no colon) in a header
// block: [*start, *end) from after its colon to the line end that ends the
// field (folded lines included).  Only a name at the start of a line counts,
// so a field's name quoted inside another field (a Subject) is none.  The
// last such field with `last`, else the first; false when there is none.
bool FleMsgFldVal(const char *header, SInt32 length, const char *name, bool last, const char **start, const char **end);

// A part's parameters are read from their own field only: boundary, charset
// and name from the (last) Content-Type, filename from the (first)
// Content-Disposition.  Each may be given plain (key=value, key="value") or
// in the RFC 2231 forms (key*=charset'language'%XX..., and the sections
// key*0, key*0*, key*1 ... joined in order); the RFC 2231 form wins.
// Comments (text in parentheses outside quoted strings) are skipped wherever
// a field's media type, parameters or disposition are read, so a parameter
// written inside one is none.

// The file name of a part from its header text: the disposition's
// "filename", else the type's "name".  A plain one is unfolded, its encoded
// words decoded and converted to the Mac character set; an RFC 2231 one is
// converted from its charset to the text a header line would be kept in
// (Shift_JIS in a Japanese set-up or for a Japanese charset, else Mac
// Roman).  *creator and *type (when given) come from "mac-creator" and
// "mac-type" (or "x-mac-...") when these hold exactly 8 hex digits, else
// '????'.  A name longer than kFleMsgFlnCap holds is cut before its
// extension, which it keeps.  Answers a static
// buffer that the next call overwrites, or NULL when there is no name.
const char *FleMsgAnaPrtFln(const char *header, SInt32 length, OSType *creator, OSType *type);

// The real form, in UTF-8, of the name the last FleMsgAnaPrtFln answered
// when that name came in the RFC 2231 form or as RFC 2047 words (whose
// charset may hold characters the store's text cannot: the name for a file
// on disk and on the wire).  NULL after a plain name or none: the store's
// text is then the name's own form.  A static buffer that the next
// FleMsgAnaPrtFln overwrites.
const char *FleMsgAnaPrtFlnUtf();

// "--" and the boundary parameter, NUL-terminated and malloc'ed (the caller
// frees it); NULL when there is none or no memory.
char *FleMsgAnaPrtBnd(const char *header, SInt32 length);

// Whether the disposition of the Content-Disposition value (the first one of
// a header block, or the text itself with valueGiven 1) is "inline".
bool FleMsgAnaPrtInl(const char *text, SInt32 length, UInt8 valueGiven);
