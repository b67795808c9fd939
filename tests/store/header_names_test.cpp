// The header-name table and its look-up by name.

#include "store/header_names.h"

#include "foundation/strings.h"

#include <gtest/gtest.h>

namespace {

// The table, made once for the process as start-up makes it.
SInt16 TableOnce()
{
    // The static initialiser runs once, so a later call returns the same code without building
    // again, a failure included. A table that already exists counts as 0.
    static const SInt16 made = global_hrp ? SInt16(0) : GblInt_hrp();
    return made;
}

TEST(HeaderNames, TableLengthsAndMarks)
{
    ASSERT_EQ(TableOnce(), 0);
    ASSERT_NE(global_hrp, nullptr);
    for (int i = 0; i < kHrpCnt; i++) {
        EXPECT_EQ(global_hrp->length[i], PavStdStrLen(global_hrp->name[i])) << i;
        // The stored length counts the colon but no terminator, so the colon sits at length - 1:
        // index 25 for the 26 characters of entry 20.
        EXPECT_EQ(global_hrp->name[i][global_hrp->length[i] - 1], ':') << i;
    }
    EXPECT_STREQ(global_hrp->name[20], "Content-Transfer-Encoding:");
    EXPECT_EQ(global_hrp->length[20], 26);
    int generated = 0;
    for (int i = 0; i < kHrpCnt; i++)
        generated += global_hrp->generated[i];
    EXPECT_EQ(generated, 10);
    // These ten entries at 1 use up the total of ten, which leaves nothing for an unlisted entry.
    for (int i : {4, 6, 10, 11, 12, 18, 19, 20, 25, 29})
        EXPECT_EQ(global_hrp->generated[i], 1) << i;
    EXPECT_EQ(global_hrp->generated[0], 0);
    EXPECT_EQ(global_hrp->generated[26], 0);
}

TEST(HeaderNames, FindByName)
{
    // Asking for the table here too lets this test run alone or before the other one.
    ASSERT_EQ(TableOnce(), 0);
    struct Case {
        const char *name;
        SInt16 index;
    };
    const Case cases[] = {
        {"To:", 0},
        {"x-mAILER:", 25},
        {"X-Mailer:", 25},
        {"X-Face:", 28},
        {"content-transfer-encoding:", 20},
        {"In-Reply-To:", 8},
        {"X-xxxxxx:", kHrpNone},   // the placeholder never matches
        {"X-Mailer", kHrpNone},    // no colon
        {"X-Mailer: ", kHrpNone},  // longer
        {"To", kHrpNone},
        {"", kHrpNone},
        {"Subject:x", kHrpNone},
        {nullptr, kHrpNone},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HrpFndBtx(c.name), c.index) << (c.name ? c.name : "NULL");
}

}  // namespace
