// Pictures: recording drawing into a picture and playing it back.
//
// Pictures are PICT version 2 data (the form of 'PICT' resources and of .pict
// files without their 512-byte file header).  Recorded: the version and
// header opcodes, clip region, pen size, mode and pattern, fore and back
// colours, text font (with its name), face, mode and size, lines, rectangles,
// rounded rectangles, ovals, regions, text, pixel images (DirectBitsRect and
// DirectBitsRgn, 32-bit, rows packed with PackBits per component), comments
// and the end.  Played back: all of those, and also the short line and text
// forms, background pattern, packed and unpacked 1-, 2-, 4- and 8-bit indexed
// images with colour tables (BitsRect, BitsRgn, PackBitsRect, PackBitsRgn),
// and the no-op, header, comment and text-ratio opcodes.  Playback stops at
// the end opcode, at the end of the data, or at an opcode outside this list;
// every length is checked against the data that remains.
#pragma once

#include "platform/quickdraw/qd_types.h"

// Starts recording in the current port with `picFrame` as the frame: the pen
// is hidden (what is drawn goes only into the picture, except CopyBits, which
// is also done), the clip region becomes the frame.  Answers a new picture
// handle that ClosePicture completes; NULL when memory is exhausted or a
// picture is already being recorded in the port.
//
// When the port's procedures have their own putPicProc, the picture data
// (everything after the 10-byte size and frame) goes to it, in pieces of at
// most 32,767 bytes, instead of into the handle; the handle then holds only
// the size and frame.
PicHandle OpenPicture(const Rect *picFrame);
PicHandle OpenCPicture(const Rect *srcRect);
// Ends the recording of the current port's picture: the end opcode, the size
// field (the low 16 bits of the size), the pen shown and the clip restored.
void ClosePicture();
// Plays the picture, mapped from its frame to `dstRect`.  Nothing for NULL or
// damaged data (QDError then answers noMemForPictPlaybackErr for data it
// could not read).
void DrawPicture(PicHandle myPicture, const Rect *dstRect);
void KillPicture(PicHandle myPicture);
// Records a comment in the picture being recorded; nothing otherwise.
void PicComment(SInt16 kind, SInt16 dataSize, Handle dataHandle);

// The frame of a picture, read from its header; (0,0,0,0) for NULL or short
// data.  SetPictureFrame writes the size field (0) and the frame.
Rect *GetPictureFrame(PicHandle pic, Rect *frame);
void SetPictureFrame(PicHandle pic, const Rect *frame);
