#include "compose_windows/compose_objects.h"

#include <string>

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "foundation/error_codes.h"
#include "platform/resources/resources.h"
#include "platform/text_engine/text_engine.h"
#include "shell/finder_info.h"
#include "shell/window_base.h"
#include "store/attachment_aliases.h"
#include "store/composed_documents.h"
#include "store/store_reports.h"
#include "views/object_hooks.h"

namespace {

constexpr SInt16 kErrObjHdr = kErrMemory;  // a handler set could not be installed
constexpr OSType kClippingType = FOUR_CHAR_CODE("drag");
constexpr SInt16 kClippingText = 256;

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// Where an insertion at `offset` goes: the selection's start, the end of the
// text, or the offset itself, never on the second byte of a character.
SInt32 insertionPoint(WEReference we, UInt32 offset)
{
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    const SInt32 length = WEGetTextLength(we);
    SInt32 at = offset == kWrtOfsSel ? start : offset >= UInt32(length) ? length : SInt32(offset);
    if (at > 0 && WECharByte(at, we) == 1)
        at--;
    return at;
}

// Puts something at `offset` through `put` (which inserts at the caret and
// answers an error) as one undoable step.  A selection in the field gives
// way to it, but only after `put` succeeded: a failed insertion leaves the
// text and the selection as they were.
template <class Put>
[[nodiscard]] OSErr insertReplacingSelection(WEReference we, UInt32 offset, Put put)
{
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    const SInt32 at = insertionPoint(we, offset);
    const bool inhibited = WEFeatureFlag(weFInhibitRedraw, weBitSet, we) > 0;
    (void)WEBeginAction(we);  // fails only for a null instance
    OSErr err = noErr;
    if (start != end && at >= start && at <= end) {
        WESetSelection(start, end, we);  // the insertion takes the selection's place
        err = put(we);
    } else {
        const SInt32 before = WEGetTextLength(we);
        WESetSelection(at, at, we);
        err = put(we);
        if (err == noErr && start != end) {
            const SInt32 added = WEGetTextLength(we) - before;
            const SInt32 shift = at <= start ? added : 0;
            WESetSelection(start + shift, end + shift, we);
            (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
            const SInt32 caret = at > end ? at - (end - start) + added : at + added;
            WESetSelection(caret, caret, we);
        } else if (err != noErr) {
            WESetSelection(start, end, we);
        }
    }
    (void)WEEndAction(weAKUnspecified, we);  // fails only for a null instance
    if (!inhibited)
        WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    return err;
}

// The clipping's text, read from its resource fork; false when it has none.
bool clippingText(const HFSFlavor *file, std::string *text)
{
    const SInt16 saved = CurResFile();
    const SInt16 ref = FSpOpenResFile(&file->fileSpec, fsRdPerm);
    if (ref < 0) {
        UseResFile(saved);
        return false;
    }
    bool found = false;
    if (Handle h = Get1Resource(FOUR_CHAR_CODE("TEXT"), kClippingText)) {
        text->assign(*h, size_t(GetHandleSize(h)));
        found = true;
    }
    CloseResFile(ref);
    UseResFile(saved);
    return found;
}

// The 80 bytes an attachment object holds: the file's type and creator and
// a new alias file in "Attachments" that stands for it (the original of an
// alias it was given).  NULL, with *err set, when any step fails.
Handle attachmentRecord(const HFSFlavor *file, SInt16 *err)
{
    FleHfs attached{file->fileType, file->fileCreator, file->fdFlags, file->fileSpec};
    FInfo info{};
    const bool isAlias = FSpGetFInfo(&file->fileSpec, &info) == noErr ? (info.fdFlags & kIsAlias) != 0
                                                                        : (file->fdFlags & kIsAlias) != 0;
    if (isAlias) {
        FSSpec target;
        if ((*err = FleAliRso(&target, &file->fileSpec)) != 0)
            return nullptr;
        FdrHfs found{};
        if (FdrSpcTooHfs(&found, &target) != noErr) {
            *err = kErrRead;  // the target went between the look-up and the read, as a stale alias
            return nullptr;
        }
        attached = FleHfs{found.fileType, found.fileCreator, UInt16(found.fdFlags & ~kIsAlias), target};
    }
    FSSpec alias;
    if ((*err = FleAliNew(&alias, &attached)) != 0)
        return nullptr;
    Handle data = NewHandleClear(kFleHfsSiz);
    if (!data) {
        (void)FSpDelete(&alias);  // a stray alias file in the drafts folder only takes room
        *err = kErrMemory;
        return nullptr;
    }
    attached.fileSpec = alias;
    FleHfsPut(&attached, data);
    return data;
}

}  // namespace

SInt16 WinWrtWegObjHdrInsHfs(WEReference we) { return WeeHokObj(we, kWegObjHfs) ? kErrObjHdr : 0; }
SInt16 WinWrtWegObjHdrInsPrm(WEReference we) { return WeeHokObj(we, kWegObjPrm) ? kErrObjHdr : 0; }
SInt16 WinWrtWegObjHdrInsNic(WEReference we) { return WeeHokObj(we, FOUR_CHAR_CODE("Nick")) ? kErrObjHdr : 0; }

Boolean WinWrtWegHfsIns_clipping_on_aqua(const HFSFlavor *file, WEReference we)
{
    std::string text;
    if (!file || !we || !clippingText(file, &text) || text.empty())
        return false;
    return WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, we) == noErr;
}

