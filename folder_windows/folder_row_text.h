// The texts of a message-list row: the status icon and status character of a
// summary, the date text with its zone, and the whole line of a row in a
// monospaced list font, every column padded to its width in characters.
// Texts are cut between characters (never inside a two-byte character) and
// the line never grows past its 1,024-byte buffer.
#pragma once

#include <cstddef>
#include <string>

#include "store/tables_of_contents.h"

// The line buffer of a monospaced row, the date and the mailbox-name buffers.
constexpr std::size_t kFolRowBufSiz = 1024;
constexpr std::size_t kFolDteBufSiz = 64;
// The widest a column may be made, in characters.
constexpr UInt16 kFolClmWidMax = 255;

// The status icons.
constexpr SInt16 kFolIcnUnread = 401;
constexpr SInt16 kFolIcnAttach = 409;
constexpr SInt16 kFolIcnFolder = 414;
constexpr SInt16 kFolIcnBadge = 307;

// The status icon of a summary's flags (animation frames advance the shared
// counter), the icon-set offset added.
SInt16 WinFolLstSmrTasIcn(UInt32 flags);
// 401 when any summary below the element (every level, shown or not) is
// unread, else 0.
SInt16 WinFolLstSmrTasIcnPrt(const PavQdrEmt *element);
// The status icon of a message row: a collapsed thread root given as element
// stands for its replies; else the flags' icon; 0 for none.
SInt16 WinFolLstSmrIcn(const PavQdrEmt *element, const TocSmr *smr);
// One status character for the summary dump.
char WinFolLstSmrTas(const TocSmr *smr);

// The subject as shown (a leading "[tag] " left out when strip is set); NULL
// for none.
const char *WinFolLstSmrSbj(const TocSmr *smr, bool strip);
// The address text as shown; NULL for none.
const char *WinFolLstSmrAds(const TocSmr *smr);
// The address text as drawn when it holds encoded words (a draft's name
// neither script holds, kept so in its field): decoded, in UTF-8 (*utf8).
// False when it holds none.
bool WinFolLstSmrAdsUtf(const TocSmr *smr, std::string *utf8);
// The date text of a summary (its zone unless a draft or sent), NUL-ended.
void WinFolLstSmrDte(const TocSmr *smr, char out[kFolDteBufSiz]);
// The name of the mailbox whose file holds the summary, NUL-ended; empty
// when unknown.
void WinFolLstSmrMbx(const TocSmr *smr, char out[kFolDteBufSiz]);

// A column's width in characters as the rows and the header use it (by sort
// key 1..7 at index 0..6): the stored width, except that a shown date column
// is widened to the widest text the format in force gives (any month,
// weekday, hour and zone) whole with the system's format, and with the
// built-in one to the end of the field the stored width reaches into, so
// that no date is cut inside a field; its narrow column of "m/d" stays.
UInt16 WinFolLstClmWid(const UInt16 clmWid[7], int index);

// The columns of that line: subject, address, mailbox, date, size.
constexpr int kFolRowClmCnt = 5;

// The line of a message row in a monospaced font from the column widths
// (by sort key 1..7 at index 0..6), NUL-ended in out; answers its length.
// With starts, starts[k] gets the offset where column k begins (a hidden
// column begins where the next one does): one byte a cell, so that a
// column can be drawn from its own place whatever its bytes draw as.
std::size_t WinFolLstDrwEmtTxtFix_lin(const TocSmr *smr, SInt16 depth, bool strip, const UInt16 clmWid[7],
                                      char out[kFolRowBufSiz], std::size_t *starts = nullptr);
