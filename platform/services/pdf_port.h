// A QuickDraw port whose drawing is also written as PDF pages with cairo.
//
// The port is an offscreen world of the page's size; its procedures draw as
// usual into its pixels and add the same shapes, text and images to the
// current PDF page: text stays text (the pinned fonts are embedded, so the
// PDF's words can be searched and copied), shapes stay vectors and pixel
// images keep their pixels.  One document is written at a time (the
// procedures find it through module state, on the main thread).
#pragma once

#include "platform/quickdraw/qd_types.h"

struct PdfDocument;

// A document of pages `paperWidth` x `paperHeight` points (1/72 inch) at
// `path`; `printable` is the page's drawing area in paper coordinates
// (local point (0, 0) of the port is its top-left corner).  NULL when the
// file cannot be made, when another document is open, or without memory.
PdfDocument *PdfDocumentNew(const char *path, SInt16 paperWidth, SInt16 paperHeight, const Rect *printable);
// The document's port (an offscreen world, local coordinates (0, 0) at the
// printable area's top-left).
CGrafPtr PdfDocumentPort(PdfDocument *doc);
// Starts a page: the port is erased and its state reset (pen, colours, font).
[[nodiscard]] OSErr PdfDocumentBeginPage(PdfDocument *doc);
// Ends the current page; the next drawing goes to a new one.
[[nodiscard]] OSErr PdfDocumentEndPage(PdfDocument *doc);
// The number of pages ended so far.
int PdfDocumentPageCount(const PdfDocument *doc);
// Finishes the file and frees everything: noErr, or ioErr when cairo could not
// write it (the file is then removed).
[[nodiscard]] OSErr PdfDocumentClose(PdfDocument *doc);
