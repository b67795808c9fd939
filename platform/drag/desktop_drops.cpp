// From the host's drop events to one drag per drop.
#include "platform/drag/desktop_drops.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/drag/drag_feedback.h"
#include "platform/drag/drag_handlers.h"
#include "platform/drag/drag_record.h"
#include "platform/drag/drag_tracking.h"
#include "platform/drag/hfs_flavors.h"
#include "platform/events/events.h"
#include "platform/events/host_input.h"
#include "platform/windows/windows.h"

namespace {

// Dropped text is kept up to this many bytes (cut at a character).
constexpr std::size_t kMaxDroppedText = 1u << 20;
// A drop brings at most this many items; the rest are left out.
constexpr std::size_t kMaxDroppedItems = 4096;

struct Dropped {
    bool isFile;
    std::string text;  // the path, or the text in UTF-8
};

struct PendingDrop {
    bool open = false;  // between a drop's begin and its completion
    std::vector<Dropped> items;
};

PendingDrop &pending()
{
    static PendingDrop p;
    return p;
}

std::string cutUTF8(const char *utf8)
{
    std::string s = utf8 ? utf8 : "";
    if (s.size() <= kMaxDroppedText)
        return s;
    std::size_t n = kMaxDroppedText;
    while (n > 0 && (UInt8(s[n]) & 0xC0) == 0x80)
        n--;
    s.resize(n);
    return s;
}

// Adds the flavors of one dropped file; false when the file cannot be
// named (it is then left out of the drag).
bool addFile(DragRef d, DragItemRef ref, const std::string &path)
{
    HFSFlavor f{};
    if (DragHFSFlavorForPath(path.c_str(), &f) != noErr) {
        // A folder has no Finder information of its own here.
        struct stat st;
        FSSpec spec{};
        if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || PathToFSSpec(path.c_str(), &spec) != noErr)
            return false;
        f = HFSFlavor{FOUR_CHAR_CODE("fold"), FOUR_CHAR_CODE("MACS"), 0, spec};
    }
    UInt8 packed[kHFSFlavorSize];
    DragPackHFSFlavor(&f, packed);
    const std::string url = DragFileURL(path.c_str());
    return AddDragItemFlavor(d, ref, kDragFlavorTypeHFS, packed, kHFSFlavorSize, 0) == noErr &&
           AddDragItemFlavor(d, ref, kDragFlavorTypeFileURL, url.data(), Size(url.size()), 0) == noErr;
}

void deliver(std::vector<Dropped> items, Point where)
{
    // One drag at a time: a drop that comes while a drag is tracked (or
    // while a drop is being received) is refused.
    if (DragCurrent() || items.empty())
        return;
    DragRef d = nullptr;
    if (NewDrag(&d) != noErr)
        return;
    d->fromDesktop = true;
    DragItemRef ref = 0;
    std::string lost;  // characters of the texts the system script has no code for
    for (const Dropped &item : items) {
        if (ref >= kMaxDroppedItems)
            break;
        if (item.isFile) {
            if (addFile(d, ref + 1, item.text))
                ref++;
        } else {
            // The text in the system script (empty when that holds none of
            // it), and as it came for a receiver that converts it by the
            // script of the text it goes into.
            const std::string bytes = HostInputTextToScript(item.text, &lost);
            if (AddDragItemFlavor(d, ref + 1, kDragFlavorTypeText, bytes.data(), Size(bytes.size()), 0) == noErr) {
                ref++;
                // Only offered: a receiver that cannot have it takes the 'TEXT'.
                (void)AddDragItemFlavor(d, ref, kDragFlavorTypeHostText, item.text.data(), Size(item.text.size()), 0);
            }
        }
    }
    if (d->items.empty()) {
        ReportLostText(lost.c_str());
        (void)DisposeDrag(d);  // fails only for a drag that is already gone
        return;
    }
    d->tracking = true;
    d->origin = d->mouse = d->pinned = where;
    d->modifiers = d->downModifiers = d->upModifiers = SInt16(GetCurrentKeyModifiers());
    DTSetCurrent(d);
    DFBegin(d, false);
    DHTrackTo(d, DTWindowAt(where));
    QDFlushPortBuffer(nullptr, nullptr);
    (void)DHReceive(d);  // a drop the window refuses is nothing to report
    // A receiver that took the text as it came names what it lost itself.
    if (!d->hostTextTaken)
        ReportLostText(lost.c_str());
    DHEnd(d);
    DFEnd(d);
    QDFlushPortBuffer(nullptr, nullptr);
    DTSetCurrent(nullptr);
    d->tracking = false;
    (void)DisposeDrag(d);  // fails only for a drag that is already gone
}

void collect(bool isFile, const char *text, Point where)
{
    PendingDrop &p = pending();
    Dropped item{isFile, isFile ? std::string(text ? text : "") : cutUTF8(text)};
    if (item.text.empty())
        return;
    if (!p.open) {
        // Without a begin, the item is a drop of its own.
        deliver({std::move(item)}, where);
        return;
    }
    if (p.items.size() < kMaxDroppedItems)
        p.items.push_back(std::move(item));
}

void began(Point)
{
    pending() = PendingDrop{};
    pending().open = true;
}

void file(const char *path, Point where) { collect(true, path, where); }

void text(const char *utf8, Point where) { collect(false, utf8, where); }

void completed(Point where)
{
    PendingDrop &p = pending();
    if (!p.open)
        return;
    std::vector<Dropped> items;
    items.swap(p.items);
    p.open = false;
    deliver(std::move(items), where);
}

const HostDropHandlers kDropHandlers = {began, file, text, completed};

}  // namespace

void DDStart() { SetHostDropHandlers(&kDropHandlers); }

void DDReset() { pending() = PendingDrop{}; }

OSErr GetDropHostText(DragRef drag, DragItemRef item, std::string *utf8)
{
    DragRef d = DRLive(drag);
    if (!utf8)
        return paramErr;
    if (!d)
        return badDragRefErr;
    DragItem *i = DRItem(d, item);
    DragFlavor *f = i && d->fromDesktop ? DRFlavor(i, kDragFlavorTypeHostText) : nullptr;
    if (!f || !f->hasData)
        return badDragFlavorErr;
    utf8->assign(f->data.begin(), f->data.end());
    d->hostTextTaken = true;
    return noErr;
}
