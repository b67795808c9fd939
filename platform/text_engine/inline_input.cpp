// Inline input: the input method's composition shown in the text at the
// caret, underlined, with the host's candidate window placed there.  The
// composition is in the text only while it is shown: it never enters the
// undo history; what the input method commits arrives as typed text.

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/events/events.h"
#include "platform/host/host.h"
#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/ports.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"
#include "platform/text_engine/engine_instance.h"
#include "platform/text_engine/engine_core.h"
#include "platform/text_engine/engine_drawing.h"
#include "platform/text_engine/line_layout.h"
#include "platform/text_engine/inline_input.h"
#include "platform/text_engine/style_scrap.h"

namespace {

struct InlineState {
    WEReference active = nullptr;
    bool installed = false;
    WEInlineReceiverProcPtr receiver = nullptr;
    void *context = nullptr;
};

InlineState &state()
{
    static InlineState s;
    return s;
}

// One character of UTF-8 in the script's bytes ("" when it has none).
std::string convertOne(const std::string &utf8, ScriptCode script)
{
    if (script != smJapanese) {
        std::string lost;
        std::string out = RomanTextFromUtf8(utf8, &lost);
        return lost.empty() ? out : std::string();
    }
    std::string lost;
    std::string out = JapaneseTextFromUtf8(utf8, &lost);
    return lost.empty() ? out : std::string();
}

// How many characters of the UTF-8 text the script has no code for.
size_t missingIn(const std::string &utf8, ScriptCode script)
{
    size_t missing = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8CharacterLength(utf8, i);
        if (static_cast<unsigned char>(utf8[i]) >= 0x80 && convertOne(utf8.substr(i, n), script).empty())
            missing++;
        i += n;
    }
    return missing;
}

// A field that holds either script (weFEitherScript) whose text, less the
// selection the new text replaces, is all ASCII takes the other script's
// face when that one holds more of the text about to come; one whose runs
// keep their own scripts (weFRunScripts) takes it whatever its text holds,
// for the new text alone.  The script the text then goes in.
ScriptCode takeScriptFor(WEReference we, const char *utf8)
{
    WEStyle style = WEStyleForTyping(we);
    const ScriptCode script = QDFontScript(style.font);
    if (!utf8 || !*utf8 || !WEFeature(we, weFEitherScript) || WEFeature(we, weFReadOnly) || we->inSession)
        return script;
    const SInt32 length = we->text.length();
    const SInt32 selStart = we->selStart, selEnd = we->selEnd;
    const std::string before = we->text.slice(0, selStart), after = we->text.slice(selEnd, length - selEnd);
    const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    const bool beyondAscii =
        std::any_of(before.begin(), before.end(), high) || std::any_of(after.begin(), after.end(), high);
    const bool ownRuns = WEFeature(we, weFRunScripts);
    if (beyondAscii && !ownRuns)
        return script;
    const ScriptCode other = script == smJapanese ? smRoman : smJapanese;
    const size_t here = missingIn(utf8, script);
    if (here == 0 || missingIn(utf8, other) >= here)
        return script;
    style.font = other == smJapanese ? QDJapaneseFont(style.font) : QDRomanFont(style.font);
    // The text that stays turns into the other face; the selection is about
    // to go, and may hold bytes that face would read otherwise.  Runs that
    // keep their own scripts stay as they are.
    bool changed = false;
    for (const auto &[at, kept] : {std::pair{SInt32(0), before}, std::pair{selEnd, after}}) {
        if (kept.empty() || ownRuns)
            continue;
        std::vector<WEStyleSpan> spans = we->runs.spans(at, at + SInt32(kept.size()), length);
        for (WEStyleSpan &s : spans)
            s.style.font = style.font;
        // ASCII text in another face: nothing the undo history needs.
        changed = WEReplaceRange(we, at, SInt32(kept.size()), WEScrap(kept, spans), WEEditKind::internal,
                                 weAKSetStyle) || changed;
    }
    if (changed) {
        WESetSelectionQuiet(we, selStart, selEnd);
        WERedrawRange(we, 0, we->text.length());
    }
    we->typingStyle = style;
    we->typingStyleSet = true;
    return other;
}

void placeCandidateWindow(WEReference we)
{
    if (!we->port || we->lines.empty())
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(we->port);
    SInt32 at = we->inSession ? we->inputStart + we->inputCaret : we->selEnd;
    Rect r = WECaretRect(we, at);
    Point tl{r.top, r.left}, br{r.bottom, r.right};
    LocalToGlobal(&tl);
    LocalToGlobal(&br);
    SetPort(saved);
    Host()->setTextInputRect(Rect{tl.v, tl.h, br.v, br.h});
}

void endSession(WEReference we)
{
    if (!we->inSession)
        return;
    bool continues = we->typingContinues;
    SInt32 start = we->inputStart, length = we->inputLength;
    we->inSession = false;
    we->inputLength = 0;
    const SInt32 startLine = WELineAt(we, start);
    (void)WEReplaceRange(we, start, length, WEScrap(), WEEditKind::internal, weAKTyping);  // false: memory ran out, nothing changed
    WESetSelectionQuiet(we, start, start);
    we->typingContinues = continues;
    WERedrawEdit(we, startLine, we->text.length());
}

}  // namespace

