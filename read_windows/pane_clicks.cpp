#include "read_windows/pane_clicks.h"

#include <strings.h>

#include <cstring>

#include "platform/events/events.h"
#include "platform/memory/memory.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "read_windows/read_commands.h"
#include "read_windows/read_window.h"
#include "shell/cursor_region.h"
#include "shell/external_apps.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/label_menus.h"
#include "shell/menu_commands.h"
#include "shell/menu_dispatch.h"
#include "shell/sounds.h"
#include "foundation/addresses.h"
#include "foundation/text_utils.h"
#include "platform/system/script.h"
#include "store/header_addresses.h"
#include "store/kept_addresses.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "foundation/error_codes.h"

namespace {

constexpr SInt16 kCsrBtn = 7;
constexpr size_t kLnkMax = 255;

struct Hit {
    std::string text;
    WinRedLnk kind;
};

// The first range (in list order) whose rectangle holds the point: from the
// start's top-left to the end's left edge, down to the bottom of the end's
// line (header) or of the start's line (body).  Its text is copied out; a
// range that cannot be copied is passed over.
bool Find(const PavLst *ranges, SInt32 base, bool header, Point where, WEReference we, Hit *out)
{
    if (!ranges || !we)
        return false;
    bool afterId = false;
    for (const PavLstEmt *e = ranges->head; e; e = e->next) {
        const UInt32 kind = WinRedRngKnd(e);
        const bool id = kind == kWinRedRngMid || (kind == 0 && afterId);
        afterId = id;
        const SInt32 start = WinRedRngStt(e) + base, end = start + SInt32(WinRedRngLen(e));
        LongPoint a{}, b{};
        SInt16 ha = 0, hb = 0;
        WEGetPoint(start, 0, &a, &ha, we);
        WEGetPoint(end, 0, &b, &hb, we);
        const SInt32 bottom = header ? b.v + hb : a.v + ha;
        if (where.v < a.v || where.v >= bottom || where.h < a.h || where.h >= b.h)
            continue;
        Handle h = NewHandle(0);
        if (!h)
            continue;
        if (WECopyRange(start, end, h, nullptr, nullptr, we) != noErr) {
            DisposeHandle(h);
            continue;
        }
        const std::string raw(*h, size_t(GetHandleSize(h)));
        DisposeHandle(h);
        out->kind = id ? WinRedLnk::kId : WinRedLnk::kAddress;
        out->text = WinRedLnkTxt(raw, out->kind);
        return true;
    }
    return false;
}

// True when the press became a drag: then the link does not act.
bool Dragged(WindowRef window, Point where)
{
    SetPortWindowPort(window);
    Point global = where;
    LocalToGlobal(&global);
    return WaitMouseMoved(global);
}

Mbx *OwnMailbox(const WinRedRfc *record)
{
    return record->smr && record->smr->owner ? record->smr->owner->mbx : nullptr;
}

// Whether the point lies on the selected text.
bool OnSelection(WEReference we, Point where)
{
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    if (start == end)
        return false;
    const LongPoint p{where.v, where.h};
    WEEdge edge{};
    const SInt32 at = WEGetOffset(&p, &edge, we);
    return at >= start && at < end;
}

}  // namespace

std::string WinRedLnkTxt(const std::string &raw, WinRedLnk kind)
{
    if (kind == WinRedLnk::kAddress)
        return raw.substr(0, kLnkMax);
    std::string inner = raw.size() >= 2 ? raw.substr(1, raw.size() - 2) : std::string();
    std::string id;
    for (char c : inner.substr(0, kLnkMax))
        if (c != ' ')
            id += c;
    return id;
}

bool WinRedLnkIssMto(const std::string &url) { return url.size() >= 7 && strncasecmp(url.c_str(), "mailto:", 7) == 0; }

std::string WinRedLnkUrl(const std::string &link)
{
    // A link found by its "www." names a web page without saying so.
    if (link.compare(0, 4, "www.") == 0)
        return "http://" + link;
    return link;
}

