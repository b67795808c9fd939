// A forward's attachments.
#include "transfer/forward_attachments.h"

#include <cstring>
#include <utility>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/memory/memory.h"
#include "store/attachment_aliases.h"
#include "store/message_files.h"
#include "store/store_reports.h"
#include "store/template_parameters.h"
#include "store/temporary_files.h"
#include "views/contents_objects.h"
#include "views/display_parser.h"
#include "views/part_export.h"

namespace {

struct FwdAtaWlk {
    WegEmt *body;
    Str255 failed;  // the name of the first part that made no file
    bool anyFailed;
    bool whole;                                   // a part that makes no file ends the walk
    std::vector<std::pair<FSSpec, FSSpec>> made;  // each copy and its alias file
};

// A copy and its alias file taken out again.
void CmdCmpFwdAtaDel(FSSpec *alias, FSSpec *file)
{
    (void)FSpDelete(alias);  // a stray alias file only takes room; the error is answered
    (void)FSpDelete(file);   // a copy never attached only takes room; the error is answered
    FleTmpAtaFdrDel(file);
}

// One part: its file in "Attachments", an alias to it, the object.
[[nodiscard]] SInt16 CmdCmpFwdAtaOne(const char *data, UInt32 length, const WeeCts *record, void *ref)
{
    auto *walk = static_cast<FwdAtaWlk *>(ref);
    FSSpec file{};
    if (!WeeExpPrt(data, length, record, kTmpPlcAta, &file)) {
        if (!walk->anyFailed) {
            walk->anyFailed = true;
            std::memcpy(walk->failed, record->fileName, size_t(record->fileName[0]) + 1);
        }
        return walk->whole ? SInt16(kErrCreate) : SInt16(0);
    }
    FInfo info{};
    (void)FSpGetFInfo(&file, &info);  // unknown Finder information is sent as none
    FleHfs attached{info.fdType, info.fdCreator, 0, file};
    FSSpec alias{};
    if (const SInt16 err = FleAliNew(&alias, &attached)) {
        (void)FSpDelete(&file);  // a copy never attached only takes room; the error is answered
        FleTmpAtaFdrDel(&file);
        return err;
    }
    Handle object = NewHandleClear(kFleHfsSiz);
    attached.fileSpec = alias;
    SInt16 err = object ? 0 : kErrMemory;
    if (!err) {
        FleHfsPut(&attached, object);
        // Each attachment on a line of its own below the forwarded text.
        err = FleWegTxtCat(walk->body, "\r", 1);
    }
    if (!err)
        err = FleWegObjCat(walk->body, object, kWegObjHfs);
    if (err) {
        if (object)
            DisposeHandle(object);
        CmdCmpFwdAtaDel(&alias, &file);
    } else {
        walk->made.emplace_back(alias, file);
    }
    return err;
}

}  // namespace

SInt16 CmdCmpFwdAta(Weg *doc, const TocSmr *source, bool whole)
{
    WegEmt *body = doc && source ? FleWegFndBid(doc, kWegBody) : nullptr;
    if (!body)
        return 0;
    Handle header = nullptr, text = nullptr;
    SInt16 err = FleMsgGetMsg(&header, &text, source);
    if (err)
        return err;
    HLock(header);
    HLock(text);
    // The read leaves a NUL after the body, which the walk relies on.
    UInt32 length = UInt32(GetHandleSize(text));
    if (length > 0 && (*text)[length - 1] == 0)
        length--;
    FwdAtaWlk walk{body, {0}, false, whole, {}};
    err = MalParAta(*header, UInt32(GetHandleSize(header)), *text, length, CmdCmpFwdAtaOne, &walk);
    DisposeHandle(header);
    DisposeHandle(text);
    if (whole && err) {
        // Nothing goes short of a file: the copies made go again (the
        // caller drops the document and its objects).
        for (auto &[alias, file] : walk.made)
            CmdCmpFwdAtaDel(&alias, &file);
        if (walk.anyFailed)
            DlgInfSetPrmStr(walk.failed);
        return err;
    }
    if (!err && walk.anyFailed)
        DlgInfNew(kDlgInfKndCau, kErrCreate, walk.failed[0] ? walk.failed : nullptr);
    return err;
}
