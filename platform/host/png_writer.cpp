// PNG files through libpng.
#include "platform/host/png_writer.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Writes a rectangle of the screen buffer to a PNG file and reads a PNG back into the same pixel
// layout. Writing goes row by row into a temporary file beside the target, which is renamed over
// it only after the data has been flushed without error. Reading uses libpng's simplified API and
// fills the caller's outputs only on success. FileCloser lets a unique_ptr close the stream on
// each way out.
struct FileCloser {
    void operator()(std::FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};

}  // namespace

OSErr HostWritePNG(const std::string &path, const UInt32 *pixels, SInt32 rowPixels, SInt16 width, SInt16 height,
                   const Rect &area)
{
    if (!pixels || width <= 0 || height <= 0)
        return paramErr;
    // Coordinates are cut to the buffer: with width 10, an area from -5 to 20 becomes 0 to 10, ten
    // pixels or 30 bytes a row.
    int left = std::max<int>(area.left, 0), top = std::max<int>(area.top, 0);
    int right = std::min<int>(area.right, width), bottom = std::min<int>(area.bottom, height);
    if (right <= left || bottom <= top)
        return paramErr;
    std::string temp = path + ".part";
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(temp.c_str(), "wb"));
    if (!f)
        return ioErr;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::remove(temp.c_str());
        return ioErr;
    }
    // Allocated before setjmp, because a longjmp must not skip the destructor of an object made
    // after it.
    std::vector<png_byte> row(size_t(right - left) * 3);
    // libpng reports an error in the calls below by jumping back here, where setjmp then answers
    // nonzero.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        f.reset();
        std::remove(temp.c_str());
        return ioErr;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(right - left), png_uint_32(bottom - top), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = top; y < bottom; ++y) {
        // rowPixels may exceed width, so rows are found by stride. The product is taken in long to
        // keep it from overflowing an int.
        const UInt32 *src = pixels + long(y) * rowPixels;
        for (int x = left; x < right; ++x) {
            UInt32 p = src[x];
            size_t i = size_t(x - left) * 3;
            // 0x00112233 is stored as the bytes 11, 22, 33; each cast keeps the low eight bits.
            row[i] = png_byte(p >> 16);
            row[i + 1] = png_byte(p >> 8);
            row[i + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may fail to reach the disk only now, so this is checked before the rename.
    if (std::fflush(f.get()) != 0 || std::ferror(f.get())) {
        f.reset();
        std::remove(temp.c_str());
        return ioErr;
    }
    // The stream is closed before the file takes its final name.
    f.reset();
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return ioErr;
    }
    return noErr;
}

bool HostReadPNG(const std::string &path, std::string *errorText, std::vector<UInt32> *pixels, SInt32 *width,
                 SInt32 *height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (errorText)
            *errorText = image.message;
        return false;
    }
    // On a little-endian machine the bytes B, G, R, A read as a 0xAARRGGBB word, so clearing the
    // top byte below is enough.
    image.format = PNG_FORMAT_BGRA;
    // Checked before the buffer is allocated, since the header alone sets its size. Giving up here
    // needs png_image_free, because the read was begun but not finished.
    if (image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        if (errorText)
            *errorText = "image too large";
        return false;
    }
    std::vector<UInt32> buf(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
        if (errorText)
            *errorText = image.message;
        return false;
    }
    for (auto &p : buf)
        p &= 0x00FFFFFF;
    if (pixels)
        pixels->swap(buf);
    if (width)
        *width = SInt32(image.width);
    if (height)
        *height = SInt32(image.height);
    return true;
}
