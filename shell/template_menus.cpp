/*
 * Rebuilds the template menus by walking the templates folder depth first, writing each entry into
 * two menus side by side and each template, whatever its depth, into a flat third one. The walk
 * puts a file spec for each template into global_tep_tbl and gives the menu items a pointer to it,
 * so items and table have to be rebuilt together. One walk record, passed by reference, carries
 * the submenu ids and the flat position through the recursion.
 */
#include "shell/template_menus.h"

#include <cstring>

#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "store/spool_folder.h"

TepTbl global_tep_tbl;

namespace {

constexpr OSType kTepTyp = FOUR_CHAR_CODE("Wegs");
constexpr UInt16 kTepFlgFwd = 0x0080;
constexpr UInt16 kTepFlgRpl = 0x0400;
constexpr SInt16 kIcnFwd = 203;
constexpr SInt16 kIcnRpl = 202;

// Each length byte is a three-digit octal escape, 012 being 10 for NewMessage; such an escape ends
// after three digits, so the F of Forward stays a letter. The order must match global_fle->tep and
// items 1 to 4 of the standard menu.
const unsigned char *const kTepStd[4] = {
    reinterpret_cast<const unsigned char *>("\012NewMessage"), reinterpret_cast<const unsigned char *>("\005Reply"),
    reinterpret_cast<const unsigned char *>("\012ReplyToAll"), reinterpret_cast<const unsigned char *>("\007Forward")};
const unsigned char kTepSys[] = "\006System";

struct TepWalk {
    SInt16 vRefNum;
    SInt16 nextId;
    // Exclusive end: with nextId 10 and endId 13 one folder takes 10 and 11, and 12 stays unused
    // because a folder needs two ids.
    SInt16 endId;
    MenuRef flat;
    SInt16 flatItem;
};

// Lists folder `dirID` into menus 12 (from `editItem`) and 248 (from
// `replyItem`); the top level skips the standard templates' folder.
void MnuTepDirLst(TepWalk &w, SInt32 dirID, bool top, MenuRef edit, SInt16 editItem, MenuRef reply, SInt16 replyItem)
{
    // The index counts the folder's entries, while editItem and replyItem advance only for entries
    // that got an item, so skipped ones leave no gap in the menus. The first error, normally the
    // end of the folder, ends this level.
    for (SInt16 index = 1;; index++) {
        Str255 name;
        CInfoPBRec pb{};
        pb.hFileInfo.ioNamePtr = name;
        pb.hFileInfo.ioVRefNum = w.vRefNum;
        pb.hFileInfo.ioDirID = dirID;
        pb.hFileInfo.ioFDirIndex = index;
        if (PBGetCatInfoSync(&pb) != noErr)
            return;
        if (pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask) {
            if (top && name[0] == kTepSys[0] && std::memcmp(name + 1, kTepSys + 1, name[0]) == 0)
                continue;
            const SInt32 sub = pb.dirInfo.ioDrDirID;
            MnuAddItm(edit, editItem, nullptr, name, 0, 0, noMark);
            MnuAddItm(reply, replyItem, nullptr, name, 0, 0, noMark);
            if (w.nextId + 1 < w.endId) {
                static const unsigned char kNone[] = {0};
                MenuRef subEdit = NewMenu(w.nextId++, kNone);
                MenuRef subReply = NewMenu(w.nextId++, kNone);
                if (subEdit && subReply) {
                    // Fails only for an item the menu lacks.
                    (void)SetMenuItemHierarchicalID(edit, UInt16(editItem), GetMenuID(subEdit));
                    // Fails only for an item the menu lacks.
                    (void)SetMenuItemHierarchicalID(reply, UInt16(replyItem), GetMenuID(subReply));
                    InsertMenu(subEdit, kInsertHierarchicalMenu);
                    InsertMenu(subReply, kInsertHierarchicalMenu);
                    MnuTepDirLst(w, sub, false, subEdit, 1, subReply, 1);
                } else {
                    DisposeMenu(subEdit);
                    DisposeMenu(subReply);
                }
            }
        } else if (pb.hFileInfo.ioFlFndrInfo.fdType == kTepTyp && global_tep_tbl.count < kTepTblMax) {
            // The slot is taken first because the spec is filled in place; a failure gives it
            // back.
            FSSpec &spec = global_tep_tbl.spec[global_tep_tbl.count++];
            if (FSMakeFSSpec(w.vRefNum, dirID, name, &spec) != noErr) {
                global_tep_tbl.count--;
                continue;
            }
            const auto ref = reinterpret_cast<URefCon>(&spec);
            const UInt16 flags = pb.hFileInfo.ioFlFndrInfo.fdFlags;
            // Forward wins when both flags are set: 0x0480 gives icon 203.
            const SInt16 icon = (flags & kTepFlgFwd) ? kIcnFwd : (flags & kTepFlgRpl) ? kIcnRpl : 0;
            MnuAddItm(edit, editItem, nullptr, name, MnuCmdQut(94), ref, noMark);
            MnuAddItm(reply, replyItem, nullptr, name, MnuCmdQut(52), ref, noMark);
            MnuAddItm(w.flat, w.flatItem, nullptr, name, MnuCmdQut(106), ref, noMark);
            MnuSetIcn(edit, editItem, icon);
            MnuSetIcn(reply, replyItem, icon);
            MnuSetIcn(w.flat, w.flatItem, icon);
            w.flatItem++;
        } else {
            continue;
        }
        editItem++;
        replyItem++;
    }
}

}  // namespace

void MnuRstTep()
{
    if (!global_fle)
        return;
    MenuRef std = GetMenuHandle(kMnuTepStd);
    for (int k = 0; k < 4; k++) {
        (void)FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSystem, kTepStd[k], &global_fle->tep[k]);  // fnfErr fills it too
        if (std)
            // Fails only for an item the menu lacks.
            (void)SetMenuItemRefCon(std, UInt16(k + 1), reinterpret_cast<URefCon>(&global_fle->tep[k]));
    }
    MenuRef edit = GetMenuHandle(kMnuTepEdt), reply = GetMenuHandle(kMnuTepRpl);
    if (!edit || !reply || !global_mnu)
        return;
    // The old items go before the table is cleared, because their reference values point into it.
    MnuDelItmHer(edit, kMnuTepEdt, 3, false, nullptr);
    MnuDelItmHer(reply, kMnuTepRpl, 1, false, nullptr);
    MenuRef flat = GetMenuHandle(kMnuTepPop);
    MnuDelItm(flat, 1);
    global_tep_tbl = TepTbl{};
    // Without a spool the menus stay emptied and the table's count stays zero.
    if (!global_fle->spool_ready)
        return;
    TepWalk w{global_fle->vRefNum, SInt16(global_mnu->first_tpl), SInt16(global_mnu->first_tpl + global_mnu->range),
              flat, 1};
    MnuTepDirLst(w, global_fle->dirTemplates, true, edit, 3, reply, 1);
}
