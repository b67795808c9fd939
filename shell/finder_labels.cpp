#include "shell/finder_labels.h"

#include <cstring>

namespace {

struct LabelDef {
    RGBColor rgb;
    const char *name;
};

constexpr LabelDef kLabels[kColLblCnt] = {
    {{0x0000, 0x0000, 0x0000}, "None"},      {{0xF2F2, 0x8080, 0x0000}, "Essential"},
    {{0xDDDD, 0x0808, 0x0606}, "Hot"},       {{0xFFFF, 0xD0D0, 0x0000}, "In Progress"},
    {{0x1F1F, 0xB7B7, 0x1414}, "Cool"},      {{0x0000, 0x0000, 0xD4D4}, "Personal"},
    {{0x8C8C, 0x4646, 0xAFAF}, "Project 1"}, {{0x5555, 0x5555, 0x5555}, "Project 2"},
};

RGBColor lbl_rgb;
Str255 lbl_name;

}  // namespace

bool ColGetLblSys(SInt16 index, RGBColor *rgb, Str255 name)
{
    bool ok = index >= 0 && index < kColLblCnt;
    if (rgb)
        *rgb = ok ? kLabels[index].rgb : RGBColor{0, 0, 0};
    if (name) {
        size_t n = ok ? std::strlen(kLabels[index].name) : 0;
        name[0] = UInt8(n);
        if (n)
            std::memcpy(name + 1, kLabels[index].name, n);
    }
    return ok;
}

RGBColor *ColGetLbl(SInt16 index)
{
    ColGetLblSys(index, &lbl_rgb, lbl_name);
    return &lbl_rgb;
}

const unsigned char *ColGetLblNam() { return lbl_name; }
