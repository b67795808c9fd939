// File dialogs drawn with our own Dialog, Control and List Managers.
#include "platform/dialogs/unicode_alerts.h"
#include "platform/dialogs/navigation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/controls/list_manager.h"
#include "platform/dialogs/dialog_items.h"
#include "platform/files/file_names.h"
#include "platform/memory/memory.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/ports.h"
#include "platform/resources/resources.h"
#include "platform/host/host.h"
#include "platform/services/sound.h"
#include "platform/system/script.h"
#include "platform/windows/windows.h"

namespace {

struct NavEntry {
    FSSpec spec;
    std::string label;  // the name in the system script; folders end with '/'
    std::string shown;  // the name as the row shows it: UTF-8, as on disk but with '/' for ':'; folders end with '/'
    bool folder;
};

}  // namespace

struct NavDialogRecord {
    int kind = 1;  // 0 choose, 1 open, 2 save
    NavDialogOptions opts{};
    NavEventUPP eventProc = nullptr;
    NavObjectFilterUPP filter = nullptr;
    void *ud = nullptr;
    DialogRef dialog = nullptr;
    ListHandle list = nullptr;
    ControlRef popup = nullptr;
    MenuRef menu = nullptr;
    SInt16 vRef = 0;
    SInt32 dirID = 0;
    std::vector<NavEntry> entries;
    std::vector<SInt32> ancestors;  // the popup's folders, current first
    SInt16 firstCustom = 0;
    Rect customRect{0, 0, 0, 0};
    bool multiple = false;
    // Saving: the script of the name field's text, and a UTF-8 proposal with
    // the field's text it was shown as (a field left so gives the proposal
    // back whole, whatever the script could not show).
    ScriptCode nameScript = smRoman;
    std::string proposalUTF8;
    std::string proposalField;
};