void WEConvertComposition(const char *utf8, SInt32 caret, SInt32 selectionLength, ScriptCode script, std::string *bytes,
                          SInt32 *caretByte, SInt32 *selectionBytes)
{
    bytes->clear();
    *caretByte = *selectionBytes = -1;
    std::string s = utf8 ? utf8 : "";
    SInt32 index = 0;
    size_t i = 0;
    SInt32 selEndByte = -1;
    while (i <= s.size()) {
        if (index == caret)
            *caretByte = SInt32(bytes->size());
        if (index == caret + selectionLength)
            selEndByte = SInt32(bytes->size());
        if (i == s.size())
            break;
        const size_t n = Utf8CharacterLength(s, i);
        *bytes += convertOne(s.substr(i, n), script);
        i += n;
        index++;
    }
    if (*caretByte < 0)
        *caretByte = SInt32(bytes->size());
    if (selEndByte < *caretByte)
        selEndByte = *caretByte;
    *selectionBytes = selEndByte - *caretByte;
}

void WEHandleComposition(const char *utf8, SInt32 caret, SInt32 selectionLength)
{
    InlineState &st = state();
    if (st.receiver) {
        st.receiver(st.context, utf8, caret, selectionLength);
        return;
    }
    WEReference we = st.active;
    if (!we || WEFeature(we, weFReadOnly))
        return;
    if (!utf8 || !*utf8) {
        if (we->inSession) {
            if (we->preUpdate)
                we->preUpdate(we);
            endSession(we);
            if (we->postUpdate)
                we->postUpdate(we, 0, we->selStart, we->selStart, we->selStart, we->selStart);
        }
        return;
    }
    const ScriptCode script = takeScriptFor(we, utf8);
    WEStyle style = WEStyleForTyping(we);
    std::string bytes;
    SInt32 caretByte, selBytes;
    WEConvertComposition(utf8, caret, selectionLength, script, &bytes, &caretByte, &selBytes);
    if (we->preUpdate)
        we->preUpdate(we);
    style = WEStyleForTyping(we);  // the pre hook may have set the font
    if (!we->inSession) {
        if (we->selStart != we->selEnd) {
            (void)WEReplaceSelection(we, WEScrap(), weAKTyping);  // memFullErr at worst: the text is left as it was
            we->typingContinues = true;
        }
        we->inSession = true;
        we->inputStart = we->selStart;
        we->inputLength = 0;
    }
    bool continues = we->typingContinues;
    WEScrap scrap(bytes, {WEStyleSpan{SInt32(bytes.size()), style}});
    if (bytes.empty())
        scrap = WEScrap();
    if (we->caretOn)
        WEDrawCaret(we, false);
    const SInt32 startLine = WELineAt(we, we->inputStart);
    (void)WEReplaceRange(we, we->inputStart, we->inputLength, scrap, WEEditKind::internal, weAKTyping);  // false: nothing changed
    we->inputLength = SInt32(bytes.size());
    we->inputCaret = caretByte;
    we->inputSelLength = selBytes;
    WESetSelectionQuiet(we, we->inputStart + caretByte, we->inputStart + caretByte);
    we->typingStyle = style;
    we->typingStyleSet = true;
    we->typingContinues = continues;
    if (we->active && !we->caretHidden)
        we->caretOn = true;
    WERedrawEdit(we, startLine, we->text.length());
    if (WEFeature(we, weFAutoScroll))
        WEScrollToSelection(we);
    placeCandidateWindow(we);
    if (we->postUpdate)
        we->postUpdate(we, 0, we->inputStart, we->inputStart + we->inputLength, we->inputStart + caretByte,
                       we->inputStart + caretByte + selBytes);
}

void WEFixComposition(WEReference we)
{
    if (!we || !we->inSession)
        return;
    std::string text = we->text.slice(we->inputStart, we->inputLength);
    WEStyle style = we->runs.styleAt(we->inputStart);
    endSession(we);
    // At worst (memFullErr) the text is left as it was.
    (void)WEReplaceSelection(we, WEScrap(text, {WEStyleSpan{SInt32(text.size()), style}}), weAKTyping);
    we->typingContinues = true;
    // The input method forgets what it was composing.
    Host()->stopTextInput();
    if (we->active)
        Host()->startTextInput();
}

Boolean WEInInlineSession(WEReference we) { return we && we->inSession; }

void WEEndSessionForEdit(WEReference we)
{
    if (we && we->inSession)
        endSession(we);
}

void WEInlineActivated(WEReference we, bool active)
{
    InlineState &st = state();
    if (active) {
        st.active = we;
        Host()->startTextInput();
        placeCandidateWindow(we);
    } else if (st.active == we) {
        endSession(we);
        st.active = nullptr;
        if (!st.receiver)  // a dialog's field with the focus still takes input
            Host()->stopTextInput();
    }
}

void WEInlineDisposed(WEReference we)
{
    if (state().active == we)
        state().active = nullptr;
}

namespace {

// Committed text goes into the active instance as its typing style's script
// reads it, as the composition before it was shown (a field that holds
// either script may take the one the text needs first); a dialog's field
// that takes the input (the receiver) holds the system script's text.
ScriptCode typedTextScript(const char *utf8)
{
    const InlineState &st = state();
    if (st.receiver || !st.active)
        return GetSystemScript();
    return takeScriptFor(st.active, utf8);
}

}  // namespace

OSErr WEInstallTSMHandlers()
{
    static const HostInputHandlers handlers{WEHandleComposition, nullptr, nullptr, typedTextScript};
    SetHostInputHandlers(&handlers);
    state().installed = true;
    return noErr;
}

OSErr WEFinishTSM()
{
    if (state().installed)
        SetHostInputHandlers(nullptr);
    state().installed = false;
    return noErr;
}

Boolean WETakesTextInput() { return state().active != nullptr; }

ScriptCode WEScriptForText(WEReference we, const char *utf8) { return we ? takeScriptFor(we, utf8) : GetSystemScript(); }

void WESetInlineReceiver(WEInlineReceiverProcPtr receiver, void *context)
{
    state().receiver = receiver;
    state().context = context;
}
