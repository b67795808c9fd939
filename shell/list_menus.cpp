/*
 * Each rebuild finds its menus, deletes the old items from a fixed position on and walks a store
 * list, adding items with a command number and a reference value. Most also write the new item
 * number back into the store's record, so those numbers hold only until the next rebuild.
 * MnuRstAco can change the store too, by flagging a default sending account. MnuAdjAcoSmt adds no
 * items and relies on the smt_item values that MnuRstAco left.
 */
#include "shell/list_menus.h"

#include <cstdio>
#include <cstring>

#include "foundation/lists.h"
#include "foundation/pascal_strings.h"
#include "shell/menu_commands.h"
#include "shell/toolbox_wrappers.h"
#include "store/accounts.h"
#include "store/nicknames.h"
#include "store/settings_lists.h"

namespace {

constexpr SInt16 kSigNoneLst = 305;

// A missing text becomes "", because the "%s" in MnuRstAco must not be given a null pointer.
const char *MnuAcoTxtGet(const Aco *aco, int which) { return aco->txt[which] ? aco->txt[which] : ""; }

}  // namespace

void MnuRstAco()
{
    MenuRef rcv = GetMenuHandle(kMnuAcoRcv), lst = GetMenuHandle(kMnuAcoLst), smt = GetMenuHandle(kMnuAcoSmt),
            frm = GetMenuHandle(kMnuAcoFrm);
    if (!rcv || !lst || !smt || !frm)
        return;
    bool flagged = FleAcoFndSmt() != nullptr;
    for (MenuRef m : {rcv, lst, smt, frm})
        MnuDelItm(m, 1);
    // Each menu has its own counter because an account may appear in some and not in others. If
    // the first account can only send and the second only receive, both are item 1 of their menus.
    SInt16 nPop = 1, nSmt = 1, nFrm = 1;
    if (!global_aco || !global_aco->accounts)
        return;
    for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
        Aco *aco = static_cast<Aco *>(e->data);
        // The reference value is the account's address, so an item is good only as long as that
        // Aco exists.
        const auto ref = reinterpret_cast<URefCon>(aco);
        aco->pop_ok = FleAcoIssPop(aco);
        if (aco->pop_ok) {
            MnuAddItm(lst, nPop, MnuAcoTxtGet(aco, kAcoTxtNam), nullptr, kMnuCmdRmtLst, ref, noMark);
            MnuAddItm(rcv, nPop, MnuAcoTxtGet(aco, kAcoTxtNam), nullptr, MnuCmdQut(15), ref, noMark);
            nPop++;
        }
        // Zero stands for "no item"; real items count from 1, so MnuAdjAcoSmt never matches it.
        aco->smt_item = 0;
        if (FleAcoIssSmt(aco)) {
            // This has to come before isDefault is read, so that the account just flagged gets its
            // check mark in this same pass.
            if (!flagged) {
                FleAcoFlgSet(aco, kAcoFlgSmt, true);
                flagged = true;
            }
            const bool isDefault = FleAcoFlgTst(aco, kAcoFlgSmt);
            // Unlike the other three menus, this one carries the item number and not the account's
            // address.
            MnuAddItm(smt, nSmt, MnuAcoTxtGet(aco, kAcoTxtNam), nullptr, MnuCmdQut(100), URefCon(nSmt),
                      isDefault ? checkMark : noMark);
            aco->smt_item = nSmt++;
        }
        aco->frm_ok = FleAcoIssFrm(aco);
        if (aco->frm_ok) {
            char text[512];
            // Text longer than 511 bytes is cut by snprintf, which still ends it with a zero.
            std::snprintf(text, sizeof text, "%s : %s", MnuAcoTxtGet(aco, kAcoTxtAdr), MnuAcoTxtGet(aco, kAcoTxtNam));
            MnuAddItm(frm, nFrm++, text, nullptr, MnuCmdQut(47), ref, noMark);
        }
    }
}

