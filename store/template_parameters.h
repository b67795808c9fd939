// Template parameters: the objects of type 'Prmv' that a template's fields
// hold, each one byte, a code that says what of the answered message replaces
// it (its sender, subject, headers, body, the date ...), and the expansion of
// a field's parameters; also the layout in which address lists are written
// back into a field.
#pragma once

#include <string>
#include <vector>

#include "foundation/lists.h"
#include "platform/memory/memory.h"
#include "store/composed_documents.h"
#include "store/tables_of_contents.h"

// Parameter codes.
enum : UInt8 {
    kWeePrmRplAdr = 1,   // Reply-To, else From, else Sender of the message
    kWeePrmFrm = 2,      // the sender's address as written
    kWeePrmFrmNam = 3,   // the sender's display name (its address when none)
    kWeePrmSbj = 10,     // the subject
    kWeePrmSbjRe = 11,   // the subject with "Re: "
    kWeePrmDat = 20,     // header Date
    kWeePrmDatShr = 21,  // the message's date, short form
    kWeePrmBdy = 30,     // the body
    kWeePrmBdyQuo = 31,  // the body quoted
    kWeePrmTo = 40,
    kWeePrmCc = 41,
    kWeePrmToCc = 42,  // the addresses of To and Cc, each once, less those of code 1
    kWeePrmMid = 43,
    kWeePrmIrt = 44,
    kWeePrmRef = 45,
    kWeePrmToCcWom = 46,  // as 42, without the accounts' own addresses
    kWeePrmNowDat = 60,
    kWeePrmNowTim = 61,
    kWeePrmFtn = 70,
    kWeePrmHel = 71,
};

// What a template is expanded against; every member may be NULL (a new
// message has none of them).
struct FleWegCnvCtx {
    const TocSmr *smr;  // the answered message's summary
    Handle header;      // its stored header
    PavLst *records;    // header records of `header` (MsgRcp)
    Handle body;        // its body text (a NUL after the text is not part of it)
};

// The label the compose window shows on a parameter of that code (a header
// name for the header parameters); NULL for an unknown code.
const char *FleWegPrmLbl(UInt8 code);

// Expands one code into a new handle (*out; NULL when the expansion is
// empty).  0 or kErrMemory.  Codes that need an input the context lacks,
// unknown codes, and code 1 for a message with none of Reply-To, From and
// Sender, expand to nothing.  Bytes 0x01 of the message never
// reach the expansion: in a field they mark embedded objects.
[[nodiscard]] SInt16 FleWegCnvTepPrm(Handle *out, UInt8 code, const FleWegCnvCtx *ctx);

// Replaces every parameter object of the element's text by its expansion,
// in text order; other objects stay.  The inserted text is not expanded
// again.  When no object is left the element loses its object list.  0, the
// first expansion's error, or kErrMemory.
[[nodiscard]] SInt16 FleWegCnvTep_conv(WegEmt *element, const FleWegCnvCtx *ctx);

// The most bytes of addresses a field takes from the answered message (as
// FleWegAdrFmt writes them): a list's mail may name thousands, far more than
// anyone answers.  A field whose addresses would pass it ends with the last
// whole address that fits, and a note tells how many were left out
// (kNteAdrLeftOut).  Tests lower global_weg_adr_max.
constexpr UInt32 kWegAdrMax = 65535;
extern UInt32 global_weg_adr_max;

// Appends the addresses of the list (of AdsEnt; NULL data skipped) to h as
// written, ", " between them and a comma and CR after every second one.
// 0 or kErrMemory.
[[nodiscard]] SInt16 FleWegAdrFmt(Handle h, const PavLst *list);
// Makes an address field's text fit (global_weg_adr_max): a longer text is
// written again (as FleWegAdrFmt writes a list) with its addresses up to the
// last whole one that fits, and a note tells how many were left out.  0 or
// kErrMemory.
[[nodiscard]] SInt16 FleWegAdrFit(WegEmt *field);
// The text of a send copy's field (FleWegSetSchTxt) made anew of the
// address texts, as FleWegAdrFmt writes a list of them.  0 or kErrMemory.
[[nodiscard]] SInt16 FleWegAdrFmtSet(WegEmt *field, const std::vector<std::string> &texts);

// Appends one object to the element: a 0x01 byte to its text and the data
// (taken over on success) to its object list with the type (each made when
// missing).  0 or kErrMemory.
[[nodiscard]] SInt16 FleWegObjCat(WegEmt *element, Handle data, OSType type);
// Appends one parameter object of the code to the element: a 0x01 byte to
// its text and a one-byte 'Prmv' object to its object list (each made when
// missing).  0 or kErrMemory.
[[nodiscard]] SInt16 FleWegPrmCat(WegEmt *element, UInt8 code);
// Appends text to the element's text (made when missing).  0 or kErrMemory.
[[nodiscard]] SInt16 FleWegTxtCat(WegEmt *element, const char *text, SInt32 length);
