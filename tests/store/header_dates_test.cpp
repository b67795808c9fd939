// Date header values: the forms real mail uses, read to local seconds and a
// zone correction, checked against python's email.utils.parsedate_tz wherever
// the two readings agree by design.
#include "store/header_dates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/system.h"
#include "reference_tool.h"
#include "tests/common/required_tools.h"

namespace {

struct DateCase {
    const char *value;
    SInt16 y, mo, d, h, mi, s;
    SInt32 correction;
    bool pyFields;  // python reads the same fields
    bool pyZone;    // ... and the same zone
};

const DateCase kCases[] = {
    // RFC 2822.
    {"Tue, 3 Jun 2003 10:20:30 +0900", 2003, 6, 3, 10, 20, 30, -32400, true, true},
    {"Fri, 03 Jun 2003 09:05:07 -0700", 2003, 6, 3, 9, 5, 7, 25200, true, true},
    {"Mon, 14 Dec 2026 18:00:00 +0530", 2026, 12, 14, 18, 0, 0, -19800, true, true},
    {"Wed, 2 Feb 2005 1:02:03 +0100", 2005, 2, 2, 1, 2, 3, -3600, true, true},
    {"Tue, 3 Jun 2003 10:20:30 +0900 (JST)", 2003, 6, 3, 10, 20, 30, -32400, true, true},
    {"Thu, 31 Dec 1998 23:59:59 -0000", 1998, 12, 31, 23, 59, 59, 0, true, true},
    // Obsolete forms: named zones, no seconds, two-digit years, long weekdays.
    {"Tue Jun 3 10:20:30 2003 EST", 2003, 6, 3, 10, 20, 30, 18000, true, true},
    {"Mon, 14 Dec 26 18:00 PST", 2026, 12, 14, 18, 0, 0, 28800, true, true},
    {"Sat, 1 Jan 00 00:00:00 EDT", 2000, 1, 1, 0, 0, 0, 14400, true, true},
    {"3 Jun 99 10:20:30 CDT", 1999, 6, 3, 10, 20, 30, 18000, true, true},
    {"Mon, 14 Dec 2026 18:00:00 GMT", 2026, 12, 14, 18, 0, 0, 0, true, true},
    {"Mon, 14 Dec 2026 18:00:00 UT", 2026, 12, 14, 18, 0, 0, 0, true, true},
    {"Thursday, 3 Jun 2003 10:20:30 -0000", 2003, 6, 3, 10, 20, 30, 0, true, true},
    {"Thu, 01 Jan 2004 00:00:00 Z", 2004, 1, 1, 0, 0, 0, 0, true, true},
    {"Jun 3, 2003 10:20:30 EDT", 2003, 6, 3, 10, 20, 30, 14400, true, true},
    // A missing weekday keeps the month.
    {"Jun 3 2003 10:20:30", 2003, 6, 3, 10, 20, 30, 0, true, true},
    {"14 Dec 2026 18:00:00 MST", 2026, 12, 14, 18, 0, 0, 25200, true, true},
    // Two-digit years: below 51 this century, from 51 the last one (python
    // turns the years up to 68 into this century).
    {"3 Jun 50 10:20:30 +0000", 2050, 6, 3, 10, 20, 30, 0, true, true},
    {"3 Jun 51 10:20:30 +0000", 1951, 6, 3, 10, 20, 30, 0, false, true},
    // Zones python does not know, or knows otherwise.
    {"Sat, 01 Jan 2000 00:00:00 JST", 2000, 1, 1, 0, 0, 0, -32400, true, false},
    // Zone names in any case; the military letters say nothing certain
    // (RFC 5322 4.3), as python reads "A" too.
    {"Sat, 01 Jan 2000 00:00:00 est", 2000, 1, 1, 0, 0, 0, 18000, true, true},
    {"Sat, 01 Jan 2000 00:00:00 Pdt", 2000, 1, 1, 0, 0, 0, 25200, true, true},
    {"Sat, 01 Jan 2000 00:00:00 A", 2000, 1, 1, 0, 0, 0, 0, true, true},
    {"Sat, 01 Jan 2000 00:00:00 M", 2000, 1, 1, 0, 0, 0, 0, true, false},
    {"Sat, 01 Jan 2000 00:00:00 n", 2000, 1, 1, 0, 0, 0, 0, true, false},
    // asctime with the zone before the year.
    {"Sat Mar 24 21:23:03 EDT 2007", 2007, 3, 24, 21, 23, 3, 14400, true, true},
    {"Sat Mar 24 21:23:03 +0100 2007", 2007, 3, 24, 21, 23, 3, -3600, true, true},
    {"Thu Jan  1 00:00:00 pst 2004", 2004, 1, 1, 0, 0, 0, 28800, true, true},
    {"Sat, 01 Jan 2000 00:00:00 +09", 2000, 1, 1, 0, 0, 0, 0, false, false},
    // Month names in any case and in full, and the asctime form.
    {"1 jan 2021 09:55:06 +0200", 2021, 1, 1, 9, 55, 6, -7200, true, true},
    {"Tue, 3 JUN 2003 10:20:30 +0900", 2003, 6, 3, 10, 20, 30, -32400, true, true},
    {"21 April 2015 10:00:00 +0000", 2015, 4, 21, 10, 0, 0, 0, true, true},
    {"Wednesday, 7 September 2011 08:30:00 -0400", 2011, 9, 7, 8, 30, 0, 14400, true, true},
    {"Sat Mar 24 21:23:03 2007", 2007, 3, 24, 21, 23, 3, 0, true, true},
    {"Sat Mar  4 21:23:03 2007", 2007, 3, 4, 21, 23, 3, 0, true, true},
    {"dec 31 1999 23:59:59", 1999, 12, 31, 23, 59, 59, 0, true, true},
    // python gives up on a full month name without a time.
    {"21 April 2015", 2015, 4, 21, 0, 0, 0, 0, false, false},
    // Garbage and cut values: zero fields, never a read past the end.
    {"not a date", 0, 0, 0, 0, 0, 0, 0, false, false},
    {"", 0, 0, 0, 0, 0, 0, 0, false, false},
    {"Mon,", 0, 0, 0, 0, 0, 0, 0, false, false},
    {"3", 0, 0, 3, 0, 0, 0, 0, false, false},
    {"Tue, 3 Jun", 0, 6, 3, 0, 0, 0, 0, false, false},
    {"Tue, 3 Jun 2003 10:", 2003, 6, 3, 10, 0, 0, 0, false, false},
    {"Tue, 3 Jun 2003 10:20:30 +", 2003, 6, 3, 10, 20, 30, 0, false, false},
};

UInt32 SecondsOf(const DateCase &c)
{
    DateTimeRec d{c.y, c.mo, c.d, c.h, c.mi, c.s, 0};
    UInt32 s = 0;
    DateToSeconds(&d, &s);
    return s;
}

}  // namespace

