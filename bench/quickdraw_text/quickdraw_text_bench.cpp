// Drawing 10,000 lines of mixed Roman and Japanese text into an offscreen
// world, against what a program would do with FreeType alone (decode each
// line with iconv, load and render every glyph, lay it with pixman, no
// cache).  Prints lines per second for both and their ratio.
#include <benchmark/benchmark.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>
#include <pixman.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/quickdraw/quickdraw.h"

namespace {

// Count of lines drawn per pass. Both loops share it and the line position formula, so their rates
// cover the same text at the same places.
constexpr int kLines = 10000;

// Roman lines in Mac Roman, Japanese lines in Shift_JIS with Roman mixed in.
const char *const kRoman[] = {
    "Re: Meeting notes for Thursday, room 4 - please confirm",
    "Invoice 2024-117 from Acme Supplies (due in 30 days)",
    "Caf\x8E order: two na\x95ve questions about the r\x8Esum\x8E",
};
// Needs as many entries as kRoman, since both are indexed by i % 3. A hex escape swallows every
// hex digit that follows it, so split the literal before text starting with 0-9 or a-f.
const char *const kJapanese[] = {
    "\x83\x81\x81\x5B\x83\x8B\x82\xF0\x8E\xF3\x90\x4D\x82\xB5\x82\xDC\x82\xB5\x82\xBD: Inbox (3)",
    "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\x95\x5C\x8E\xA6 test 2024",
    "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x90\xA2\x8A\x45 - Re: \x89\xEF\x8B\x63",
};

// Zero means that the benchmark has not produced a rate; main prints only what is above zero. The
// library may call a benchmark several times, and the last call's rate stays.
double g_quickdrawRate = 0, g_freetypeRate = 0;

// Times only the erase and the drawing with its own wall clock, leaving the world's creation out
// of the rate kept for main.
void BM_QuickDrawText(benchmark::State &state)
{
    GWorldPtr world = nullptr;
    Rect r{0, 0, 800, 1280};
    if (NewGWorld(&world, 0, &r, nullptr, nullptr, 0) != noErr) {
        state.SkipWithError("no offscreen world to draw in");
        return;
    }
    // The previous world and device are put back before the new world is disposed of, so that the
    // current port never points at freed memory.
    CGrafPtr saved;
    GDHandle dev;
    GetGWorld(&saved, &dev);
    SetGWorld(world, nullptr);
    TextSize(12);
    double seconds = 0;
    long lines = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        EraseRect(&r);
        for (int i = 0; i < kLines; ++i) {
            bool japanese = i & 1;
            const char *s = japanese ? kJapanese[i % 3] : kRoman[i % 3];
            TextFont(japanese ? 16384 : 20);
            MoveTo(SInt16(4 + (i / 50 % 3) * 420), SInt16(14 + (i % 50) * 16));
            DrawText(s, 0, SInt16(std::strlen(s)));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        lines += kLines;
    }
    state.counters["lines_per_second"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    g_quickdrawRate = double(lines) / seconds;
    SetGWorld(saved, dev);
    DisposeGWorld(world);
}

// Lists installed fonts instead of asking for the best match, so a missing font gives an empty
// string and not a substitute.
std::string font_file(const char *family, const char *style)
{
    std::string out;
    FcPattern *p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddString(p, FC_STYLE, reinterpret_cast<const FcChar8 *>(style));
    FcObjectSet *os = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *set = FcFontList(nullptr, p, os);
    if (set && set->nfont > 0) {
        FcChar8 *f = nullptr;
        // The string belongs to the set, so it is copied before the set is destroyed.
        if (FcPatternGetString(set->fonts[0], FC_FILE, 0, &f) == FcResultMatch)
            out = reinterpret_cast<const char *>(f);
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(p);
    return out;
}

void BM_FreeTypeDirect(benchmark::State &state)
{
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face roman = nullptr, japanese = nullptr;
    FT_New_Face(lib, font_file("DejaVu Sans", "Book").c_str(), 0, &roman);
    FT_New_Face(lib, font_file("IPAPGothic", "Regular").c_str(), 0, &japanese);
    // A face that could not be opened is still null here.
    if (!roman || !japanese) {
        state.SkipWithError("fonts missing");
        return;
    }
    FT_Set_Pixel_Sizes(roman, 0, 12);
    FT_Set_Pixel_Sizes(japanese, 0, 12);
    std::vector<uint32_t> pixels(1280 * 800);
    // pixman draws straight into the vector's memory, which must outlive dst and must not be
    // reallocated.
    pixman_image_t *dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1280, 800, pixels.data(), 1280 * 4);
    pixman_color_t black{0, 0, 0, 0xFFFF};
    pixman_image_t *ink = pixman_image_create_solid_fill(&black);
    // Naming the byte order keeps iconv from writing a byte order mark, which would count as a
    // character.
    iconv_t mac = iconv_open("UTF-32LE", "MACINTOSH"), sjis = iconv_open("UTF-32LE", "CP932");
    double seconds = 0;
    long lines = 0;
    std::vector<uint32_t> u(256);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFFu);
        for (int i = 0; i < kLines; ++i) {
            bool jp = i & 1;
            const char *s = jp ? kJapanese[i % 3] : kRoman[i % 3];
            iconv_t cd = jp ? sjis : mac;
            char *in = const_cast<char *>(s);
            size_t il = std::strlen(s), ol = u.size() * 4;
            char *out = reinterpret_cast<char *>(u.data());
            // Resets the conversion state, since each descriptor serves many lines.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            iconv(cd, &in, &il, &out, &ol);
            // Bytes written divided by four: 55 characters lower ol from 1024 to 804, giving n =
            // 55.
            size_t n = (u.size() * 4 - ol) / 4;
            int x = 4 + (i / 50 % 3) * 420, y = 14 + (i % 50) * 16;
            FT_Face face = jp ? japanese : roman;
            for (size_t k = 0; k < n; ++k) {
                FT_Face f = face;
                // Index 0 means that the face lacks the character, so the other face is tried.
                if (!FT_Get_Char_Index(f, u[k]))
                    f = jp ? roman : japanese;
                // Embedded bitmaps are refused so that the glyph arrives as 8-bit coverage, the
                // form the a8 mask needs. On an error the pen stays where it is.
                if (FT_Load_Char(f, u[k], FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT))
                    continue;
                FT_Bitmap &bm = f->glyph->bitmap;
                // pixman takes rows only at multiples of four bytes. An empty glyph, such as a
                // space, draws nothing but still advances the pen.
                if (bm.width && bm.rows && (bm.pitch % 4) == 0) {
                    pixman_image_t *m = pixman_image_create_bits(PIXMAN_a8, int(bm.width), int(bm.rows),
                                                                 reinterpret_cast<uint32_t *>(bm.buffer), bm.pitch);
                    pixman_image_composite32(PIXMAN_OP_OVER, ink, m, dst, 0, 0, 0, 0, x + f->glyph->bitmap_left,
                                             y - f->glyph->bitmap_top, int(bm.width), int(bm.rows));
                    pixman_image_unref(m);
                } else if (bm.width && bm.rows) {
                    // Rows not 4-byte aligned: copy into an aligned buffer first.
                    int stride = (int(bm.width) + 3) & ~3;
                    // Width 9 gives a stride of 12. This buffer has to live until the mask image
                    // is released.
                    std::vector<uint8_t> a(size_t(stride) * bm.rows);
                    for (unsigned r = 0; r < bm.rows; ++r)
                        std::memcpy(&a[r * size_t(stride)], bm.buffer + long(r) * bm.pitch, bm.width);
                    pixman_image_t *m = pixman_image_create_bits(PIXMAN_a8, int(bm.width), int(bm.rows),
                                                                 reinterpret_cast<uint32_t *>(a.data()), stride);
                    pixman_image_composite32(PIXMAN_OP_OVER, ink, m, dst, 0, 0, 0, 0, x + f->glyph->bitmap_left,
                                             y - f->glyph->bitmap_top, int(bm.width), int(bm.rows));
                    pixman_image_unref(m);
                }
                // The advance is in 1/64 pixel; adding 32 rounds to nearest, so 480 (7.5 pixels)
                // becomes 8.
                x += int((f->glyph->advance.x + 32) >> 6);
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        lines += kLines;
    }
    state.counters["lines_per_second"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    g_freetypeRate = double(lines) / seconds;
    iconv_close(mac);
    iconv_close(sjis);
    pixman_image_unref(ink);
    pixman_image_unref(dst);
    FT_Done_Face(roman);
    FT_Done_Face(japanese);
    FT_Done_FreeType(lib);
}

BENCHMARK(BM_QuickDrawText)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FreeTypeDirect)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_quickdrawRate > 0)
        std::printf("QuickDraw text: %.0f lines per second (10,000 mixed Roman and Japanese lines per run)\n",
                    g_quickdrawRate);
    if (g_freetypeRate > 0)
        std::printf("FreeType alone, no cache: %.0f lines per second\n", g_freetypeRate);
    // Above 1 means QuickDraw was faster: 50,000 against 20,000 lines per second prints 2.50x.
    if (g_quickdrawRate > 0 && g_freetypeRate > 0)
        std::printf("ratio: QuickDraw is %.2fx the FreeType-only loop\n", g_quickdrawRate / g_freetypeRate);
    return 0;
}
