/*
 * Builds the rows of editable shortcuts, draws them and carries the user's changes back to the
 * shortcut table. The constant tables pair menu items, mailboxes and string-list commands with key
 * indexes; DlgPrrLstSet walks them and DlgPrrLstSet_core copies the matching global_key entry into
 * a heap row. The selection lives in the dialog record as selRow and selEmt, which DlgPrrLstSel
 * keeps in step, and the buttons act on it through DlgPrrTagHitKey. Edits touch the row copies and
 * set `changed`; DlgPrrLstKep writes the marked rows to global_key. rfc->keys must be set before
 * DlgPrrLstNew, which hands it to the list pane.
 */
#include "settings_dialogs/shortcut_list.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/text_utils.h"
#include "platform/events/events.h"
#include "platform/menus/menus.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/resources.h"
#include "settings_dialogs/dialog_list_pane.h"
#include "settings_dialogs/key_capture.h"
#include "settings_dialogs/preferences_dialog.h"
#include "settings_dialogs/shortcut_drawing.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/menu_shortcuts.h"
#include "shell/modal_dialogs.h"
#include "shell/question_dialogs.h"
#include "store/mailboxes.h"
#include "views/list_view.h"

namespace {

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kMagenta{0xF2D7, 0x0856, 0x84EC};  // the QuickDraw colour magentaColor
// Width passed for the selection highlight, and the row width assumed when the window has no list
// record.
constexpr SInt16 kRowSelWid = 600;
constexpr SInt16 kTxtGap = 90;   // from the menu title to the command's text
constexpr SInt16 kKeyRgt = 43;   // the shortcut, from the list's right edge

// A row of a menu: item `item`; with `hier`, sub-item `sub` of that
// hierarchical menu (0: the key serves whichever sub-item the front window
// asks for, said after the item's text and " : ").
struct KeyRow {
    SInt16 item;
    // Index into global_key, and the value that tells one command's row from another's in the
    // clash check.
    SInt16 key;
    SInt16 hier = 0;
    SInt16 sub = 0;
};
struct KeyGrp {
    SInt16 menu;  // plus the language base
    const KeyRow *rows;
    int count;
};

// {7, 20, 2, 1} reads: item 7 of this menu, key index 20, with the text of item 1 of submenu 2
// appended. {1, 3, 6, 0} has sub-item 0, so string kStrAny is appended instead. The item numbers
// are positions in the live menu, so inserting or moving a menu item means renumbering here.
constexpr KeyRow kRowFil[] = {
    {1, 3, 6, 0}, {2, 10}, {3, 11}, {4, 12}, {5, 13}, {6, 14},
    {7, 20, 2, 1}, {7, 21, 2, 3}, {7, 22, 2, 4}, {7, 23, 2, 5}, {7, 24, 2, 6}, {7, 25, 2, 7}, {7, 26, 2, 8},
    {7, 27, 2, 9}, {7, 28, 2, 11}, {9, 30}, {13, 31}, {14, 32}, {16, 34}, {17, 35},
};
constexpr KeyRow kRowEdt[] = {
    {1, 40}, {3, 41}, {4, 42}, {5, 43}, {6, 44}, {7, 45}, {8, 46}, {11, 50}, {12, 51}, {13, 52},
    {15, 53, 9, 1}, {15, 54, 9, 2}, {16, 55}, {17, 56}, {18, 57}, {19, 58}, {23, 59}, {24, 60},
};
constexpr KeyRow kRowMal[] = {
    {1, 70}, {6, 71}, {7, 72}, {8, 73}, {9, 74}, {12, 75},
    {14, 80, 1, 1}, {14, 81, 1, 2}, {14, 82, 1, 4}, {14, 83, 1, 5}, {14, 84, 1, 7}, {14, 85, 1, 8},
    {14, 86, 1, 10}, {14, 87, 1, 11}, {15, 90, 15, 1}, {15, 91, 15, 2}, {15, 92, 15, 4},
    {16, 93}, {18, 100}, {19, 101}, {21, 110}, {22, 111},
};
constexpr KeyRow kRowMbx[] = {{1, 120}};
constexpr KeyRow kRowSpc[] = {
    {1, 150}, {2, 151}, {3, 152}, {6, 160}, {7, 161}, {8, 162}, {12, 170}, {15, 171}, {17, 180}, {18, 181},
};
constexpr KeyRow kRowWin[] = {{1, 190}, {2, 191}};

// The menu numbers get the language base from MnuIdBas when the rows are built. 404 is also tested
// by number in DlgPrrLstSet, to add the mailbox rows.
constexpr KeyGrp kGrpMnu[] = {
    {401, kRowFil, int(std::size(kRowFil))}, {402, kRowEdt, int(std::size(kRowEdt))},
    {403, kRowMal, int(std::size(kRowMal))}, {404, kRowMbx, int(std::size(kRowMbx))},
    {405, kRowSpc, int(std::size(kRowSpc))}, {406, kRowWin, int(std::size(kRowWin))},
};

// The system mailboxes of the Mailbox menu's group, in the order shown.
struct MbxRow {
    UInt16 id;
    SInt16 key;
};
constexpr MbxRow kRowSys[] = {{kMbxIdnInbox, 121}, {kMbxIdnDraft, 123}, {kMbxIdnTrash, 122},
                              {kMbxIdnEntire, 124}, {kMbxIdnUnread, 125}};

// The rows of the string list: its items and their key indexes.
constexpr struct {
    SInt16 item;
    SInt16 key;
} kRowStr[] = {{4, 200}, {5, 201}, {6, 202}, {7, 203}, {8, 210}, {9, 211}};
constexpr SInt16 kStrTtl = 3;
constexpr SInt16 kStrAny = 10;  // after a submenu's title whose every item the key serves

// `text` cut to at most `limit` bytes, never inside a two-byte character.
void DlgPrrKeyCut(const UInt8 *text, long length, Str63 out)
{
    // Walks whole characters from the start, because a byte in the middle of two-byte text does
    // not show by itself where a character begins. With the limit of 63, a two-byte character
    // starting at offset 62 would end at 64, so the text is cut to 62 bytes.
    const Boolean twoByte = TxtScpTwoByte();
    const char *t = reinterpret_cast<const char *>(text);
    long at = 0;
    while (at < length) {
        const long next = at + TxtChrLen(t, SInt32(at), SInt32(length), twoByte);
        if (next > kDlgPrrKeyTxtMax)
            break;
        at = next;
    }
    out[0] = UInt8(at);
    std::memcpy(out + 1, text, size_t(at));
}

// A row of a menu item, with its sub-item when `row.hier` is set; nothing
// when either menu or the item is missing.
[[nodiscard]] SInt16 DlgPrrLstSet_menu(PavLst *rows, MenuRef menu, const UInt8 *title, const KeyRow &row)
{
    // A missing item gives 0 without adding a row, so success does not prove that the list grew.
    // DlgPrrLstSet compares the row count for that reason.
    if (!menu || row.item > CountMenuItems(menu))
        return 0;
    Str255 text;
    GetMenuItemText(menu, MenuItemIndex(row.item), text);
    if (row.hier) {
        // The submenu's ID is used as it stands in the table, without the language base that the
        // top-level menus get.
        MenuRef sub = GetMenuHandle(MenuID(row.hier));
        // Sub-item 0 passes this test even for an empty submenu, since it names no particular
        // item.
        if (!sub || row.sub > CountMenuItems(sub))
            return 0;
        Str255 subText{0};
        if (row.sub > 0)
            GetMenuItemText(sub, MenuItemIndex(row.sub), subText);
        else
            // One key for every item of the submenu: the one the front
            // window's kind asks for.
            GetIndString(subText, DlgRscId(kDlgPrrKeyStr), kStrAny);
        // Longer than a row holds is cut when the row is made.
        std::string joined(reinterpret_cast<const char *>(text + 1), text[0]);
        joined += " : ";
        joined.append(reinterpret_cast<const char *>(subText + 1), subText[0]);
        // A Pascal string's length byte holds at most 255. A character split here does no harm,
        // because DlgPrrLstSet_core keeps at most the first 63 bytes.
        const size_t n = joined.size() > 255 ? 255 : joined.size();
        text[0] = UInt8(n);
        std::memcpy(text + 1, joined.data(), n);
    }
    return DlgPrrLstSet_core(rows, title, text, row.key);
}

// The title of a group: on its first row only.
struct GrpTtl {
    Str255 title{0};
    bool shown = false;
    const UInt8 *cur() const
    {
        // A zero length byte is a complete empty Pascal string; static storage keeps the returned
        // pointer valid after the call.
        static const UInt8 kNone[1] = {0};
        return shown ? kNone : title;
    }
    // Marks the title shown once a row took it.
    void took(UInt32 before, const PavLst *rows)
    {
        if (PavLstCnt(rows) != before)
            shown = true;
    }
};

// Draws one row from back to front: highlight, separator line, title, command text, shortcut. The
// highlight comes first because it would otherwise cover the text, and because its result decides
// the ink.
void DlgPrrLstDrwEmt(void *, void *element, WindowRef window)
{
    auto *e = static_cast<PavLstEmt *>(element);
    const DlgPrrKey *row = e ? static_cast<const DlgPrrKey *>(e->data) : nullptr;
    if (!row)
        return;
    const WinLst *lst = LstGet(window);
    const SInt16 h = WinGetHgt(window);
    const SInt16 width = lst ? SInt16(lst->rect.right - lst->rect.left) : kRowSelWid;
    const bool active = IsWindowHilited(window);
    const Boolean black = (e->flags & kPavEmtSelected) && active ? DlgLstDrwSel(window, kRowSelWid) : false;
    // The separator takes the row's last pixel line, h - 1, in a list colour, or in light grey
    // when there is no colour record.
    RGBColor line = global_col ? global_col->col[4] : RGBColor{0xDDDD, 0xDDDD, 0xDDDD};
    RGBForeColor(&line);
    MoveTo(0, SInt16(h - 1));
    LineTo(SInt16(width - 1), SInt16(h - 1));
    RGBColor ink = kBlack;
    // The order of the tests sets the priority: an inactive window greys even changed rows, white
    // on a dark highlight comes next, and magenta marks a changed row only when neither applies.
    if (!active)
        ink = global_col ? global_col->col[5] : RGBColor{0x8000, 0x8000, 0x8000};
    else if (black)
        ink = kWhite;
    else if (row->changed)
        ink = kMagenta;
    RGBForeColor(&ink);
    const FntGbl *f = global_fnt[kFntSys];
    TextFont(f ? f->font : 0);
    TextSize(f ? f->size : 12);
    TextFace(0);
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 half = f ? f->half_width : 3;
    const SInt16 left = SInt16(4 + half);
    if (row->title[0]) {
        MoveTo(left, info.ascent);
        DrawString(row->title);
    }
    if (row->text[0]) {
        MoveTo(SInt16(left + kTxtGap), info.ascent);
        DrawString(row->text);
    }
    // Pen position of the key itself; the modifier symbols go to its left. With a width of 300 and
    // a half width of 3 the key starts at 300 - 43 + 3 = 260, and at size 12 the first symbol
    // starts at 260 + 12 - 24 = 248.
    MoveTo(SInt16(width - kKeyRgt + half), info.ascent);
    DlgPrrLstDrwEmtOne(f ? f->size : 12, row->ent.chr, row->ent.mod, row->ent.gly);
    // DlgPrrLstDrwEmtOne leaves the port in Charcoal, so the list font and black ink are put back
    // for whatever draws next.
    TextFont(f ? f->font : 0);
    RGBForeColor(&kBlack);
}

void DlgPrrLstSelRow(DialogRef dialog, SInt32 row) { DlgPrrLstSel(dialog, row); }

const DlgLstDef kDlgPrrLstDef{kWinKndPrf, kDlgPrrKeyLst, kDlgPrrKeyScl, 0, DlgPrrLstDrwEmt, DlgPrrLstSelRow};

// A press in the list: on the row already selected and released before the
// mouse moves, it acts as Set; otherwise the selection follows the mouse
// while the button is down.  Never an item hit.
ControlPartCode DlgPrrPrcLstTrk(ControlRef control, Point where, ControlActionUPP)
{
    WindowRef window = GetControlOwner(control);
    DialogRef dialog = GetDialogFromWindow(window);
    DlgPrrRfc *rfc = DlgPrrRfcGet(dialog);
    if (!rfc)
        return kControlNoPart;
    const SInt32 count = SInt32(PavLstCnt(rfc->keys));
    const SInt32 row = LstClkRow(window, where);
    // WaitMouseMoved works in global coordinates, hence the conversion. It answers false when the
    // button comes up without a drag, which makes this a click; true falls through to the drag
    // loop below.
    if (rfc->selEmt && row == rfc->selRow) {
        Point global = where;
        LocalToGlobal(&global);
        if (!WaitMouseMoved(global)) {
            DlgPrrTagHitKey(dialog, kDlgPrrKeySet);
            // Set may have given the row its first key, which changes whether Clear is enabled.
            DlgPrrHilAdj_tag8(dialog);
            return kControlNoPart;
        }
    }
    Point mouse = where;
    // The body runs at least once, so a quick click selects its row even if the button is already
    // up. Positions outside the rows are skipped, so dragging past the end keeps the last row
    // reached.
    do {
        const SInt32 at = LstClkRow(window, mouse);
        if (at >= 0 && at < count && (at != rfc->selRow || !rfc->selEmt)) {
            DlgPrrLstSel(dialog, at);
            DlgLstUpd(dialog);
        }
        GetMouse(&mouse);
    } while (StillDown());
    // The buttons are adjusted once, after the drag, rather than for each row passed.
    DlgPrrHilAdj_tag8(dialog);
    return kControlNoPart;
}

// Leaves the entry's flags alone and sets `changed`, so that the empty shortcut is written back as
// an edit like any other.
void DlgPrrKeyClr(DlgPrrKey *row)
{
    row->ent.chr = 0;
    row->ent.mod = 0;
    row->ent.gly = 0;
    row->changed = 1;
}

// Captures a shortcut for the selected row and settles a clash before storing it. Leaving the
// capture or answering no to the question changes neither row.
void DlgPrrTagHitKeySet(DialogRef dialog)
{
    DlgPrrRfc *rfc = DlgPrrRfcGet(dialog);
    DlgPrrKey *row = DlgPrrLstSelGetKle(dialog);
    if (!row)
        return;
    // DlgKey works on these locals, so the row keeps its old shortcut until the clash question is
    // settled.
    SInt32 chr = row->ent.chr, mod = row->ent.mod, gly = row->ent.gly;
    if (!DlgKey(row->text, &chr, &mod, &gly))
        return;
    // The row's own key index is passed so that entering its present shortcut again does not count
    // as a clash with itself.
    if (DlgPrrKey *other = DlgPrrTagHitKey_check(rfc->keys, chr, mod, gly, row->key)) {
        Str255 before, after;
        GetIndString(before, DlgRscId(kDlgPrrKeyStr), 1);
        GetIndString(after, DlgRscId(kDlgPrrKeyStr), 2);
        UInt8 yes = 0;
        DlgAsk(&yes, before, other->text, after, reinterpret_cast<ConstStr255Param>(""));
        if (!yes)
            return;
        // The other command gives up the shortcut. Its row is marked changed too, so both sides of
        // the swap reach the table together.
        DlgPrrKeyClr(other);
    }
    row->ent.chr = chr;
    row->ent.mod = mod;
    row->ent.gly = gly;
    row->changed = 1;
}

// A row and its link record.
void DlgPrrLstFre_core(PavLstEmt *element)
{
    // The row is freed before its link, as `element` is no longer usable to reach it afterwards.
    std::free(element->data);
    PavLstFreEmt(element);
}

}  // namespace

