// The message parser: rebuilding, incorporating, importing, the header rules,
// the mended faults (header-only messages, short Message-IDs, huge headers,
// overlapping parses) and the filters and accounts it consults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/latin1_text.h"
#include "mail_store_fixture.h"
#include "parser_fixture.h"
#include "platform/system/system.h"
#include "store/accounts.h"
#include "store/filters.h"
#include "store/incorporation.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/preferences.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/thread_links.h"
#include "store/toc_names.h"

namespace {

const std::string kDvd = "From ???@??? Mon Jan  1 10:20:30 2024\r";

// Writes `content` as the file `name` of the mailbox folder `folder` and
// opens it as a message file to parse from.
PavFio *SourceOpen(const std::string &folder, const char *name, const std::string &content)
{
    WriteFileBytes(folder + name, std::vector<unsigned char>(content.begin(), content.end()));
    unsigned char pname[64];
    pname[0] = UInt8(std::strlen(name));
    std::memcpy(pname + 1, name, pname[0]);
    return FleMsgFioOpn(pname, 0);
}

// Files "Inc.tmp" as the receive job does, in a record of its own.
SInt16 IncorporateTemporary()
{
    MsgPar par = {};
    par.inc.tmp_fn = global_fn_tmp_inc;
    return FleMsgIncCnv(&par);
}

TEST_F(ParserTest, RebuildFindsEveryMessageAndWritesNothing)
{
    Toc *inbox = Table(kMbxIdnInbox);
    std::string m1 = kDvd + "Subject: one\rDate: Tue, 2 Jan 2024 03:04:05 +0900\r\rbody 1\rline 2\r";
    std::string m2 = kDvd + "Subject: two\rMessage-ID: <a b@c>\r\r";
    std::string m3 = kDvd + "Subject: three\r\rlast\r";
    WriteMessageFile(inbox, m1 + m2 + m3);
    static int rows;
    rows = 0;
    global_msg_par_hok.summaryLinked = [](Toc *) { rows++; };
    ASSERT_EQ(FleMsgBldToc(inbox), 0);
    global_msg_par_hok = {};
    EXPECT_EQ(rows, 3);
    std::vector<TocSmr *> s = Summaries(inbox);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]->off, 0u);
    EXPECT_EQ(s[1]->off, m1.size());
    EXPECT_EQ(s[2]->off, m1.size() + m2.size());
    EXPECT_EQ(s[0]->head, m1.find("\r\r") + 2);
    EXPECT_EQ(s[0]->bd, 14u);
    EXPECT_EQ(s[1]->bd, 0u);
    EXPECT_EQ(s[2]->bd, 5u);
    EXPECT_STREQ(s[0]->subj, "one");
    EXPECT_STREQ(s[1]->msg_id, "ab@c");
    EXPECT_EQ(s[0]->dSecs, UInt32(-32400));
    EXPECT_EQ(s[0]->flags, kSmrUnread | kSmrExpanded);
    EXPECT_EQ(inbox->count, 3u);
    EXPECT_EQ(MessageFile(inbox), m1 + m2 + m3);
    // The Entire table points at the same summaries.
    EXPECT_EQ(global_toc->entire->count, 3u);
}

TEST_F(ParserTest, SeparatorLikeBodyLineQuotedWhenIncomingSplitsOtherwise)
{
    Toc *inbox = Table(kMbxIdnInbox);
    std::string src = kDvd + "Subject: s\r\rtext\r" + kDvd.substr(0, kDvd.size() - 1) + " trailing\rmore\r";
    ASSERT_EQ(Parse(src, kMsgParInc, nullptr, inbox, kSmrUnread | kSmrExpanded, 1, 1), 0);
    ASSERT_EQ(Summaries(inbox).size(), 1u);
    EXPECT_NE(MessageFile(inbox).find("\r>From ???@??? Mon Jan  1 10:20:30 2024 trailing\rmore\r"), std::string::npos);
    EXPECT_EQ(global_toc->jst->count, 1u);
    EXPECT_EQ(global_toc->unr->count, 1u);

    Toc *user = Table(0x100, "Imported");
    ASSERT_EQ(Parse(src, kMsgParImp, user, nullptr, kSmrUnread | kSmrExpanded, 1, 0), 0);
    EXPECT_EQ(Summaries(user).size(), 2u);
    // A rebuild of what the incoming parse stored gives the same lengths.
    Toc *again = Table(kMbxIdnInbox);
    ASSERT_EQ(FleMsgBldToc(again), 0);
    ASSERT_EQ(Summaries(again).size(), 1u);
    EXPECT_EQ(Summaries(again)[0]->bd, Summaries(inbox)[0]->bd);
    EXPECT_EQ(Summaries(again)[0]->head, Summaries(inbox)[0]->head);
}

TEST_F(ParserTest, HeaderLinesFoldedDroppedAndEndingTheHeader)
{
    Toc *inbox = Table(kMbxIdnInbox);
    std::string src =
        kDvd + "+OK: 120 octets\rSubject: abc\r def\rFrom: Ann <ann@x.org>\rno colon here\rX-Late: y\r\rbody\r";
    ASSERT_EQ(Parse(src, kMsgParInc, nullptr, inbox, kSmrUnread | kSmrExpanded, 1, 1), 0);
    std::vector<TocSmr *> s = Summaries(inbox);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_STREQ(s[0]->subj, "abc def");  // only the line break of the fold goes
    ASSERT_NE(s[0]->addr, nullptr);
    EXPECT_STREQ(static_cast<AdsEnt *>(s[0]->addr)->address, "ann@x.org");
    const std::string stored = MessageFile(inbox);
    EXPECT_EQ(stored.find("+OK"), std::string::npos);
    // The colon-less line is not part of the header but is kept as the first body line.
    EXPECT_EQ(stored, kDvd + "Subject: abc def\rFrom: Ann <ann@x.org>\r\rno colon here\rX-Late: y\r\rbody\r");
    EXPECT_EQ(s[0]->head + s[0]->bd, stored.size());

    // Mode 0 keeps the '+' line.
    Toc *user = Table(0x100, "Raw");
    WriteMessageFile(user, src);
    ASSERT_EQ(FleMsgBldToc(user), 0);
    ASSERT_EQ(Summaries(user).size(), 1u);
    EXPECT_STREQ(Summaries(user)[0]->subj, "abc def");
    EXPECT_EQ(Summaries(user)[0]->head, src.find("no colon here\r") + 14);
}