namespace {

NavDialogShownProc g_shown;
SInt16 g_langBase;
FSSpec g_start;
bool g_haveStart;

constexpr SInt16 kNavStrings = 212;
constexpr UInt8 kUpArrowCharCode = 0x1E, kDownArrowCharCode = 0x1F;
constexpr MenuID kNavPathMenu = 3190;
constexpr SInt16 kWidth = 500;
constexpr SInt16 kListTop = 44, kListHeight = 240;
enum : DialogItemIndex { kItemAction = 1, kItemCancel = 2, kItemList = 3, kItemNameLabel = 4, kItemName = 5 };

std::string Text(SInt16 index) { return DIIndString(kNavStrings, g_langBase, index); }

void ToP(const std::string &in, Str255 out)
{
    size_t n = std::min<size_t>(in.size(), 255);
    out[0] = UInt8(n);
    std::memcpy(out + 1, in.data(), n);
}

std::string FromP(ConstStr255Param p) { return p ? std::string(reinterpret_cast<const char *>(p + 1), p[0]) : ""; }

std::string WithParam(std::string text, const std::string &param)
{
    size_t at = text.find("^0");
    if (at != std::string::npos)
        text.replace(at, 2, param);
    return text;
}

NavDialogRecord *RecordOf(DialogRef d)
{
    return d ? reinterpret_cast<NavDialogRecord *>(GetWRefCon(GetDialogWindow(d))) : nullptr;
}

void CallEvent(NavDialogRecord *r, NavEventCallbackMessage msg, EventRecord *event)
{
    if (!r->eventProc)
        return;
    NavCBRec cb{};
    cb.context = r;
    cb.window = r->dialog ? GetDialogWindow(r->dialog) : nullptr;
    cb.customRect = r->customRect;
    cb.eventData.eventDataParms.event = event;
    r->eventProc(msg, &cb, r->ud);
    if (msg == kNavCBCustomize)
        r->customRect = cb.customRect;
}

bool Folder(const FSSpec &spec, std::string *path)
{
    char p[2048];
    if (FSSpecToPath(&spec, p, sizeof p) != noErr)
        return false;
    *path = p;
    std::error_code ec;
    return std::filesystem::is_directory(*path, ec);
}

// The spec naming a folder itself (parent and name), from its directory id.
bool FolderPath(SInt16 vRef, SInt32 dirID, std::string *path)
{
    FSSpec spec{vRef, dirID, {0}};
    char p[2048];
    if (FSSpecToPath(&spec, p, sizeof p) != noErr)
        return false;
    *path = p;
    while (path->size() > 1 && path->back() == '/')
        path->pop_back();
    return true;
}

// Lists the current folder through the filter, folders and files by name.
void Fill(NavDialogRecord *r)
{
    r->entries.clear();
    std::string dir;
    if (FolderPath(r->vRef, r->dirID, &dir)) {
        std::error_code ec;
        for (const auto &e : std::filesystem::directory_iterator(dir, ec)) {
            std::string name = e.path().filename().string();
            if (name.empty() || name[0] == '.')
                continue;  // hidden files and the "._" sidecars
            NavEntry entry{};
            if (PathToFSSpec(e.path().c_str(), &entry.spec) != noErr)
                continue;
            std::error_code ec2;
            entry.folder = e.is_directory(ec2);
            NavFileOrFolderInfo info{};
            info.isFolder = entry.folder;
            info.visible = true;
            if (!entry.folder)
                // A file without Finder information is offered as untyped.
                (void)FSpGetFInfo(&entry.spec, &info.fileAndFolder.fileInfo.finderInfo);
            if (r->filter) {
                AEDesc desc{typeNull, nullptr};
                (void)AECreateDesc(typeFSS, &entry.spec, sizeof(FSSpec), &desc);  // memFullErr: the filter sees a null desc
                bool show = r->filter(&desc, &info, r->ud, kNavFilteringBrowserList);
                (void)AEDisposeDesc(&desc);  // disposing always answers noErr
                if (!show)
                    continue;
            }
            entry.label.assign(reinterpret_cast<const char *>(entry.spec.name + 1), entry.spec.name[0]);
            // The row shows the real name even where the spec holds a short
            // stand-in ("#59") for one the system script cannot hold.
            entry.shown = name;
            std::replace(entry.shown.begin(), entry.shown.end(), ':', '/');
            if (entry.folder) {
                entry.label += '/';
                entry.shown += '/';
            }
            r->entries.push_back(entry);
        }
    }
    std::sort(r->entries.begin(), r->entries.end(),
              [](const NavEntry &a, const NavEntry &b) { return strcasecmp(a.shown.c_str(), b.shown.c_str()) < 0; });
    if (!r->list)
        return;
    LSetDrawingMode(false, r->list);
    ListBounds bounds;
    GetListDataBounds(r->list, &bounds);
    if (bounds.bottom > 0)
        LDelRow(bounds.bottom, 0, r->list);
    LAddRow(SInt16(r->entries.size()), 0, r->list);
    for (size_t i = 0; i < r->entries.size(); i++)
        LSetCell(r->entries[i].shown.data(), SInt16(std::min<size_t>(r->entries[i].shown.size(), 0x7FFF)),
                 Cell{SInt16(i), 0}, r->list);
    // Open dialogs start on the first row; saving starts on the name.
    if (!r->entries.empty() && r->kind != 2)
        LSetSelect(true, Cell{0, 0}, r->list);
    LSetDrawingMode(true, r->list);
    if (r->dialog) {
        Rect view;
        GetListViewBounds(r->list, &view);
        (void)InvalWindowRect(GetDialogWindow(r->dialog), &view);  // fails only for a null window or rectangle
    }
}

// The popup: the current folder and every folder above it.
void FillPopup(NavDialogRecord *r)
{
    if (!r->menu)
        return;
    while (CountMenuItems(r->menu) > 0)
        DeleteMenuItem(r->menu, 1);
    r->ancestors.clear();
    SInt32 dir = r->dirID;
    for (int depth = 0; depth < 64; depth++) {
        FSSpec spec{r->vRef, dir, {0}};
        CInfoPBRec pb{};
        Str255 name{0};
        pb.dirInfo.ioNamePtr = name;
        pb.dirInfo.ioVRefNum = r->vRef;
        pb.dirInfo.ioDrDirID = dir;
        pb.dirInfo.ioFDirIndex = -1;
        if (PBGetCatInfoSync(&pb) != noErr)
            break;
        (void)spec;
        if (name[0] == 0) {
            name[0] = 1;
            name[1] = '/';
        }
        // Menu texts treat a few bytes as commands; keep the name literal.
        AppendMenu(r->menu, reinterpret_cast<ConstStr255Param>("\x01-"));
        SetMenuItemText(r->menu, CountMenuItems(r->menu), name);
        r->ancestors.push_back(dir);
        if (dir == fsRtDirID || pb.dirInfo.ioDrParID == 0 || pb.dirInfo.ioDrParID == dir)
            break;
        dir = pb.dirInfo.ioDrParID;
    }
    if (r->popup) {
        SetControlMaximum(r->popup, SInt32(CountMenuItems(r->menu)));
        SetControlValue(r->popup, 1);
        Draw1Control(r->popup);
    }
}

// UTF-8 text in the system script, "?" for each character it lacks.
std::string InSystemScript(const std::string &utf8) { return files::Utf8ToScriptTextShown(utf8, GetSystemScript()); }

ControlRef NameField(NavDialogRecord *r)
{
    ControlRef field = nullptr;
    if (!r->dialog || GetDialogItemAsControl(r->dialog, kItemName, &field) != noErr)
        return nullptr;
    return field;
}

// Puts a UTF-8 name into the save dialog's field: in the system script when
// it holds the name, else in the other one (drawn in that script's face),
// else in the system script with "?" for what it lacks.  The name itself is
// remembered: a field left as shown gives it back whole.
void ShowName(NavDialogRecord *r, const std::string &utf8)
{
    r->proposalUTF8 = utf8.substr(0, files::Utf8CutLength(utf8, files::kMaxDiskNameBytes));
    const ScriptCode system = GetSystemScript();
    const ScriptCode other = system == smJapanese ? smRoman : smJapanese;
    r->nameScript = system;
    r->proposalField.clear();
    if (!files::Utf8ToScriptText(r->proposalUTF8, system, r->proposalField) || r->proposalField.size() > 255) {
        if (files::Utf8ToScriptText(r->proposalUTF8, other, r->proposalField) && r->proposalField.size() <= 255)
            r->nameScript = other;
        else
            r->proposalField = InSystemScript(r->proposalUTF8).substr(0, 255);
    }
    ControlRef field = NameField(r);
    if (!field)
        return;
    ControlFontStyleRec style{};
    if (r->nameScript != system) {
        style.flags = kControlUseFontMask;
        style.font = r->nameScript == smJapanese ? QDJapaneseFont(0) : QDRomanFont(0);
    }
    (void)SetControlFontStyle(field, &style);  // fails only for a null control
    Str255 text;
    ToP(r->proposalField, text);
    SetDialogItemText(reinterpret_cast<Handle>(field), text);
}

// The name in the save dialog's field as it goes on disk: the proposal whole
// when the field still shows it, else the field's text by its script ('/'
// becomes ':' on disk, as in every name of the system script).  False for
// what is no name of one file: empty, a ':' typed, a leading '.', a
// character the script has no UTF-8 form for, over 255 bytes.
bool ChosenName(NavDialogRecord *r, std::string *utf8, std::string *shown)
{
    ControlRef field = NameField(r);
    char buffer[1024];
    Size got = 0;
    if (!field || GetControlData(field, 0, kControlEditTextTextTag, sizeof buffer, buffer, &got) != noErr)
        return false;
    const std::string text(buffer, size_t(std::clamp<Size>(got, 0, Size(sizeof buffer))));
    if (!r->proposalUTF8.empty() && text == r->proposalField) {
        *utf8 = r->proposalUTF8;
    } else {
        if (text.empty() || text.find(':') != std::string::npos || text[0] == '.')
            return false;
        // Shift_JIS trail bytes are 0x40 and up: a 0x2F byte is always '/'.
        std::string swapped = text;
        std::replace(swapped.begin(), swapped.end(), '/', ':');
        if (!files::ScriptTextToUtf8(swapped, r->nameScript, *utf8))
            return false;
    }
    if (utf8->empty() || utf8->size() > files::kMaxDiskNameBytes || (*utf8)[0] == '.' ||
        utf8->find('/') != std::string::npos || *utf8 == "." || *utf8 == "..")
        return false;
    for (const char ch : *utf8)
        if (UInt8(ch) < 0x20 || ch == 0x7F)
            return false;
    *shown = r->nameScript == GetSystemScript() ? text : InSystemScript(*utf8);
    return true;
}

void GoTo(NavDialogRecord *r, SInt32 dirID)
{
    r->dirID = dirID;
    g_start = FSSpec{r->vRef, dirID, {0}};
    g_haveStart = true;
    Fill(r);
    FillPopup(r);
}

int g_alertKind;
bool g_alertShown;

// The alerts' filter: tells the shown procedure once that the alert is up.
Boolean AlertFilter(DialogRef d, EventRecord *e, DialogItemIndex *hit)
{
    if (!g_alertShown && g_shown) {
        g_alertShown = true;
        g_shown(d, g_alertKind);
    }
    return StdFilterProc(d, e, hit);
}

std::vector<int> Selected(NavDialogRecord *r)
{
    std::vector<int> rows;
    Cell c{0, 0};
    while (r->list && LGetSelect(true, &c, r->list)) {
        rows.push_back(c.v);
        if (!LNextCell(false, true, &c, r->list))
            break;
    }
    return rows;
}

SInt32 DirIDOf(const FSSpec &spec)
{
    std::string path;
    return Folder(spec, &path) ? PathToDirID(path.c_str()) : 0;
}

void DrawList(DialogRef d, DialogItemIndex)
{
    NavDialogRecord *r = RecordOf(d);
    if (!r || !r->list)
        return;
    Rect view;
    GetListViewBounds(r->list, &view);
    InsetRect(&view, -1, -1);
    FrameRect(&view);
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, &view);
    LUpdate(rgn, r->list);
    DisposeRgn(rgn);
}