void MnuAdjAcoSmt()
{
    MenuRef smt = GetMenuHandle(kMnuAcoSmt);
    if (!smt)
        return;
    const Aco *def = FleAcoFndSmt();
    // Without a default account the item is 0, which matches nothing, so the loop clears every
    // mark.
    const SInt16 item = def ? def->smt_item : 0;
    const UInt16 n = CountMenuItems(smt);
    for (UInt16 i = 1; i <= n; i++)
        CheckMenuItem(smt, i, SInt16(i) == item);
}

void MnuRstNic()
{
    MenuRef menu = GetMenuHandle(kMnuNic);
    if (!menu)
        return;
    MnuDelItm(menu, 1);
    if (!global_nic || !global_nic->list)
        return;
    SInt16 item = 1;
    for (PavLstEmt *e = global_nic->list->head; e; e = e->next) {
        Nic *nic = static_cast<Nic *>(e->data);
        if (nic->block[0] & 0x80) {  // shown in the menu
            // Only shown nicknames advance the counter: with the second of three hidden, the items
            // are 1, -1 and 2.
            MnuAddItm(menu, item, nullptr, nic->name, MnuCmdQut(50), URefCon(item), noMark);
            nic->menuItem = item++;
        } else {
            nic->menuItem = -1;
        }
    }
}

void MnuRstQuo()
{
    MenuRef menu = GetMenuHandle(kMnuQuo);
    if (!menu)
        return;
    // The marks are cut to 255 bytes, at a character boundary.
    Str255 marks{0};
    const AcoCmn *cmn = global_aco ? global_aco->cmn : nullptr;
    if (cmn && cmn->txt[3]) {
        const std::size_t n = std::strlen(cmn->txt[3]);
        marks[0] = UInt8(n > 255 ? 255 : n);
        std::memcpy(marks + 1, cmn->txt[3], marks[0]);
        if (n > 255)
            PavMscPstClp(marks);
    }
    // 256 bytes hold the longest Pascal string and its closing zero. The length is read from marks
    // again because the clipping may have changed it.
    char buf[256];
    std::memcpy(buf, marks + 1, marks[0]);
    buf[marks[0]] = 0;
    MnuDelItm(menu, 4);
    // The choice counts from 0 over the pieces that are not empty. With ">,,|" the items are 4 and
    // 5, and a choice of 1 checks item 5, the "|".
    const UInt32 chosen = cmn ? FleAcoBlkGet(cmn->blk, kAcoCmnQuo) : 0;
    SInt16 item = 4;
    // The pieces are cut in place by writing a zero over each comma. After a trailing comma p
    // stands on the closing zero and the loop ends.
    for (char *p = buf; *p;) {
        char *comma = std::strchr(p, ',');
        if (comma)
            *comma = 0;
        if (*p) {
            MnuAddItm(menu, item, p, nullptr, MnuCmdQut(34), URefCon(item),
                      UInt32(item - 4) == chosen ? checkMark : noMark);
            item++;
        }
        if (!comma)
            break;
        p = comma + 1;
    }
}

void MnuRstSig()
{
    MenuRef menu = GetMenuHandle(kMnuSig);
    if (!menu)
        return;
    MnuDelItm(menu, 1);
    SInt16 item = 1;
    if (global_sig && global_sig->list)
        for (PavLstEmt *e = global_sig->list->head; e; e = e->next) {
            auto *sig = static_cast<MnuSigRec *>(e->data);
            Str255 name;
            // At most 64 bytes are copied, the length byte included. A damaged length of 200 is
            // copied as it is, then lowered to 63 below so that it matches the bytes present.
            std::memcpy(name, sig->name, std::size_t(sig->name[0] > 63 ? 63 : sig->name[0]) + 1);
            if (name[0] > 63)
                name[0] = 63;
            MnuAddItm(menu, item, nullptr, name, MnuCmdQut(48), URefCon(item), noMark);
            sig->menuItem = UInt16(item++);
        }
    MnuAddItmSep(menu);
    // The line takes up an item number as well. Two signatures are items 1 and 2, the line is 3
    // and the last item is 4, with 4 as its reference value.
    item++;
    Str255 none;
    StrGetIdx(none, kSigNoneLst, 1);
    MnuAddItm(menu, item, nullptr, none, MnuCmdQut(48), URefCon(item), noMark);
}
