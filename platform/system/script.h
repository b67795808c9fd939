// Script Manager: the system script and language, and the byte types of
// two-byte (Shift_JIS) text.
//
// The program's text is Mac Roman in the Roman script and Shift_JIS in the
// Japanese script.  The system script and language come from the locale at the
// first call (LC_ALL, else LANG: "ja..." gives Japanese, "de..." German,
// anything else English) and may be replaced later, since the preferences can
// choose the interface language.
#pragma once

#include "platform/toolbox_types.h"

#include <string_view>

// Script codes.  The negative ones are implicit scripts accepted wherever a
// script is taken.
enum : ScriptCode {
    smRoman = 0,
    smJapanese = 1,
    smSystemScript = -1,   // the system script
    smCurrentScript = -2,  // the script of the current text; here the system script
};

// Language codes.
enum : LangCode {
    langEnglish = 0,
    langGerman = 2,
    langJapanese = 11,
};

// Answers of CharacterByteType.
enum : SInt16 {
    smSingleByte = 0,
    smFirstByte = -1,
    smLastByte = 1,
};

// Selectors of GetScriptVariable.
enum : SInt16 {
    smScriptLang = 2,     // the script's language (LangCode)
    smScriptSysFond = 6,  // the script's system font id
    smScriptAppFond = 8,  // the script's application font id
};

// Selectors of GetScriptManagerVariable.
enum : SInt16 {
    smSysScript = 18,  // the system script
    smKeyScript = 22,  // the keyboard script (follows the system script here)
};

// Font ids and scripts.  Ids 0 to 16383 are Roman fonts; from 16384 every
// block of 512 ids belongs to one further script, so 16384 to 16895 are the
// Japanese fonts.  The Font Manager numbers the fonts it offers by this rule.
constexpr SInt16 kFontIdFirstNonRoman = 16384;
constexpr SInt16 kRomanApplFontId = 1;  // the application font
constexpr SInt16 kRomanSysFontId = 0;   // the system font
constexpr SInt16 kJapaneseApplFontId = 16384;
constexpr SInt16 kJapaneseSysFontId = 16384;

// The byte type of textBuf[textOffset], judged by reading the text from its
// start: smFirstByte (-1) for the first byte of a two-byte character,
// smLastByte (1) for its second byte, smSingleByte (0) otherwise.  In the
// Japanese script a Shift_JIS lead byte (0x81-0x9F, 0xE0-0xFC) opens a two-byte
// character and the byte after it closes it, whatever its value; every other
// script answers smSingleByte for every byte.  Only the bytes 0..textOffset are
// read.  A NULL text or a negative offset answers smSingleByte.
SInt16 CharacterByteType(const void *textBuf, long textOffset, ScriptCode script);

// Whether the byte opens a two-byte Shift_JIS character (a lead byte).
constexpr bool IsShiftJISLeadByte(UInt8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Whether text in the script has two-byte characters (only smJapanese here;
// the implicit scripts resolve to the system script).
bool ScriptIsTwoByte(ScriptCode script);

// Compares two texts in sort order: -1 when a sorts before b, 1 after, 0 only
// when they are the same bytes.  Letters A-Z and a-z sort together first (case
// breaks ties, upper case first), every other byte by its value, and a text
// sorts before any longer text that begins with it.  itl2Handle is ignored (no
// other sort order is offered).  A NULL text counts as empty; negative lengths
// as 0.
SInt16 CompareText(const void *aPtr, const void *bPtr, SInt16 aLen, SInt16 bLen, Handle itl2Handle);

// A script variable: smScriptLang answers the script's language (the system
// language for the system script, langJapanese for smJapanese, langEnglish for
// smRoman when the system script is Japanese); smScriptAppFond and
// smScriptSysFond the font ids above.  0 for an unknown selector or script.
long GetScriptVariable(ScriptCode script, SInt16 selector);

// smSysScript and smKeyScript answer the system script; 0 otherwise.
long GetScriptManagerVariable(SInt16 selector);

// The script of a font id by the numbering above.
ScriptCode FontToScript(SInt16 fontNumber);

// The system script and language now in force.
ScriptCode GetSystemScript();
LangCode GetSystemLanguage();

// Sets the system language (and with it the script: smJapanese for
// langJapanese, smRoman for every other language).
void SetSystemLanguage(LangCode language);

// Sets both: a language whose menus are drawn in another script (Japanese
// text under English or German menus).  A script other than smRoman and
// smJapanese counts as smRoman.
void SetSystemScriptAndLanguage(ScriptCode script, LangCode language);

// Forgets any SetSystemLanguage and reads the locale again.
void ResetSystemLanguageFromLocale();

// The length of the UTF-8 character at text[i] (the host's text is UTF-8):
// 1 for a byte that begins none (a stray continuation byte, a sequence cut
// short or broken).
size_t Utf8CharacterLength(std::string_view text, size_t i);