Boolean Filter(DialogRef d, EventRecord *e, DialogItemIndex *hit)
{
    NavDialogRecord *r = RecordOf(d);
    if (!r)
        return StdFilterProc(d, e, hit);
    // The caller sees its dialog's events and the other windows' updates
    // and activations (which it hands to its own dispatch).
    WindowRef w = reinterpret_cast<WindowRef>(e->message);
    bool other = (e->what == updateEvt || e->what == activateEvt) && w != GetDialogWindow(d);
    if (other || e->what != nullEvent)
        CallEvent(r, kNavCBEvent, e);
    if (other) {
        if (e->what == updateEvt) {
            // When the caller left the update pending, clear it so it does
            // not come back for ever.
            BeginUpdate(w);
            EndUpdate(w);
        }
        return false;
    }
    if (e->what == mouseDown) {
        Point local = e->where;
        GrafPtr save;
        GetPort(&save);
        SetPortDialogPort(d);
        GlobalToLocal(&local);
        SetPort(save);
        Rect view;
        GetListViewBounds(r->list, &view);
        ControlRef scroll = GetListVerticalScrollBar(r->list);
        Rect sb{0, 0, 0, 0};
        if (scroll)
            GetControlBounds(scroll, &sb);
        if (PtInRect(local, &view) || PtInRect(local, &sb)) {
            SetPortDialogPort(d);
            bool twice = LClick(local, e->modifiers, r->list);
            SetPort(save);
            std::vector<int> rows = Selected(r);
            if (r->kind == 2 && rows.size() == 1 && !r->entries[size_t(rows[0])].folder) {
                // A file clicked while saving lends its name, as it is on
                // disk (a long one whole, not the short name listed).
                char path[4096];
                if (FSSpecToPath(&r->entries[size_t(rows[0])].spec, path, sizeof path) == noErr) {
                    const std::string p = path;
                    ShowName(r, p.substr(p.rfind('/') + 1));
                }
                SelectDialogItemText(d, kItemName, 0, 32767);
            }
            if (twice && PtInRect(local, &view)) {
                *hit = kItemAction;
                return true;
            }
            *hit = 0;
            return true;
        }
        Rect pb;
        if (r->popup && PtInRect(local, GetControlBounds(r->popup, &pb))) {
            if (TrackControl(r->popup, local, nullptr)) {
                SInt16 v = GetControlValue(r->popup);
                if (v > 1 && size_t(v) <= r->ancestors.size())
                    GoTo(r, r->ancestors[size_t(v - 1)]);
            }
            *hit = 0;
            return true;
        }
    }
    if (e->what == keyDown || e->what == autoKey) {
        UInt8 ch = UInt8(e->message & charCodeMask);
        bool cmd = (e->modifiers & cmdKey) != 0;
        if (cmd && ch == kUpArrowCharCode) {
            if (r->ancestors.size() > 1)
                GoTo(r, r->ancestors[1]);
            *hit = 0;
            return true;
        }
        bool arrow = ch == kUpArrowCharCode || ch == kDownArrowCharCode;
        bool typed = ch > 0x20 && ch != 0x7F && !cmd && r->kind != 2;
        if (arrow || typed) {
            GrafPtr save;
            GetPort(&save);
            SetPortDialogPort(d);
            LKeyDown(SInt16(ch), e->modifiers, r->list);
            LAutoScroll(r->list);
            SetPort(save);
            *hit = 0;
            return true;
        }
    }
    return StdFilterProc(d, e, hit);
}

