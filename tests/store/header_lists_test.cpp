// Header lists: the recognised lines of a stored header, with offsets just
// after each name and lengths that cover continuation lines.
#include "store/header_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/memory/memory.h"

namespace {

Handle HandleOf(const std::string &s)
{
    Handle h = NewHandle(Size(s.size()));
    std::memcpy(*h, s.data(), s.size());
    return h;
}

std::string Value(const std::string &header, const MsgRcp *r) { return header.substr(r->offset, r->length); }

}  // namespace

TEST(HeaderLists, RecordsAfterEachNameWithFoldedValues)
{
    const std::string sep = "From ???@??? Fri Mar 05 09:07:02 2004\r";
    const std::string header = sep + "To: a@b\rsubject: one\r two\rX-Mailer: m\rX-Unknown: u\r\rbody\r";
    Handle h = HandleOf(header);
    TocSmr smr{};
    smr.head = UInt32(header.size() - 5);
    PavLst *list = PavLstNew(0);
    UInt16 sepLength = 0;
    ASSERT_EQ(FleMsgRcpBld(list, &sepLength, h, &smr), 0);
    EXPECT_EQ(sepLength, sep.size());
    ASSERT_EQ(PavLstCnt(list), 3u);
    const MsgRcp *to = FleMsgRcpFndBid(list, 0);
    const MsgRcp *subject = FleMsgRcpFndBid(list, 3);
    const MsgRcp *mailer = FleMsgRcpFndBid(list, 25);
    ASSERT_TRUE(to && subject && mailer);
    EXPECT_EQ(to->offset, sep.size() + 3);
    EXPECT_EQ(Value(header, to), " a@b");
    EXPECT_EQ(Value(header, subject), " one\r two");
    EXPECT_EQ(Value(header, mailer), " m");
    EXPECT_EQ(FleMsgRcpFndBid(list, 4), nullptr);
    FleMsgRcpFre(list);
    DisposeHandle(h);
}

TEST(HeaderLists, StopsAtTheEmptyLineAndStaysWithin16Bits)
{
    // Lines past 65,535 bytes cannot be named by a 16-bit offset: not recorded.
    const std::string big = "X-Big: " + std::string(70000, 'b') + "\r";
    const std::string header = "To: first\r" + big + "Cc: late\r\rTo: in body\r";
    Handle h = HandleOf(header);
    TocSmr smr{};
    smr.head = UInt32(header.size());  // the empty line still ends the list
    PavLst *list = PavLstNew(0);
    ASSERT_EQ(FleMsgRcpBld(list, nullptr, h, &smr), 0);
    ASSERT_EQ(PavLstCnt(list), 1u);
    EXPECT_EQ(Value(header, FleMsgRcpFndBid(list, 0)), " first");
    FleMsgRcpFre(list);
    // A head longer than the handle is read only as far as the handle goes.
    list = PavLstNew(0);
    smr.head = 1000000;
    EXPECT_EQ(FleMsgRcpBld(list, nullptr, h, &smr), 0);
    EXPECT_EQ(PavLstCnt(list), 1u);
    FleMsgRcpFre(list);
    DisposeHandle(h);
}