SInt16 DlgPrrLstSet_core(PavLst *rows, const UInt8 *title, const UInt8 *text, SInt16 key)
{
    // The zeroed memory matters: `changed` starts at 0, and a key index outside the table leaves
    // the row with an empty shortcut.
    auto *row = static_cast<DlgPrrKey *>(std::calloc(1, sizeof(DlgPrrKey)));
    if (!row)
        return kErrMemory;
    // Copies the entry by value, so edits to the row do not touch the table. Index 0 is not
    // accepted, and DlgPrrLstKep applies the same range when writing back.
    if (global_key && key > 0 && key < kGblKeyCnt)
        row->ent = global_key[key];
    row->key = key;
    DlgPrrKeyCut(title + 1, title[0], row->title);
    DlgPrrKeyCut(text + 1, text[0], row->text);
    // A row that could not be linked belongs to nobody and is freed here; once linked,
    // DlgPrrLstFre frees it through the list.
    if (PavLstCat(rows, row, 0)) {
        std::free(row);
        return kErrMemory;
    }
    return 0;
}

// Rows are appended in display order: the six menus, with the mailboxes after menu 404, then the
// string-list commands. An error stops the walk and leaves the rows made so far in `rows`, still
// to be freed by DlgPrrLstFre.
SInt16 DlgPrrLstSet(PavLst *rows)
{
    for (const KeyGrp &g : kGrpMnu) {
        MenuRef menu = GetMenuHandle(MnuIdBas(g.menu));
        if (!menu)
            continue;
        GrpTtl title;
        GetMenuTitle(menu, title.title);
        for (int i = 0; i < g.count; i++) {
            const UInt32 before = PavLstCnt(rows);
            if (const SInt16 err = DlgPrrLstSet_menu(rows, menu, title.cur(), g.rows[i]))
                return err;
            title.took(before, rows);
        }
        if (g.menu != 404)
            continue;
        // The mailboxes continue the menu's group and share its `title`, so the menu name appears
        // on the first of them only if no menu row took it. A mailbox that is not found gets no
        // row.
        for (const MbxRow &m : kRowSys) {
            const Mbx *mbx = FleMbxFndBid(m.id, nullptr, nullptr);
            if (!mbx)
                continue;
            if (const SInt16 err = DlgPrrLstSet_core(rows, title.cur(), mbx->name, m.key))
                return err;
            title.shown = true;
        }
    }
    GrpTtl title;
    GetIndString(title.title, DlgRscId(kDlgPrrKeyStr), kStrTtl);
    for (const auto &s : kRowStr) {
        Str255 text;
        GetIndString(text, DlgRscId(kDlgPrrKeyStr), s.item);
        if (const SInt16 err = DlgPrrLstSet_core(rows, title.cur(), text, s.key))
            return err;
        // DlgPrrLstSet_core returning 0 means a row was added, so no count comparison is needed
        // here.
        title.shown = true;
    }
    return 0;
}

