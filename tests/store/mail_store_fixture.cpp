/*
 * Prepares a spool and the global mailbox and table structures for store tests, then offers
 * helpers that fill them and turn results into plain strings for comparison. Table supplies the
 * owner that Linked attaches summaries to, and both rely on SetUp having run.
 */
#include "mail_store_fixture.h"

#include <cstring>

#include "foundation/lists.h"
#include "platform/memory/memory.h"
#include "store/mailboxes.h"

void MailStoreTest::SetUp()
{
    StoreTest::SetUp();
    OpenSpool();
    ASSERT_EQ(FleMbxSysNew(), 0);
    ASSERT_EQ(FleTocFioIntJst(), 0);
    ASSERT_EQ(FleTocFioIntUnr(), 0);
    ASSERT_EQ(FleTocFioIntEntPre(), 0);
}

Toc *MailStoreTest::Table(UInt16 id, const char *name)
{
    Mbx *mbx = FleMbxFndBid(id, nullptr, nullptr);
    if (!mbx) {
        mbx = FleMbxNew(id);
        if (name) {
            // The name is a Pascal string: its length sits in byte 0, so it must fit in one byte,
            // and no terminator is copied.
            mbx->name[0] = UInt8(std::strlen(name));
            std::memcpy(mbx->name + 1, name, mbx->name[0]);
        }
        EXPECT_EQ(PavQdrCat(global_mbx->perm, mbx, 0), 0);
    }
    // A known id reuses its mailbox and ignores the name, but every call adds another table to the
    // global list.
    Toc *toc = FleTocNew(kTocBktMbx);
    toc->mbx = mbx;
    mbx->smr_loaded = 1;
    EXPECT_EQ(PavLstCat(global_toc->list, toc, 0), 0);
    return toc;
}

TocSmr *MailStoreTest::Linked(Toc *owner, const char *msgId, UInt32 flags)
{
    TocSmr *smr = FleTocSmrNew(1);
    smr->msg_id = msgId ? strdup(msgId) : nullptr;
    smr->flags = flags;
    EXPECT_EQ(FleTocSmrLnkAll(owner, smr, 0), 0);
    return smr;
}

std::string MailStoreTest::MessageFile(const char *name) const
{
    const std::vector<unsigned char> b = ReadFileBytes(SpoolPath() + "/Mailbox/" + name);
    return std::string(b.begin(), b.end());
}

std::string TreeShape(const PavQdr *level)
{
    std::string out;
    for (const PavQdrEmt *e = level ? level->head : nullptr; e; e = e->next) {
        if (!out.empty())
            out += " ";
        const TocSmr *smr = static_cast<const TocSmr *>(e->data);
        out += smr && smr->msg_id ? smr->msg_id : "?";
        // Children follow their parent in parentheses, as in "a(b c) d"; an empty child level
        // prints nothing.
        if (e->child && e->child->head)
            out += "(" + TreeShape(e->child) + ")";
    }
    return out;
}

std::string HandleText(Handle h) { return h ? std::string(*h, size_t(GetHandleSize(h))) : std::string(); }

std::string WithCR(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // The CR of a CRLF pair is dropped because its LF becomes the CR: "a\r\nb\n" gives
        // "a\rb\r".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i] == '\n' ? '\r' : text[i]);
    }
    return out;
}
