// The record lists of the settings files (signatures, filter rules,
// nicknames, find sets): after the file's version and its own header words
// comes a count and that many records.  These two walks read such a list into
// memory and write one out through a safe rewrite; each file supplies how one
// record is made, read, written and released.
#pragma once

#include <initializer_list>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "foundation/lists.h"
#include "store/file_fields.h"
#include "store/settings_files.h"

// Appends `count` records read from `fio` to `list`.  `make()` gives a new
// record (NULL when memory is short), `read(fio, record)` fills it (0 or an
// error code) and `drop(record)` releases one that did not make it into the
// list.  The walk ends at the first failure, keeping the records before it: a
// count larger than the file holds loses nothing that was read.  0,
// kErrMemory or the reader's error.
template <class Make, class Read, class Drop>
[[nodiscard]] SInt16 FleSetLstRed(PavFio *fio, UInt32 count, PavLst *list, Make make, Read read, Drop drop)
{
    SInt16 err = 0;
    for (UInt32 i = 0; i < count && !err; i++) {
        auto *record = make();
        if (!record)
            return kErrMemory;
        err = read(fio, record);
        if (!err && PavLstCat(list, record, 0))
            err = kErrMemory;
        if (err)
            drop(record);
    }
    return err;
}

// Replaces the settings file `name` with the version, the header words, the
// list's count and each record written by `write(fio, record)`.  Nothing
// replaces the old file unless every write succeeded.  0 or the first error.
template <class Record, class Write>
[[nodiscard]] SInt16 FleSetLstWrt(ConstStr255Param name, OSType creator, OSType type, UInt32 version,
                    std::initializer_list<UInt32> words, const PavLst *list, Write write)
{
    FleSaf saf;
    SInt16 err = FleSetOpnWrt(name, creator, type, false, &saf);
    if (err)
        return err;
    if (FleVerFioWrt(saf.fio, version))
        err = kErrWrite;
    for (UInt32 word : words)
        if (!err && FleFioU32Wrt(saf.fio, word) != noErr)
            err = kErrWrite;
    if (!err && FleFioU32Wrt(saf.fio, PavLstCnt(list)) != noErr)
        err = kErrWrite;
    for (const PavLstEmt *e = list->head; e && !err; e = e->next)
        err = write(saf.fio, static_cast<const Record *>(e->data));
    return FleSafCls(&saf, err);
}