void DlgPrrLstFre(PavLst *rows)
{
    if (!rows)
        return;
    PavLstFre(rows, DlgPrrLstFre_core, 0);
}

SInt16 DlgPrrLstNew(DialogRef dialog)
{
    DlgPrrRfc *rfc = DlgPrrRfcGet(dialog);
    if (!rfc)
        return kErrMemory;
    if (const SInt16 err = DlgLstNew(dialog, &kDlgPrrLstDef, rfc->keys))
        return err;
    if (ControlRef pane = DlgItmCtl(dialog, kDlgPrrKeyLst)) {
        // The tag's data is the procedure pointer itself, so the call takes the address and size
        // of this variable.
        ControlUserPaneTrackingProcPtr track = DlgPrrPrcLstTrk;
        // A tag this control's kind takes.
        (void)SetControlData(pane, kControlEntireControl, kControlUserPaneTrackingProcTag, sizeof track, &track);
    }
    return 0;
}

void DlgPrrLstDsp(DialogRef dialog) { DlgLstDsp(dialog); }

void DlgPrrLstSel(DialogRef dialog, SInt32 row)
{
    DlgPrrRfc *rfc = DlgPrrRfcGet(dialog);
    if (!rfc)
        return;
    // Walks the whole list so that an earlier selection is unmarked as well. A row that does not
    // exist, such as -1 or 5 in a list of three, clears the selection and ends with selRow at -1
    // and selEmt null.
    rfc->selRow = row;
    rfc->selEmt = nullptr;
    SInt32 at = 0;
    for (PavLstEmt *e = rfc->keys ? rfc->keys->head : nullptr; e; e = e->next, at++) {
        if (at == row) {
            e->flags |= kPavEmtSelected;
            rfc->selEmt = e;
        } else {
            e->flags &= ~kPavEmtSelected;
        }
    }
    if (!rfc->selEmt)
        rfc->selRow = -1;
}

