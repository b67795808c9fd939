#include "transfer/send_again.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "platform/memory/memory.h"
#include "store/message_files.h"
#include "store/mime_parts.h"
#include "transfer/forward_attachments.h"
#include "views/display_parser.h"

bool CmdCmpSagIssMim(const Handle header)
{
    if (!header)
        return false;
    const SInt32 length = SInt32(GetHandleSize(header));
    const SInt16 kind = FleMsgAnaPrtTyp(*header, length, 0, nullptr);
    const SInt16 encoding = FleMsgAnaPrtEnc(*header, length, 0);
    const bool text = kind == kCtsTxtPln || kind == kCtsTxt;
    return !text || encoding == kTrsB64 || encoding == kTrsQup || encoding == kTrsUue;
}

SInt16 CmdCmpSagPrt(Weg *doc, const TocSmr *source)
{
    WegEmt *body = doc && source ? FleWegFndBid(doc, kWegBody) : nullptr;
    if (!body)
        return 0;
    Handle header = nullptr, text = nullptr;
    SInt16 err = FleMsgGetMsg(&header, &text, source);
    if (err)
        return err;
    if (!CmdCmpSagIssMim(header)) {
        DisposeHandle(header);
        DisposeHandle(text);
        return 0;
    }
    // The text parts as a reader sees them, the files left to the forward's walk.
    Handle shown = NewHandle(0);
    err = shown ? 0 : kErrMemory;
    if (!err) {
        HLock(header);
        HLock(text);
        // The read leaves a NUL after the body, which the walk relies on.
        UInt32 length = UInt32(GetHandleSize(text));
        if (length > 0 && (*text)[length - 1] == 0)
            length--;
        err = MalParTxt(*header, UInt32(GetHandleSize(header)), *text, length, shown);
    }
    DisposeHandle(header);
    DisposeHandle(text);
    if (err) {
        DisposeHandle(shown);
        return err;
    }
    // The line ends after the last line are the walk's, between parts: the
    // text ends with its last line, as a body sent again whole does.
    SInt32 n = SInt32(GetHandleSize(shown));
    while (n > 0 && (*shown)[n - 1] == '\r')
        n--;
    SetHandleSize(shown, n);
    if (body->text)
        DisposeHandle(body->text);
    body->text = shown;
    return CmdCmpFwdAta(doc, source, true);
}
