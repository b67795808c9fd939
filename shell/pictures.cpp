// Pictures from JPEG, PNG and GIF data; custom icons.
#include "shell/pictures.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory_utils.h"
#include "foundation/resource_utils.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/copy_bits.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/pictures.h"
#include "platform/quickdraw/ports.h"
#include "platform/resources/resources.h"
#include "platform/system/date_time.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/offscreen_world.h"
#include "shell/qd_accessors.h"
#include "store/temporary_files.h"
#include "store/window_state_resources.h"

namespace {

constexpr OSType kPrgCreator = FOUR_CHAR_CODE("Qvut");

// Stores the high byte first whatever the host's order, so 0x0140 becomes 01 40.
void PutU16(UInt8 *d, int at, UInt32 v)
{
    d[at] = UInt8(v >> 8);
    d[at + 1] = UInt8(v);
}

void PutU32(UInt8 *d, int at, UInt32 v)
{
    PutU16(d, at, v >> 16);
    PutU16(d, at + 2, v & 0xFFFF);
}

UInt32 GetU16(const UInt8 *d, int at) { return UInt32(d[at] << 8 | d[at + 1]); }

// The walk's reader: position and bytes remaining; reads past the end give 0
// and leave nothing remaining.
struct JpgRdr {
    const UInt8 *p;
    long left;
};

UInt8 JpgDecHedRedByt(JpgRdr *r)
{
    if (r->left <= 0)
        return 0;
    r->left--;
    return *r->p++;
}

UInt32 JpgDecHedRedWrd(JpgRdr *r)
{
    // The high byte is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated.
    UInt32 hi = JpgDecHedRedByt(r);
    return hi << 8 | JpgDecHedRedByt(r);
}

void JpgDecHedSkp(JpgRdr *r, long n)
{
    // A negative count moves nothing and one that is too large stops at the end, so callers may
    // pass lengths taken straight from the data.
    n = std::clamp(n, 0L, r->left);
    r->p += n;
    r->left -= n;
}

// A segment's length word, which counts itself: paramErr when it cannot.
[[nodiscard]] OSErr JpgDecHedRedLen(JpgRdr *r, long *payload)
{
    // A length word of 16 leaves a payload of 14, the word's own two bytes being already read.
    UInt32 len = JpgDecHedRedWrd(r);
    if (len < 2)
        return paramErr;
    *payload = long(len) - 2;
    return noErr;
}

// Returns the code that follows a run of 0xFF fill bytes: FF FF E0 gives E0. After a 0x00 it moves
// on to the byte behind the next 0xFF. Other values come back as they are, and JpgDecHed simply
// asks again for codes it has no case for.
UInt8 JpgDecHedMrkFndNxt(JpgRdr *r)
{
    UInt8 b = JpgDecHedRedByt(r);
    while (r->left > 0 && (b == 0xFF || b == 0x00)) {
        while (b == 0xFF && r->left > 0)
            b = JpgDecHedRedByt(r);
        while (b == 0x00 && r->left > 0) {
            while (r->left > 0 && JpgDecHedRedByt(r) != 0xFF) {
            }
            b = JpgDecHedRedByt(r);
        }
    }
    return b;
}

// After a scan header the entropy-coded data runs to the next marker: an
// 0xFF followed by neither a stuffed 0x00 nor a restart code.
void JpgDecHedSkpScn(JpgRdr *r)
{
    // Two bytes are needed to judge a marker, so a lone last byte is dropped below, which leaves
    // nothing remaining and ends the caller's walk. On a marker the reader stays on its 0xFF for
    // JpgDecHedMrkFndNxt to read.
    while (r->left > 1) {
        if (r->p[0] == 0xFF && r->p[1] != 0x00 && !(r->p[1] >= 0xD0 && r->p[1] <= 0xD7))
            return;
        JpgDecHedSkp(r, 1);
    }
    JpgDecHedSkp(r, r->left);
}

// Reads a frame header into the image description. A negative result is an error, 1 tells
// JpgDecHed to stop, and 0 means the header was handled or, with the thumbnail flag up, passed
// over.
[[nodiscard]] OSErr JpgDecHedMrkHdlSof(JpgRdr *r, UInt8 *d, bool thumbnail, bool *none)
{
    long lf;
    if (JpgDecHedRedLen(r, &lf) != noErr)
        return paramErr;
    // With the flag up the header is taken for the embedded image's, whose size must not reach the
    // description.
    if (thumbnail) {
        JpgDecHedSkp(r, lf);
        return r->left == 0 ? 1 : 0;
    }
    // Precision takes one byte, height and width two each and the component count one, six in all.
    if (lf < 6)
        return paramErr;
    JpgDecHedRedByt(r);  // sample precision
    UInt32 height = JpgDecHedRedWrd(r), width = JpgDecHedRedWrd(r);
    if (height == 0 || width == 0) {
        *none = true;
        return 1;
    }
    // Resolution and version are not touched here; JpgDecHedMrkHdlApp fills them when a JFIF
    // segment comes earlier in the data.
    PutU32(d, 0, UInt32(kImageDescSize));
    PutU32(d, kImageDescOffCodec, FOUR_CHAR_CODE("jpeg"));
    PutU32(d, 8, 0);
    PutU16(d, 12, 0);
    PutU16(d, 14, 0);
    PutU32(d, kImgDscOffVendor, kPrgCreator);
    PutU32(d, kImgDscOffTemporal, 512);
    PutU32(d, kImgDscOffSpatial, 512);
    PutU16(d, kImageDescOffWidth, width);
    PutU16(d, kImageDescOffHeight, height);
    PutU16(d, kImgDscOffFrames, 1);
    static const char kName[] = "Photo - JPEG";
    // The name is a Pascal string, with its length of 12 in front of the characters.
    d[kImgDscOffName] = 12;
    std::memcpy(d + kImgDscOffName + 1, kName, 12);
    PutU16(d, kImgDscOffClut, 0xFFFF);
    PutU16(d, kImgDscOffDepth, 32);
    UInt8 comps = JpgDecHedRedByt(r);
    // QuickTime counts depths above 32 as grays, so one component gets 40, eight bits of gray;
    // three or four components keep 32.
    if (comps == 1)
        PutU16(d, kImgDscOffDepth, 40);
    else if (comps != 3 && comps != 4)
        return paramErr;
    JpgDecHedSkp(r, lf - 6);
    return 0;
}

[[nodiscard]] OSErr JpgDecHedMrkHdlApp(JpgRdr *r, UInt8 marker, UInt8 *d, bool *thumbnail)
{
    long payload;
    if (JpgDecHedRedLen(r, &payload) != noErr)
        return paramErr;
    // A JFIF body has at least 14 bytes: five of identifier, two of version, one of units, four of
    // densities and two of thumbnail size. The first twelve are read below and the rest is
    // skipped.
    if (marker != 0xE0 || payload <= 13) {
        JpgDecHedSkp(r, payload);
        return 0;
    }
    UInt8 id[5];
    for (UInt8 &b : id)
        b = JpgDecHedRedByt(r);
    // Only the four letters are compared; the fifth byte read is the identifier's closing NUL.
    if (std::memcmp(id, "JFIF", 4) == 0) {
        SInt16 version = SInt16(JpgDecHedRedWrd(r));
        if (version < 0x0100)  // negative (0x8000 and above) included
            return paramErr;
        PutU16(d, kImgDscOffVersion, UInt16(version));
        UInt8 units = JpgDecHedRedByt(r);
        // A braced list is evaluated left to right, so the horizontal density is read first, as it
        // stands in the segment.
        UInt32 dens[2] = {JpgDecHedRedWrd(r), JpgDecHedRedWrd(r)};
        // Resolutions are stored as 16.16 dots per inch. Without units a density of 1 becomes 72
        // dpi (0x00480000); 300 per inch becomes 0x012C0000; 118 per centimetre becomes 19642398,
        // about 299.7 dpi.
        for (int i = 0; i < 2; i++) {
            UInt32 res;
            if (units == 0)
                res = 72 * dens[i] << 16;
            else if (units == 1)
                res = dens[i] << 16;
            else if (units == 2)
                res = UInt32((UInt64(dens[i]) * 166461u));  // 2.54 in 16.16
            else
                res = dens[i];
            PutU32(d, i == 0 ? kImgDscOffHRes : kImgDscOffVRes, res);
        }
        JpgDecHedSkp(r, payload - 12);
        return 0;
    }
    if (std::memcmp(id, "JFXX", 4) == 0) {
        *thumbnail = true;
        UInt8 code = JpgDecHedRedByt(r);
        return code == 0x10 || code == 0x11 || code == 0x13 ? 0 : paramErr;
    }
    return 0;
}

// The recording state of PutPicToTmp.
Handle pic_tmp_hdl;
// QuickDraw's callback has no argument for a context, so the recording lives in these globals and
// only one can run at a time. This is the room in the handle, while pic_tmp_siz counts the bytes
// filled.
UInt32 pic_tmp_hdl_siz;
UInt32 pic_tmp_siz;
// Once set, the error stays until the next recording starts, and the pieces that follow are
// dropped.
OSErr pic_tmp_err;

}  // namespace

