// The system script and language, and Shift_JIS byte types.
#include "platform/system/script.h"

#include <cstdlib>
#include <cstring>

namespace {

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
    return script;
}

} // namespace

SInt16 CharacterByteType(const void *textBuf, long textOffset, ScriptCode script)
{
    if (!textBuf || textOffset < 0 || resolve(script) != smJapanese)
        return smSingleByte;
    const auto *text = static_cast<const UInt8 *>(textBuf);
    long i = 0;
    while (i < textOffset)
        i += IsShiftJISLeadByte(text[i]) ? 2 : 1;
    if (i > textOffset)
        return smLastByte;
    return IsShiftJISLeadByte(text[i]) ? smFirstByte : smSingleByte;
}

bool ScriptIsTwoByte(ScriptCode script) { return resolve(script) == smJapanese; }

long GetScriptVariable(ScriptCode script, SInt16 selector)
{
    const ScriptCode s = resolve(script);
    if (s != smRoman && s != smJapanese)
        return 0;
    switch (selector) {
    case smScriptLang:
        if (s == smJapanese)
            return langJapanese;
        return state().script == smRoman ? long(state().language) : long(langEnglish);
    case smScriptAppFond:
        return s == smJapanese ? kJapaneseApplFontId : kRomanApplFontId;
    case smScriptSysFond:
        return s == smJapanese ? kJapaneseSysFontId : kRomanSysFontId;
    default:
        return 0;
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
    return ScriptCode((fontNumber - kFontIdFirstNonRoman) / 512 + 1);
}

ScriptCode GetSystemScript() { return state().script; }

LangCode GetSystemLanguage() { return state().language; }

void SetSystemLanguage(LangCode language) { setLanguage(language); }

void ResetSystemLanguageFromLocale() { gState.known = false; }