DialogRef Build(NavDialogRecord *r, const std::string &title, const std::string &action)
{
    // The caller's room: negotiated before the dialog is made.
    SInt16 listBottom = kListTop + kListHeight;
    SInt16 customTop = r->kind == 2 ? SInt16(listBottom + 44) : SInt16(listBottom + 12);
    r->customRect = Rect{customTop, 20, 0, 0};
    for (int round = 0; round < 4 && r->eventProc; round++) {
        Rect before = r->customRect;
        CallEvent(r, kNavCBCustomize, nullptr);
        r->customRect.top = customTop;
        r->customRect.left = 20;
        r->customRect.right = std::min<SInt16>(r->customRect.right, kWidth - 20);
        r->customRect.bottom = std::min<SInt16>(r->customRect.bottom, SInt16(customTop + 300));
        if (r->customRect.right == before.right && r->customRect.bottom == before.bottom)
            break;
    }
    SInt16 customBottom = std::max(customTop, r->customRect.bottom);
    if (customBottom == customTop)
        r->customRect.right = r->customRect.bottom = 0;
    SInt16 buttons = SInt16((customBottom > customTop ? customBottom : customTop - 12) + 16);
    SInt16 height = SInt16(buttons + 20 + 16);

    std::vector<DITLItem> items(3);
    items[0] = DITLItem{Rect{buttons, kWidth - 100, SInt16(buttons + 20), kWidth - 20}, kButtonDialogItem, action};
    std::string cancel = r->opts.cancelButtonLabel[0] ? FromP(r->opts.cancelButtonLabel) : Text(4);
    items[1] = DITLItem{Rect{buttons, kWidth - 188, SInt16(buttons + 20), kWidth - 112}, kButtonDialogItem, cancel};
    items[2] = DITLItem{Rect{kListTop, 20, listBottom, kWidth - 20}, kUserDialogItem | itemDisable, ""};
    if (r->kind == 2) {
        items.push_back(DITLItem{Rect{SInt16(listBottom + 14), 20, SInt16(listBottom + 30), 100},
                                 kStaticTextDialogItem | itemDisable, Text(5)});
        items.push_back(DITLItem{Rect{SInt16(listBottom + 13), 104, SInt16(listBottom + 29), kWidth - 20},
                                 kEditTextDialogItem, FromP(r->opts.savedFileName)});
    }
    Handle h = DIBuild(items);
    if (!h)
        return nullptr;
    // Centred across, a third of the way down the usable screen.
    Rect screen;
    (void)GetAvailableWindowPositioningBounds(nullptr, &screen);  // the main screen always answers
    SInt16 left = SInt16(screen.left + (screen.right - screen.left - kWidth) / 2);
    SInt16 top = SInt16(screen.top + std::max(20, (screen.bottom - screen.top - height) / 3));
    Rect bounds{top, left, SInt16(top + height), SInt16(left + kWidth)};
    Str255 t;
    ToP(title, t);
    DialogRef d = NewFeaturesDialog(nullptr, &bounds, t, false, kWindowMovableModalDialogProc, kFirstWindowOfClass,
                                    false, reinterpret_cast<SRefCon>(r), h, kDialogFlagsUseThemeBackground);
    DisposeHandle(h);
    if (!d)
        return nullptr;
    r->dialog = d;
    r->firstCustom = CountDITL(d);
    (void)SetDialogDefaultItem(d, kItemAction);  // fails only for a null dialog
    (void)SetDialogCancelItem(d, kItemCancel);  // fails only for a null dialog
    DIFitButtons(d, {kItemAction, kItemCancel}, SInt16(kWidth - 20));
    if (r->kind == 2) {
        // The name's label as wide as its words, the field right of it.
        ControlRef label = nullptr;
        Rect now, best;
        SInt16 baseline = 0;
        if (GetDialogItemAsControl(d, kItemNameLabel, &label) == noErr && label &&
            GetBestControlRect(label, &best, &baseline) == noErr) {
            GetControlBounds(label, &now);
            const SInt16 width = std::max<SInt16>(SInt16(now.right - now.left), SInt16(best.right - best.left));
            const SInt16 field = SInt16(now.left + width + 4);
            (void)SizeDialogItem(d, kItemNameLabel, width, SInt16(now.bottom - now.top));  // the item exists: noErr
            Rect name = DialogItemRect(d, kItemName);
            (void)MoveDialogItem(d, kItemName, field, name.top);  // likewise
            (void)SizeDialogItem(d, kItemName, SInt16(name.right - field), SInt16(name.bottom - name.top));
        }
    }
    WindowRef w = GetDialogWindow(d);
    SetPortDialogPort(d);
    // The list sits inside its item, its scroll bar at the right.
    Rect view{SInt16(kListTop + 1), 21, SInt16(listBottom - 1), SInt16(kWidth - 21 - 15)};
    ListBounds data{0, 0, 0, 1};
    if (r->kind == 2 && r->opts.savedFileNameUTF8[0])
        ShowName(r, std::string(r->opts.savedFileNameUTF8, strnlen(r->opts.savedFileNameUTF8, 255)));
    r->list = LNew(&view, &data, Point{0, 0}, kListDefUnicodeText, w, true, false, false, true);
    if (r->list && !r->multiple)
        SetListSelectionFlags(r->list, lOnlyOne);
    SetDialogItem(d, kItemList, kUserDialogItem | itemDisable, reinterpret_cast<Handle>(NewUserItemUPP(DrawList)),
                  &items[2].rect);
    r->menu = NewMenu(kNavPathMenu, reinterpret_cast<ConstStr255Param>("\0"));
    InsertMenu(r->menu, -1);
    Rect pr{12, 20, 32, kWidth - 20};
    // Without it (memFullErr) the dialog works without its path menu.
    (void)CreatePopupButtonControl(w, &pr, reinterpret_cast<ConstStr255Param>("\0"), kNavPathMenu, false, 0, 0, 0, &r->popup);
    return d;
}

