/*
 * Answers label colours from a built-in table and label names from a string list in the resources.
 * ColGetLbl runs the same lookup into two file-wide buffers, so ColGetLblNam has a name to give
 * only after a ColGetLbl call.
 */
#include "shell/finder_labels.h"

#include "platform/resources/resources.h"
#include "shell/toolbox_wrappers.h"

namespace {

constexpr RGBColor kLabels[kColLblCnt] = {
    {0x0000, 0x0000, 0x0000}, {0xF2F2, 0x8080, 0x0000}, {0xDDDD, 0x0808, 0x0606}, {0xFFFF, 0xD0D0, 0x0000},
    {0x1F1F, 0xB7B7, 0x1414}, {0x0000, 0x0000, 0xD4D4}, {0x8C8C, 0x4646, 0xAFAF}, {0x5555, 0x5555, 0x5555},
};

// The label names, item n + 1 for label n, in the set-up's language.
constexpr SInt16 kLblNamLst = 146;

RGBColor lbl_rgb;
Str255 lbl_name;

}  // namespace

bool ColGetLblSys(SInt16 index, RGBColor *rgb, Str255 name)
{
    bool ok = index >= 0 && index < kColLblCnt;
    if (rgb)
        *rgb = ok ? kLabels[index] : RGBColor{0, 0, 0};
    if (name) {
        // Emptied before the index is looked at, so a bad index still leaves a valid string of
        // length zero.
        name[0] = 0;
        if (ok) {
            StrGetIdx(name, kLblNamLst, SInt16(index + 1));
            if (!name[0])  // a set-up without names of its own
                GetIndString(name, kLblNamLst, SInt16(index + 1));
        }
    }
    return ok;
}

RGBColor *ColGetLbl(SInt16 index)
{
    ColGetLblSys(index, &lbl_rgb, lbl_name);
    return &lbl_rgb;
}

const unsigned char *ColGetLblNam() { return lbl_name; }
