/*
 * Checks a list by the pixels on the screen: each row's band is split into its last pixel line,
 * where the separator must run, and the part above it, where the name must either be found or be
 * covered by the selection box.
 */
#include "tool_rows_probe.h"

#include <gtest/gtest.h>

#include "shell/global_records.h"
#include "tests/shell/screen_probe.h"

void ExpectToolRows(WindowRef window, const std::vector<std::string> &names, int selected)
{
    const FntGbl *font = global_fnt[kFntApp];
    const UInt32 line = screen_probe::rgb_of(global_col->col[IsWindowHilited(window) ? 3 : 7]);
    for (int row = 0; row < int(names.size()); row++) {
        SCOPED_TRACE("row " + std::to_string(row));
        const Rect band = screen_probe::list_row(window, row);
        const Rect above{band.top, band.left, SInt16(band.bottom - 1), band.right};
        const Rect bottom{SInt16(band.bottom - 1), band.left, band.bottom, band.right};
        const screen_probe::Ink name = screen_probe::text_ink(names[size_t(row)], font->font, font->size);
        ASSERT_GT(name.width, 0);
        EXPECT_GE(screen_probe::longest_run(bottom, line), (band.right - band.left) / 2) << "the separator line";
        // The name's own width tells a box from letters: a black run at least that long is a box,
        // a shorter one is only strokes of text.
        if (row == selected) {
            EXPECT_FALSE(screen_probe::shows(above, name)) << "black on white, yet selected";
            EXPECT_GE(screen_probe::longest_run(above, 0x000000), name.width) << "the black box";
        } else {
            EXPECT_TRUE(screen_probe::shows(above, name)) << "the name";
            EXPECT_LT(screen_probe::longest_run(above, 0x000000), name.width) << "a black box, yet not selected";
        }
    }
}