void Destroy(NavDialogRecord *r)
{
    if (r->list)
        LDispose(r->list);
    r->list = nullptr;
    // Popups among the caller's items made their menus from resources; those
    // menus are in no menu list and would outlive the dialog.
    std::vector<MenuRef> loose;
    for (SInt16 i = SInt16(r->firstCustom + 1); r->dialog && i <= CountDITL(r->dialog); i++) {
        ControlRef c = nullptr;
        if (GetDialogItemAsControl(r->dialog, i, &c) != noErr || !c)
            continue;
        MenuRef m = GetControlPopupMenuHandle(c);
        if (m && !GetMenuHandle(GetMenuID(m)))
            loose.push_back(m);
    }
    if (r->dialog)
        DisposeDialog(r->dialog);
    r->dialog = nullptr;
    for (MenuRef m : loose)
        DisposeMenu(m);
    if (r->menu) {
        DeleteMenu(kNavPathMenu);
        DisposeMenu(r->menu);
    }
    r->menu = nullptr;
}

void StartFolder(NavDialogRecord *r, const AEDesc *location)
{
    FSSpec spec{};
    bool have = false;
    if (location && location->descriptorType == typeFSS && location->dataHandle &&
        GetHandleSize(location->dataHandle) >= Size(sizeof(FSSpec))) {
        std::memcpy(&spec, *location->dataHandle, sizeof spec);
        SInt32 id = DirIDOf(spec);
        if (id) {
            r->vRef = spec.vRefNum;
            r->dirID = id;
            return;
        }
    }
    if (g_haveStart) {
        r->vRef = g_start.vRefNum;
        r->dirID = g_start.parID;
        have = true;
    }
    if (!have) {
        const char *home = getenv("HOME");
        r->dirID = PathToDirID(home && *home ? home : "/");
        r->vRef = -1;
        FSSpec probe;
        if (PathToFSSpec(home && *home ? home : "/", &probe) == noErr)
            r->vRef = probe.vRefNum;
    }
}

