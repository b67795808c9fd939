/*
 * Renames a mailbox in steps ordered so that a failure can still be taken back: files first, the
 * record's name and the dirty mark last. FleMbxRenToc serves both the move forward and the move
 * back, which differ just in the order of its two names.
 */
#include "store/mailbox_renaming.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "platform/files/files.h"
#include "store/message_files.h"
#include "store/spool_folder.h"
#include "store/toc_names.h"

namespace {

// Moves the ".toc" file of base name `from` to that of `to` in the Mailbox
// folder.  *moved tells whether a file was there and went; 0 or kErrRename.
SInt16 FleMbxRenToc(ConstStr63Param from, ConstStr63Param to, bool *moved)
{
    *moved = false;
    // Without a ready store there is no file to move, which counts as success with *moved false.
    if (!global_fle || !global_fle->spool_ready)
        return 0;
    Str63 oldFile, newFile;
    FleTocFilNamBas(from, 1, oldFile);
    FleTocFilNamBas(to, 1, newFile);
    FSSpec spec;
    const OSErr found = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, oldFile, &spec);
    if (found == fnfErr)
        return 0;
    if (found != noErr || FSpRename(&spec, newFile) != noErr)
        return kErrRename;
    *moved = true;
    return 0;
}

}  // namespace

SInt16 FleMbxRen(Mbx *mbx, ConstStr63Param newName)
{
    if (!mbx || !newName)
        return kErrRename;
    const UInt8 length = newName[0] > 63 ? 63 : newName[0];
    if (mbx->id <= kMbxIdnUsrMax) {
        Str63 oldName;
        std::memcpy(oldName, mbx->name, size_t(mbx->name[0]) + 1);
        bool moved = false;
        if (SInt16 err = FleMbxRenToc(oldName, newName, &moved))
            return err;
        if (SInt16 err = FleMsgRen(mbx, newName)) {
            bool back = false;
            // A table that was not there before must not be looked for under the new name.
            if (moved)
                FleMbxRenToc(newName, oldName, &back);
            return err;
        }
    }
    mbx->name[0] = length;
    std::memcpy(mbx->name + 1, newName + 1, length);
    if (global_mbx)
        global_mbx->dirty = 1;
    return 0;
}
