/*
 * Checks a window's controls and words each misfit as a line of text for a test's message. Faults
 * walks the window's controls, collects the texts that are cut and the shown controls that cross
 * the window's edge, and has Readable turn their texts into UTF-8. Told joins the lines; an empty
 * list means no misfit was found.
 */
#include "words_fit.h"

#include "platform/controls/control_record.h"
#include "platform/controls/control_texts.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/script.h"
#include "tests/common/iconv_text.h"

namespace words_fit {

namespace {

// A control's text in UTF-8, read by the script of the font it is drawn in.
std::string Readable(ControlRef c, const std::string &text)
{
    // Such a text is UTF-8 already; converting it again would garble anything beyond ASCII.
    if (c->titleUtf8)
        return text;
    bool japanese = false;
    {
        CRPortScope font(c);
        japanese = QDFontScript(GetPortTextFont(QDGetCurrentPort())) == smJapanese;
    }
    return test_common::Iconv(text, "UTF-8", japanese ? "CP932" : "MACINTOSH");
}

}  // namespace

std::vector<std::string> Faults(WindowRef window, const std::string &where)
{
    std::vector<std::string> out;
    // No window, or one without control records, gives an empty list just as a fitting window
    // does, so callers must check that the window opened.
    WindowControls *controls = window ? CRWindow(window, false) : nullptr;
    if (!controls)
        return out;
    Rect port;
    GetWindowPortBounds(window, &port);
    ControlRef root = nullptr;
    (void)GetRootControl(window, &root);  // none: every control is checked
    for (ControlRef c : controls->all) {
        const Rect &b = c->bounds;
        if (c == root || b.right <= b.left || b.bottom <= b.top)
            continue;
        // Visibility is not asked here, only for the edge test below, so a hidden control's cut
        // text is still reported.
        for (const ControlTextCut &cut : ControlTextsCut(c))
            out.push_back(where + ": \"" + Readable(c, cut.text) + "\" needs " + std::to_string(cut.width) +
                          " pixels, has " + std::to_string(cut.room));
        // A frame's pixel may lie on the window's edge, shared with it.
        if (CREffectiveVisible(c) &&
            (b.left < port.left - 1 || b.top < port.top - 1 || b.right > port.right + 1 || b.bottom > port.bottom + 1))
            out.push_back(where + ": \"" + Readable(c, c->title) + "\" (" + std::to_string(b.left) + ", " +
                          std::to_string(b.top) + ", " + std::to_string(b.right) + ", " + std::to_string(b.bottom) +
                          ") runs past the window's edge (" + std::to_string(port.right) + " x " +
                          std::to_string(port.bottom) + ")");
    }
    return out;
}

std::string Told(const std::vector<std::string> &faults)
{
    std::string all;
    for (const std::string &f : faults)
        all += f + "\n";
    return all;
}

}  // namespace words_fit