// Runs the dialog to its end: true with the chosen rows (or the name, for
// saving) when the action button won.
// A spec for a file not yet in the folder, for writing a file whose name the
// system script cannot hold: hidden, so that listings never show it.
bool StandIn(NavDialogRecord *r, FSSpec *spec)
{
    for (int n = 1; n < 1000; n++) {
        const std::string name = ".tovano-save-" + std::to_string(n);
        Str255 p;
        ToP(name, p);
        const OSErr err = FSMakeFSSpec(r->vRef, r->dirID, p, spec);
        if (err == fnfErr)
            return true;
        if (err != noErr)
            return false;
    }
    return false;
}

bool Run(NavDialogRecord *r, int shownKind, std::vector<FSSpec> *chosen, bool *replacing, std::string *chosenName)
{
    Fill(r);
    FillPopup(r);
    CallEvent(r, kNavCBStart, nullptr);
    WindowRef w = GetDialogWindow(r->dialog);
    ShowWindow(w);
    SelectWindow(w);
    DrawDialog(r->dialog);
    if (r->kind == 2)
        SelectDialogItemText(r->dialog, kItemName, 0, 32767);
    if (g_shown)
        g_shown(r->dialog, shownKind);
    bool accepted = false;
    for (;;) {
        DialogItemIndex hit = 0;
        ModalDialog(Filter, &hit);
        if (hit == kItemCancel)
            break;
        if (hit != kItemAction)
            continue;
        std::vector<int> rows = Selected(r);
        // A single selected folder is opened, not chosen.
        if (rows.size() == 1 && r->entries[size_t(rows[0])].folder &&
            (r->kind != 0 || !(r->opts.dialogOptionFlags & kNavSupportPackages))) {
            SInt32 id = DirIDOf(r->entries[size_t(rows[0])].spec);
            if (id) {
                GoTo(r, id);
                continue;
            }
        }
        if (r->kind == 2) {
            std::string utf8, n;
            if (!ChosenName(r, &utf8, &n)) {
                SysBeep(1);
                continue;
            }
            FSSpec spec;
            std::string mac;
            bool folder = false;
            if (files::NameFromDisk(utf8, mac)) {
                // A name the system script holds: the file's own spec.
                Str255 name;
                ToP(mac, name);
                const OSErr err = FSMakeFSSpec(r->vRef, r->dirID, name, &spec);
                if (err != noErr && err != fnfErr) {
                    SysBeep(1);
                    continue;
                }
                *replacing = err == noErr;
                std::string dummy;
                folder = *replacing && Folder(spec, &dummy);
            } else {
                // A longer one: the file is written under a stand-in and
                // renamed when the save completes.
                std::string dir;
                struct stat st;
                if (!FolderPath(r->vRef, r->dirID, &dir) || !StandIn(r, &spec)) {
                    SysBeep(1);
                    continue;
                }
                *replacing = lstat(((dir == "/" ? "" : dir) + "/" + utf8).c_str(), &st) == 0;
                folder = *replacing && S_ISDIR(st.st_mode);
            }
            if (*replacing) {
                if (folder) {
                    SysBeep(1);
                    continue;
                }
                // The question names the file as it is on disk, in the
                // faces that hold its characters.
                std::string question;
                if (!files::ScriptTextToUtf8(Text(6), GetSystemScript(), question))
                    question = Text(6);
                question = WithParam(question, utf8);
                Str255 expl, replace, cancel;
                ToP(Text(7), expl);
                ToP(Text(8), replace);
                // The set-up's own word, not the alert's built-in English one.
                ToP(Text(4), cancel);
                AlertStdAlertParamRec p{};
                p.movable = true;
                p.defaultText = replace;
                p.cancelText = cancel;
                p.defaultButton = kAlertStdAlertCancelButton;  // replacing takes a deliberate choice
                p.cancelButton = kAlertStdAlertCancelButton;
                p.position = 0x300A;
                p.filterProc = AlertFilter;
                g_alertKind = 4;
                g_alertShown = false;
                SInt16 answer = 0;
                (void)StandardAlertUTF8(kAlertCautionAlert, question.c_str(), expl, &p,
                                        &answer);  // an alert not shown answers 0: no replacing
                if (answer != kAlertStdAlertOKButton)
                    continue;
            }
            chosen->push_back(spec);
            *chosenName = utf8;
            accepted = true;
            break;
        }
        if (rows.empty()) {
            SysBeep(1);
            continue;
        }
        for (int row : rows)
            chosen->push_back(r->entries[size_t(row)].spec);
        accepted = true;
        break;
    }
    CallEvent(r, kNavCBTerminate, nullptr);
    return accepted;
}

