// Copying pixels between maps with a transfer mode: CopyBits, CopyMask and
// CopyDeepMask.
//
// The source rectangle is scaled to the destination rectangle (nearest pixel)
// when their sizes differ.  The destination is clipped to the current port's
// clip and visible regions when it is the current port's map, to `maskRgn`
// when one is given (destination local coordinates), and to both maps.
//
// Transfer modes, with s the source pixel, d the destination pixel, fg and bg
// the port's foreground and background colours:
//   srcCopy         s colourised: black -> fg, white -> bg (plain copy with black on white)
//   srcOr           fg laid over d with the darkness of s as coverage
//   srcXor          d XOR (NOT s): black inverts, white leaves d
//   srcBic          bg laid over d with the darkness of s as coverage
//   notSrc...       the same with s inverted
//   blend           s * w + d * (1 - w), w the port's op colour
//   addPin, subPin  s + d capped at / d - s floored at the op colour
//   addOver, subOver s + d / d - s, wrapping
//   addMax, adMin   component-wise maximum / minimum of s and d
//   transparent     s, except where s equals bg
//   hilite          where s is not white: d equal to bg becomes the hilite
//                   colour and d equal to the hilite colour becomes bg
//   ditherCopy (+64) ignored.
#pragma once

#include "platform/quickdraw/qd_types.h"

void CopyBits(const BitMap *srcBits, const BitMap *dstBits, const Rect *srcRect, const Rect *dstRect, SInt16 mode,
              RgnHandle maskRgn);
// Copies through a mask map: where the mask pixel is black the source is
// copied (srcCopy), where it is white the destination stays; grey values mix.
void CopyMask(const BitMap *srcBits, const BitMap *maskBits, const BitMap *dstBits, const Rect *srcRect,
              const Rect *maskRect, const Rect *dstRect);
void CopyDeepMask(const BitMap *srcBits, const BitMap *maskBits, const BitMap *dstBits, const Rect *srcRect,
                  const Rect *maskRect, const Rect *dstRect, SInt16 mode, RgnHandle maskRgn);

// The copy itself, without the port's procedures or picture recording: the
// mask map (NULL for none) weighs the result; `clipPort` (NULL for none)
// adds its drawable region to the clipping and gives the colours (else the
// current port's colours).  Used by the standard bits procedure and the
// compositor.
void QDCopyPixels(const BitMap *srcBits, const BitMap *maskBits, const BitMap *dstBits, const Rect *srcRect,
                  const Rect *maskRect, const Rect *dstRect, SInt16 mode, RgnHandle maskRgn, CGrafPtr clipPort);

// One pixel through a transfer mode (the rule above, used by every drawing
// call); exposed for tests.
UInt32 QDTransferPixel(SInt16 mode, UInt32 s, UInt32 d, UInt32 fg, UInt32 bg, UInt32 hiliteColor, UInt32 opColor);

// 0x00RRGGBB from an RGBColor (high bytes) and back (bytes repeated).
UInt32 QDPixelFromRGB(const RGBColor *color);
RGBColor QDRGBFromPixel(UInt32 pixel);