TEST(HeaderDates, FormsOfRealMail)
{
    for (const DateCase &c : kCases) {
        UInt32 secs = 1;
        SInt32 corr = 1;
        FleMsgParHedDte(&secs, &corr, c.value);
        EXPECT_EQ(secs, SecondsOf(c)) << c.value;
        EXPECT_EQ(corr, c.correction) << c.value;
    }
}

TEST(HeaderDates, LongValuesAreCutNotOverrun)
{
    std::string v = "Tue, 3 Jun 2003 10:20:30 +0900 ";
    v += std::string(5000, 'x');
    UInt32 secs = 0;
    SInt32 corr = 0;
    FleMsgParHedDte(&secs, &corr, v.c_str());
    DateCase want{"", 2003, 6, 3, 10, 20, 30, -32400, false, false};
    EXPECT_EQ(secs, SecondsOf(want));
    EXPECT_EQ(corr, -32400);
    // Only digits: the fixed steps stay inside the value.
    FleMsgParHedDte(&secs, &corr, std::string(600, '9').c_str());
    FleMsgParHedDte(&secs, &corr, nullptr);
    EXPECT_EQ(corr, 0);
}

TEST(HeaderDates, AgreesWithPythonWhereTheReadingsMatch)
{
    std::string input;
    for (const DateCase &c : kCases)
        input += std::string(c.value) + "\n";
    REQUIRE_TOOL(test_common::kSystemPython);
    std::string out;
    ASSERT_TRUE(RunMailReference({"dates"}, input, &out));
    const std::vector<std::string> lines = Split(out, '\n');
    ASSERT_GE(lines.size(), std::size(kCases));
    for (size_t k = 0; k < std::size(kCases); k++) {
        const DateCase &c = kCases[k];
        if (!c.pyFields)
            continue;
        int y, mo, d, h, mi, s;
        char zone[32] = "";
        ASSERT_EQ(std::sscanf(lines[k].c_str(), "%d %d %d %d %d %d %31s", &y, &mo, &d, &h, &mi, &s, zone), 7)
            << c.value << ": " << lines[k];
        UInt32 secs = 0;
        SInt32 corr = 0;
        FleMsgParHedDte(&secs, &corr, c.value);
        DateTimeRec py{SInt16(y), SInt16(mo), SInt16(d), SInt16(h), SInt16(mi), SInt16(s), 0};
        UInt32 pySecs = 0;
        DateToSeconds(&py, &pySecs);
        EXPECT_EQ(secs, pySecs) << c.value;
        if (c.pyZone && std::string(zone) != "-") {
            EXPECT_EQ(corr, -std::atoi(zone)) << c.value;
        }
    }
}
