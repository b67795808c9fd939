// Style runs under edits: random replacements checked against a model that
// keeps one style per byte, so that rebuilding only the runs around an edit
// gives the same list as styling every byte.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/style_runs.h"

namespace {

WEStyle StyleNumber(int n, WEObjectReference object = nullptr)
{
    WEStyle s;
    s.font = SInt16(n % 3 == 0 ? 20 : 16384);
    s.size = SInt16(n % 2 == 0 ? 12 : 18);
    s.color.red = UInt16(n * 1000);
    s.object = object;
    return s;
}

// The runs a text styled byte by byte has: a run where the style changes,
// and one for every object byte.
std::vector<WEStyleRuns::Run> RunsOfBytes(const std::vector<WEStyle> &bytes)
{
    std::vector<WEStyleRuns::Run> out;
    for (size_t i = 0; i < bytes.size(); i++)
        if (out.empty() || bytes[i] != out.back().style || bytes[i].object)
            out.push_back(WEStyleRuns::Run{SInt32(i), bytes[i]});
    return out;
}

TEST(StyleRuns, EditsGiveTheRunsOfTheTextStyledByteByByte)
{
    OpaqueWEObjectReference objects[2];
    std::mt19937 random(7);
    for (int round = 0; round < 40; round++) {
        WEStyleRuns runs(StyleNumber(0));
        std::vector<WEStyle> bytes;
        for (int edit = 0; edit < 300; edit++) {
            const SInt32 length = SInt32(bytes.size());
            const SInt32 offset = length ? SInt32(random() % UInt32(length + 1)) : 0;
            const SInt32 removeLength = SInt32(random() % UInt32(std::min<SInt32>(length - offset, 12) + 1));
            std::vector<WEStyleSpan> spans;
            std::vector<WEStyle> added;
            const int pieces = int(random() % 4);
            for (int p = 0; p < pieces; p++) {
                const bool object = random() % 8 == 0;
                const WEStyle s = StyleNumber(int(random() % 4), object ? &objects[random() % 2] : nullptr);
                const SInt32 n = object ? 1 : SInt32(random() % 9);  // an empty span now and then
                spans.push_back(WEStyleSpan{n, s});
                added.insert(added.end(), size_t(n), s);
            }
            runs.replace(offset, removeLength, spans, length);
            bytes.erase(bytes.begin() + offset, bytes.begin() + offset + removeLength);
            bytes.insert(bytes.begin() + offset, added.begin(), added.end());

            ASSERT_GE(runs.count(), 1);
            if (bytes.empty()) {
                ASSERT_EQ(runs.count(), 1);
                EXPECT_EQ(runs.run(0).start, 0);
                EXPECT_EQ(runs.run(0).style.object, nullptr);  // an empty text keeps no object
                continue;
            }
            const std::vector<WEStyleRuns::Run> expected = RunsOfBytes(bytes);
            ASSERT_EQ(runs.count(), SInt32(expected.size())) << "round " << round << " edit " << edit;
            for (SInt32 i = 0; i < runs.count(); i++) {
                EXPECT_EQ(runs.run(i).start, expected[size_t(i)].start) << "run " << i;
                EXPECT_TRUE(runs.run(i).style == expected[size_t(i)].style) << "run " << i;
            }
        }
    }
}

}  // namespace
