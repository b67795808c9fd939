// Scrap Manager: the clipboard, on the host's clipboard.
//
// The scrap holds flavors of data by type.  'TEXT' is text in the system
// script (Mac Roman, or Shift_JIS for Japanese) with CR line ends; it is
// what the host's clipboard shows, converted to and from UTF-8 with LF line
// ends.  Other flavors ('styl', ...) live only inside the program and are
// dropped when another program puts text on the host's clipboard.
#pragma once

#include <string>

#include "platform/system/script.h"
#include "platform/toolbox_types.h"

struct OpaqueScrapRef;
using ScrapRef = OpaqueScrapRef *;
using ScrapFlavorType = FourCharCode;
using ScrapFlavorFlags = UInt32;

enum : OSStatus {
    noScrapErr = -100,
    noTypeErr = -102,
    scrapFlavorNotFoundErr = -102,
    scrapFlavorSizeMismatchErr = -104,
    internalScrapErr = -4988,
};

enum : ScrapFlavorFlags {
    kScrapFlavorMaskNone = 0,
    kScrapFlavorMaskSenderOnly = 1,
    kScrapFlavorMaskTranslated = 2,
};

// The current scrap, brought up to date with the host's clipboard.
[[nodiscard]] OSStatus GetCurrentScrap(ScrapRef *scrap);
// Empties the scrap and the host's clipboard.
[[nodiscard]] OSStatus ClearCurrentScrap();
// Adds a flavor (replacing one of the same type).  'TEXT' also goes to the
// host's clipboard.  paramErr for a NULL scrap, a negative size or NULL data
// with a size.
[[nodiscard]] OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags flavorFlags, Size flavorSize,
                        const void *flavorData);
// The size of a flavor; noTypeErr when the scrap has none of that type.
[[nodiscard]] OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size *byteCount);
// Copies at most *byteCount bytes of the flavor; *byteCount becomes the
// count copied.  Taking 'TEXT' that came from the host with characters the
// system script has no code for reports them (ReportLostText), each time.
[[nodiscard]] OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size *byteCount, void *destination);
[[nodiscard]] OSStatus GetScrapFlavorFlags(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags *flavorFlags);
[[nodiscard]] OSStatus GetScrapFlavorCount(ScrapRef scrap, UInt32 *infoCount);

// Gives the host's clipboard `utf8` (LF line ends) for the 'TEXT' flavor
// already put, whose text is not all in the system script (Japanese copied
// in a Roman set-up, or the reverse): other programs get what the window
// shows, while the program keeps its own flavors.  paramErr for a NULL
// scrap, noTypeErr when it has no 'TEXT'.
[[nodiscard]] OSStatus SetScrapHostText(ScrapRef scrap, const std::string &utf8);

// Text in a script (Mac Roman, or Shift_JIS for smJapanese; CR line ends)
// in UTF-8 with LF line ends, as ScrapSystemTextToUTF8 does for the system
// script.
std::string ScrapScriptTextToUTF8(const std::string &text, ScriptCode script);

// Conversions between text in the system script (CR line ends) and UTF-8
// (LF line ends).  Characters of the UTF-8 text without a form in the script
// are left out and added to *lost (when given), each once; a broken sequence
// of the script's text becomes '?'.
std::string ScrapSystemTextToUTF8(const std::string &text);
std::string ScrapUTF8ToSystemText(const std::string &utf8, std::string *lost = nullptr);
// The same into a given script's text: what a paste gives a field or a run
// kept in a script other than the system's.
std::string ScrapUTF8ToScriptText(const std::string &utf8, ScriptCode script, std::string *lost = nullptr);

// The text another program put on the host's clipboard, in UTF-8 as it
// gave it, when the scrap's 'TEXT' flavor came from there: the receiver
// can then convert it by the script of the text it goes into, instead of
// taking the system script's 'TEXT' (which lost what that script lacks).
// noTypeErr when the 'TEXT' flavor is the program's own or there is none;
// paramErr for a NULL argument.  Reports nothing: whoever converts the
// text names what its script could not hold.
[[nodiscard]] OSStatus GetScrapHostText(ScrapRef scrap, std::string *utf8);