void MovInt() { (void)EnterMovies(); }

void MovFin()
{
    if (global_ges && global_ges->quicktime25)
        ExitMovies();
}

// Walks the markers up to the first frame header that is not a thumbnail's, filling `desc` and
// `rect`. It also answers 0 when the data or the time runs out first, or when a dimension is zero;
// `rect` is then untouched, so the caller must pass it in empty.
OSErr JpgDecHed(const void *data, long length, Handle desc, Rect *rect)
{
    // The handle is dereferenced once for the whole walk, so nothing called from here may move
    // memory.
    UInt8 *d = reinterpret_cast<UInt8 *>(*desc);
    PutU32(d, kImageDescOffDataSize, UInt32(length));
    JpgRdr r{static_cast<const UInt8 *>(data), length};
    UInt32 start = TickCount();
    bool thumbnail = false;
    while (r.left > 0 && TickCount() - start < kJpgWlkTicks) {
        UInt8 m = JpgDecHedMrkFndNxt(&r);
        // 0xC0 to 0xCF are frame headers except for 0xC4 (Huffman tables), 0xC8 (reserved) and
        // 0xCC (arithmetic conditioning).
        if ((m >= 0xC0 && m <= 0xCF) && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            bool none = false;
            OSErr err = JpgDecHedMrkHdlSof(&r, d, thumbnail, &none);
            if (none)
                return 0;
            if (err != 0)
                return err < 0 ? err : 0;
            if (thumbnail)
                continue;
            SetRect(rect, 0, 0, SInt16(GetU16(d, kImageDescOffWidth)), SInt16(GetU16(d, kImageDescOffHeight)));
            PutU32(d, kImageDescOffDataSize, UInt32(r.left));
            return 0;
        }
        if (m == 0xC4 || m == 0xDB || m == 0xFE || m == 0xCC) {
            long payload;
            if (JpgDecHedRedLen(&r, &payload) != noErr)
                return paramErr;
            JpgDecHedSkp(&r, payload);
        } else if (m == 0xD9) {
            // An end-of-image marker closes the embedded image, so the next frame header counts as
            // the picture's own.
            thumbnail = false;
        } else if (m == 0xDA) {
            long payload;
            if (JpgDecHedRedLen(&r, &payload) != noErr)
                return paramErr;
            // A scan header holds a count, two bytes per component and three more bytes: with
            // three components a payload of 10 is 1 + 6 + 3. The compressed data behind it is not
            // covered by the length and has to be searched for its end.
            UInt8 n = JpgDecHedRedByt(&r);
            JpgDecHedSkp(&r, 2L * n);
            JpgDecHedSkp(&r, payload - 1 - 2L * n);  // spectral selection and approximation
            JpgDecHedSkpScn(&r);
        } else if (m >= 0xE0 && m <= 0xEF) {
            OSErr err = JpgDecHedMrkHdlApp(&r, m, d, &thumbnail);
            if (err != 0)
                return err;
        }
    }
    return 0;
}

