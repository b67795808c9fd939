// The pending Finder requests: requests sent with a queued reply, kept until
// the Finder's answer comes back.  The list is global_gen->aev_del; each
// element's flags word is the return id of the event that was sent and its
// payload an AevDel record.
#pragma once

#include "foundation/lists.h"
#include "platform/files/files.h"

struct AevDel {
    AliasHandle alias;  // the item concerned (owned by the record)
    UInt8 request;      // the sender's flag
};

// A new record taking over `alias`; NULL when memory is short (the alias is
// then still the caller's).
AevDel *AevDelNew(AliasHandle alias, UInt8 request);
// The record of the first pending request with that return id; NULL when
// there is none or no list.
AevDel *AevDelFnd(SInt32 returnID);
// Removes the first pending request with that return id (inside a Thread
// Manager critical section), freeing it.  Nothing when there is none.
void AevDelRmv(SInt32 returnID);
// The list's free routine: disposes of the alias, frees the record and the
// element.
void AevDelFre(PavLstEmt *element);
// Keeps a request under the return id of its event: 0, or 1 when there is no
// list or memory is short (the record is then still the caller's).
[[nodiscard]] SInt16 AevDelAdd(AevDel *request, SInt32 returnID);
// Frees a record that is in no list, with its alias.
void AevDelDspOne(AevDel *request);
