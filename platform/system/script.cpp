// The system script and language, and Shift_JIS byte types.
#include "platform/system/script.h"

#include <cstdlib>
#include <cstring>

namespace {

// Keeps the system script and language in one shared state and answers script, font and text
// questions from it. The state is filled from the locale when state() first finds it unknown, or
// directly by the setters, which mark it known so that the locale can't replace their choice.
// Calls that take a script pass it through resolve, which turns the two implicit codes into the
// system script.
struct ScriptState {
    bool known = false;
    ScriptCode script = smRoman;
    LangCode language = langEnglish;
};

ScriptState gState;

LangCode languageOfLocaleName(const char *name)
{
    if (!name)
        return langEnglish;
    // Only the first two letters count, so "ja_JP.UTF-8" gives Japanese, while "C" falls through
    // to English.
    if (std::strncmp(name, "ja", 2) == 0)
        return langJapanese;
    if (std::strncmp(name, "de", 2) == 0)
        return langGerman;
    return langEnglish;
}

void setLanguage(LangCode language)
{
    gState.known = true;
    gState.language = language;
    gState.script = language == langJapanese ? smJapanese : smRoman;
}

const ScriptState &state()
{
    if (!gState.known) {
        // LC_ALL overrides LANG, as for every other program.
        const char *name = std::getenv("LC_ALL");
        // An LC_ALL that is set but empty counts as unset.
        if (!name || !*name)
            name = std::getenv("LANG");
        setLanguage(languageOfLocaleName(name));
    }
    return gState;
}

ScriptCode resolve(ScriptCode script)
{
    if (script == smSystemScript || script == smCurrentScript)
        return state().script;
    // Explicit codes pass unchanged, even ones with no support here, so callers must test the
    // answer.
    return script;
}

}  // namespace

SInt16 CharacterByteType(const void *textBuf, long textOffset, ScriptCode script)
{
    if (!textBuf || textOffset < 0 || resolve(script) != smJapanese)
        return smSingleByte;
    const auto *text = static_cast<const UInt8 *>(textBuf);
    // A second byte may itself have a lead byte's value, so looking at one byte alone can't
    // decide. For 0x83 0x83 and offset 1, i steps from 0 to 2, past the offset, which gives
    // smLastByte.
    long i = 0;
    while (i < textOffset)
        i += IsShiftJISLeadByte(text[i]) ? 2 : 1;
    if (i > textOffset)
        return smLastByte;
    return IsShiftJISLeadByte(text[i]) ? smFirstByte : smSingleByte;
}

bool ScriptIsTwoByte(ScriptCode script) { return resolve(script) == smJapanese; }

namespace {

// The primary sort key of a byte: letters without their case.
int primaryKey(UInt8 b) { return (b >= 'a' && b <= 'z') ? b - 32 : b; }

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

SInt16 CompareText(const void *aPtr, const void *bPtr, SInt16 aLen, SInt16 bLen, Handle)
{
    const auto *a = static_cast<const UInt8 *>(aPtr);
    const auto *b = static_cast<const UInt8 *>(bPtr);
    const int na = a && aLen > 0 ? aLen : 0;
    const int nb = b && bLen > 0 ? bLen : 0;
    const int common = na < nb ? na : nb;
    for (int i = 0; i < common; ++i)
        if (primaryKey(a[i]) != primaryKey(b[i]))
            return SInt16(sign(primaryKey(a[i]) - primaryKey(b[i])));
    // Length is settled before case: "ab" sorts before "ABC", and only texts equal but for case
    // reach the loop below, where "A" (0x41) comes before "a" (0x61).
    if (na != nb)
        return na < nb ? -1 : 1;
    for (int i = 0; i < common; ++i)
        if (a[i] != b[i])
            return SInt16(sign(int(a[i]) - int(b[i])));
    return 0;
}

long GetScriptVariable(ScriptCode script, SInt16 selector)
{
    const ScriptCode s = resolve(script);
    if (s != smRoman && s != smJapanese)
        return 0;
    switch (selector) {
    case smScriptLang:
        if (s == smJapanese)
            return langJapanese;
        // The system language belongs to Roman only while the system script is Roman; otherwise it
        // might be Japanese.
        return state().script == smRoman ? long(state().language) : long(langEnglish);
    case smScriptAppFond: return s == smJapanese ? kJapaneseApplFontId : kRomanApplFontId;
    case smScriptSysFond: return s == smJapanese ? kJapaneseSysFontId : kRomanSysFontId;
    default: return 0;
    }
}

long GetScriptManagerVariable(SInt16 selector)
{
    if (selector == smSysScript || selector == smKeyScript)
        return state().script;
    return 0;
}

ScriptCode FontToScript(SInt16 fontNumber)
{
    if (fontNumber < kFontIdFirstNonRoman)
        return smRoman;
    // Ids 16384 to 16895 give 0 + 1, Japanese; 16896 gives 512 / 512 + 1 = 2.
    return ScriptCode((fontNumber - kFontIdFirstNonRoman) / 512 + 1);
}

ScriptCode GetSystemScript() { return state().script; }

LangCode GetSystemLanguage() { return state().language; }

void SetSystemLanguage(LangCode language) { setLanguage(language); }

void SetSystemScriptAndLanguage(ScriptCode script, LangCode language)
{
    // This must come first, as setLanguage derives a script of its own, which the next line
    // replaces.
    setLanguage(language);
    gState.script = script == smJapanese ? smJapanese : smRoman;
}

// The environment is read at the next call that needs the state, not here.
void ResetSystemLanguageFromLocale() { gState.known = false; }

size_t Utf8CharacterLength(std::string_view text, size_t i)
{
    const UInt8 c = UInt8(text[i]);
    // 0xC0 and 0xC1 could only open overlong forms, so they count as single bytes. The index i
    // must lie inside the text.
    const size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
    // The answer is at least 1, so a loop that steps by it moves forward even through broken text.
    if (n == 1 || i + n > text.size())
        return 1;
    for (size_t k = 1; k < n; k++)
        if ((UInt8(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}
