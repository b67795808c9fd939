// Notification Manager on the host window's title and attention request.
#include "platform/services/notification.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/scrap/scrap.h"
#include "platform/services/sound.h"

namespace {

// Posted requests sit in one list in posting order, and the host window's title is rebuilt from
// that list and the program's title whenever either is changed here. The list holds the callers'
// own pointers, so a record must stay alive until NMRemove takes it out.
std::vector<NMRecPtr> &pending()
{
    static std::vector<NMRecPtr> list;
    return list;
}

std::string &programTitle()
{
    static std::string title = "Tovano";
    return title;
}

void showTitle()
{
    bool marked = false;
    std::string text;
    for (NMRecPtr r : pending()) {
        marked = marked || r->nmMark != 0;
        // nmStr is length-prefixed; the earliest posted request with a non-empty text supplies the
        // tail, and later texts wait until it is removed.
        if (r->nmStr && r->nmStr[0] && text.empty())
            text = ScrapSystemTextToUTF8(std::string(reinterpret_cast<const char *>(r->nmStr + 1), r->nmStr[0]));
    }
    std::string title = marked ? "\xE2\x80\xA2 " + programTitle() : programTitle();
    if (!text.empty()) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        title += " \xE2\x80\x94 " + text;
    }
    Host()->setTitle(title);
}

}  // namespace

NMUPP NewNMUPP(NMProcPtr proc) { return proc; }
void DisposeNMUPP(NMUPP) {}

OSErr NMInstall(NMRecPtr r)
{
    if (!r)
        return paramErr;
    if (r->qType != nmType)
        return nmTypErr;
    auto &list = pending();
    // Posting a record again keeps its single entry, but its sound and response run again.
    if (std::find(list.begin(), list.end(), r) == list.end())
        list.push_back(r);
    showTitle();
    Host()->requestAttention();
    if (r->nmSound == reinterpret_cast<Handle>(-1))
        SysBeep(30);
    else if (r->nmSound)
        (void)SndPlay(nullptr, r->nmSound, kFalse);  // a sound that cannot play is only silence
    // The response comes last and r is not touched after it, so the procedure may remove the
    // request itself.
    if (r->nmResp == reinterpret_cast<NMUPP>(-1))
        (void)NMRemove(r);  // a request already gone has nothing to remove
    else if (r->nmResp)
        r->nmResp(r);
    return noErr;
}

OSErr NMRemove(NMRecPtr r)
{
    auto &list = pending();
    auto it = std::find(list.begin(), list.end(), r);
    if (!r || it == list.end())
        return nmTypErr;
    list.erase(it);
    showTitle();
    return noErr;
}

void NMSetProgramTitle(const char *utf8)
{
    programTitle() = utf8 ? utf8 : "";
    showTitle();
}

long NMPendingCount() { return long(pending().size()); }