TEST_F(ParserTest, HeaderOnlyMessagesAreKeptEmptySourcesGiveNothing)
{
    Toc *inbox = Table(kMbxIdnInbox);
    // A file that a crash left inside a header is ended first (its header
    // closed, a lone separator line cut off), so that the next message
    // appended starts a message of its own.
    struct Case {
        std::string src;
        size_t summaries;
        std::string file;  // after the rebuild
    } cases[] = {
        {"", 0, ""},
        {kDvd, 0, ""},
        {kDvd + "Subject: only header\rFrom: a@b.org", 1, kDvd + "Subject: only header\rFrom: a@b.org\r\r"},
        {kDvd + "Subject: first\r\rbody\r" + kDvd + "Subject: second, all header\r", 2,
         kDvd + "Subject: first\r\rbody\r" + kDvd + "Subject: second, all header\r\r"},
        {kDvd + "Subject: first\r\rbody\r" + kDvd, 1, kDvd + "Subject: first\r\rbody\r"},
    };
    for (const Case &c : cases) {
        Toc *toc = Table(0x100, "HeaderOnly");
        WriteMessageFile(toc, c.src);
        ASSERT_EQ(FleMsgBldToc(toc), 0);
        std::vector<TocSmr *> s = Summaries(toc);
        ASSERT_EQ(s.size(), c.summaries) << c.src;
        EXPECT_EQ(MessageFile(toc), c.file);
        if (!s.empty()) {
            EXPECT_EQ(s.back()->bd, c.summaries == 1 && c.src.find("body") != std::string::npos ? 5u : 0u);
            EXPECT_EQ(s.back()->off + s.back()->head + s.back()->bd, c.file.size());
        }
    }
    // Incorporated, it is stored with the empty line that ends a header.
    ASSERT_EQ(Parse(kDvd + "Subject: only header", kMsgParInc, nullptr, inbox, kSmrUnread, 1, 1), 0);
    ASSERT_EQ(Summaries(inbox).size(), 1u);
    EXPECT_EQ(MessageFile(inbox), kDvd + "Subject: only header\r\r");
    EXPECT_STREQ(Summaries(inbox)[0]->subj, "only header");
}

TEST_F(ParserTest, ShortMessageIdsAndHugeHeadersAreBounded)
{
    Toc *toc = Table(0x100, "Bounds");
    std::string huge = kDvd;
    for (int i = 0; huge.size() < 150000; i++)
        huge += "X-Filler-" + std::to_string(i) + ": " + std::string(200, 'f') + "\r";
    huge += "Subject: after the filler\r" + std::string("X-Long: ") + std::string(80000, 'L') + "\r\rbody\r";
    // A header past the buffer still ends at a line without a colon.
    std::string cut = kDvd;
    while (cut.size() < 70000)
        cut += "X-Filler: " + std::string(100, 'g') + "\r";
    const size_t cutHead = cut.size() + 13;
    cut += "not a header\rbody line\r";
    const std::string last = kDvd + "Subject: next\rMessage-ID: <id@host>\r\rb\r";
    std::string src =
        kDvd + "Message-ID:\r\r" + kDvd + "Message-ID: <\r\r" + kDvd + "Message-ID: <>\r\r" + huge + cut + last;
    WriteMessageFile(toc, src);
    ASSERT_EQ(FleMsgBldToc(toc), 0);
    std::vector<TocSmr *> s = Summaries(toc);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[4]->head, cutHead);
    EXPECT_EQ(s[4]->bd, 10u);
    s.erase(s.begin() + 4);
    for (int i = 0; i < 3; i++)
        EXPECT_STREQ(s[i]->msg_id, "") << i;
    // The huge header keeps its true extent; the message after it is whole.
    EXPECT_EQ(s[3]->head, huge.size() - 5);
    EXPECT_EQ(s[3]->bd, 5u);
    EXPECT_STREQ(s[4]->subj, "next");
    EXPECT_STREQ(s[4]->msg_id, "id@host");
    EXPECT_EQ(s[4]->off, src.size() - last.size());

    // Incorporated, the copy keeps the whole header, and the summary reads
    // the Subject found past the buffer.
    Toc *inbox = Table(kMbxIdnInbox);
    ASSERT_EQ(Parse(huge, kMsgParInc, nullptr, inbox, kSmrUnread, 1, 1), 0);
    ASSERT_EQ(Summaries(inbox).size(), 1u);
    TocSmr *one = Summaries(inbox)[0];
    EXPECT_EQ(one->head, huge.size() - 5);
    EXPECT_EQ(MessageFile(inbox), huge);
    EXPECT_STREQ(one->subj, "after the filler");
}

// A record begun is never begun again under its parse; another record runs
// beside it, and the first goes on as if nothing had happened.
TEST_F(ParserTest, ABegunRecordRefusesASecondBeginAndAnotherRecordRunsBeside)
{
    Toc *inbox = Table(kMbxIdnInbox);
    WriteMessageFile(inbox, kDvd + "Subject: a\r\rx\r");
    PavFio *first = FleMsgFioOpnBid(inbox, 0);
    MsgPar par = {};
    ASSERT_EQ(FleMsgParBgn(&par, nullptr, kMsgParBld, kMbxIdnInbox, first, inbox, inbox, kSmrUnread, 0, 0, 0), 0);
    ASSERT_EQ(FleMsgParSmrNew(&par), 0);
    FleMsgParHedHed(&par);  // the first parse is now in the middle of a message
    PavFio *second = FleMsgFioOpnBid(inbox, 0);
    EXPECT_EQ(FleMsgParBgn(&par, nullptr, kMsgParInc, kMbxIdnTmp, second, nullptr, inbox, kSmrUnread, 0, 1, 1),
              kErrBusy);
    // The first parse's record is untouched.
    EXPECT_EQ(par.src, first);
    EXPECT_EQ(par.mode, kMsgParBld);
    EXPECT_STREQ(par.smr->subj, "a");
    // A rebuild runs in a record of its own meanwhile.
    EXPECT_EQ(FleMsgBldToc(inbox), 0);
    EXPECT_EQ(Summaries(inbox).size(), 1u);
    EXPECT_EQ(par.src, first);
    EXPECT_STREQ(par.smr->subj, "a");
    FleMsgParEnd(&par);
    EXPECT_EQ(par.busy, 0);
    FleMsgParEnd(&par);  // a record ended is left alone
    // An ended record begins again.
    ASSERT_EQ(FleMsgParBgn(&par, nullptr, kMsgParBld, kMbxIdnInbox, FleMsgFioOpnBid(inbox, 0), inbox, inbox, kSmrUnread,
                           0, 0, 0),
              0);
    EXPECT_EQ(FleMsgPar(&par), 0);
    FleMsgParEnd(&par);
    EXPECT_EQ(Summaries(inbox).size(), 2u);
}