DlgPrrKey *DlgPrrLstSelGetKle(DialogRef dialog)
{
    DlgPrrRfc *rfc = DlgPrrRfcGet(dialog);
    return rfc && rfc->selEmt ? static_cast<DlgPrrKey *>(rfc->selEmt->data) : nullptr;
}

DlgPrrKey *DlgPrrTagHitKey_check(PavLst *rows, SInt32 character, SInt32 modifiers, SInt32 glyph, SInt16 key)
{
    for (PavLstEmt *e = rows ? rows->head : nullptr; e; e = e->next) {
        auto *row = static_cast<DlgPrrKey *>(e->data);
        // Character, modifiers and glyph must all be equal; the entry's flags are not compared.
        if (row && row->key != key && row->ent.chr == character && row->ent.mod == modifiers &&
            row->ent.gly == glyph)
            return row;
    }
    return nullptr;
}

// Changes rows and redraws the list but does not adjust the buttons; the caller follows with
// DlgPrrHilAdj_tag8, as DlgPrrPrcLstTrk does.
void DlgPrrTagHitKey(DialogRef dialog, SInt16 item)
{
    DlgPrrRfc *rfc = DlgPrrRfcGet(dialog);
    if (!rfc)
        return;
    switch (item) {
    case kDlgPrrKeySet: DlgPrrTagHitKeySet(dialog); break;
    case kDlgPrrKeyClr:
        if (DlgPrrKey *row = DlgPrrLstSelGetKle(dialog))
            DlgPrrKeyClr(row);
        break;
    case kDlgPrrKeyRst:
        // Goes through all rows, selected or not. kGblKeySet is cleared before GblKeyInt receives
        // the entry, and its result replaces the row's `changed` mark.
        for (PavLstEmt *e = rfc->keys ? rfc->keys->head : nullptr; e; e = e->next) {
            auto *row = static_cast<DlgPrrKey *>(e->data);
            row->ent.flg &= ~kGblKeySet;
            row->changed = GblKeyInt(&row->ent, row->key);
        }
        break;
    default: return;
    }
    DlgLstUpd(dialog);
}

void DlgPrrHilAdj_tag8(DialogRef dialog)
{
    const DlgPrrKey *row = DlgPrrLstSelGetKle(dialog);
    SetTabEna(dialog, kDlgPrrKeySet, row != nullptr);
    // Modifiers alone do not count as a key: a row needs a character or a glyph for Clear to be
    // enabled.
    SetTabEna(dialog, kDlgPrrKeyClr, row && (row->ent.chr || row->ent.gly));
}

void DlgPrrLstKep(PavLst *rows)
{
    if (!global_key)
        return;
    bool any = false;
    for (PavLstEmt *e = rows ? rows->head : nullptr; e; e = e->next) {
        const auto *row = static_cast<const DlgPrrKey *>(e->data);
        // Unchanged rows are skipped, so their table entries stay untouched; the range test keeps
        // the index inside global_key.
        if (!row || !row->changed || row->key <= 0 || row->key >= kGblKeyCnt)
            continue;
        global_key[row->key] = row->ent;
        any = true;
    }
    // The menus are updated once, after the last write, so they see the finished table.
    if (any)
        MnuIntCmd();
}
