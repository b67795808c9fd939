// The scrap on the host's clipboard.
#include "platform/scrap/scrap.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/events/events.h"
#include "platform/events/host_input.h"
#include "platform/host/host.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

// Keeps one program-wide scrap in step with the host's clipboard. GetCurrentScrap compares the
// host's text with hostText and, when they differ, rebuilds the flavors from the host; the calls
// that take a ScrapRef then work on the flavors as they stand. Putting 'TEXT' goes the other way:
// it is converted to UTF-8, written to the host and recorded in hostText, so the next sync does
// not take the program's own text for another's. A caller therefore gets the scrap first, then
// reads or puts flavors.
struct OpaqueScrapRef {
    std::map<ScrapFlavorType, std::pair<ScrapFlavorFlags, std::string>> flavors;
    std::string hostText;  // the host's text as last seen or written
    std::string hostLost;  // what its 'TEXT' flavor could not hold (UTF-8)
    bool fromHost = false;  // the 'TEXT' flavor is another program's text
    // False until the first sync, write or clear, so that an empty hostText is not mistaken for a
    // comparison already made.
    bool synced = false;
};

namespace {

constexpr ScrapFlavorType kText = FOUR_CHAR_CODE("TEXT");

// The static is built on the first call and keeps its address, so a ScrapRef stays valid until the
// program ends and is not the caller's to free.
OpaqueScrapRef &theScrap()
{
    static OpaqueScrapRef scrap;
    return scrap;
}

void syncFromHost(OpaqueScrapRef &s)
{
    std::string host = Host()->clipboardText();
    // Unchanged host text leaves the flavors alone; that is how 'styl' put beside the program's
    // own 'TEXT' survives repeated GetCurrentScrap calls.
    if (s.synced && host == s.hostText)
        return;
    s.synced = true;
    s.hostText = host;
    s.flavors.clear();
    s.hostLost.clear();
    // An empty clipboard yields no 'TEXT' flavor at all, so the getters answer noTypeErr instead
    // of a size of 0.
    s.fromHost = !host.empty();
    if (!host.empty())
        s.flavors[kText] = {kScrapFlavorMaskTranslated, ScrapUTF8ToSystemText(host, &s.hostLost)};
}

}  // namespace

std::string ScrapSystemTextToUTF8(const std::string &text) { return ScrapScriptTextToUTF8(text, GetSystemScript()); }

std::string ScrapScriptTextToUTF8(const std::string &text, ScriptCode script)
{
    std::string lf;
    lf.reserve(text.size());
    // Line ends are changed before the script conversion: "a\r\nb\rc" becomes "a\nb\nc". Working
    // on bytes does no harm to Shift_JIS, whose second bytes start at 0x40 and so are never CR or
    // LF.
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r') {
            lf.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n')
                i++;
        } else {
            lf.push_back(text[i]);
        }
    }
    return script == smJapanese ? JapaneseTextToUtf8(lf, "?") : RomanTextToUtf8(lf);
}

std::string ScrapUTF8ToSystemText(const std::string &utf8, std::string *lost)
{
    return ScrapUTF8ToScriptText(utf8, GetSystemScript(), lost);
}

std::string ScrapUTF8ToScriptText(const std::string &utf8, ScriptCode script, std::string *lost)
{
    // A character the script has no code for is left out, as typed text's
    // is, and named in *lost.
    std::string text = script == smJapanese ? JapaneseTextFromUtf8(utf8, lost) : RomanTextFromUtf8(utf8, lost);
    std::string cr;
    cr.reserve(text.size());
    // The reverse, done after the conversion: "a\r\nb\nc" becomes "a\rb\rc", and a lone CR stays
    // as it is.
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;  // CR LF becomes one CR (the LF below)
        cr.push_back(text[i] == '\n' ? '\r' : text[i]);
    }
    return cr;
}

OSStatus GetCurrentScrap(ScrapRef *scrap)
{
    if (!scrap)
        return paramErr;
    syncFromHost(theScrap());
    *scrap = &theScrap();
    return noErr;
}