// Two parses interleaved message by message (A begun, B begun, then one
// message of B, one of A, and so on, both ended at the end) file exactly
// what each files alone: the same summaries and the same message files.
// The sources carry what a parse keeps from one call to the next (the next
// separator line read ahead, the destination stream and its length) and
// what it keeps within a message (a header past the buffer, a line that
// ends a header, the thread lines, a charset body converted).
TEST_F(ParserTest, TwoRecordsInterleavedFileWhatEachFilesAlone)
{
    const std::string kDvd2 = "From ???@??? Tue Feb 13 08:09:10 2024\r";
    const std::string huge = "X-Filler: " + std::string(70000, 'f') + "\r";
    const std::string a = kDvd + "Subject: a one\rIn-Reply-To: <nowhere@a>\rFrom: A <a@example.org>\r\rbody a1\r" +
                          kDvd2 + "Subject: a two\r" + huge + "To: b@example.org\rnot a header line\rbody a2\r" + kDvd +
                          "Subject: a three\rDate: 3 Mar 2023 04:05:06 +0100\r\r\rlast of a";
    const std::string b =
        kDvd2 + "Subject: b one\rReferences: <r1@b> <r2@b>\rContent-Type: text/plain; charset=koi8-r\r\r" +
        "\xf0\xd2\xc9\xd7\xc5\xd4\r" + kDvd + "Subject: b\r  folded\rMessage-ID: <b2@b>\r\rbody b2\r" +
        std::string(5000, 'y') + "\r" + kDvd2 + "Subject: b three\r\r";
    auto open = [this](const char *name, const std::string &content) {
        return SourceOpen(SpoolPath() + "/Mailbox/", name, content);
    };
    // Each call of FleMsgPar files one message: the progress window says
    // stop after every one.
    global_msg_par_hok.progressStopped = [](void *) { return true; };
    int progress = 0;
    auto alone = [&](const char *name, const std::string &content, Toc *into) {
        MsgPar par = {};
        ASSERT_EQ(FleMsgParBgn(&par, &progress, kMsgParImp, kMbxIdnTmp, open(name, content), into, nullptr, kSmrUnread,
                               0, 1, 0),
                  0);
        do {
            ASSERT_EQ(FleMsgPar(&par), 0);
        } while (par.state != -1);
        FleMsgParEnd(&par);
    };
    Toc *aloneA = Table(0x100, "Alone A");
    Toc *aloneB = Table(0x101, "Alone B");
    alone("a.src", a, aloneA);
    alone("b.src", b, aloneB);

    Toc *bothA = Table(0x102, "Both A");
    Toc *bothB = Table(0x103, "Both B");
    MsgPar pa = {}, pb = {};
    ASSERT_EQ(
        FleMsgParBgn(&pa, &progress, kMsgParImp, kMbxIdnTmp, open("a.src", a), bothA, nullptr, kSmrUnread, 0, 1, 0), 0);
    ASSERT_EQ(
        FleMsgParBgn(&pb, &progress, kMsgParImp, kMbxIdnTmp, open("b.src", b), bothB, nullptr, kSmrUnread, 0, 1, 0), 0);
    int calls = 0;
    while ((pa.state != -1 || pb.state != -1) && calls < 20) {
        if (pb.state != -1) {
            ASSERT_EQ(FleMsgPar(&pb), 0);
        }
        if (pa.state != -1) {
            ASSERT_EQ(FleMsgPar(&pa), 0);
        }
        calls++;
    }
    FleMsgParEnd(&pa);
    FleMsgParEnd(&pb);
    global_msg_par_hok = {};
    EXPECT_EQ(calls, 3);  // three messages each, one a call

    for (auto [one, both] : {std::pair{aloneA, bothA}, std::pair{aloneB, bothB}}) {
        const std::vector<TocSmr *> want = Summaries(one), have = Summaries(both);
        ASSERT_EQ(want.size(), 3u);
        ASSERT_EQ(have.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            SCOPED_TRACE(std::string(want[i]->subj) + " / message " + std::to_string(i));
            EXPECT_EQ(have[i]->off, want[i]->off);
            EXPECT_EQ(have[i]->head, want[i]->head);
            EXPECT_EQ(have[i]->bd, want[i]->bd);
            EXPECT_EQ(have[i]->secs, want[i]->secs);
            EXPECT_EQ(have[i]->dSecs, want[i]->dSecs);
            EXPECT_EQ(have[i]->flags, want[i]->flags);
            EXPECT_STREQ(have[i]->subj, want[i]->subj);
            EXPECT_STREQ(have[i]->msg_id ? have[i]->msg_id : "", want[i]->msg_id ? want[i]->msg_id : "");
            const auto *ha = static_cast<const AdsEnt *>(have[i]->addr);
            const auto *wa = static_cast<const AdsEnt *>(want[i]->addr);
            EXPECT_STREQ(ha && ha->address ? ha->address : "", wa && wa->address ? wa->address : "");
        }
        EXPECT_EQ(MessageFile(both), MessageFile(one));
    }
    // What each alone filed came from its own source only.
    std::vector<std::string> subjects;
    for (const TocSmr *smr : Summaries(aloneA))
        subjects.push_back(smr->subj);
    EXPECT_EQ(subjects, (std::vector<std::string>{"a one", "a two", "a three"}));
    EXPECT_STREQ(Summaries(aloneB)[0]->subj, "b one");
    EXPECT_STREQ(Summaries(aloneB)[1]->msg_id, "b2@b");
    EXPECT_STREQ(Summaries(aloneB)[2]->subj, "b three");
    EXPECT_EQ(MessageFile(aloneA).find("b one"), std::string::npos);
    EXPECT_EQ(MessageFile(aloneB).find("a two"), std::string::npos);
}

