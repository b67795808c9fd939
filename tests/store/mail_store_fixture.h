// A store with its spool, the system mailboxes and the in-memory tables, and
// helpers that make mailbox tables and summaries the way the table reader and
// the parser do.
#pragma once

#include <string>

#include "store/tables_of_contents.h"
#include "store_fixture.h"

class MailStoreTest : public StoreTest {
protected:
    void SetUp() override;
    // The table of a mailbox (a user mailbox named `name` is made for a user
    // id), listed in global_toc.
    Toc *Table(UInt16 id, const char *name = nullptr);
    // A new summary with an id and a Message-ID (NULL for none), linked into
    // its owner, Entire and the Message-ID hash.
    TocSmr *Linked(Toc *owner, const char *msgId, UInt32 flags = 0);
    // The messages of a whole message file, as the Linux side reads it.
    std::string MessageFile(const char *name) const;
};

// A tree as text, each element by its summary's Message-ID, siblings apart by
// a blank, children in parentheses: "a b(c d(e)) f".
std::string TreeShape(const PavQdr *level);
// A string of the handle's bytes.
std::string HandleText(Handle h);
// Line ends to CR, as stored text has them.
std::string WithCR(const std::string &text);
