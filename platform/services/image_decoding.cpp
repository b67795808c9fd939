// JPEG, PNG and GIF decoding with size caps checked before allocation.
#include "platform/services/image_decoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <jerror.h>

namespace {

// ---- JPEG -------------------------------------------------------------

struct JpegError {
    // Must stay the first member: libjpeg only knows a pointer to this part, and JpegFail casts
    // that pointer back to the whole JpegError.
    jpeg_error_mgr mgr;
    // Filled by setjmp in JpegDecodeCore and valid only while that function is running.
    std::jmp_buf jump;
    bool tooBig;
};

// Replaces libjpeg's default error exit, which ends the process. libjpeg does not expect this
// handler to return, so it jumps back into JpegDecodeCore.
[[noreturn]] void JpegFail(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    // libjpeg refuses sides above 65500 itself, before sizing anything.
    if (err->mgr.msg_code == JERR_IMAGE_TOO_BIG)
        err->tooBig = true;
    std::longjmp(err->jump, 1);
}

// Drops warnings and trace messages, so damage that libjpeg can recover from neither prints
// anything nor stops the decoding.
void JpegQuiet(j_common_ptr, int) {}

struct JpegState {
    jpeg_decompress_struct cinfo;
    JpegError err;
    DecodedImage *out;
};

// Everything libjpeg may leave by longjmp lives in `s` or in *s->out, so no
// local object is skipped.
[[nodiscard]] OSErr JpegDecodeCore(JpegState *s, const std::uint8_t *data, size_t size)
{
    jpeg_decompress_struct &cinfo = s->cinfo;
    // The error handlers are installed before jpeg_create_decompress, because that call can
    // already report an error through them.
    cinfo.err = jpeg_std_error(&s->err.mgr);
    s->err.mgr.error_exit = JpegFail;
    s->err.mgr.emit_message = JpegQuiet;
    s->err.tooBig = false;
    // Zero on the direct call; nonzero when JpegFail or one of the longjmp calls below comes back
    // here. This branch is the single cleanup for those failures, and tooBig chooses between the
    // two codes.
    if (setjmp(s->err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        s->out->rgba.clear();
        return s->err.tooBig ? kImageErrTooBig : kImageErrFormat;
    }
    jpeg_create_decompress(&cinfo);
    // Progressive images keep whole-image coefficient buffers; the caps below
    // bound them, and this bounds libjpeg's own pools as a second guard.
    cinfo.mem->max_memory_to_use = long(kImageMaxPixels) * 8;
    // The source reads straight from `data`, so the bytes must stay in place until the decoder is
    // destroyed.
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        longjmp(s->err.jump, 1);
    // The header gives the size before jpeg_start_decompress and the resize below allocate for it,
    // so an oversized picture costs little.
    if (!ImageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        s->err.tooBig = true;
        longjmp(s->err.jump, 1);
    }
    int comps = cinfo.num_components;
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    bool inverted = cmyk && cinfo.saw_Adobe_marker;
    // libjpeg turns YCCK into CMYK but does not turn CMYK into RGB, so four-ink pictures are
    // requested as CMYK and converted in the row loop.
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (comps == 1)
        cinfo.out_color_space = JCS_GRAYSCALE;
    else
        cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    UInt32 w = cinfo.output_width, h = cinfo.output_height;
    int oc = cinfo.output_components;
    s->out->width = w;
    s->out->height = h;
    // The component count of the file, not of the result: rgba has four bytes a pixel in every
    // case.
    s->out->components = comps;
    s->out->rgba.resize(size_t(w) * h * 4);
    // The row belongs to libjpeg's image pool, so jpeg_destroy_decompress frees it even after a
    // longjmp.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, w * oc, 1);
    while (cinfo.output_scanline < h) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        UInt32 y = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            longjmp(s->err.jump, 1);
        std::uint8_t *dst = s->out->rgba.data() + size_t(y) * w * 4;
        const JSAMPLE *src = row[0];
        for (UInt32 x = 0; x < w; x++, dst += 4) {
            if (oc == 1) {
                dst[0] = dst[1] = dst[2] = src[x];
            } else if (oc == 3) {
                std::memcpy(dst, src + x * 3, 3);
            } else {
                // Adobe's files store the inks inverted (255 = no ink).
                int c = src[x * 4], m = src[x * 4 + 1], yy = src[x * 4 + 2], k = src[x * 4 + 3];
                // After this step 255 means no ink in both kinds of file, which the products below
                // rely on.
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yy = 255 - yy;
                    k = 255 - k;
                }
                // Colour and black scale each other, and 127 rounds to the nearest value: c = 200
                // and k = 128 give (25600 + 127) / 255 = 100. With k = 0 the pixel is black
                // whatever the other inks are.
                dst[0] = std::uint8_t((c * k + 127) / 255);
                dst[1] = std::uint8_t((m * k + 127) / 255);
                dst[2] = std::uint8_t((yy * k + 127) / 255);
            }
            dst[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return noErr;
}

// ---- PNG --------------------------------------------------------------

struct PngReader {
    const std::uint8_t *data;
    size_t size;
    size_t pos;
};

// libpng expects exactly `count` bytes or an error that does not return. Since pos never passes
// size, the subtraction cannot wrap, and the comparison avoids adding to pos first.
void PngRead(png_structp png, png_bytep out, size_t count)
{
    auto *r = static_cast<PngReader *>(png_get_io_ptr(png));
    if (count > r->size - r->pos)
        png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, count);
    r->pos += count;
}

void PngQuietWarning(png_structp, png_const_charp) {}

// Drops the message and jumps to the setjmp in PngDecodeCore; libpng requires that an error
// handler does not return.
[[noreturn]] void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct PngState {
    png_structp png;
    png_infop info;
    PngReader reader;
    bool tooBig;
    DecodedImage *out;
    // Kept here and not as a local of PngDecodeCore, where a longjmp would skip its destructor.
    // ImageDecodePng owns the state and releases it normally.
    std::vector<png_bytep> rows;
};

[[nodiscard]] OSErr PngDecodeCore(PngState *s)
{
    // Only the pixels are cleared here; the libpng structures are destroyed by ImageDecodePng on
    // success and failure alike.
    if (setjmp(png_jmpbuf(s->png))) {
        s->out->rgba.clear();
        return s->tooBig ? kImageErrTooBig : kImageErrFormat;
    }
    png_set_read_fn(s->png, &s->reader, PngRead);
    // Limits what a single chunk may make libpng allocate to 8 MiB, separately from the picture's
    // size caps.
    png_set_chunk_malloc_max(s->png, 8u * 1024u * 1024u);
    png_read_info(s->png, s->info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(s->png, s->info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (!ImageSizeAllowed(w, h)) {
        s->tooBig = true;
        png_error(s->png, "too big");
    }
    // Transparency can come from an alpha channel or from a tRNS chunk, and both count as a
    // component. Grey with alpha gives 2 and a palette picture with tRNS gives 4, as palette types
    // carry the colour bit.
    bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(s->png, s->info, PNG_INFO_tRNS);
    bool grey = !(colour & PNG_COLOR_MASK_COLOR);
    s->out->components = (grey ? 1 : 3) + (alpha ? 1 : 0);
    // These settings bring each PNG type to 8-bit RGBA: palettes, small grey depths and tRNS are
    // expanded, 16-bit samples are cut to 8, grey becomes RGB, and pictures without alpha get
    // 0xFF. They take effect in png_read_update_info, so they must come before it.
    png_set_expand(s->png);
    png_set_strip_16(s->png);
    png_set_gray_to_rgb(s->png);
    png_set_filler(s->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);
    // The row pointers below are spaced w * 4 bytes apart, so a longer row would write past its
    // own place in rgba.
    if (png_get_rowbytes(s->png, s->info) != size_t(w) * 4)
        png_error(s->png, "unexpected row size");
    s->out->width = w;
    s->out->height = h;
    s->out->rgba.resize(size_t(w) * h * 4);
    // The pointers lead into rgba, which must not be resized again until png_read_image is done.
    s->rows.resize(h);
    for (png_uint_32 y = 0; y < h; y++)
        s->rows[y] = s->out->rgba.data() + size_t(y) * w * 4;
    png_read_image(s->png, s->rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still fails and the picture is
    // cleared.
    png_read_end(s->png, nullptr);
    return noErr;
}

// ---- GIF --------------------------------------------------------------

struct GifReader {
    const std::uint8_t *data;
    size_t size;
    size_t pos;
};

// Unlike PngRead, this may answer fewer bytes than asked; giflib takes the short count as a read
// failure.
int GifRead(GifFileType *gif, GifByteType *out, int count)
{
    auto *r = static_cast<GifReader *>(gif->UserData);
    size_t n = count < 0 ? 0 : size_t(count);
    if (n > r->size - r->pos)
        n = r->size - r->pos;
    if (n == 0)
        return 0;  // also for empty data, which has no bytes to point at
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
    return int(n);
}

// Closes the file on each way out of ImageDecodeGif, early returns and exceptions included. The
// pointer is null when DGifOpen failed.
struct GifCloser {
    GifFileType *gif;
    ~GifCloser()
    {
        if (gif)
            DGifCloseFile(gif, nullptr);
    }
};

// Walks the records up to the first image, draws it on the logical screen and returns; later
// frames are not read. Extensions met on the way can set the transparent index for that image.
[[nodiscard]] OSErr GifDecodeCore(GifFileType *gif, DecodedImage *out)
{
    // -1 stands for no transparent colour. Pixel indexes are 0 to 255, so the comparison further
    // down then never matches.
    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return kImageErrFormat;
        if (type == TERMINATE_RECORD_TYPE)
            return kImageErrFormat;  // no image at all
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return kImageErrFormat;
            // ext[0] is the length of the block and its data starts at ext[1]. giflib sets ext to
            // null after the last block, which ends the loop.
            while (ext) {
                // Graphic control: flags, delay (2), transparent index.
                if (code == GRAPHICS_EXT_FUNC_CODE && ext[0] >= 4 && (ext[1] & 1))
                    transparent = ext[4];
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return kImageErrFormat;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return kImageErrFormat;
        const GifImageDesc &d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0 || !ImageSizeAllowed(UInt64(d.Width), UInt64(d.Height)))
            return d.Width <= 0 || d.Height <= 0 ? kImageErrFormat : kImageErrTooBig;
        // The frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map)
            return kImageErrFormat;
        // ImageDecodeGif has already refused a screen with just one side zero, so the fallback
        // serves files where both are zero. A frame at Left 10 with Width 20 then gives a width of
        // 30.
        UInt32 w = gif->SWidth > 0 ? UInt32(gif->SWidth) : UInt32(d.Left + d.Width);
        UInt32 h = gif->SHeight > 0 ? UInt32(gif->SHeight) : UInt32(d.Top + d.Height);
        // Without a screen size the frame's place sizes the picture: it is
        // checked against the caps like any other size.
        if (!ImageSizeAllowed(w, h))
            return kImageErrTooBig;
        out->width = w;
        out->height = h;
        out->components = transparent >= 0 ? 4 : 3;
        // Outside the first frame: transparent when the image has a
        // transparent colour, else the colour of index 0.
        std::uint8_t fill[4] = {0, 0, 0, 0};
        if (transparent < 0 && map->ColorCount > 0) {
            fill[0] = map->Colors[0].Red;
            fill[1] = map->Colors[0].Green;
            fill[2] = map->Colors[0].Blue;
            fill[3] = 255;
        }
        out->rgba.resize(size_t(w) * h * 4);
        for (size_t i = 0; i < size_t(w) * h; i++)
            std::memcpy(out->rgba.data() + i * 4, fill, 4);
        // Sized by the frame and not by the picture, because DGifGetLine delivers full frame rows
        // even where the frame overhangs the screen.
        std::vector<GifPixelType> line(size_t(d.Width));
        // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9.
        static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        int passes = d.Interlace ? 4 : 1;
        for (int p = 0; p < passes; p++) {
            int start = d.Interlace ? kStart[p] : 0, step = d.Interlace ? kStep[p] : 1;
            for (int row = start; row < d.Height; row += step) {
                // The row is read before it is tested against the screen; skipping the read would
                // shift all later rows, since the data is one continuous stream.
                if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR)
                    return kImageErrFormat;
                long y = long(d.Top) + row;
                if (y < 0 || UInt64(y) >= h)
                    continue;
                for (int x = 0; x < d.Width; x++) {
                    long xx = long(d.Left) + x;
                    if (xx < 0 || UInt64(xx) >= w)
                        continue;
                    std::uint8_t *dst = out->rgba.data() + (size_t(y) * w + size_t(xx)) * 4;
                    int idx = line[size_t(x)];
                    // An index beyond the colour table is drawn black and is not looked up.
                    if (idx < map->ColorCount) {
                        dst[0] = map->Colors[idx].Red;
                        dst[1] = map->Colors[idx].Green;
                        dst[2] = map->Colors[idx].Blue;
                    } else {
                        dst[0] = dst[1] = dst[2] = 0;
                    }
                    dst[3] = idx == transparent ? 0 : 255;
                }
            }
        }
        return noErr;
    }
}

}  // namespace

// Zero sides are refused, and both sides are capped before they are multiplied, so the product is
// only formed from limited values.
bool ImageSizeAllowed(UInt64 width, UInt64 height)
{
    return width > 0 && height > 0 && width <= kImageMaxSide && height <= kImageMaxSide &&
           width * height <= kImageMaxPixels;
}

// Goes by the leading bytes alone. Each length test stands before its comparison, so short or
// empty data is not read past its end.
ImageFormat ImageSniff(std::span<const std::uint8_t> d)
{
    if (d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return ImageFormat::jpeg;
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (d.size() >= 8 && std::memcmp(d.data(), kPng, 8) == 0)
        return ImageFormat::png;
    if (d.size() >= 6 && (std::memcmp(d.data(), "GIF87a", 6) == 0 || std::memcmp(d.data(), "GIF89a", 6) == 0))
        return ImageFormat::gif;
    return ImageFormat::unknown;
}

OSErr ImageDecodeJpeg(std::span<const std::uint8_t> data, DecodedImage *out)
{
    *out = DecodedImage{};
    if (data.size() < 4)
        return kImageErrFormat;
    // Zeroed so that cinfo can be destroyed even if jpeg_create_decompress never finished.
    JpegState s{};
    s.out = out;
    try {
        return JpegDecodeCore(&s, data.data(), data.size());
    } catch (const std::bad_alloc &) {
        // An exception from the pixel resize does not pass through the setjmp branch, so libjpeg's
        // memory is released here.
        jpeg_destroy_decompress(&s.cinfo);
        *out = DecodedImage{};
        return memFullErr;
    }
}

OSErr ImageDecodePng(std::span<const std::uint8_t> data, DecodedImage *out)
{
    *out = DecodedImage{};
    PngState s{};
    s.out = out;
    s.reader = {data.data(), data.size(), 0};
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuietWarning);
    if (!s.png)
        return memFullErr;
    s.info = png_create_info_struct(s.png);
    if (!s.info) {
        // The read structure already exists at this point and would leak without this call.
        png_destroy_read_struct(&s.png, nullptr, nullptr);
        return memFullErr;
    }
    OSErr err;
    try {
        err = PngDecodeCore(&s);
    } catch (const std::bad_alloc &) {
        *out = DecodedImage{};
        err = memFullErr;
    }
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    return err;
}

OSErr ImageDecodeGif(std::span<const std::uint8_t> data, DecodedImage *out)
{
    *out = DecodedImage{};
    // giflib keeps a pointer to this reader. It is declared before `closer`, so it is destroyed
    // after the file is closed.
    GifReader reader{data.data(), data.size(), 0};
    int code = 0;
    GifCloser closer{DGifOpen(&reader, GifRead, &code)};
    if (!closer.gif)
        return kImageErrFormat;
    // The logical screen is sized before any frame is read.
    if ((closer.gif->SWidth > 0 || closer.gif->SHeight > 0) &&
        !ImageSizeAllowed(UInt64(closer.gif->SWidth), UInt64(closer.gif->SHeight)))
        return kImageErrTooBig;
    OSErr err;
    try {
        err = GifDecodeCore(closer.gif, out);
    } catch (const std::bad_alloc &) {
        err = memFullErr;
    }
    // Decoding can fail halfway through the rows; resetting here keeps a partly drawn picture from
    // reaching the caller.
    if (err != noErr)
        *out = DecodedImage{};
    return err;
}

// The caller gets an empty picture along with kImageErrUnknown when no signature matches.
OSErr ImageDecode(std::span<const std::uint8_t> data, DecodedImage *out)
{
    switch (ImageSniff(data)) {
    case ImageFormat::jpeg: return ImageDecodeJpeg(data, out);
    case ImageFormat::png: return ImageDecodePng(data, out);
    case ImageFormat::gif: return ImageDecodeGif(data, out);
    default: *out = DecodedImage{}; return kImageErrUnknown;
    }
}
