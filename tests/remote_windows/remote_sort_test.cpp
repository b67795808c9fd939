// The sort of the remote-mailbox list judged by what it must give: 0, 1, 2
// and 200 random rows, every column and direction, come out as the same
// rows ordered by the column's key, ties in any order (an independent
// python3 check, tests/remote_windows/remote_order_check.py); each row's
// selection moves with it.
#include "remote_windows/remote_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "store/pop_status.h"
#include "views/list_view.h"
#include "tests/common/hex.h"
#include "tests/common/run_tool.h"

namespace {

// A row's field as hex, "-" for one the listing left out.
std::string FieldHex(const char *text) { return text ? test_common::Hex(text) : "-"; }

// Random rows: texts of ASCII and high bytes (or none), sizes, dates and
// zones with ties, status records or none, marks.
struct Rows {
    // These vectors own the records, while the list and the rows hold plain pointers into them.
    // Each record is allocated on its own, so its address stays the same as the vectors grow.
    std::vector<std::unique_ptr<StsUdl>> sts;
    std::vector<std::unique_ptr<UdlEnt>> entries;
    std::vector<std::unique_ptr<RmtSmr>> rows;
    std::vector<std::string> texts;
    PavLst *list = PavLstNew(0);

    explicit Rows(int count, unsigned seed)
    {
        std::mt19937 rng(seed);
        // The rows keep pointers into these strings, and growing the vector would move short
        // strings and leave the pointers dangling. Three texts per row is the most that can be
        // added, so no growth happens.
        texts.reserve(size_t(count) * 3);
        auto text = [&]() -> char * {
            if (rng() % 6 == 0)
                return nullptr;
            std::string t;
            // Makes one to four characters. The letters come from a, b and c alone, so equal and
            // common-prefix texts turn up often; the others are high bytes from 0x81 to 0xE0.
            for (int k = int(rng() % 4); k >= 0; k--)
                t += rng() % 4 == 0 ? char(0x81 + rng() % 0x60) : char('a' + rng() % 3);
            texts.push_back(t);
            return texts.back().data();
        };
        for (int i = 0; i < count; i++) {
            auto entry = std::make_unique<UdlEnt>();
            // The number records the original place, so Order and the selection check can tell
            // rows apart after sorting.
            entry->number = UInt32(i + 1);
            entry->size = UInt32(rng() % 5 * 1000);
            entry->chsRcv = rng() % 2;
            entry->chsDel = rng() % 2;
            if (rng() % 4) {
                sts.push_back(std::make_unique<StsUdl>());
                // Fills just the top three bits, giving eight possible flag values and thus many
                // ties.
                sts.back()->flags = UInt32(rng() % 8) << 29;
                entry->sts = sts.back().get();
            }
            auto row = std::make_unique<RmtSmr>();
            // These dates lie above 2^31, so a comparison that took them as signed would see
            // negative numbers.
            row->date = UInt32(3000000000u + rng() % 4 * 3600);
            row->zone = SInt32(rng() % 3) * 1800 - 1800;
            row->from = text();
            row->subject = text();
            row->body = text();
            row->entry = entry.get();
            entries.push_back(std::move(entry));
            EXPECT_EQ(PavLstCat(list, row.get(), 0), 0);
            rows.push_back(std::move(row));
        }
        // Every third row selected.
        int i = 0;
        // Rows 0, 3, 6 and so on are selected, which are the numbers 1, 4, 7.
        for (PavLstEmt *e = list->head; e; e = e->next, i++)
            e->flags = i % 3 == 0 ? kLstSel : 0;
    }
    ~Rows()
    {
        // Frees the list elements and leaves their data alone, since the vectors own it. The body
        // runs before the members are destroyed, so the rows still exist at this point.
        PavLstFre(list, [](PavLstEmt *e) { PavLstFreEmt(e); }, 0);
    }

    // One line per row, fields parted by tabs. Texts go as hex, so no byte in them can be taken
    // for a separator, and a missing status record gives "-", which differs from flags of 0.
    std::string Table() const
    {
        std::string out;
        for (PavLstEmt *e = list->head; e; e = e->next) {
            const RmtSmr *r = static_cast<const RmtSmr *>(e->data);
            out += std::to_string(r->entry->number) + "\t" +
                   (r->entry->sts ? std::to_string(r->entry->sts->flags) : std::string("-")) + "\t" +
                   std::to_string(r->entry->chsRcv) + "\t" + std::to_string(r->entry->chsDel) + "\t" +
                   std::to_string(r->entry->size) + "\t" + std::to_string(r->date) + "\t" +
                   std::to_string(r->zone) + "\t" + FieldHex(r->from) + "\t" + FieldHex(r->subject) + "\t" + FieldHex(r->body) +
                   "\n";
        }
        return out;
    }

    std::string Order() const
    {
        std::string out;
        for (PavLstEmt *e = list->head; e; e = e->next)
            out += (out.empty() ? "" : " ") + std::to_string(static_cast<const RmtSmr *>(e->data)->entry->number);
        return out;
    }
};

// What the python3 check says of the order the sort left, "ok" when right.
std::string CheckedOrder(const std::string &table, const std::string &order, int column, bool descending)
{
    std::vector<std::string> args{std::string(TOVANO_SOURCE_DIR) + "/tests/remote_windows/remote_order_check.py",
                                  std::to_string(column), descending ? "1" : "0"};
    for (size_t at = 0; at < order.size();) {
        // The last number has no space after it, so the end of the string stands in. For "3 1 2"
        // the pieces start at 0, 2 and 4; then at becomes 6, past the size of 5, and the loop
        // ends. An empty order adds no arguments.
        const size_t space = std::min(order.find(' ', at), order.size());
        args.push_back(order.substr(at, space - at));
        at = space + 1;
    }
    std::string output;
    EXPECT_TRUE(test_common::RunPython(args, table, &output));
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

}  // namespace

TEST(RemoteSort, EveryColumnAndDirectionOrdersTheRowsByItsKey)
{
    for (int count : {0, 1, 2, 200}) {
        for (int column = 1; column <= 9; column++) {
            for (bool descending : {false, true}) {
                SCOPED_TRACE("rows " + std::to_string(count) + " column " + std::to_string(column) +
                             (descending ? " descending" : " ascending"));
                // The seed depends on count and column but not on direction, so both directions
                // sort the same rows. The rows are built anew each time because the sort changes
                // the list in place.
                Rows rows(count, unsigned(count * 31 + column));
                // Must be taken before the sort, as the checker needs the rows independently of
                // the order the sort leaves.
                const std::string before = rows.Table();
                WinRmtLstSrt_Prc(rows.list, count, WinRmtLstSrtCmp(column), descending);
                EXPECT_EQ(CheckedOrder(before, rows.Order(), column, descending), "ok");
                for (PavLstEmt *e = rows.list->head; e; e = e->next) {
                    const UInt32 number = static_cast<const RmtSmr *>(e->data)->entry->number;
                    // The selection was given by original place: number 4 was row 3, and 3 % 3 is
                    // 0, so its element must still be selected wherever it now stands.
                    EXPECT_EQ(e->flags, (number - 1) % 3 == 0 ? kLstSel : 0u) << "row " << number;
                }
            }
        }
    }
}
