// Pieces of a list row that more than one list window draws the same way:
// the tint of the sorted column, text cut so that no half of a two-byte
// character shows, and the date column's text.
#pragma once

#include <cstddef>

#include "platform/quickdraw/quickdraw.h"

// Tints `rect` (row coordinates) as the sorted column: the column colour on
// a colour screen, a grey pattern between two lines on a 1- or 2-bit one.
void LstDrwSrtBak(const Rect *rect, bool active);
// Draws a NUL-ended text (or its first n bytes) at the pen, leaving out a
// last byte that starts a two-byte character.
void LstDrwTxt(const char *text);
void LstDrwTxt(const char *text, std::size_t n);

// The date column's text of a date (seconds since 1904, the writer's wall
// clock) and its zone (what turns it into universal time; shown with the
// opposite sign, as the Date header writes it): the system's date and time
// texts when the preferences ask for them, else "m/d Day h:mm:ss +hh:mm
// year".  Without `withZone` the zone is left out.
constexpr std::size_t kLstDteBufSiz = 64;
void LstDteTxt(UInt32 date, SInt32 zone, bool withZone, char out[kLstDteBufSiz]);