[[nodiscard]] OSErr RunFileDialog(int kind, const AEDesc *location, NavReplyRecord *reply, const NavDialogOptions *options,
                    NavEventUPP eventProc, NavObjectFilterUPP filter, void *ud)
{
    if (!reply)
        return paramErr;
    std::memset(reply, 0, sizeof *reply);
    reply->selection = AEDesc{typeNull, nullptr};
    NavDialogRecord r;
    r.kind = kind;
    if (options)
        r.opts = *options;
    else
        (void)NavGetDefaultDialogOptions(&r.opts);  // fails only for null options
    r.eventProc = eventProc;
    r.filter = filter;
    r.ud = ud;
    r.multiple = kind != 2 && (r.opts.dialogOptionFlags & kNavAllowMultipleFiles);
    StartFolder(&r, location);
    std::string verb = Text(SInt16(kind == 0 ? 3 : kind == 1 ? 1 : 2));
    std::string title = r.opts.windowTitle[0] ? FromP(r.opts.windowTitle) : verb;
    std::string action = r.opts.actionButtonLabel[0] ? FromP(r.opts.actionButtonLabel) : verb;
    if (!Build(&r, title, action)) {
        Destroy(&r);
        return memFullErr;
    }
    std::vector<FSSpec> chosen;
    bool replacing = false;
    std::string chosenName;
    bool ok = Run(&r, kind, &chosen, &replacing, &chosenName);
    Destroy(&r);
    if (!ok)
        return userCanceledErr;
    OSErr err = AECreateList(nullptr, 0, false, &reply->selection);
    for (size_t i = 0; err == noErr && i < chosen.size(); i++)
        err = AEPutPtr(&reply->selection, long(i + 1), typeFSS, &chosen[i], sizeof(FSSpec));
    if (err != noErr) {
        (void)AEDisposeDesc(&reply->selection);  // disposing always answers noErr
        return err;
    }
    reply->validRecord = true;
    reply->replacing = replacing;
    std::memcpy(reply->fileNameUTF8, chosenName.data(), std::min<size_t>(chosenName.size(), 255));
    reply->keyScript = smSystemScript;
    return noErr;
}

}  // namespace

NavEventUPP NewNavEventUPP(NavEventProcPtr proc) { return proc; }
void DisposeNavEventUPP(NavEventUPP) {}
NavObjectFilterUPP NewNavObjectFilterUPP(NavObjectFilterProcPtr proc) { return proc; }
void DisposeNavObjectFilterUPP(NavObjectFilterUPP) {}
OSErr NavLoad() { return noErr; }
OSErr NavUnload() { return noErr; }
void NavSetStartFolder(const FSSpec *folder)
{
    g_haveStart = folder != nullptr;
    if (folder) {
        g_start = *folder;
        SInt32 id = DirIDOf(*folder);
        if (id)
            g_start.parID = id;
    }
}
void NavSetDialogShownProc(NavDialogShownProc proc) { g_shown = proc; }
void NavSetLanguageBase(SInt16 base) { g_langBase = base; }

OSErr NavGetDefaultDialogOptions(NavDialogOptions *options)
{
    if (!options)
        return paramErr;
    std::memset(options, 0, sizeof *options);
    options->dialogOptionFlags = kNavDefaultNavDlogOptions;
    options->location = Point{-1, -1};
    return noErr;
}

OSErr NavCustomControl(NavContext context, SInt32 selector, void *parms)
{
    if (!context || !context->dialog || !parms)
        return paramErr;
    if (selector == kNavCtlGetFirstControlID) {
        *static_cast<SInt16 *>(parms) = context->firstCustom;
        return noErr;
    }
    if (selector == kNavCtlAddControlList) {
        Handle ditl = static_cast<Handle>(parms);
        std::vector<DITLItem> items;
        if (!*ditl || !DIParse(*ditl, GetHandleSize(ditl), &items))
            return paramErr;
        for (DITLItem &i : items)
            OffsetRect(&i.rect, context->customRect.left, context->customRect.top);
        Handle moved = DIBuild(items);
        if (!moved)
            return memFullErr;
        AppendDITL(context->dialog, moved, overlayDITL);
        DisposeHandle(moved);
        return noErr;
    }
    return paramErr;
}

OSErr NavChooseFile(const AEDesc *loc, NavReplyRecord *reply, const NavDialogOptions *options, NavEventUPP eventProc,
                    NavPreviewUPP, NavObjectFilterUPP filterProc, NavTypeListHandle, void *ud)
{
    return RunFileDialog(0, loc, reply, options, eventProc, filterProc, ud);
}

OSErr NavGetFile(const AEDesc *loc, NavReplyRecord *reply, const NavDialogOptions *options, NavEventUPP eventProc,
                 NavPreviewUPP, NavObjectFilterUPP filterProc, NavTypeListHandle, void *ud)
{
    return RunFileDialog(1, loc, reply, options, eventProc, filterProc, ud);
}

OSErr NavPutFile(const AEDesc *loc, NavReplyRecord *reply, const NavDialogOptions *options, NavEventUPP eventProc,
                 OSType, OSType, void *ud)
{
    return RunFileDialog(2, loc, reply, options, eventProc, nullptr, ud);
}