// A message file takes the appends of one parse at a time: while a parse
// suspended between two messages holds a mailbox's file, another that would
// copy a message there stops with kErrBusy and writes nothing; once the
// holder has ended, it files.
TEST_F(ParserTest, AMessageFileTakesTheAppendsOfOneParseAtATime)
{
    Toc *user = Table(0x100, "Shared");
    auto open = [this](const char *name, const std::string &content) {
        return SourceOpen(SpoolPath() + "/Mailbox/", name, content);
    };
    global_msg_par_hok.progressStopped = [](void *) { return true; };
    int progress = 0;
    const std::string m1 = kDvd + "Subject: first\r\rone\r", m2 = kDvd + "Subject: second\r\rtwo\r";
    const std::string other = kDvd + "Subject: other\r\rthree\r";
    MsgPar holder = {};
    ASSERT_EQ(FleMsgParBgn(&holder, &progress, kMsgParImp, kMbxIdnTmp, open("a.src", m1 + m2), user, nullptr,
                           kSmrUnread, 0, 1, 0),
              0);
    ASSERT_EQ(FleMsgPar(&holder), 0);  // stopped after its first message, the file still open
    EXPECT_EQ(user->par_app, &holder);
    MsgPar late = {};
    ASSERT_EQ(
        FleMsgParBgn(&late, nullptr, kMsgParImp, kMbxIdnTmp, open("b.src", other), user, nullptr, kSmrUnread, 0, 1, 0),
        0);
    EXPECT_EQ(FleMsgPar(&late), kErrBusy);
    FleMsgParEnd(&late);
    Str63 file;
    FleTocFilNam(user, 0, file);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), FromPstr(file));  // the file named in the report
    EXPECT_EQ(MessageFile(user), m1);
    ASSERT_EQ(Summaries(user).size(), 1u);
    ASSERT_EQ(FleMsgPar(&holder), 0);
    FleMsgParEnd(&holder);
    EXPECT_EQ(user->par_app, nullptr);
    global_msg_par_hok = {};
    ASSERT_EQ(
        FleMsgParBgn(&late, nullptr, kMsgParImp, kMbxIdnTmp, open("b.src", other), user, nullptr, kSmrUnread, 0, 1, 0),
        0);
    EXPECT_EQ(FleMsgPar(&late), 0);
    FleMsgParEnd(&late);
    EXPECT_EQ(MessageFile(user), m1 + m2 + other);
    EXPECT_EQ(Summaries(user).size(), 3u);
}

TEST_F(ParserTest, DatesFromHeaderSeparatorOrNow)
{
    Toc *toc = Table(0x100, "Dates");
    WriteMessageFile(toc, kDvd + "Subject: no date\r\rx\r" + kDvd + "Date: 1 Feb 2023 01:02:03 -0500\r\r");
    ASSERT_EQ(FleMsgBldToc(toc), 0);
    std::vector<TocSmr *> s = Summaries(toc);
    ASSERT_EQ(s.size(), 2u);
    DateTimeRec d = {2024, 1, 1, 10, 20, 30, 0};
    UInt32 secs = 0;
    DateToSeconds(&d, &secs);
    EXPECT_EQ(s[0]->secs, secs);
    DateTimeRec d2 = {2023, 2, 1, 1, 2, 3, 0};
    DateToSeconds(&d2, &secs);
    EXPECT_EQ(s[1]->secs, secs);
    EXPECT_EQ(SInt32(s[1]->dSecs), 18000);

    // Imported without a separator: one is written for the time of import.
    Toc *user = Table(0x101, "Imp");
    UInt32 before = 0;
    GetDateTime(&before);
    ASSERT_EQ(Parse("Subject: plain\r\rtext\r", kMsgParImp, user, nullptr, kSmrUnread, 1, 0), 0);
    ASSERT_EQ(Summaries(user).size(), 1u);
    EXPECT_GE(Summaries(user)[0]->secs, before);
    const std::string stored = MessageFile(user);
    EXPECT_EQ(stored.substr(0, 5), "From ");
    EXPECT_EQ(Summaries(user)[0]->head, stored.size() - 5);
}

TEST_F(ParserTest, ImportMarksMessagesFromTheUsersAccounts)
{
    AcoGbl aco = {};
    aco.accounts = PavLstNew(0);
    struct Restore {
        AcoGbl *saved = global_aco;
        AcoGbl *mine;
        ~Restore()
        {
            FleAcoFreAll(mine->accounts);
            std::free(mine->accounts);
            global_aco = saved;
        }
    } restore{global_aco, &aco};
    global_aco = &aco;
    Aco *me = FleAcoNew(kFalse);
    me->txt[kAcoTxtAdr] = strdup("me@home.example");
    EXPECT_EQ(PavLstCat(aco.accounts, me, 0), 0);
    Toc *user = Table(0x100, "Imported");
    std::string src = kDvd + "To: Friend <friend@x.org>\rFrom: Me <me@HOME.example>\rSubject: mine\r\rx\r" + kDvd +
                      "Received: from relay\rTo: Me <me@home.example>\rFrom: Friend <friend@x.org>\r\ry\r" + kDvd +
                      "To: Friend <friend@x.org>\rFrom: notme@home.example\r\rz\r";
    ASSERT_EQ(Parse(src, kMsgParImp, user, nullptr, kSmrUnread | kSmrExpanded, 1, 0), 0);
    std::vector<TocSmr *> s = Summaries(user);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[0]->flags & kSmrFromMe);
    EXPECT_STREQ(static_cast<AdsEnt *>(s[0]->addr)->address, "friend@x.org");
    EXPECT_FALSE(s[1]->flags & kSmrFromMe);
    EXPECT_STREQ(static_cast<AdsEnt *>(s[1]->addr)->address, "friend@x.org");
    EXPECT_FALSE(s[2]->flags & kSmrFromMe);
    EXPECT_STREQ(static_cast<AdsEnt *>(s[2]->addr)->address, "notme@home.example");
}

