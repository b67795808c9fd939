// Cursors: the arrow, the built-in system cursors, 'CURS' resources, and
// showing them through the host driver.
#include "platform/quickdraw/cursors.h"

#include <cstring>
#include <map>
#include <memory>

#include "platform/host/host.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"

namespace {

// Builds a cursor from 16 rows of image and mask bits and a hot spot.
Cursor make(const UInt16 (&data)[16], const UInt16 (&mask)[16], SInt16 v, SInt16 h)
{
    Cursor c{};
    for (int i = 0; i < 16; ++i) {
        // Rows are stored big-endian, the byte order in which QDCursorImage reads built-in and
        // resource cursors alike.
        PutU16BE(c.data + 2 * i, data[i]);
        PutU16BE(c.mask + 2 * i, mask[i]);
    }
    // The vertical coordinate comes first, the horizontal two bytes later.
    PutS16BE(c.hotSpot, v);
    PutS16BE(c.hotSpot + 2, h);
    return c;
}

const Cursor &arrow()
{
    static const UInt16 d[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
    static const UInt16 m[16] = {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00, 0xFF80,
                                 0xFFC0, 0xFFE0, 0xFE00, 0xEF00, 0xCF00, 0x0780, 0x0780, 0x0380};
    // Built on the first call and then shared, so the returned reference stays valid.
    static const Cursor c = make(d, m, 1, 1);
    return c;
}

// The built-in I-beam, cross, plus and watch.
const Cursor *builtin(SInt16 id)
{
    static const UInt16 ibeamD[16] = {0x0C60, 0x0280, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100,
                                      0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0280, 0x0C60};
    static const UInt16 ibeamM[16] = {0x1EF0, 0x07C0, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380,
                                      0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x0380, 0x07C0, 0x1EF0};
    static const UInt16 crossD[16] = {0x0400, 0x0400, 0x0400, 0x0400, 0x0400, 0xFFE0, 0x0400, 0x0400,
                                      0x0400, 0x0400, 0x0400, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000};
    static const UInt16 crossM[16] = {0x0E00, 0x0E00, 0x0E00, 0x0E00, 0xFFF0, 0xFFF0, 0xFFF0, 0x0E00,
                                      0x0E00, 0x0E00, 0x0E00, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000};
    static const UInt16 plusD[16] = {0x0000, 0x0380, 0x0280, 0x0280, 0x0280, 0x7EFC, 0x4004, 0x7EFC,
                                     0x0280, 0x0280, 0x0280, 0x0380, 0x0000, 0x0000, 0x0000, 0x0000};
    static const UInt16 plusM[16] = {0x07C0, 0x07C0, 0x07C0, 0x07C0, 0xFFFE, 0xFFFE, 0xFFFE, 0xFFFE,
                                     0xFFFE, 0x07C0, 0x07C0, 0x07C0, 0x07C0, 0x0000, 0x0000, 0x0000};
    static const UInt16 watchD[16] = {0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x4080, 0x8440, 0x8440, 0x8460,
                                      0x9C60, 0x8040, 0x8040, 0x4080, 0x3F00, 0x3F00, 0x3F00, 0x3F00};
    static const UInt16 watchM[16] = {0x3F00, 0x3F00, 0x3F00, 0x3F00, 0x7F80, 0xFFC0, 0xFFC0, 0xFFE0,
                                      0xFFE0, 0xFFC0, 0xFFC0, 0x7F80, 0x3F00, 0x3F00, 0x3F00, 0x3F00};
    // The order fixes the ids: entry 0 is id 1. Hot spots are given as v, then h.
    static const Cursor cursors[4] = {make(ibeamD, ibeamM, 7, 7), make(crossD, crossM, 5, 5), make(plusD, plusM, 6, 7),
                                      make(watchD, watchM, 8, 8)};
    // Null for other ids tells GetCursor that there is no built-in to fall back on.
    return (id >= 1 && id <= 4) ? &cursors[id - 1] : nullptr;
}

struct CursorState {
    Cursor current = arrow();
    // 0 means shown, and a negative value counts the hides still to be undone. It never rises
    // above 0.
    int level = 0;
};

CursorState &state()
{
    static CursorState s;
    return s;
}

void show()
{
    HostCursorImage img{};
    QDCursorImage(&state().current, img.argb, &img.hotH, &img.hotV);
    Host()->setCursor(img);
    // Sends visibility along with the image, so a new image does not reveal a cursor that is still
    // hidden.
    Host()->showCursor(state().level >= 0);
}

}  // namespace

Cursor *GetQDGlobalsArrow(Cursor *a)
{
    if (a)
        *a = arrow();
    return a;
}

void InitCursor()
{
    state().current = arrow();
    // Cancels any outstanding HideCursor calls.
    state().level = 0;
    show();
}

void SetCursor(const Cursor *crsr)
{
    if (!crsr)
        return;
    // Keeps a copy, so the caller's cursor may change or go away afterwards.
    state().current = *crsr;
    show();
}

void HideCursor()
{
    --state().level;
    // Only the step from 0 to -1 reaches the host; deeper hides just count. Two hides leave -2 and
    // need two ShowCursor calls.
    if (state().level == -1)
        Host()->showCursor(false);
}

void ShowCursor()
{
    // The level is raised only while negative, so surplus calls do not build up credit against a
    // later hide.
    if (state().level < 0 && ++state().level == 0)
        Host()->showCursor(true);
}

void ObscureCursor()
{
    // Hidden until the mouse moves: the driver shows it again on motion.
    Host()->showCursor(false);
}

CursHandle GetCursor(SInt16 cursorID)
{
    // Each id is loaded once and kept: cursor handles are never disposed.
    struct Loaded {
        std::unique_ptr<Cursor> block;
        // The handle given out is the address of this field, which points to block's cursor.
        Cursor *master = nullptr;
    };
    static std::map<SInt16, Loaded> loaded;  // map nodes never move, so handles stay valid
    auto it = loaded.find(cursorID);
    if (it != loaded.end())
        return &it->second.master;
    Cursor c{};
    Handle res = GetResource(FOUR_CHAR_CODE("CURS"), cursorID);
    // A resource takes precedence over a built-in with the same id. One too short for a Cursor is
    // passed over, as memcpy would read past its end.
    if (res && *res && GetHandleSize(res) >= Size(sizeof(Cursor))) {
        std::memcpy(&c, *res, sizeof c);
    } else if (const Cursor *b = builtin(cursorID)) {
        c = *b;
    } else {
        // Failure is not remembered, so a later call looks again.
        return nullptr;
    }
    Loaded &slot = loaded[cursorID];
    // The cursor lives in its own block, so the handle does not depend on the resource staying
    // loaded.
    slot.block = std::make_unique<Cursor>(c);
    slot.master = slot.block.get();
    return &slot.master;
}

void QDCurrentCursor(Cursor *crsr, Boolean *visible)
{
    if (crsr)
        *crsr = state().current;
    if (visible)
        *visible = state().level >= 0 ? kTrue : kFalse;
}

void QDCursorImage(const Cursor *crsr, UInt32 argb[256], SInt16 *hotH, SInt16 *hotV)
{
    // Leaves all outputs untouched; otherwise argb must have room for 256 pixels, written row by
    // row.
    if (!crsr || !argb)
        return;
    for (int y = 0; y < 16; ++y) {
        UInt16 d = GetU16BE(crsr->data + 2 * y);
        UInt16 m = GetU16BE(crsr->mask + 2 * y);
        for (int x = 0; x < 16; ++x) {
            // The highest bit is the leftmost pixel: x = 0 tests bit 15.
            bool db = (d >> (15 - x)) & 1, mb = (m >> (15 - x)) & 1;
            // A set data bit gives opaque black with or without the mask; a clear one gives opaque
            // white inside the mask and full transparency outside.
            argb[y * 16 + x] = mb ? (db ? 0xFF000000u : 0xFFFFFFFFu) : (db ? 0xFF000000u : 0u);
        }
    }
    if (hotV)
        *hotV = GetS16BE(crsr->hotSpot);
    if (hotH)
        *hotH = GetS16BE(crsr->hotSpot + 2);
}