OSErr NavCompleteSave(NavReplyRecord *reply, SInt32)
{
    if (!reply || !reply->validRecord)
        return paramErr;
    const std::string name(reply->fileNameUTF8, strnlen(reply->fileNameUTF8, sizeof reply->fileNameUTF8));
    if (name.empty())
        return noErr;
    FSSpec spec;
    AEKeyword key;
    DescType type;
    Size size = 0;
    if (AEGetNthPtr(&reply->selection, 1, typeFSS, &key, &type, &spec, sizeof spec, &size) != noErr)
        return paramErr;
    char buffer[4096];
    struct stat st;
    if (FSSpecToPath(&spec, buffer, sizeof buffer) != noErr || lstat(buffer, &st) != 0)
        return fnfErr;
    const std::string path = buffer;
    const size_t slash = path.rfind('/');
    if (path.substr(slash + 1) == name)
        return noErr;
    const std::string target = path.substr(0, slash) + "/" + name;
    OSErr err = noErr;
    if (lstat(target.c_str(), &st) == 0) {
        // Replaced only with the user's word, and only a file: the new one
        // is whole by now, so the old goes just before it takes its name.
        FSSpec old;
        if (!reply->replacing || S_ISDIR(st.st_mode))
            err = dupFNErr;
        else if ((err = PathToFSSpec(target.c_str(), &old)) == noErr)
            err = FSpDelete(&old);
    }
    if (err == noErr)
        err = FSpRenameOnDisk(&spec, name.c_str());
    if (err != noErr) {
        // A hidden stand-in would be a file nobody sees: the save failed.
        (void)FSpDelete(&spec);  // one left is hidden, and the next save takes another stand-in
        return err;
    }
    // The reply now names the file by its own name.
    (void)AEPutPtr(&reply->selection, 1, typeFSS, &spec, sizeof spec);  // the item exists: only memory can fail
    return noErr;
}

OSErr NavDisposeReply(NavReplyRecord *reply)
{
    if (!reply)
        return paramErr;
    (void)AEDisposeDesc(&reply->selection);  // disposing always answers noErr
    reply->validRecord = false;
    return noErr;
}

OSErr NavAskSaveChanges(const NavDialogOptions *options, NavAskSaveChangesAction action, NavAskSaveChangesResult *reply,
                        NavEventUPP, void *)
{
    if (!options || !reply)
        return paramErr;
    // The question is drawn from UTF-8, so that a name in a script other
    // than the system's is drawn as itself.
    std::string doc = options->savedFileNameUTF8, question;
    if (doc.empty() && !files::ScriptTextToUtf8(FromP(options->savedFileName), GetSystemScript(), doc))
        doc = FromP(options->savedFileName);
    const std::string wording = Text(action == kNavSaveChangesQuittingApplication ? 12 : 9);
    if (!files::ScriptTextToUtf8(wording, GetSystemScript(), question))
        question = wording;
    question = WithParam(question, doc);
    Str255 expl, save, dont, cancel;
    ToP(Text(10), expl);
    ToP(Text(2), save);
    ToP(Text(11), dont);
    ToP(Text(4), cancel);
    AlertStdAlertParamRec p{};
    p.movable = true;
    p.defaultText = save;
    p.cancelText = cancel;
    p.otherText = dont;
    p.defaultButton = kAlertStdAlertOKButton;
    p.cancelButton = kAlertStdAlertCancelButton;
    p.position = 0x300A;
    p.filterProc = AlertFilter;
    g_alertKind = 3;
    g_alertShown = false;
    SInt16 answer = 0;
    OSErr err = StandardAlertUTF8(kAlertCautionAlert, question.c_str(), expl, &p, &answer);
    if (err != noErr)
        return err;
    *reply = answer == kAlertStdAlertOKButton      ? kNavAskSaveChangesSave
             : answer == kAlertStdAlertOtherButton ? kNavAskSaveChangesDontSave
                                                   : kNavAskSaveChangesCancel;
    return noErr;
}

std::string NavDialogSaveName(DialogRef d)
{
    NavDialogRecord *r = RecordOf(d);
    ControlRef field = r && r->kind == 2 ? NameField(r) : nullptr;
    char buffer[1024];
    Size got = 0;
    if (!field || GetControlData(field, 0, kControlEditTextTextTag, sizeof buffer, buffer, &got) != noErr)
        return {};
    std::string utf8;
    if (!files::ScriptTextToUtf8(std::string(buffer, size_t(std::clamp<Size>(got, 0, Size(sizeof buffer)))),
                                 r->nameScript, utf8))
        return {};
    return utf8;
}

int NavDialogRowCount(DialogRef d)
{
    NavDialogRecord *r = RecordOf(d);
    return r ? int(r->entries.size()) : 0;
}

void NavDialogRowText(DialogRef d, int row, Str255 text)
{
    NavDialogRecord *r = RecordOf(d);
    text[0] = 0;
    if (r && row >= 0 && size_t(row) < r->entries.size())
        ToP(r->entries[size_t(row)].label, text);
}

std::string NavDialogRowName(DialogRef d, int row)
{
    NavDialogRecord *r = RecordOf(d);
    if (!r || !r->list || row < 0 || size_t(row) >= r->entries.size())
        return std::string();
    char cell[1024];
    SInt16 length = sizeof cell;
    LGetCell(cell, &length, Cell{SInt16(row), 0}, r->list);
    return std::string(cell, size_t(length));
}

Point NavDialogRowPoint(DialogRef d, int row)
{
    NavDialogRecord *r = RecordOf(d);
    if (!r || !r->list)
        return Point{0, 0};
    Rect cell;
    LRect(&cell, Cell{SInt16(row), 0}, r->list);
    Rect w;
    (void)GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w);  // a live window always has its bounds
    return Point{SInt16(w.top + (cell.top + cell.bottom) / 2), SInt16(w.left + cell.left + 20)};
}