TEST_F(ParserTest, FiltersChooseTheMailboxAndTheLabel)
{
    AddRule(24, "news", kFilActMov, 0x100);                // X-ML-Name
    AddRule(3, "red", kFilActLbl, 0)->label = 0x20000000;  // Subject
    Toc *inbox = Table(kMbxIdnInbox);
    Toc *lists = Table(0x100, "Lists");
    std::string src = kDvd + "X-ML-Name: daily news\rSubject: a\r\r1\r" + kDvd + "Subject: red alert\r\r2\r" + kDvd +
                      "Subject: plain\r\r3\r";
    // An import: one source of several messages, each through the filters.
    ASSERT_EQ(Parse(src, kMsgParImp, nullptr, inbox, kSmrUnread | kSmrExpanded, 1, 0), 0);
    ASSERT_EQ(Summaries(lists).size(), 1u);
    ASSERT_EQ(Summaries(inbox).size(), 2u);
    EXPECT_EQ(Summaries(inbox)[0]->flags & kSmrLabel, 0x20000000u);
    EXPECT_EQ(Summaries(inbox)[1]->flags & kSmrLabel, 0u);
    EXPECT_EQ(MessageFile(lists), kDvd + "X-ML-Name: daily news\rSubject: a\r\r1\r");
    EXPECT_EQ(MessageFile(inbox), kDvd + "Subject: red alert\r\r2\r" + kDvd + "Subject: plain\r\r3\r");
    // The same rules do not move mail rebuilt from a file (fixed destination).
    ASSERT_EQ(FleMsgBldToc(Table(kMbxIdnInbox)), 0);
    DropRules();
    // No filter and no default table: 47.
    EXPECT_EQ(Parse(kDvd + "Subject: x\r\r", kMsgParImp, nullptr, nullptr, kSmrUnread, 1, 0), kErrUnreported);
}

TEST_F(ParserTest, RepliesLinkToTheirParentByInReplyToOnly)
{
    Toc *inbox = Table(kMbxIdnInbox);
    std::string src = kDvd + "Message-ID: <root@x.org>\rSubject: root\r\r" + kDvd +
                      "Message-ID: <reply@x.org>\rIn-Reply-To: <root@x.org>\r\r" + kDvd +
                      "Message-ID: <r2@x.org>\rIn-Reply-To: <nowhere@x.org>\rReferences: <root@x.org>\r\r";
    ASSERT_EQ(Parse(src, kMsgParImp, nullptr, inbox, kSmrUnread | kSmrExpanded, 1, 0), 0);
    std::vector<TocSmr *> s = Summaries(inbox);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1]->part_smr_id, s[0]->smr_id);
    EXPECT_EQ(s[2]->part_smr_id, 0u);
    // A rebuild makes no links.
    Toc *again = Table(0x100, "Again");
    WriteMessageFile(again, src);
    ASSERT_EQ(FleMsgBldToc(again), 0);
    EXPECT_EQ(Summaries(again)[1]->part_smr_id, 0u);
}

TEST_F(ParserTest, IncorporationDecodesTextBodiesOnly)
{
    Toc *inbox = Table(kMbxIdnInbox);
    // base64 of "line one" CR LF "line two" CR LF.
    const std::string b64 = "bGluZSBvbmUNCmxpbmUgdHdvDQo=";
    struct Case {
        std::string message;
        std::string body;
        bool attach;
    } cases[] = {
        {"Subject: b64\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n" + b64 + "\r\n",
         "line one\rline two\r", false},
        {"Subject: qp\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\na =3D b\r\nc=41\r\n", "a = b\rcA\r", false},
        {"Subject: mixed\nContent-Type: multipart/mixed; boundary=x\nContent-Transfer-Encoding: base64\n\n--x\n",
         "--x\r", true},
    };
    size_t k = 0;
    for (const Case &c : cases) {
        PavFio *tmp = FleMsgIncTmpBgn(global_fn_tmp_inc);
        ASSERT_NE(tmp, nullptr);
        UInt32 len = UInt32(c.message.size());
        ASSERT_EQ(PavFioWrt(tmp, &len, c.message.data()), noErr);
        ASSERT_EQ(FleMsgIncTmpEnd(tmp, 0), 0);
        ASSERT_EQ(IncorporateTemporary(), 0);
        EXPECT_FALSE(PathExists(SpoolPath() + "/Mailbox/Inc.tmp"));
        EXPECT_FALSE(PathExists(SpoolPath() + "/Mailbox/Ic2.tmp"));
        std::vector<TocSmr *> s = Summaries(inbox);
        ASSERT_EQ(s.size(), ++k);
        TocSmr *smr = s.back();
        EXPECT_EQ(MessageFile(inbox).substr(smr->off + smr->head, smr->bd), c.body) << c.message;
        EXPECT_EQ((smr->flags & kSmrAttach) != 0, c.attach) << c.message;
    }
    EXPECT_EQ(global_toc->jst->count, 3u);
    // A missing "Inc.tmp" is a failure to open.
    EXPECT_EQ(IncorporateTemporary(), kErrOpenRead);
}

// The record names the temporary file a message is filed from: another
// name is read and deleted, and a file under the usual name is left alone.
// Without a name there is nothing to open.
TEST_F(ParserTest, IncorporationFilesTheTemporaryFileItsRecordNames)
{
    Toc *inbox = Table(kMbxIdnInbox);
    const std::string mailbox = SpoolPath() + "/Mailbox/";
    auto write = [](const unsigned char *name, const std::string &message) {
        PavFio *tmp = FleMsgIncTmpBgn(name);
        ASSERT_NE(tmp, nullptr);
        UInt32 len = UInt32(message.size());
        ASSERT_EQ(PavFioWrt(tmp, &len, message.data()), noErr);
        ASSERT_EQ(FleMsgIncTmpEnd(tmp, 0), 0);
    };
    static const unsigned char kOther[] = "\011Other.tmp";
    write(global_fn_tmp_inc, "Subject: the usual file\r\rleft\r");
    write(kOther, "Subject: the named file\r\rfiled\r");
    MsgPar par = {};
    par.inc.tmp_fn = kOther;
    ASSERT_EQ(FleMsgIncCnv(&par), 0);
    ASSERT_EQ(Summaries(inbox).size(), 1u);
    EXPECT_STREQ(Summaries(inbox)[0]->subj, "the named file");
    EXPECT_FALSE(PathExists(mailbox + "Other.tmp"));
    EXPECT_TRUE(PathExists(mailbox + "Inc.tmp"));
    // The same record files again once ended; without a name, nothing.
    par.inc.tmp_fn = global_fn_tmp_inc;
    ASSERT_EQ(FleMsgIncCnv(&par), 0);
    EXPECT_STREQ(Summaries(inbox)[1]->subj, "the usual file");
    MsgPar none = {};
    EXPECT_EQ(FleMsgIncCnv(&none), kErrOpenRead);
    EXPECT_EQ(Summaries(inbox).size(), 2u);
}

