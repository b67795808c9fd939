#include "settings_dialogs/mailbox_property_values.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/files/aliases.h"
#include "settings_dialogs/mailbox_properties.h"
#include "settings_dialogs/tabbed_dialog.h"
#include "shell/menu_commands.h"
#include "shell/menu_items.h"
#include "store/accounts.h"
#include "store/templates.h"
#include "views/control_routines.h"

namespace {

// Ids of the dialog's own popup menus; they are never put in the menu list,
// so every open dialog can have its own under the same ids.
constexpr MenuID kDlgMbpMnuAco = 232;
constexpr MenuID kDlgMbpMnuMbx = 233;
constexpr SInt16 kDlgMbpTxtSiz = 9;  // the popups' and texts' font size

MenuRef DlgMbpPopMnu(DialogRef dialog, SInt16 item)
{
    ControlRef c = SetTabCtl(dialog, item);
    return c ? GetControlPopupMenuHandle(c) : nullptr;
}

// The reference value of a popup's chosen item; 0 when nothing is chosen.
URefCon DlgMbpPopRef(DialogRef dialog, SInt16 item)
{
    MenuRef menu = DlgMbpPopMnu(dialog, item);
    const SInt16 chosen = SetTabValGet(dialog, item);
    URefCon ref = 0;
    if (!menu || chosen < 1 || chosen > SInt16(CountMenuItems(menu)) ||
        GetMenuItemRefCon(menu, MenuItemIndex(chosen), &ref) != noErr)
        return 0;
    return ref;
}

// Shows the item whose reference value is `ref`, item 1 when none has it.
void DlgMbpPopSel(DialogRef dialog, SInt16 item, URefCon ref)
{
    MenuRef menu = DlgMbpPopMnu(dialog, item);
    SInt16 at = 1;
    for (UInt16 i = 1; menu && i <= CountMenuItems(menu); i++) {
        URefCon r = 0;
        if (GetMenuItemRefCon(menu, i, &r) == noErr && r == ref) {
            at = SInt16(i);
            break;
        }
    }
    SetTabValSet(dialog, item, at);
}

// The accounts by name, each carrying its id: an id stays meaningful when an
// OK of the accounts dialog replaces every account record meanwhile.
void DlgMbpMnuAco(MenuRef menu)
{
    SInt16 at = 1;
    for (PavLstEmt *e = global_aco && global_aco->accounts ? global_aco->accounts->head : nullptr; e; e = e->next, at++) {
        const auto *aco = static_cast<const Aco *>(e->data);
        MnuAddItm(menu, at, aco->txt[kAcoTxtNam] ? aco->txt[kAcoTxtNam] : "", nullptr, 0, FleAcoIdn(aco), noMark);
    }
}

// The mailboxes a sent copy can be filed in: the Inbox, then the user's
// mailboxes in the order of the mailbox window, indented by depth.
void DlgMbpMnuMbx(MenuRef menu)
{
    SInt16 at = 1;
    if (const Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr))
        MnuAddItm(menu, at++, nullptr, inbox->name, 0, kMbxIdnInbox, noMark);
    PavQdr *level = global_mbx ? global_mbx->perm : nullptr;
    PavQdrEmt *e = level ? PavQdrGetHed(level) : nullptr;
    for (; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const auto *mbx = static_cast<const Mbx *>(e->data);
        if (!mbx || mbx->id == 0 || mbx->id > kMbxIdnUsrMax)
            continue;
        Str255 text;
        const int indent = 3 * (PavQdrGetLvl(level) > 0 ? PavQdrGetLvl(level) : 0);
        const int n = std::min<int>(mbx->name[0], 255 - indent);
        text[0] = UInt8(indent + n);
        std::memset(text + 1, ' ', size_t(indent));
        std::memcpy(text + 1 + indent, mbx->name + 1, size_t(n));
        MnuAddItm(menu, at++, nullptr, text, 0, mbx->id, noMark);
    }
}

// The mailbox's template alias `k` shown in its popup, when it resolves to a
// listed template; otherwise the popup keeps its value.
void DlgMbpHilIntTep(DialogRef dialog, const Mbx *mailbox, int k)
{
    const SInt16 item = SInt16(kDlgMbpTep + k);
    FSSpec target;
    if (!mailbox->tep[k] || FleTepAliRso(&target, reinterpret_cast<AliasHandle>(mailbox->tep[k])) != noErr)
        return;
    const SInt16 at = DlgMbpTepIdx(DlgMbpPopMnu(dialog, item), target);
    SetTabValSet(dialog, item, at ? at : 1);
}

// A C string copy of an edit text (at most 255 bytes, cut between
// characters); NULL without memory.
char *DlgMbpTxtDup(DialogRef dialog, SInt16 item)
{
    char text[256];
    SetTabTxtGet(dialog, item, text);
    return strdup(text);
}

}  // namespace

bool DlgMbpMnuNew(DialogRef dialog)
{
    static const unsigned char kNone[] = {0};
    DlgMbpRfc *rfc = DlgMbpRfcGet(dialog);
    if (!rfc)
        return false;
    rfc->acoMnu = NewMenu(kDlgMbpMnuAco, kNone);
    rfc->mbxMnu = NewMenu(kDlgMbpMnuMbx, kNone);
    if (!rfc->acoMnu || !rfc->mbxMnu)
        return false;
    DlgMbpMnuAco(rfc->acoMnu);
    DlgMbpMnuMbx(rfc->mbxMnu);
    if (ControlRef c = SetTabCtl(dialog, kDlgMbpAco))
        SetControlPopupMenuHandle(c, rfc->acoMnu);
    if (ControlRef c = SetTabCtl(dialog, kDlgMbpSntMbx))
        SetControlPopupMenuHandle(c, rfc->mbxMnu);
    MenuRef templates = GetMenuHandle(kMnuTepPop);
    for (SInt16 k = 0; k < 4; k++)
        if (ControlRef c = SetTabCtl(dialog, SInt16(kDlgMbpTep + k)))
            SetControlPopupMenuHandle(c, templates);
    return true;
}