// QuickDraw calls this for each piece of picture data while JpgDec_desc_to_pic_core_tmp records;
// the pieces are appended in the order they come.
void PutPicToTmp(const void *data, SInt16 count)
{
    if (pic_tmp_err != noErr || count <= 0 || !pic_tmp_hdl)
        return;
    UInt32 need = pic_tmp_siz + UInt32(count);
    if (need > pic_tmp_hdl_siz) {
        // The extra 128K spares a resize for every small piece: the first two bytes after the
        // header grow the handle from 10 to 131084. When that much cannot be had, the exact size
        // is tried before giving up.
        SetHandleSize(pic_tmp_hdl, Size(need) + 131072);
        if (MemError() != noErr) {
            SetHandleSize(pic_tmp_hdl, Size(need));
            if (MemError() != noErr) {
                pic_tmp_err = MemError();
                return;
            }
        }
        pic_tmp_hdl_siz = UInt32(GetHandleSize(pic_tmp_hdl));
    }
    std::memcpy(*pic_tmp_hdl + pic_tmp_siz, data, size_t(count));
    pic_tmp_siz = need;
}

// Records the world's pixels as a picture in a handle of its own, which the caller then owns. The
// world must be the current port, because OpenPicture records whatever is drawn there.
PicHandle JpgDec_desc_to_pic_core_tmp(const Rect *rect, GWorldPtr world)
{
    pic_tmp_err = noErr;
    // Filling starts at byte 10, leaving room for the picture's size word and frame, which are
    // written after the recording.
    pic_tmp_siz = 10;
    pic_tmp_hdl_siz = 10;
    pic_tmp_hdl = PavMemNewHdl(10);
    if (!pic_tmp_hdl)
        return nullptr;
    CQDProcsPtr saved = QkdAccPotGetPrc(world);
    auto *procs = reinterpret_cast<CQDProcs *>(NewPtrClear(sizeof(CQDProcs)));
    if (!procs) {
        DisposeHandle(pic_tmp_hdl);
        pic_tmp_hdl = nullptr;
        return nullptr;
    }
    // All the standard procedures are filled in first, so that only the storing of picture data is
    // replaced.
    SetStdCProcs(procs);
    procs->putPicProc = PutPicToTmp;
    QkdAccPotSetPrc(world, procs);
    PicHandle own = OpenPicture(rect);
    PixMapHandle pm = GetGWorldPixMap(world);
    LockPixels(pm);
    const BitMap *bits = GetPortBitMapForCopyBits(world);
    // Copying the image onto itself changes no pixel; it is done so that the open picture records
    // it.
    CopyBits(bits, bits, rect, rect, srcCopy, nullptr);
    UnlockPixels(pm);
    ClosePicture();
    if (own)
        KillPicture(own);
    else
        pic_tmp_err = memFullErr;
    // The old procedures go back before the record is freed, so the port does not point at
    // released memory.
    world->grafProcs = saved;
    DisposePtr(reinterpret_cast<Ptr>(procs));

    Handle h = pic_tmp_hdl;
    pic_tmp_hdl = nullptr;
    if (pic_tmp_err != noErr) {
        DisposeHandle(h);
        return nullptr;
    }
    // Gives back the unused growth room. The handle may move when resized, so the pointer is taken
    // only afterwards.
    SetHandleSize(h, Size(pic_tmp_siz));
    UInt8 *p = reinterpret_cast<UInt8 *>(*h);
    PutU16(p, 0, 0);
    PutU16(p, 2, UInt16(rect->top));
    PutU16(p, 4, UInt16(rect->left));
    PutU16(p, 6, UInt16(rect->bottom));
    PutU16(p, 8, UInt16(rect->right));
    // The end code must stand on an even offset.
    if (pic_tmp_siz % 2 == 1) {
        // With 101 bytes the end code 00 FF stands at 99 and 100. One more byte lets it be written
        // again at 100 and 101, and the zero left at 99 serves as padding.
        SetHandleSize(h, Size(pic_tmp_siz) + 1);
        if (MemError() != noErr) {
            DisposeHandle(h);
            return nullptr;
        }
        p = reinterpret_cast<UInt8 *>(*h);
        p[pic_tmp_siz - 1] = 0x00;
        p[pic_tmp_siz] = 0xFF;
    }
    return reinterpret_cast<PicHandle>(h);
}

