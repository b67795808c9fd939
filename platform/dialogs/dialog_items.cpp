// Item lists, parameter texts and the controls of items.
#include "platform/dialogs/dialog_items.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/controls/unicode_static_text.h"
#include "platform/files/file_names.h"
#include "platform/memory/memory.h"
#include "platform/resources/resources.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

namespace {

// The four texts live in a function-local static, so they are built on first use and outlast any
// one dialog. Index 0 to 3 is the digit after the ^.
std::array<std::string, 4> &params()
{
    static std::array<std::string, 4> p;
    return p;
}

// Which parameter texts are UTF-8.
std::array<bool, 4> &paramsUtf8()
{
    // Runs parallel to params(). Both setters write text and flag of an index together, so the
    // flag describes the text now held there.
    static std::array<bool, 4> u{};
    return u;
}


// Fills the caller's buffer and returns its address, so a call can stand inside an argument list;
// the buffer must outlive that use. A text of 300 bytes is cut to 255, the most a length byte can
// hold.
Str255 *pstring(const std::string &s, Str255 &buf)
{
    size_t n = std::min<size_t>(s.size(), 255);
    buf[0] = UInt8(n);
    std::memcpy(buf + 1, s.data(), n);
    return &buf;
}

}  // namespace

// An empty string counts as missing. With list 130 and base 2000, list 2130 is asked first, then
// 130; with base 0 there is one lookup and no second try.
std::string DIIndString(SInt16 list, SInt16 base, SInt16 index)
{
    Str255 s{0};
    GetIndString(s, SInt16(list + base), index);
    if (s[0] == 0 && base != 0)
        GetIndString(s, list, index);
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Text in the system script as UTF-8; a byte that is no text in it stays
// as its Mac Roman reading, so nothing is dropped.
std::string DISystemTextUtf8(const std::string &bytes)
{
    std::string utf8;
    // When the conversion reports failure, the whole text is read again as Mac Roman, replacing
    // whatever utf8 held by then.
    if (!files::ScriptTextToUtf8(bytes, GetSystemScript(), utf8))
        utf8 = RomanTextToUtf8(bytes);
    return utf8;
}

// Each read is checked against size first. After a false return the vector may still hold the
// items read before the data ended, so callers must go by the result.
bool DIParse(const void *bytes, long size, std::vector<DITLItem> *items)
{
    const auto *p = static_cast<const UInt8 *>(bytes);
    if (!p || size < 2 || !items)
        return false;
    // The stored number is the count minus one: 4 means five items, and -1 gives an empty list
    // that still parses as good.
    int count = GetS16BE(p) + 1;
    long at = 2;
    items->clear();
    for (int i = 0; i < count; i++) {
        // 14 is the fixed part of an item: 4 placeholder bytes, 8 for the rectangle, 1 for the
        // type and 1 for the length.
        if (at + 14 > size)
            return false;
        DITLItem item;
        at += 4;
        item.rect = Rect{GetS16BE(p + at), GetS16BE(p + at + 2), GetS16BE(p + at + 4), GetS16BE(p + at + 6)};
        at += 8;
        item.type = p[at];
        UInt8 len = p[at + 1];
        at += 2;
        if (at + len > size)
            return false;
        item.data.assign(reinterpret_cast<const char *>(p + at), len);
        // Items start at even offsets: data of 5 bytes advances by 6. A missing pad byte after the
        // last item does no harm, as nothing is read there.
        at += len + (len & 1);
        items->push_back(item);
    }
    return true;
}

// Writes the layout DIParse reads, field by field in the same order; a change to one needs the
// same change in the other.
Handle DIBuild(const std::vector<DITLItem> &items)
{
    ByteWriter out;
    out.s16(SInt16(int(items.size()) - 1));
    for (const DITLItem &item : items) {
        out.zeros(4);
        out.s16(item.rect.top);
        out.s16(item.rect.left);
        out.s16(item.rect.bottom);
        out.s16(item.rect.right);
        out.u8(item.type);
        // The length has one byte, so longer data is cut at 255 and the bytes written match the
        // length stated.
        size_t len = std::min<size_t>(item.data.size(), 255);
        out.u8(UInt8(len));
        out.bytes(item.data.data(), len);
        out.pad();
    }
    if (!out.ok())
        return nullptr;
    Handle h = NewHandle(Size(out.size()));
    if (h && out.size())
        std::memcpy(*h, out.data(), out.size());
    return h;
}

// Reads the id high byte first: bytes 0x01 0x02 give 258. Data shorter than two bytes gives 0
// instead of reading past its end.
SInt16 DIResourceID(const DITLItem &item)
{
    if (item.data.size() < 2)
        return 0;
    return GetS16BE(reinterpret_cast<const UInt8 *>(item.data.data()));
}

void DISetParams(ConstStr255Param p0, ConstStr255Param p1, ConstStr255Param p2, ConstStr255Param p3)
{
    ConstStr255Param all[4] = {p0, p1, p2, p3};
    // A null pointer leaves both the text and its flag as they were, so one parameter can be
    // changed alone.
    for (int i = 0; i < 4; i++)
        if (all[i]) {
            params()[size_t(i)].assign(reinterpret_cast<const char *>(all[i] + 1), all[i][0]);
            paramsUtf8()[size_t(i)] = false;
        }
}

void DISetParamsUtf8(const char *p0, const char *p1, const char *p2, const char *p3)
{
    const char *all[4] = {p0, p1, p2, p3};
    for (int i = 0; i < 4; i++)
        if (all[i]) {
            params()[size_t(i)] = all[i];
            paramsUtf8()[size_t(i)] = true;
        }
}

// Works in two passes, because the encoding of the result must be known before the first byte is
// written. "Save ^0?" with "a.txt" as ^0 gives "Save a.txt?". Inserted texts are not searched
// again, so a ^1 inside a parameter stays as it is.
std::string DISubstitute(const std::string &text, bool *utf8)
{
    // The length test keeps a ^ at the very end from reading past the text.
    auto isParam = [&](size_t i) {
        return text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3';
    };
    bool anyUtf8 = false;
    for (size_t i = 0; i < text.size(); i++)
        if (isParam(i))
            anyUtf8 = anyUtf8 || paramsUtf8()[size_t(text[i + 1] - '0')];
    std::string out, own;
    for (size_t i = 0; i < text.size() && out.size() < 32767; i++) {
        if (isParam(i)) {
            const size_t n = size_t(text[i + 1] - '0');
            // The item's own text is gathered in a run and converted as one piece, so a character
            // of several bytes is not split between conversions.
            out += anyUtf8 ? DISystemTextUtf8(own) : own;
            own.clear();
            out += anyUtf8 && !paramsUtf8()[n] ? DISystemTextUtf8(params()[n]) : params()[n];
            i++;
        } else {
            own.push_back(text[i]);
        }
    }
    out += anyUtf8 ? DISystemTextUtf8(own) : own;
    // The loop's bound sees what is already in out, not the run in own or the length of the next
    // parameter, so the result can pass the limit and is cut here.
    if (out.size() > 32767)
        out.resize(anyUtf8 ? files::Utf8CutLength(out, 32767) : 32767);
    if (utf8)
        *utf8 = anyUtf8;
    return out;
}

ControlRef DIMakeControl(WindowRef w, const DITLItem &item)
{
    Str255 title;
    // The high bit is itemDisable; without it the rest is the kind the cases compare.
    UInt8 kind = item.type & 0x7F;
    const Rect &r = item.rect;
    switch (kind) {
    case kButtonDialogItem:
        return NewControl(w, &r, *pstring(item.data, title), kTrue, 0, 0, 1, kControlPushButtonProc, 0);
    case kCheckBoxDialogItem:
        return NewControl(w, &r, *pstring(item.data, title), kTrue, 0, 0, 1, kControlCheckBoxProc, 0);
    case kRadioButtonDialogItem:
        return NewControl(w, &r, *pstring(item.data, title), kTrue, 0, 0, 1, kControlRadioButtonProc, 0);
    case kResourceControlDialogItem: {
        // The resource brings its own rectangle; the item's rectangle replaces it.
        ControlRef c = GetNewControl(DIResourceID(item), w);
        if (c)
            SetControlBounds(c, &r);
        return c;
    }
    case kStaticTextDialogItem: {
        // Texts of items draw in the dialog's font (useWFont), as the port says.
        ControlRef c = NewControl(w, &r, nullptr, kTrue, 0, 0, 0, kControlStaticTextProc + useWFont, 0);
        bool utf8 = false;
        std::string text = DISubstitute(item.data, &utf8);
        if (c) {
            // Tags this control's kind takes.
            (void)SetControlData(c, 0, kControlStaticTextTextTag, Size(text.size()), text.data());
            const Boolean isUtf8 = utf8;
            (void)SetControlData(c, 0, kControlStaticTextUTF8Tag, sizeof isUtf8, &isUtf8);
        }
        return c;
    }
    case kEditTextDialogItem:
        return NewControl(w, &r, *pstring(DISubstitute(item.data), title), kTrue, 0, 0, 0,
                          kControlEditTextProc + useWFont, 0);
    // Icons and pictures have no title; their resource id travels in the control's initial value.
    case kIconDialogItem: return NewControl(w, &r, nullptr, kTrue, DIResourceID(item), 0, 0, kControlIconProc, 0);
    case kPictureDialogItem: return NewControl(w, &r, nullptr, kTrue, DIResourceID(item), 0, 0, kControlPictureProc, 0);
    case kUserDialogItem: return NewControl(w, &r, nullptr, kTrue, 0, 0, 0, kControlUserPaneProc, 0);
    // No control is made for other kinds. DRAddItems still keeps a record for them, so the numbers
    // of later items hold.
    default: return nullptr;
    }
}

// With right at 400 and widths 80 and 60, the first button spans 320 to 400 and the second 248 to
// 308. Tops and heights stay as they were.
void DIFitButtons(DialogRef dialog, std::initializer_list<DialogItemIndex> items, SInt16 right)
{
    for (DialogItemIndex item : items) {
        ControlRef button = nullptr;
        Rect now, best;
        SInt16 baseline = 0;
        // The first item without a control or a best size ends the work; the buttons after it keep
        // their places.
        if (GetDialogItemAsControl(dialog, SInt16(item), &button) != noErr || !button ||
            GetBestControlRect(button, &best, &baseline) != noErr)
            return;
        GetControlBounds(button, &now);
        const SInt16 width = std::max<SInt16>(SInt16(now.right - now.left), SInt16(best.right - best.left));
        (void)SizeDialogItem(dialog, item, width, SInt16(now.bottom - now.top));  // the item exists: noErr
        (void)MoveDialogItem(dialog, item, SInt16(right - width), now.top);       // likewise
        right = SInt16(right - width - 12);
    }
}