OSErr WinWrtWegHfsIns(DragRef, WindowRef window, UInt32 offset, WegEmt *field, const HFSFlavor *file)
{
    if (!WinWrtGet(window))
        return dragNotAcceptedErr;
    WEReference we = fieldView(field);
    if (!we || !file)
        return paramErr;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    SInt16 err = 0;
    if (file->fileType == kClippingType) {
        std::string text;
        if (clippingText(file, &text) && !text.empty())
            err = insertReplacingSelection(we, offset, [&](WEReference w) {
                return WEInsert(text.data(), SInt32(text.size()), nullptr, nullptr, w);
            });
    } else if (Handle data = attachmentRecord(file, &err)) {
        FleHfs made{};
        FleHfsGet(data, &made);
        err = insertReplacingSelection(we, offset, [&](WEReference w) {
            return WEInsertObject(kWegObjHfs, data, Point{0, 0}, w);  // the engine owns the data now
        });
        if (err)
            (void)FSpDelete(&made.fileSpec);  // no object holds the alias file; a stray one only takes room
    }
    WinWrtDrgPst(window, field);
    SetPort(saved);
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    return err;
}

OSErr WinWrtWegPrmIns(WindowRef window, UInt32 offset, WegEmt *field, const WeePrmCod *code)
{
    if (!WinWrtGet(window))
        return dragNotAcceptedErr;
    WEReference we = fieldView(field);
    if (!we || !code)
        return 0;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    const OSErr err = insertReplacingSelection(we, offset, [&](WEReference w) {
        Handle data = nullptr;
        if (PtrToHand(code, &data, 1) != noErr)
            return OSErr(memFullErr);
        return WEInsertObject(kWegObjPrm, data, Point{0, 0}, w);
    });
    WinWrtDrgPst(window, field);
    SetPort(saved);
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    return err;
}

void WinWrtDrgPst(WindowRef window, WegEmt *field)
{
    WEReference we = fieldView(field);
    if (!WinWrtGet(window))
        return;
    SInt32 start = 0, end = 0;
    if (we)
        WEGetSelection(&start, &end, we);
    (void)WinWrtTolWegInt(window);  // a failure is shown; the fields stay as they were laid out
    WinWrtRsz(window);
    if (we)
        WESetSelection(start, end, we);
    WinDitSet(window, true);
}