TEST_F(ParserTest, IncorporationTemporaryFilesHaveNoSidecar)
{
    Toc *inbox = Table(kMbxIdnInbox);
    const std::string mailbox = SpoolPath() + "/Mailbox/";
    // Each temporary file of incorporation, made anew over a leftover with a
    // sidecar: the new file has none.
    for (const unsigned char *name : {global_fn_tmp_inc, global_fn_tmp_ic2}) {
        const std::string file(reinterpret_cast<const char *>(name) + 1, name[0]);
        PavFio *old = FleMsgFioOpn(name, 1);
        ASSERT_NE(old, nullptr);
        ASSERT_EQ(PavFioCls(old), noErr);
        ASSERT_TRUE(PathExists(mailbox + "._" + file)) << file;  // a message file carries its type
        PavFio *fresh = FleMsgFioNew(name);
        ASSERT_NE(fresh, nullptr) << file;
        EXPECT_TRUE(PathExists(mailbox + file));
        EXPECT_FALSE(PathExists(mailbox + "._" + file)) << file;
        ASSERT_EQ(PavFioCls(fresh), noErr);
        ASSERT_EQ(FleMsgIncTmpDel(name), noErr);
    }
    // A whole incorporation (base64, decoded in memory) leaves no sidecar
    // of them behind and files the message.
    PavFio *tmp = FleMsgIncTmpBgn(global_fn_tmp_inc);
    ASSERT_NE(tmp, nullptr);
    EXPECT_FALSE(PathExists(mailbox + "._Inc.tmp"));
    const std::string message = "Subject: s\r\nContent-Transfer-Encoding: base64\r\n\r\nYWJj\r\n";
    UInt32 len = UInt32(message.size());
    ASSERT_EQ(PavFioWrt(tmp, &len, message.data()), noErr);
    ASSERT_EQ(FleMsgIncTmpEnd(tmp, 0), 0);
    EXPECT_FALSE(PathExists(mailbox + "._Inc.tmp"));
    ASSERT_EQ(IncorporateTemporary(), 0);
    for (const char *gone : {"Inc.tmp", "._Inc.tmp", "Ic2.tmp", "._Ic2.tmp"})
        EXPECT_FALSE(PathExists(mailbox + gone)) << gone;
    ASSERT_EQ(Summaries(inbox).size(), 1u);
}

}  // namespace

namespace {

// The parser's body-line reader against the store's line reader: the same
// lines, lengths and stream positions over every line-end form, long lines
// cut in pieces and stream buffers of a few bytes.
TEST_F(ParserTest, BodyLineReaderMatchesTheStoreReader)
{
    const std::string cases[] = {
        "",
        "a",
        "a\r",
        "a\n",
        "a\r\n",
        "\r\n\r\n",
        "\r\r\n\n",
        "abc\rdef\nghi\r\njkl",
        std::string("x\0y\rz\0\r", 7),
        "0123456789\r0123456789AB\r\n01234567\r\n" + std::string(40, 'L') + "\nend",
        std::string(9, 'p') + "\r\n" + std::string(9, 'q') + "\r" + std::string(9, 'r') + "\n" + std::string(10, 's'),
    };
    const UInt32 caps[] = {2, 3, 10, 64};
    const UInt32 bufferSizes[] = {1, 2, 3, 7, 32768};
    FSSpec spec;
    ASSERT_EQ(FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox,
                           reinterpret_cast<const unsigned char *>("\004line"), &spec),
              fnfErr);
    ASSERT_EQ(FSpCreate(&spec, kFleMsgCrt, kFleMsgTyp, 0), noErr);
    for (const std::string &text : cases) {
        WriteFileBytes(SpoolPath() + "/Mailbox/line", std::vector<unsigned char>(text.begin(), text.end()));
        for (UInt32 cap : caps)
            for (UInt32 size : bufferSizes) {
                PavFio *a = PavFioOpn(&spec, size, 0, 0, nullptr, nullptr);
                PavFio *b = PavFioOpn(&spec, size, 0, 0, nullptr, nullptr);
                struct Closer {
                    PavFio *a, *b;
                    ~Closer()
                    {
                        (void)PavFioCls(a);  // read streams
                        (void)PavFioCls(b);  // read streams
                    }
                } closer{a, b};
                ASSERT_NE(a, nullptr);
                ASSERT_NE(b, nullptr);
                std::vector<char> la(cap), lb(cap);
                for (int guard = 0; guard < 1000; guard++) {
                    SInt32 ra = FleMsgRedLin(la.data(), cap, a, 0);
                    UInt32 got = 0;
                    SInt32 rb = FleMsgParRedLin(lb.data(), cap, b, nullptr, &got);
                    ASSERT_EQ(ra, rb) << "cap " << cap << " buffer " << size << " text " << text;
                    ASSERT_EQ(a->transferred, b->transferred);
                    if (rb >= 0) {
                        ASSERT_EQ(got, UInt32(rb));
                    }
                    ASSERT_EQ(std::string(la.data(), got), std::string(lb.data(), got));
                    if (ra < 0)
                        break;
                }
            }
    }
}

}  // namespace

