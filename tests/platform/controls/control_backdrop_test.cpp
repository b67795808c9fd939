// A static text made over a placard or a window header shows that panel's
// own look around its glyphs, in the root control or in no embedding at all;
// over a plain background (or a hidden panel) it erases to the flat back
// colour as it always did.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/ports.h"
#include "tests/platform/events/host_script.h"
#include "tests/platform/pascal_text.h"
#include "tests/platform/pixel_reading.h"

namespace {

constexpr UInt32 kBack = 0x00D8E4F0;
constexpr const char *kText = "Size: 124";

enum class Under { placardInRoot, placardWithoutRoot, windowHeader, hiddenPlacard, nothing };

struct Case {
    const char *name;
    Under under;
    bool showsPanel;  // the panel's pixels, not the flat back colour
};

const Case kCases[] = {
    {"over a placard, both in the root control", Under::placardInRoot, true},
    {"over a placard, in a window without a root control", Under::placardWithoutRoot, true},
    {"over a window header", Under::windowHeader, true},
    {"over a hidden placard", Under::hiddenPlacard, false},
    {"on the plain background", Under::nothing, false},
};

class ControlBackdrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_script::fresh();
        Rect bounds{80, 80, 380, 560};
        window = NewCWindow(nullptr, &bounds, P("Backdrop"), kTrue, kWindowDocumentProc, kFirstWindowOfClass, kFalse,
                            nullptr);
        ASSERT_NE(window, nullptr);
        SetPortWindowPort(window);
        RGBColor back{0xD8D8, 0xE4E4, 0xF0F0};
        RGBBackColor(&back);
    }
    void TearDown() override
    {
        KillControls(window);
        WMResetForTesting();
    }
    std::vector<UInt32> pixels(const Rect &r) { return PixelsIn(r); }
    void eraseAll()
    {
        Rect all{0, 0, 300, 480};
        ClipRect(&all);
        EraseRect(&all);
    }

    WindowRef window = nullptr;
};

TEST_F(ControlBackdrop, StaticTextShowsThePanelBeneathAroundItsGlyphs)
{
    const Rect panel{200, 20, 222, 400};
    const Rect text{203, 60, 219, 200};
    const Rect reference{40, 60, 56, 200};  // same size, drawn on the plain background
    for (const Case &k : kCases) {
        SCOPED_TRACE(k.name);
        if (k.under != Under::placardWithoutRoot) {
            ControlRef root = nullptr;
            ASSERT_EQ(CreateRootControl(window, &root), noErr);
        }
        eraseAll();

        // Where the glyphs fall: a reference copy over the flat back colour.
        ControlRef ref = nullptr;
        ASSERT_EQ(CreateStaticTextControl(window, &reference, P(kText), nullptr, &ref), noErr);
        Draw1Control(ref);
        const std::vector<UInt32> refPixels = pixels(reference);
        std::vector<bool> glyph(refPixels.size());
        size_t glyphs = 0;
        for (size_t i = 0; i < refPixels.size(); i++)
            glyphs += (glyph[i] = refPixels[i] != kBack);
        ASSERT_GT(glyphs, 10u);
        ASSERT_LT(glyphs, refPixels.size() / 2);

        ControlRef beneath = nullptr;
        if (k.under == Under::windowHeader)
            beneath = NewControl(window, &panel, P(""), kTrue, 0, 0, 0, kControlWindowHeaderProc, 0);
        else if (k.under != Under::nothing)
            beneath = NewControl(window, &panel, P(""), kTrue, 0, 0, 0, kControlPlacardProc, 0);
        if (k.under != Under::nothing) {
            ASSERT_NE(beneath, nullptr);
            if (k.under == Under::hiddenPlacard)
                HideControl(beneath);
            Draw1Control(beneath);
        }
        const std::vector<UInt32> before = pixels(panel);

        ControlRef st = nullptr;
        ASSERT_EQ(CreateStaticTextControl(window, &text, P(kText), nullptr, &st), noErr);
        Draw1Control(st);
        const std::vector<UInt32> after = pixels(panel);

        // Inside the text: a glyph pixel may differ; any other is the panel's
        // own pixel (or the flat back colour when nothing shows beneath).
        size_t i = 0, wrong = 0, glyphsSeen = 0, panelShades = 0;
        UInt32 first = 0;
        for (SInt16 v = panel.top; v < panel.bottom; v++)
            for (SInt16 h = panel.left; h < panel.right; h++, i++) {
                const bool inText = v >= text.top && v < text.bottom && h >= text.left && h < text.right;
                if (!inText) {
                    wrong += after[i] != before[i];
                    continue;
                }
                const size_t g = size_t(v - text.top) * size_t(text.right - text.left) + size_t(h - text.left);
                if (glyph[g]) {
                    glyphsSeen += after[i] != (k.showsPanel ? before[i] : kBack);
                    continue;
                }
                const UInt32 expected = k.showsPanel ? before[i] : kBack;
                wrong += after[i] != expected;
                if (v == text.top && h == text.left)
                    first = after[i];
                panelShades += after[i] != first;
            }
        EXPECT_EQ(wrong, 0u) << "pixels around the glyphs that are not what lies beneath";
        EXPECT_GT(glyphsSeen, glyphs / 2) << "the text itself was drawn";
        // The placard's and the header's gradients change down the text, so
        // a flat fill there could not have passed.
        if (k.showsPanel) {
            EXPECT_GT(panelShades, 0u);
        }
        KillControls(window);
    }
}

}  // namespace