OSStatus ClearCurrentScrap()
{
    OpaqueScrapRef &s = theScrap();
    s.flavors.clear();
    s.hostLost.clear();
    s.fromHost = false;
    Host()->setClipboardText(std::string());
    // The record must be empty like the clipboard, or the next sync would see a difference and
    // drop flavors put since the clear.
    s.hostText.clear();
    s.synced = true;
    return noErr;
}

OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags flavorFlags, Size flavorSize,
                        const void *flavorData)
{
    if (!scrap || flavorSize < 0 || (flavorSize > 0 && !flavorData))
        return paramErr;
    std::string bytes(static_cast<const char *>(flavorData), size_t(flavorSize));
    scrap->flavors[flavorType] = {flavorFlags, bytes};
    // Even sender-only 'TEXT' replaces the host's, so there are no lost characters left to report
    // and GetScrapHostText answers noTypeErr.
    if (flavorType == kText) {
        scrap->hostLost.clear();
        scrap->fromHost = false;
    }
    // Sender-only text leaves both the clipboard and hostText alone, so the next sync finds no
    // difference and keeps it.
    if (flavorType == kText && !(flavorFlags & kScrapFlavorMaskSenderOnly)) {
        std::string utf8 = ScrapSystemTextToUTF8(bytes);
        Host()->setClipboardText(utf8);
        // Read back instead of storing utf8: if the host returns the text in another form, the
        // next sync must compare with that form, or it would clear the program's flavors.
        scrap->hostText = Host()->clipboardText();
        scrap->synced = true;
    }
    return noErr;
}

OSStatus SetScrapHostText(ScrapRef scrap, const std::string &utf8)
{
    if (!scrap)
        return paramErr;
    if (scrap->flavors.find(kText) == scrap->flavors.end())
        return noTypeErr;
    Host()->setClipboardText(utf8);
    scrap->hostText = Host()->clipboardText();
    scrap->synced = true;
    return noErr;
}

OSStatus GetScrapHostText(ScrapRef scrap, std::string *utf8)
{
    if (!scrap || !utf8)
        return paramErr;
    // hostText also holds text the program wrote itself, so fromHost has to tell the two apart.
    if (!scrap->fromHost || scrap->flavors.find(kText) == scrap->flavors.end())
        return noTypeErr;
    *utf8 = scrap->hostText;
    return noErr;
}

OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavorType, Size *byteCount)
{
    if (!scrap || !byteCount)
        return paramErr;
    auto it = scrap->flavors.find(flavorType);
    if (it == scrap->flavors.end())
        return noTypeErr;
    *byteCount = Size(it->second.second.size());
    return noErr;
}

OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavorType, Size *byteCount, void *destination)
{
    if (!scrap || !byteCount || (!destination && *byteCount > 0))
        return paramErr;
    auto it = scrap->flavors.find(flavorType);
    if (it == scrap->flavors.end())
        return noTypeErr;
    const std::string &d = it->second.second;
    // The count is held between 0 and the flavor's size: for a 10-byte flavor, 4 copies the first
    // 4 bytes, 50 copies 10 and -1 copies none, all with noErr.
    Size n = std::min<Size>(std::max<Size>(0, *byteCount), Size(d.size()));
    if (n > 0)
        std::memcpy(destination, d.data(), size_t(n));
    *byteCount = n;
    // The text is being taken (a paste): what it lost is said now.
    if (flavorType == kText)
        ReportLostText(scrap->hostLost.c_str());
    return noErr;
}

OSStatus GetScrapFlavorFlags(ScrapRef scrap, ScrapFlavorType flavorType, ScrapFlavorFlags *flavorFlags)
{
    if (!scrap || !flavorFlags)
        return paramErr;
    auto it = scrap->flavors.find(flavorType);
    if (it == scrap->flavors.end())
        return noTypeErr;
    *flavorFlags = it->second.first;
    return noErr;
}

OSStatus GetScrapFlavorCount(ScrapRef scrap, UInt32 *infoCount)
{
    if (!scrap || !infoCount)
        return paramErr;
    *infoCount = UInt32(scrap->flavors.size());
    return noErr;
}