PicHandle JpgDec_desc_to_pic(const void *data, long length, Handle desc, const Rect *rect)
{
    GWorldPtr world = nullptr;
    if (ScrNew(&world, 32, rect) != noErr || !world)
        return nullptr;
    CGrafPtr savePort;
    GDHandle saveDevice;
    GetGWorld(&savePort, &saveDevice);
    // Both the drawing here and the recording in JpgDec_desc_to_pic_core_tmp go to the current
    // port, which must therefore be this world.
    SetGWorld(world, nullptr);
    PixMapHandle pm = GetGWorldPixMap(world);
    LockPixels(pm);
    EraseRect(rect);
    FrameRoundRect(rect, 32, 32);
    PicHandle pic = nullptr;
    if (DecompressImage(data, SInt32(length), desc, pm, rect, rect, srcCopy, nullptr) == noErr)
        pic = JpgDec_desc_to_pic_core_tmp(rect, world);
    UnlockPixels(pm);
    // The saved port has to be current again before the world is disposed of.
    SetGWorld(savePort, saveDevice);
    DisposeGWorld(world);
    return pic;
}

PicHandle JpgDec(const void *data, long length)
{
    // Longer data could not be passed on, since the decompressor's length is cast to SInt32.
    if (!data || length <= 0 || length > 0x7FFFFFFFL)
        return nullptr;
    Handle desc = PavMemNewHdl(kImageDescSize);
    if (!desc)
        return nullptr;
    CsrSetAlt(kCsrBsy);
    // Starts empty so that a walk without a usable frame header fails the tests below. They also
    // refuse sides above 32767: a width of 40000 turns into -25536 in the rectangle.
    Rect rect{0, 0, 0, 0};
    PicHandle pic = nullptr;
    const UInt8 *d = reinterpret_cast<const UInt8 *>(*desc);
    // The header's size is checked before the world is sized from it.
    if (JpgDecHed(data, length, desc, &rect) == noErr &&
        ImageSizeAllowed(GetU16(d, kImageDescOffWidth), GetU16(d, kImageDescOffHeight)) && rect.right > 0 &&
        rect.bottom > 0)
        pic = JpgDec_desc_to_pic(data, length, desc, &rect);
    DisposeHandle(desc);
    CsrSetAlt(0);
    return pic;
}

