/*
 * Writes source text to a spool file, runs the parser's begin, parse and end calls over it, and
 * gives the outcome back as an error code, a table's message file or its summaries. Filter rules
 * reach the store through global_fil, which stays redirected to the fixture's own list from the
 * first AddRule until DropRules.
 */
#include "parser_fixture.h"

#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/toc_names.h"

#include <cstring>

void ParserTest::TearDown()
{
    DropRules();
    MailStoreTest::TearDown();
}

void ParserTest::WriteMessageFile(Toc *toc, const std::string &content)
{
    unsigned char name[80];
    FleTocGetNam(name, toc, 0);
    WriteFileBytes(SpoolPath() + "/Mailbox/" + FromPstr(name),
                   std::vector<unsigned char>(content.begin(), content.end()));
}

std::string ParserTest::MessageFile(Toc *toc) const
{
    unsigned char name[80];
    FleTocGetNam(name, toc, 0);
    return MailStoreTest::MessageFile(FromPstr(name).c_str());
}

std::vector<TocSmr *> ParserTest::Summaries(const Toc *toc)
{
    std::vector<TocSmr *> out;
    for (PavQdrEmt *e = toc->tree ? toc->tree->head : nullptr; e; e = e->next)
        out.push_back(static_cast<TocSmr *>(e->data));
    return out;
}

SInt16 ParserTest::Parse(const std::string &source, UInt32 mode, Toc *fixed, Toc *fallback, UInt32 flags, UInt8 convert,
                         UInt8 incoming)
{
    // A Pascal string: octal 012 is the length byte, 10 for the ten characters of parser.src, and
    // the name must match the path written below.
    static const unsigned char kSrc[] = "\012parser.src";
    WriteFileBytes(SpoolPath() + "/Mailbox/parser.src", std::vector<unsigned char>(source.begin(), source.end()));
    PavFio *src = FleMsgFioOpn(kSrc, 0);
    if (!src)
        return -1;
    // Drafts made normal and sent copies have their bodies made ISO-8859-1.
    const UInt8 latin1 = mode == kMsgParDrf || mode == kMsgParSnt;
    MsgPar par = {};
    SInt16 err = FleMsgParBgn(&par, nullptr, mode, kMbxIdnTmp, src, fixed, fallback, flags, latin1, convert, incoming);
    if (err)
        return err;
    err = FleMsgPar(&par);
    FleMsgParEnd(&par);
    return err;
}

Fil *ParserTest::AddRule(SInt16 header, const char *pattern, UInt16 actions, UInt16 dest)
{
    // The list pointer doubles as the mark that global_fil is redirected. Saving it again for a
    // second rule would store &rules_ itself and lose the original.
    if (!rules_.list) {
        rules_.list = PavLstNew(0);
        saved_rules_ = global_fil;
        global_fil = &rules_;
    }
    Fil *rule = FleFilNew();
    rule->hdr1 = header;
    rule->pat1[0] = UInt8(std::strlen(pattern));
    std::memcpy(rule->pat1 + 1, pattern, rule->pat1[0]);
    rule->actions = actions;
    rule->dest = dest;
    EXPECT_EQ(PavLstCat(rules_.list, rule, 0), 0);
    return rule;
}

void ParserTest::DropRules()
{
    // TearDown calls this in every test, so it must do nothing when no rule was added or the test
    // already dropped them.
    if (!rules_.list)
        return;
    PavLstFre(rules_.list, FleFilFreLstEmt, 0);
    rules_.list = nullptr;
    global_fil = saved_rules_;
}
