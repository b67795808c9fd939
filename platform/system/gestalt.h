// Gestalt: what the system offers, answered as the last versions of the
// original system with the Aqua layout answered the selectors the program
// tests, for the services this platform layer really provides.
//
//   'sysv'  0x1049: system 10.4.9 (so icon families, window proxies and the
//           large menu id ranges are used)
//   'sysa'  10: an Intel machine
//   'appr'  1: the Appearance Manager is present
//   'apvr'  0x0114: Appearance 1.1.4 (proportional thumbs, theme sounds)
//   'menu'  3: the Menu Manager, with the Aqua layout (bit 1)
//   'drag'  0x0F: the Drag Manager, floating windows, translucent drag images
//   'thds'  0x07: the Thread Manager, cooperative threads
//   'tsmv'  0x0150: the Text Services Manager 1.5 (input methods)
//   'otan'  0x3F: Open Transport, loaded, with TCP
//   'qtim'  0x07008000: image decoding of version 7 (done by our own services)
//   'ram '  the machine's memory in bytes (at most 0xFFFFFFFF)
// Any other selector answers gestaltUndefSelectorErr and leaves *response 0.
#pragma once

#include "platform/toolbox_types.h"

enum : OSErr {
    gestaltUnknownErr = -5550,
    gestaltUndefSelectorErr = -5551,
    gestaltDupSelectorErr = -5552,
    gestaltLocationErr = -5553,
};

constexpr OSType gestaltSystemVersion = FOUR_CHAR_CODE("sysv");
constexpr OSType gestaltSysArchitecture = FOUR_CHAR_CODE("sysa");
constexpr OSType gestaltAppearanceAttr = FOUR_CHAR_CODE("appr");
constexpr OSType gestaltAppearanceVersion = FOUR_CHAR_CODE("apvr");
constexpr OSType gestaltMenuMgrAttr = FOUR_CHAR_CODE("menu");
constexpr OSType gestaltDragMgrAttr = FOUR_CHAR_CODE("drag");
constexpr OSType gestaltThreadMgrAttr = FOUR_CHAR_CODE("thds");
constexpr OSType gestaltTSMgrVersion = FOUR_CHAR_CODE("tsmv");
constexpr OSType gestaltOpenTpt = FOUR_CHAR_CODE("otan");
constexpr OSType gestaltQuickTime = FOUR_CHAR_CODE("qtim");
constexpr OSType gestaltPhysicalRAMSize = FOUR_CHAR_CODE("ram ");

enum : SInt32 {
    gestaltMenuMgrPresentMask = 1 << 0,
    gestaltMenuMgrAquaLayoutMask = 1 << 1,
    gestaltDragMgrPresent = 1 << 0,
    gestaltDragMgrHasImageSupport = 1 << 3,
    gestaltThreadMgrPresent = 1 << 0,
    gestaltOpenTptPresentMask = 1 << 0,
    gestaltOpenTptTCPPresentMask = 1 << 4,
    gestaltIntel = 10,
};

// The answer for a selector; gestaltUndefSelectorErr for an unknown one,
// paramErr for a NULL response.
[[nodiscard]] OSErr Gestalt(OSType selector, SInt32 *response);
