// The image calls of the old movie toolbox, on our own decoders: drawing
// compressed image data into a pixel map (DecompressImage) and importing an
// image file as a picture (graphics importers).
//
// JPEG, PNG and GIF are understood (image_decoding.h); sizes are checked
// against its caps before anything is allocated.
#pragma once

#include "platform/files/files.h"
#include "platform/quickdraw/qd_types.h"
#include "platform/services/image_decoding.h"

// The decoders need no set-up: both answer noErr.
[[nodiscard]] OSErr EnterMovies();
void ExitMovies();

// An image description: 86 bytes, big-endian, in a handle (see the field
// offsets below).  The program fills it; DecompressImage reads the codec
// type, width and height.
constexpr Size kImageDescSize = 86;
constexpr int kImageDescOffCodec = 4;
constexpr int kImageDescOffWidth = 32;
constexpr int kImageDescOffHeight = 34;
constexpr int kImageDescOffDataSize = 44;
using ImageDescriptionHandle = Handle;

// Decodes `dataSize` bytes of `data` (the codec of the description: 'jpeg',
// 'png ' or 'gif ') and draws srcRect of the image into dstRect of the
// 32-bit pixel map `dst` (scaled by nearest pixel when the sizes differ,
// clipped to the map and to `mask` when given).  Only srcCopy (0) is
// supported; pixels with alpha are laid over what is there.  The data size is
// passed apart from the description because the description's own count may
// start at the frame header.  noErr; paramErr for a missing argument, a map
// that is not 32-bit or another mode; kImageErrTooBig; kImageErrFormat for
// damaged data or a size other than the description's.
[[nodiscard]] OSErr DecompressImage(const void *data, SInt32 dataSize, ImageDescriptionHandle desc, PixMapHandle dst,
                      const Rect *srcRect, const Rect *dstRect, SInt16 mode, RgnHandle mask);

// A graphics importer: the bytes of one image file.
struct GraphicsImporter;
using GraphicsImportComponent = GraphicsImporter *;

// Largest image file an importer reads.
constexpr long kImageMaxFileSize = 64L * 1024 * 1024;

// Opens an importer for the file when its data is JPEG, PNG or GIF: noErr;
// the File Manager's error; kImageErrTooBig for a file above
// kImageMaxFileSize; kImageErrUnknown (noCodecErr) for other data.
[[nodiscard]] OSErr GetGraphicsImporterForFile(const FSSpec *file, GraphicsImportComponent *importer);
// The image as a new picture (its frame (0, 0, width, height), the pixels
// laid over white): noErr, or the decoder's error (and *picture NULL).
[[nodiscard]] OSErr GraphicsImportGetAsPicture(GraphicsImportComponent importer, PicHandle *picture);
// The image's size as (0, 0, width, height), read from the decoded image.
[[nodiscard]] OSErr GraphicsImportGetNaturalBounds(GraphicsImportComponent importer, Rect *bounds);
[[nodiscard]] OSErr CloseComponent(GraphicsImportComponent importer);
