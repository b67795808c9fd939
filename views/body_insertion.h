// Received text into a message pane, line by line: each line coloured by its
// quote level, URLs and <local@domain> tokens underlined and noted as
// clickable ranges, and the advertisement block of a mail magazine or the
// header block of a mailing list coloured apart or left out when the
// mailbox asks for it.
#pragma once

#include "foundation/lists.h"
#include "platform/quickdraw/qd_types.h"
#include "platform/text_engine/text_engine.h"
#include "platform/windows/windows.h"

// Quote levels besides 0 (plain) and 1..7 (leading quote marks).
constexpr SInt16 kWeeLvlCmt = -1;  // a comment line: "#" or the full-width sharp
constexpr SInt16 kWeeLvlAdv = -2;  // a line of an advertisement block

// The mailbox's advertisement switches (its option byte).
constexpr UInt8 kWeeAdvDetect = 0x80;  // find advertisement blocks at all
constexpr UInt8 kWeeAdvHide = 0x40;    // leave their lines out instead of colouring them
constexpr UInt8 kWeeAdvList = 0x20;    // the block is a mailing list's header, not a magazine's advertisement

// Longer texts are inserted as they are, without colours or links.
constexpr SInt32 kWeeInsBdyMax = 65535;

// The font of a message pane's text: the read font (global_fnt[kFntRed]), or
// for text the store keeps in Shift_JIS its Japanese counterpart
// (QDJapaneseFont), in whatever script the read font is.
SInt16 WeeInsFnt(bool japanese);
// Sets that font for what is inserted next at the selection.  0 or
// kErrMemory.
[[nodiscard]] SInt16 WeeInsFntSet(bool japanese, WEReference we);
// WinRedWeeIns in that font: Shift_JIS text (`japanese`) in the Japanese
// face, the read font set again after it.
[[nodiscard]] SInt16 WinRedWeeInsFnt(WindowRef window, const char *text, SInt32 length, bool japanese, WEReference we);

// Inserts received text at the selection of the read window's pane: a text
// of at most kWeeInsBdyMax bytes through WeeInsBdy with the window's body
// ranges and body offset and the shown message's mailbox switches, a longer
// one unchanged in the current style.  Makes the window's port current.  0
// and nothing without a window, text or pane; kErrMemory when an insertion
// fails.
[[nodiscard]] SInt16 WinRedWeeIns(WindowRef window, const char *text, SInt32 length, WEReference we);

// Inserts `text` line by line (a line ends with its CR) at the selection:
// quote colours, links noted in `ranges` (when given) relative to
// `bodyOffset`, blocks by the option byte.  A last line without CR gets its
// colour but no links and no block check.  Ends in black, plain.  0, or
// kErrMemory at the first failed insertion or range (what was inserted
// stays).  0 and nothing without text or instance.
[[nodiscard]] SInt16 WeeInsBdy(PavLst *ranges, UInt32 bodyOffset, const char *text, SInt32 length, UInt8 option,
                               WEReference we);

// The colour of a quote level from the message-view colours; black while no
// preferences are loaded.  Answers `color`.
RGBColor *WeeInsBdyRcl(RGBColor *color, SInt16 level);

// The quote level of one line of `length` bytes (its CR included).
SInt16 WeeInsBdy_level(const char *line, SInt32 length);

// Inserts text at `level`: when it differs from *previous the level's colour
// and the plain face are set first and *previous becomes the level.  0 or
// kErrMemory.
[[nodiscard]] SInt16 WeeIns_line_text(const char *text, SInt32 length, SInt16 level, SInt16 *previous, WEReference we);