void DlgMbpMnuFre(DialogRef dialog)
{
    DlgMbpRfc *rfc = DlgMbpRfcGet(dialog);
    if (!rfc)
        return;
    for (SInt16 item : {kDlgMbpAco, kDlgMbpSntMbx})
        if (ControlRef c = SetTabCtl(dialog, item))
            SetControlPopupMenuHandle(c, nullptr);
    if (rfc->acoMnu)
        DisposeMenu(rfc->acoMnu);
    if (rfc->mbxMnu)
        DisposeMenu(rfc->mbxMnu);
    rfc->acoMnu = rfc->mbxMnu = nullptr;
}

SInt16 DlgMbpTepIdx(MenuRef menu, const FSSpec &file)
{
    for (UInt16 i = 1; menu && i <= CountMenuItems(menu); i++) {
        URefCon ref = 0;
        if (GetMenuItemRefCon(menu, i, &ref) != noErr || !ref)
            continue;
        const auto *spec = reinterpret_cast<const FSSpec *>(ref);
        // Exactly the same name: letter case and accents count.
        if (spec->vRefNum == file.vRefNum && spec->parID == file.parID && spec->name[0] == file.name[0] &&
            std::memcmp(spec->name + 1, file.name + 1, file.name[0]) == 0)
            return SInt16(i);
    }
    return 0;
}

void DlgMbpHilInt(DialogRef dialog, const Mbx *mailbox, bool allLazy)
{
    DialogItemType type;
    Handle handle;
    Rect box;
    GetDialogItem(dialog, kDlgMbpNam, &type, &handle, &box);
    if (handle)
        SetDialogItemText(handle, mailbox->name);
    if (FleAcoFndBid(mailbox->set.aco_id))
        DlgMbpPopSel(dialog, kDlgMbpAco, mailbox->set.aco_id);
    SetTabTxtSet(dialog, kDlgMbpTo, mailbox->to);
    SetTabTxtSet(dialog, kDlgMbpTo + 1, mailbox->cc);
    SetTabTxtSet(dialog, kDlgMbpTo + 2, mailbox->bcc);
    DlgMbpPopSel(dialog, kDlgMbpSntMbx, mailbox->set.snt_mbx & 0xFFFF);
    for (int k = 0; k < 4; k++)
        DlgMbpHilIntTep(dialog, mailbox, k);
    SetTabEna(dialog, kDlgMbpOnDemand, mailbox->id <= kMbxIdnUsrMax && !allLazy);
    for (SInt16 item : {SInt16(kDlgMbpAco), SInt16(kDlgMbpTo), SInt16(kDlgMbpTo + 1), SInt16(kDlgMbpTo + 2),
                        SInt16(kDlgMbpTep), SInt16(kDlgMbpTep + 1), SInt16(kDlgMbpTep + 2), SInt16(kDlgMbpTep + 3),
                        SInt16(kDlgMbpSntMbx)})
        CtlFntSet(SetTabCtl(dialog, item), kDlgMbpTxtSiz);
}

void DlgMbpCls_keep(DialogRef dialog)
{
    const DlgMbpRfc *rfc = DlgMbpRfcGet(dialog);
    Mbx *mbx = rfc ? FleMbxFndBid(rfc->id, nullptr, nullptr) : nullptr;
    if (!mbx)
        return;  // deleted while the dialog was open
    if (global_mbx)
        global_mbx->dirty = 1;
    mbx->set.flags = rfc->opt;
    mbx->set.adv = rfc->body;
    mbx->set.page = UInt8(rfc->tab);
    if (DlgMbpOptTst(rfc, kMbxFlgAco)) {
        // An account deleted since the dialog opened leaves the old id.
        const auto id = UInt32(DlgMbpPopRef(dialog, kDlgMbpAco));
        if (id && FleAcoFndBid(id))
            mbx->set.aco_id = id;
    }
    char **texts[3] = {&mbx->to, &mbx->cc, &mbx->bcc};
    for (int k = 0; k < 3; k++) {
        if (char *text = DlgMbpTxtDup(dialog, SInt16(kDlgMbpTo + k))) {
            std::free(*texts[k]);
            *texts[k] = text;
        }
    }
    if (DlgMbpOptTst(rfc, kMbxFlgSntCpy))
        if (const URefCon id = DlgMbpPopRef(dialog, kDlgMbpSntMbx))
            mbx->set.snt_mbx = UInt32(id);
    for (int k = 0; k < 4; k++) {
        if (!DlgMbpOptTst(rfc, unsigned(kMbxFlgTep1 + k)))
            continue;
        const auto *file = reinterpret_cast<const FSSpec *>(DlgMbpPopRef(dialog, SInt16(kDlgMbpTep + k)));
        AliasHandle alias = nullptr;
        // An alias that cannot be made leaves the old one in place.
        if (!file || FleTepAliNew(file, &alias) != noErr || !alias)
            continue;
        if (mbx->tep[k])
            DisposeHandle(mbx->tep[k]);
        mbx->tep[k] = reinterpret_cast<Handle>(alias);
    }
}