namespace {

// A folded line right after the separator line never joins it; a plain file
// whose first header is folded is still unfolded.
TEST_F(ParserTest, FirstLineOfASourceIsNeverJoinedToTheSeparator)
{
    Toc *inbox = Table(kMbxIdnInbox);
    ASSERT_EQ(Parse(kDvd + " From: odd@x.org\rSubject: s\r\rb\r", kMsgParInc, nullptr, inbox, kSmrUnread, 1, 1), 0);
    EXPECT_EQ(MessageFile(inbox).substr(0, kDvd.size()), kDvd);
    Toc *user = Table(0x100, "Plain");
    ASSERT_EQ(Parse("Received: from a\r\tby b\rSubject: folded\r first\r\rbody\r", kMsgParImp, user, nullptr,
                    kSmrUnread, 1, 0),
              0);
    ASSERT_EQ(Summaries(user).size(), 1u);
    EXPECT_STREQ(Summaries(user)[0]->subj, "folded first");
    EXPECT_NE(MessageFile(user).find("\rReceived: from a\tby b\rSubject: folded first\r\rbody\r"), std::string::npos);
}

// The header reading of a stored message for the filters (run when
// filtering from a window), and a stop from the progress window keeping
// what was filed.
TEST_F(ParserTest, HeaderReadForTheFiltersAndStoppedImports)
{
    AddRule(1, "boss@", kFilActMov, 0x100);  // Cc
    Toc *inbox = Table(kMbxIdnInbox);
    Toc *boss = Table(0x100, "Boss");
    WriteMessageFile(inbox, kDvd + "Subject: s\rCc: The Boss <boss@corp>\r\rbody\r");
    PavFio *src = FleMsgFioOpnBid(inbox, 0);
    MsgPar par = {};
    ASSERT_EQ(FleMsgParBgn(&par, nullptr, kMsgParHed, kMbxIdnInbox, src, nullptr, inbox, kSmrUnread, 0, 0, 0), 0);
    ASSERT_EQ(FleMsgParSmrNew(&par), 0);
    EXPECT_EQ(FleMsgParHedHed(&par), 0);
    UInt32 flags = kSmrUnread;
    EXPECT_EQ(FleFilAssNml(&par, &flags, kFilModMan), boss);
    FleMsgParEnd(&par);

    static int seen;
    seen = 0;
    global_msg_par_hok.progressSet = [](void *, UInt32) { seen++; };
    global_msg_par_hok.progressStopped = [](void *) { return seen >= 2; };
    int progress = 0;
    WriteMessageFile(boss, "");
    std::string src3 = kDvd + "Subject: 1\r\r" + kDvd + "Subject: 2\r\r" + kDvd + "Subject: 3\r\r";
    WriteFileBytes(SpoolPath() + "/Mailbox/parser.src", std::vector<unsigned char>(src3.begin(), src3.end()));
    PavFio *in = FleMsgFioOpn(reinterpret_cast<const unsigned char *>("\012parser.src"), 0);
    ASSERT_EQ(FleMsgParBgn(&par, &progress, kMsgParImp, kMbxIdnTmp, in, boss, nullptr, kSmrUnread, 0, 1, 0), 0);
    EXPECT_EQ(FleMsgPar(&par), 0);
    FleMsgParEnd(&par);
    global_msg_par_hok = {};
    EXPECT_EQ(Summaries(boss).size(), 2u);
    EXPECT_EQ(MessageFile(boss), kDvd + "Subject: 1\r\r" + kDvd + "Subject: 2\r\r");
}

}  // namespace

namespace {

// A full disk while copying: the parse stops with 8 (a body line) or 6 (the
// header), the messages filed before stay, the one being copied gets no
// summary and none of its bytes stay in the file.
TEST_F(ParserTest, WriteFailuresKeepWhatWasFiled)
{
    Toc *user = Table(0x100, "Full");
    const std::string small = kDvd + "Subject: fits\r\rshort\r";
    const std::string big = kDvd + "Subject: too big\r\r" + std::string(4000, 'x') + "\r";
    const std::string src = small + big;
    WriteFileBytes(SpoolPath() + "/Mailbox/parser.src", std::vector<unsigned char>(src.begin(), src.end()));
    PavFio *in = FleMsgFioOpn(reinterpret_cast<const unsigned char *>("\012parser.src"), 0);
    MsgPar par = {};
    ASSERT_EQ(FleMsgParBgn(&par, nullptr, kMsgParImp, kMbxIdnTmp, in, user, nullptr, kSmrUnread, 0, 1, 0), 0);
    SInt16 err;
    {
        FileSizeLimit limit(3000);
        err = FleMsgPar(&par);
        FleMsgParEnd(&par);
    }
    EXPECT_TRUE(err == kErrWrite || err == kErrOpenWrite) << err;
    ASSERT_EQ(Summaries(user).size(), 1u);
    EXPECT_STREQ(Summaries(user)[0]->subj, "fits");
    // The part of the big message that reached the file is cut off again.
    EXPECT_EQ(MessageFile(user), small);
}

// A read of the source that fails is no end of the source: the parse stops
// with 7, the messages read whole before stay filed, and nothing of the one
// being read stays, wherever the read failed in it.
TEST_F(ParserTest, AFailedReadOfTheSourceFilesNothingOfTheMessage)
{
    const std::string whole = kDvd + "Subject: whole\r\rshort\r";
    const std::string cut = kDvd + "Subject: cut\r\r" + std::string(300, 'x') + "\r";
    const std::string path = SpoolPath() + "/Mailbox/parser.src";
    const std::string src = whole + cut;
    WriteFileBytes(path, std::vector<unsigned char>(src.begin(), src.end()));
    struct Case {
        const char *where;
        UInt32 readable;  // bytes the source gives before its reads fail
        size_t filed;
    } const cases[] = {
        {"in the first separator line", 10, 0},
        {"in the first body", UInt32(whole.size()) - 3, 0},
        // The first message ends only when the next separator line is read
        // whole: a failure inside that line leaves its end unknown.
        {"in the next separator line", UInt32(whole.size()) + 16, 0},
        {"in the second header", UInt32(whole.size() + kDvd.size()) + 5, 1},
        {"in the second body", UInt32(whole.size()) + 120, 1},
    };
    UInt16 id = 0x100;
    for (const Case &c : cases) {
        Toc *user = Table(id, ("Read " + std::to_string(id)).c_str());
        id++;
        FSSpec spec;
        ASSERT_EQ(PathToFSSpec(path.c_str(), &spec), noErr);
        // A stream whose first buffer holds the readable bytes; its file is
        // then closed under it, so that its next read fails.
        PavFio *in = PavFioOpn(&spec, c.readable, 0, 0, nullptr, nullptr);
        ASSERT_NE(in, nullptr);
        UInt8 first = 0;
        ASSERT_EQ(PavFioGtc(in, &first), noErr);
        PavFioUgt(in, first);
        ASSERT_EQ(FSClose(in->refNum), noErr);
        MsgPar par = {};
        ASSERT_EQ(FleMsgParBgn(&par, nullptr, kMsgParImp, kMbxIdnTmp, in, user, nullptr, kSmrUnread, 0, 1, 0), 0);
        const SInt16 err = FleMsgPar(&par);
        FleMsgParEnd(&par);
        EXPECT_EQ(err, kErrRead) << c.where;
        ASSERT_EQ(Summaries(user).size(), c.filed) << c.where;
        EXPECT_EQ(MessageFile(user), c.filed ? whole : "") << c.where;
        if (c.filed) {
            EXPECT_STREQ(Summaries(user)[0]->subj, "whole") << c.where;
        }
    }
}

// A full disk while a message whose body was decoded (in memory) is filed:
// nothing is filed, the failure is reported with the message file's name,
// and "Inc.tmp" goes.
TEST_F(ParserTest, FullDiskWhileFilingADecodedBodyFilesNothing)
{
    Toc *inbox = Table(kMbxIdnInbox);
    std::string message = "Subject: cut short\r\n";
    for (int i = 0; i < 80; i++)
        message += "-" + std::string(70, 'h') + "\r\n";
    message += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    std::string text;
    for (int i = 0; i < 40; i++)
        text += "line " + std::to_string(i) + " " + std::string(60, 'b') + "\r\n";
    message += text;
    auto receive = [&] {
        PavFio *tmp = FleMsgIncTmpBgn(global_fn_tmp_inc);
        ASSERT_NE(tmp, nullptr);
        UInt32 len = UInt32(message.size());
        ASSERT_EQ(PavFioWrt(tmp, &len, message.data()), noErr);
        ASSERT_EQ(FleMsgIncTmpEnd(tmp, 0), 0);
    };
    receive();
    SInt16 err;
    {
        // Room for the header, not for the decoded body: its copy, decoded
        // a piece at a time beside the message, is the file that fills.
        FileSizeLimit limit(1000);
        err = IncorporateTemporary();
    }
    EXPECT_NE(err, 0);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Inc.dec");
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mailbox/Inc.dec"));
    EXPECT_TRUE(Summaries(inbox).empty());
    EXPECT_EQ(global_toc->jst->count, 0u);
    EXPECT_EQ(MessageFile(inbox), "");
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mailbox/Inc.tmp"));
    EXPECT_FALSE(PathExists(SpoolPath() + "/Mailbox/Ic2.tmp"));

    // With room on the disk the same message is filed whole.
    receive();
    ASSERT_EQ(IncorporateTemporary(), 0);
    std::vector<TocSmr *> s = Summaries(inbox);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(MessageFile(inbox).substr(s[0]->off + s[0]->head, s[0]->bd), WithCR(text));
}

}  // namespace

