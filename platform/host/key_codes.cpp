// USB HID usage ids (SDL scancodes) to the original system's virtual key codes.
#include "platform/host/key_codes.h"

#include <array>

namespace {

// Turns a scancode into a virtual key code by table, and a virtual key code into a control
// character by switch. The pairs in kMap are spread once into a 512-entry array, so a lookup is a
// range check and one index. A special key can go through both in turn: scancode 40 gives
// kVK_Return, which gives 0x0D. A code that is not known gives kHostNoKey from the first step and
// 0 from the second.
struct Pair {
    int scancode;
    UInt16 key;
};

// Usage ids from the USB HID keyboard page.
constexpr Pair kMap[] = {
    {4, kVK_ANSI_A},
    {5, kVK_ANSI_B},
    {6, kVK_ANSI_C},
    {7, kVK_ANSI_D},
    {8, kVK_ANSI_E},
    {9, kVK_ANSI_F},
    {10, kVK_ANSI_G},
    {11, kVK_ANSI_H},
    {12, kVK_ANSI_I},
    {13, kVK_ANSI_J},
    {14, kVK_ANSI_K},
    {15, kVK_ANSI_L},
    {16, kVK_ANSI_M},
    {17, kVK_ANSI_N},
    {18, kVK_ANSI_O},
    {19, kVK_ANSI_P},
    {20, kVK_ANSI_Q},
    {21, kVK_ANSI_R},
    {22, kVK_ANSI_S},
    {23, kVK_ANSI_T},
    {24, kVK_ANSI_U},
    {25, kVK_ANSI_V},
    {26, kVK_ANSI_W},
    {27, kVK_ANSI_X},
    {28, kVK_ANSI_Y},
    {29, kVK_ANSI_Z},
    {30, kVK_ANSI_1},
    {31, kVK_ANSI_2},
    {32, kVK_ANSI_3},
    {33, kVK_ANSI_4},
    {34, kVK_ANSI_5},
    {35, kVK_ANSI_6},
    {36, kVK_ANSI_7},
    {37, kVK_ANSI_8},
    {38, kVK_ANSI_9},
    {39, kVK_ANSI_0},
    {40, kVK_Return},
    {41, kVK_Escape},
    {42, kVK_Delete},
    {43, kVK_Tab},
    {44, kVK_Space},
    {45, kVK_ANSI_Minus},
    {46, kVK_ANSI_Equal},
    {47, kVK_ANSI_LeftBracket},
    {48, kVK_ANSI_RightBracket},
    {49, kVK_ANSI_Backslash},
    {50, kVK_ANSI_Backslash},
    {51, kVK_ANSI_Semicolon},
    {52, kVK_ANSI_Quote},
    {53, kVK_ANSI_Grave},
    {54, kVK_ANSI_Comma},
    {55, kVK_ANSI_Period},
    {56, kVK_ANSI_Slash},
    {57, kVK_CapsLock},
    {58, kVK_F1},
    {59, kVK_F2},
    {60, kVK_F3},
    {61, kVK_F4},
    {62, kVK_F5},
    {63, kVK_F6},
    {64, kVK_F7},
    {65, kVK_F8},
    {66, kVK_F9},
    {67, kVK_F10},
    {68, kVK_F11},
    {69, kVK_F12},
    {70, kVK_F13},
    {71, kVK_F14},
    {72, kVK_F15},
    {73, kVK_Help},
    {74, kVK_Home},
    {75, kVK_PageUp},
    {76, kVK_ForwardDelete},
    {77, kVK_End},
    {78, kVK_PageDown},
    {79, kVK_RightArrow},
    {80, kVK_LeftArrow},
    {81, kVK_DownArrow},
    {82, kVK_UpArrow},
    {83, kVK_ANSI_KeypadClear},
    {84, kVK_ANSI_KeypadDivide},
    {85, kVK_ANSI_KeypadMultiply},
    {86, kVK_ANSI_KeypadMinus},
    {87, kVK_ANSI_KeypadPlus},
    {88, kVK_ANSI_KeypadEnter},
    {89, kVK_ANSI_Keypad1},
    {90, kVK_ANSI_Keypad2},
    {91, kVK_ANSI_Keypad3},
    {92, kVK_ANSI_Keypad4},
    {93, kVK_ANSI_Keypad5},
    {94, kVK_ANSI_Keypad6},
    {95, kVK_ANSI_Keypad7},
    {96, kVK_ANSI_Keypad8},
    {97, kVK_ANSI_Keypad9},
    {98, kVK_ANSI_Keypad0},
    {99, kVK_ANSI_KeypadDecimal},
    {100, kVK_ANSI_Grave},
    {103, kVK_ANSI_KeypadEquals},
    {135, kVK_JIS_Underscore},
    {136, kVK_JIS_Kana},
    {137, kVK_JIS_Yen},
    {138, kVK_JIS_Kana},
    {139, kVK_JIS_Eisu},
    {144, kVK_JIS_Kana},
    {145, kVK_JIS_Eisu},
    // Ctrl is the command key on this desktop; the Super keys are Control.
    {224, kVK_Command},
    {225, kVK_Shift},
    {226, kVK_Option},
    {227, kVK_Control},
    {228, kVK_Command},
    {229, kVK_RightShift},
    {230, kVK_RightOption},
    {231, kVK_RightControl},
};

// Every slot starts as kHostNoKey, so a gap between the listed scancodes, such as 101, reads as no
// key. Scancodes in kMap must stay below 512, because the index is not checked here.
std::array<UInt16, 512> build()
{
    std::array<UInt16, 512> t;
    t.fill(kHostNoKey);
    // Several scancodes may share a key: 49 and 50 both give kVK_ANSI_Backslash. If one scancode
    // were listed twice, the later pair would win.
    for (const Pair &p : kMap)
        t[size_t(p.scancode)] = p.key;
    return t;
}

}  // namespace