void WinRedLnkErr(const std::string &url, OSErr err)
{
    // The note names the link and, unless nothing could take it at all, the
    // error the opener answered.
    std::string line = url.substr(0, 200);
    if (line.size() < url.size())
        line += "...";
    const bool none = err == fnfErr;
    if (!none)
        line += " (" + std::to_string(err) + ")";
    Str255 param;
    param[0] = UInt8(line.size());
    std::memcpy(param + 1, line.data(), line.size());
    DlgInfNew(kDlgInfKndNte, none ? kErrLinkNoOpener : kErrLinkOpen, param);
}

UInt8 WinRedWeeClkMid(WindowRef window, Point where)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    Hit hit;
    if (!record || !record->hed_fmt || !Find(record->hed_rng, 0, true, where, record->we, &hit))
        return 0;
    CsrSetAlt(kCsrBtn);
    SndTmePly(FOUR_CHAR_CODE("btnp"));
    if (Dragged(window, where))
        return 0;
    if (hit.kind == WinRedLnk::kId) {
        WinRedOpnMid(hit.text.c_str());
        return 1;
    }
    // The name as the sender wrote it where the shown text lost letters of
    // it (store/kept_addresses.h).
    const AdsEnt *shown = AdsParOne(hit.text.c_str());
    FleHedAdr kept;
    if (shown && shown->address && FleHedAdrKep(record->smr, shown->address, &kept) && !kept.name.empty())
        hit.text = FleHedAdrTxt(kept, TxtScpTwoByte() ? smJapanese : smRoman);
    CmdCmp(nullptr, 0, hit.text.c_str(), nullptr, nullptr, OwnMailbox(record));
    return 1;
}

UInt8 WinRedWeeClkUrl(WindowRef window, Point where)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    Hit hit;
    if (!record || !Find(record->bdy_rng, SInt32(record->bdy_ofs), false, where, record->we, &hit))
        return 0;
    CsrSetAlt(kCsrBtn);
    if (Dragged(window, where))
        return 0;
    if (hit.kind == WinRedLnk::kId) {
        WinRedOpnMid(hit.text.c_str());
    } else if (WinRedLnkIssMto(hit.text)) {
        CmdCmp(nullptr, 0, hit.text.c_str(), nullptr, nullptr, OwnMailbox(record));
    } else if (global_prf && global_prf->net_pause) {
        DlgInfNew(kDlgInfKndNte, kNteLinksPaused, nullptr);
    } else {
        // Opened exactly as shown, as one argument: decoding it here would
        // open another page than the one the user saw.
        const std::string url = WinRedLnkUrl(hit.text);
        const bool ftp = url[0] == 'f' || url[0] == 'F';
        const OSType helper = global_icf ? (ftp ? global_icf->hlp_ftp : global_icf->hlp_web) : 0;
        if (const OSErr err = ExtAppHtp(url.c_str(), long(url.size()), helper, 0))
            WinRedLnkErr(url, err);
    }
    return 1;
}

UInt8 WinRedWeeClk(WindowRef window, Point where, UInt16 modifiers)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return 0;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    UInt8 result = 0;
    if (!IsWindowHilited(window)) {
        // A click behind only brings the window forward, unless it drags the
        // selection out of it.
        result = 1;
        if (record->we && OnSelection(record->we, where) && Dragged(window, where))
            result = 0;
        else {
            SetPort(saved);
            return result;
        }
    }
    if (!record->pch_mod && (WinRedWeeClkUrl(window, where) || WinRedWeeClkMid(window, where))) {
        SetPort(saved);
        return 0;
    }
    if (record->we) {
        record->clk_pnt = where;
        WEClick(where, EventModifiers(modifiers), TickCount(), record->we);
    }
    SetPort(saved);
    return result;
}

void WinRedWeeClkLbl(WindowRef window)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    MenuRef menu = GetMenuHandle(kMnuLbl);
    if (!record || !record->smr || !menu)
        return;
    CsrSetAlt(0);
    MnuRstLbl();
    const SInt16 item = FleTocSmrLblGetMnu(record->smr, nullptr);
    CheckMenuItem(menu, UInt16(item), true);
    SetPortWindowPort(window);
    Point mouse;
    GetMouse(&mouse);
    LocalToGlobal(&mouse);
    const long choice = PopUpMenuSelect(menu, mouse.v, mouse.h, item);
    const SInt16 chosen = SInt16(choice & 0xFFFF);
    if (chosen > 0)
        WinRedMnuSelLbl(window, MnuGetCmd(menu, kMnuLbl, chosen));
}
