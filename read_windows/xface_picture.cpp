#include "read_windows/xface_picture.h"

#include <csetjmp>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/quickdraw.h"
#include "shell/offscreen_world.h"
#include "store/preferences.h"

extern "C" {
#include <compface.h>
}

namespace {

constexpr int kXfcColSlt = 12;  // message-view colour of faces
// The library writes its encoding of a face into a caller's buffer: at most
// one character per 6.5 bits of its big number, with a blank or line end
// every 78.  This holds any face's encoding with room to spare.
constexpr int kXfcEncCap = 4096;

// The printable characters of the value, in order; false on a foreign byte
// or when too long.
[[nodiscard]] bool WeeXfcDcd_printable(const char *value, SInt32 length, char *out, SInt32 *count)
{
    if (!value || length <= 0 || length > kXfcValMax)
        return false;
    SInt32 n = 0;
    for (SInt32 i = 0; i < length; i++) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= FIRSTPRINT && c <= LASTPRINT)
            out[n++] = char(c);
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    out[n] = 0;
    *count = n;
    return n > 0;
}

// The library reports overflow and short input by a jump to its comp_env;
// no object with a destructor lives between the setjmp and the calls.
[[nodiscard]] bool WeeXfcDcd_library(char *text, UInt8 cells[kXfcCel], char *again)
{
    if (setjmp(comp_env) != 0)
        return false;
    UnCompAll(text);
    UnGenFace();
    for (int i = 0; i < kXfcCel; i++)
        cells[i] = F[i] ? 1 : 0;
    GenFace();
    CompAll(again);
    return true;
}

}  // namespace

bool WeeXfcDcd(const char *value, SInt32 length, UInt8 cells[kXfcCel])
{
    static char text[kXfcValMax + 1];
    static char again[kXfcEncCap];
    static char squeezed[kXfcEncCap];
    SInt32 n = 0;
    if (!WeeXfcDcd_printable(value, length, text, &n))
        return false;
    UInt8 decoded[kXfcCel];
    if (!WeeXfcDcd_library(text, decoded, again))
        return false;
    // A cut or altered value still decodes to some face; only the exact
    // encoding of that face is taken as the sender's.
    SInt32 m = 0;
    if (!WeeXfcDcd_printable(again, SInt32(std::strlen(again)), squeezed, &m) || m != n ||
        std::memcmp(squeezed, text, size_t(n)) != 0)
        return false;
    std::memcpy(cells, decoded, sizeof decoded);
    return true;
}

SInt16 WeeXFcIns(const char *value, SInt32 length, WEReference we)
{
    UInt8 cells[kXfcCel];
    if (!we || !WeeXfcDcd(value, length, cells))
        return 0;
    const Rect frame{0, 0, kXfcSid, kXfcSid};
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    GWorldPtr world = nullptr;
    if (ScrNew(&world, 0, &frame) != noErr || !world)
        return kErrMemory;
    SetGWorld(world, nullptr);
    EraseRect(&frame);
    RGBColor ink{0, 0, 0};
    if (global_pf2)
        ink = global_pf2->col_viw[kXfcColSlt];
    RGBForeColor(&ink);
    for (int row = 0; row < kXfcSid; row++)
        for (int col = 0; col < kXfcSid; col++)
            if (cells[row * kXfcSid + col]) {
                const Rect cell{SInt16(row), SInt16(col), SInt16(row + 1), SInt16(col + 1)};
                PaintRect(&cell);
            }
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    // The picture is the world's pixels copied onto themselves while recording.
    PicHandle picture = OpenPicture(&frame);
    if (picture) {
        const BitMap *bits = GetPortBitMapForCopyBits(world);
        CopyBits(bits, bits, &frame, &frame, srcCopy, nullptr);
        ClosePicture();
    }
    SetGWorld(savedPort, savedDevice);
    DisposeGWorld(world);
    if (!picture)
        return kErrMemory;
    Rect got{};
    GetPictureFrame(picture, &got);
    if (got.bottom <= got.top || got.right <= got.left) {
        KillPicture(picture);
        return kErrMemory;
    }
    if (WEInsertObject(FOUR_CHAR_CODE("PICT"), reinterpret_cast<Handle>(picture), Point{0, 0}, we) != noErr) {
        KillPicture(picture);
        return kErrMemory;
    }
    return 0;
}