UInt16 HostVirtualKeyFromScancode(int scancode)
{
    // Built on the first call and kept for the later ones.
    static const std::array<UInt16, 512> table = build();
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. The
    // last accepted scancode is 511.
    if (scancode < 0 || scancode >= int(table.size()))
        return kHostNoKey;
    return table[size_t(scancode)];
}

// Answers for special keys only. A letter or digit key gives 0, so the caller has to get printable
// characters from somewhere else.
UInt8 HostCharCodeForVirtualKey(UInt16 keyCode)
{
    switch (keyCode) {
    case kVK_Return: return 0x0D;
    case kVK_ANSI_KeypadEnter: return 0x03;
    case kVK_Tab: return 0x09;
    case kVK_Delete: return 0x08;
    case kVK_Escape: return 0x1B;
    // The same character as Escape: only the key code tells the two apart.
    case kVK_ANSI_KeypadClear: return 0x1B;
    case kVK_ForwardDelete: return 0x7F;
    case kVK_LeftArrow: return 0x1C;
    case kVK_RightArrow: return 0x1D;
    case kVK_UpArrow: return 0x1E;
    case kVK_DownArrow: return 0x1F;
    case kVK_Home: return 0x01;
    case kVK_End: return 0x04;
    case kVK_PageUp: return 0x0B;
    case kVK_PageDown: return 0x0C;
    case kVK_Help: return 0x05;
    // The function keys share one character, so a handler must look at the key code to tell F1
    // from F15.
    case kVK_F1:
    case kVK_F2:
    case kVK_F3:
    case kVK_F4:
    case kVK_F5:
    case kVK_F6:
    case kVK_F7:
    case kVK_F8:
    case kVK_F9:
    case kVK_F10:
    case kVK_F11:
    case kVK_F12:
    case kVK_F13:
    case kVK_F14:
    case kVK_F15: return 0x10;
    default: return 0;
    }
}