namespace {

// Sent copies: from me, body text from Mac Roman to ISO-8859-1, the rules for
// outgoing mail only; a rebuild leaves encoded words as they are stored.
TEST_F(ParserTest, SentCopiesAndEncodedWordsByMode)
{
    // The Mac Roman and Latin-1 tables, when the resource file holds them.
    const bool latin = LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129) == 0;
    AddRule(3, "copy", kFilActMov, 0x100)->scope = kFilScpOut;  // never for sent mail
    Toc *sent = Table(0x101, "Sent");
    Table(0x100, "Elsewhere");
    const std::string src = kDvd + "Subject: copy\rTo: You <you@x.org>\r\rcaf\x8E\r";
    ASSERT_EQ(Parse(src, kMsgParSnt, nullptr, sent, kSmrFromMe | kSmrExpanded, 0, 0), 0);
    std::vector<TocSmr *> s = Summaries(sent);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]->flags & (kSmrFromMe | kSmrUnread), UInt32(kSmrFromMe));
    EXPECT_STREQ(static_cast<AdsEnt *>(s[0]->addr)->address, "you@x.org");
    EXPECT_EQ(MessageFile(sent).substr(s[0]->off + s[0]->head), latin ? "caf\xE9\r" : "caf\x8E\r");

    Toc *raw = Table(0x102, "Raw");
    const std::string word = "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=\r";
    WriteMessageFile(raw, kDvd + word + "\r");
    ASSERT_EQ(FleMsgBldToc(raw), 0);
    EXPECT_STREQ(Summaries(raw)[0]->subj, "=?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=");
    Toc *inbox = Table(kMbxIdnInbox);
    ASSERT_EQ(Parse(kDvd + word + "\r", kMsgParInc, nullptr, inbox, kSmrUnread, 1, 1), 0);
    EXPECT_STREQ(Summaries(inbox)[0]->subj, "\x93\xFA\x96\x7B\x8C\xEA");  // Shift_JIS
}

// Mail whose headers and bodies once came out garbled: incorporated, the
// summaries carry the mended subject and sender, and a body declared EUC-JP
// or Shift_JIS is stored as Shift_JIS whatever detection would have said.
TEST_F(ParserTest, DeclaredJapaneseAndBrokenHeadersAreStoredMended)
{
    Toc *inbox = Table(kMbxIdnInbox);
    const std::string nihongo = "\x93\xFA\x96\x7B\x8C\xEA";
    const std::string src = kDvd + "Subject: =?ISO-2022-JP?B?GyRCRnxL?= =?ISO-2022-JP?B?XDhsGyhC?=\r"
                                   "From: Dan O'Brien <dob@example.com>\r"
                                   "Date: 1 jan 2021 09:55:06 +0200\r"
                                   "Content-Type: text/plain; charset=EUC-JP\r\r"
                                   "\xC6\xFC\xCB\xDC\xB8\xEC\r";
    const std::string second = kDvd + "Subject: =?Shift_JIS?B?sbI=?=\r"
                                      "Content-Type: text/plain; charset=\"Shift_JIS\"\r\r"
                                      "\xB1\xB2\r";
    ASSERT_EQ(Parse(src, kMsgParInc, nullptr, inbox, kSmrUnread, 1, 1), 0);
    ASSERT_EQ(Parse(second, kMsgParInc, nullptr, inbox, kSmrUnread, 1, 1), 0);
    std::vector<TocSmr *> s = Summaries(inbox);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(std::string(s[0]->subj), nihongo);
    ASSERT_NE(s[0]->addr, nullptr);
    EXPECT_STREQ(static_cast<AdsEnt *>(s[0]->addr)->address, "dob@example.com");
    EXPECT_STREQ(static_cast<AdsEnt *>(s[0]->addr)->name, "Dan O'Brien");
    DateTimeRec d{2021, 1, 1, 9, 55, 6, 0};
    UInt32 secs = 0;
    DateToSeconds(&d, &secs);
    EXPECT_EQ(s[0]->secs, secs);
    EXPECT_EQ(s[0]->dSecs, UInt32(-7200));
    EXPECT_EQ(std::string(s[1]->subj), "\xB1\xB2");
    const std::string file = MessageFile(inbox);
    EXPECT_EQ(file.substr(s[0]->off + s[0]->head, 7), nihongo + "\r");
    EXPECT_EQ(file.substr(s[1]->off + s[1]->head, 3), "\xB1\xB2\r");
}

}  // namespace