// QuickTime's importer is opened on a file, so the data is first written to a temporary one, which
// is deleted whether or not the import succeeds. The caller owns the picture returned.
PicHandle JpgDecGip(const void *data, long length)
{
    FSSpec spec;
    if (!data || length <= 0 || FleTmpPut(&spec, data, length, kPrgCreator, FOUR_CHAR_CODE("????"), nullptr, 0) != 0)
        return nullptr;
    PicHandle pic = nullptr;
    GraphicsImportComponent imp = nullptr;
    if (GetGraphicsImporterForFile(&spec, &imp) == noErr) {
        if (GraphicsImportGetAsPicture(imp, &pic) != noErr)
            pic = nullptr;
        (void)CloseComponent(imp);  // fails only for a null component
    }
    (void)FSpDelete(&spec);  // a temporary file: the temporary folder is emptied at start
    return pic;
}

// Copies the icon family `id` into `file`, each size under kIcnCusId whatever its source id. Sizes
// that the source lacks are passed over; the first failed save ends the loop, and sizes already
// saved stay in the file.
SInt16 IcnCusRsc(const FSSpec *file, SInt16 id)
{
    static constexpr char kTypes[] = "ICN#icl4icl8ics#ics4ics8";
    static const UInt8 kNoName[1] = {0};
    for (int i = 0; i < 6; i++) {
        const char *t = kTypes + 4 * i;
        // Each type is four characters of the string: entry 0 is 'ICN#', or 0x49434E23, and entry
        // 1 starts at offset 4.
        ResType type = OSType(UInt8(t[0])) << 24 | OSType(UInt8(t[1])) << 16 | OSType(UInt8(t[2])) << 8 | UInt8(t[3]);
        Handle found = PavRscGetRsc(type, id);
        if (!found)
            continue;
        // The handle found belongs to the resource file it came from, so a separate copy is saved
        // and then disposed of.
        Handle copy = PavMemHdlTooHdl(found);
        if (!copy)
            continue;
        SInt16 err = RscRsmSav(file, copy, type, kIcnCusId, kNoName);
        DisposeHandle(copy);
        if (err != 0)
            return err;
    }
    return 0;
}
