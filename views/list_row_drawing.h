// Pieces of a list row that more than one list window draws the same way:
// the tint of the sorted column, the selection, text cut so that no half of
// a two-byte character shows, and the date column's text.
#pragma once

#include <cstddef>

#include "platform/quickdraw/quickdraw.h"
#include "store/tables_of_contents.h"

// Tints `rect` (row coordinates) as the sorted column: the column colour on
// a colour screen, a grey pattern between two lines on a 1- or 2-bit one.
void LstDrwSrtBak(const Rect *rect, bool active);
// Paints a selected row's background over `rect` (row coordinates): the
// highlight colour while the window is active; while it is not, a grey under
// which the text stays black (a frame on a 1- or 2-bit screen), so that the
// selection of a window behind the others still shows.  True when the row's
// text is to be drawn in white over it.
bool LstDrwSelBak(const Rect *rect, bool active);
// Draws a NUL-ended text (or its first n bytes) at the pen, leaving out a
// last byte that starts a two-byte character (of the system script, or of
// the port's font when that is Japanese).
void LstDrwTxt(const char *text);
void LstDrwTxt(const char *text, std::size_t n);
// The length of a date column's text cut at the end of a whole field (month
// and day, weekday, time, zone, year): Cut, the longest such beginning of at
// most `chars` bytes (0 when not even the first field fits); End, the
// shortest of at least `chars` bytes (the whole text when it is shorter).
std::size_t LstDteFldCut(const char *text, std::size_t chars);
std::size_t LstDteFldEnd(const char *text, std::size_t chars);
// The font a date column's text draws in, given the list's font: in the
// Japanese script (whose dates hold its characters) the font's Japanese
// counterpart, else the font itself.
SInt16 LstDteFnt(SInt16 font);
// Draws a date column's text at the pen, in LstDteFnt of the port's font, as
// many whole fields as end at or
// before `right` (the cell's right edge, port coordinates) in the port's
// font: no field shows cut.
void LstDrwDte(const char *text, SInt16 right);

// The font a text of a summary's message draws in, given the list's font:
// the font itself when it is of the script the text is kept in
// (FleTocSmrTxtSpt), else its counterpart of that script (QDJapaneseFont,
// QDRomanFont).
SInt16 LstTxtFnt(SInt16 font, const TocSmr *smr, const char *text);

// The date column's text of a date (seconds since 1904, the writer's wall
// clock) and its zone (what turns it into universal time; shown with the
// opposite sign, as the Date header writes it): the system's date and time
// texts when the preferences ask for them, else "m/d Day h:mm:ss +hh:mm
// year".  Without `withZone` the zone is left out.
constexpr std::size_t kLstDteBufSiz = 64;
void LstDteTxt(UInt32 date, SInt32 zone, bool withZone, char out[kLstDteBufSiz]);
// The widest date text of the format in force (with its zone), over a week
// of every month in the morning and in the evening: of the whole text or,
// when `chars` is not 0, of the whole fields its first `chars` characters
// reach into (LstDteFldEnd); in the list font's pixels (0 when the list font
// cannot be measured) and in characters.  Each is measured once for a
// format, language, font and size.
SInt16 LstDteWidPix(std::size_t chars);
std::size_t LstDteWidChr(std::size_t chars = 0);
