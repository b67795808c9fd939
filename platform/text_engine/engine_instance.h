// The record behind a WEReference and the engine's internal calls, shared by
// its modules (not for use outside platform/text_engine).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/text_engine/style_runs.h"
#include "platform/text_engine/text_engine.h"
#include "platform/text_engine/text_store.h"

// A piece of styled text taken out of an instance (for undo, the clipboard,
// drags).  Objects in it are held: an object is freed only once neither the
// text nor any scrap holds it.
class WEScrap {
public:
    WEScrap() = default;
    WEScrap(std::string text, std::vector<WEStyleSpan> spans);
    WEScrap(const WEScrap &other);
    WEScrap &operator=(const WEScrap &other);
    WEScrap(WEScrap &&other) noexcept;
    WEScrap &operator=(WEScrap &&other) noexcept;
    ~WEScrap();

    const std::string &text() const { return text_; }
    const std::vector<WEStyleSpan> &spans() const { return spans_; }
    SInt32 length() const { return SInt32(text_.size()); }

private:
    void hold() const;
    void release() const;
    std::string text_;
    std::vector<WEStyleSpan> spans_;
};

// One line of the layout: its first byte, its top (from the destination's
// top), height and ascent.
struct WELine {
    SInt32 start;
    SInt32 top;
    SInt16 height;
    SInt16 ascent;
};

// One undoable step: the text [lo, lo + newLength) replaced what `saved` holds.
// A step made inside an action bracket also keeps the selection that applying
// it gives back (the one the action started from); other steps select the
// text they put back.
struct WEUndoStep {
    SInt32 lo = 0;
    SInt32 newLength = 0;
    WEScrap saved;
    WEActionKind kind = weAKUnspecified;
    bool keepsSelection = false;
    SInt32 selStart = 0;
    SInt32 selEnd = 0;
};

struct WEObjectHandlers {
    WENewObjectProcPtr newHandler = nullptr;
    WEDisposeObjectProcPtr disposeHandler = nullptr;
    WEDrawObjectProcPtr drawHandler = nullptr;
    WEClickObjectProcPtr clickHandler = nullptr;
    WEStreamObjectProcPtr streamHandler = nullptr;
};

struct OpaqueWEObjectReference {
    FlavorType type = 0;
    Handle data = nullptr;
    Point size{0, 0};  // v = height, h = width
    SRefCon refCon = nullptr;
    WEReference owner = nullptr;
    int holds = 0;  // the text and every scrap that holds it
};

// How an edit touches the undo history.
enum class WEEditKind {
    recorded,    // becomes (part of) an undoable step
    unrecorded,  // recording stopped or undo off
    internal,    // the history's own undo and redo, and compositions shown in the text
};

struct OpaqueWEReference {
    OpaqueWEReference(const WEStyle &style) : runs(style), typingStyle(style) {}

    GrafPtr port = nullptr;
    LongRect dest{0, 0, 0, 0};
    LongRect view{0, 0, 0, 0};
    OptionBits features = 0;

    WETextStore text;
    WEStyleRuns runs;
    WEStyle typingStyle;          // the style of the next typed text at a caret
    bool typingStyleSet = false;  // set by WESetStyle at a caret, until the caret moves
    std::vector<WELine> lines;
    bool layoutDirty = false;
    SInt64 laidOut = 0;  // bytes laid out since the instance was made (WELaidOutBytes)

    SInt32 selStart = 0;
    SInt32 selEnd = 0;
    SInt32 anchorStart = 0;  // the unit first clicked (word, line), for extending
    SInt32 anchorEnd = 0;
    bool active = false;
    bool caretOn = false;  // drawn now
    bool caretHidden = false;
    UInt32 caretTick = 0;
    UInt32 lastClickTime = 0;
    SInt32 lastClickOffset = -1;
    int clickCount = 0;
    SInt16 pendingLead = -1;  // a lead byte typed, waiting for its second byte
    SInt8 alignment = weFlushDefault;

    SRefCon refCon = nullptr;
    WEClickLoopProcPtr clickLoop = nullptr;
    WEHiliteDropAreaProcPtr hiliteDropArea = nullptr;
    WEPreUpdateProcPtr preUpdate = nullptr;
    WEPostUpdateProcPtr postUpdate = nullptr;
    WEEraseProcPtr eraseHook = nullptr;
    WEInvertProcPtr invertHook = nullptr;
    WEDrawTextProcPtr drawTextHook = WEDefaultDrawText;
    WELineBreakProcPtr lineBreakHook = nullptr;  // none: the engine's own breaking
    WECharToPixelProcPtr charToPixelHook = WEDefaultCharToPixel;
    SInt32 translucencyThreshold = 0;
    std::map<WESelector, SInt32> userInfo;
    bool tabHooks = false;
    SInt16 tabSize = 32;

    std::map<FlavorType, WEObjectHandlers> objectHandlers;

    // undo
    std::vector<WEUndoStep> undoStack;
    std::vector<WEUndoStep> redoStack;
    bool stepOpen = false;
    WEUndoStep openStep;
    bool typingContinues = false;  // the open step is a typing run the next key may extend
    int actionDepth = 0;
    SInt32 actionSelStart = 0;  // the selection when the outermost bracket began
    SInt32 actionSelEnd = 0;
    int recordingStopped = 0;
    UInt32 modCount = 0;

    // inline input: the composition shown in the text
    bool inSession = false;
    SInt32 inputStart = 0;
    SInt32 inputLength = 0;
    SInt32 inputCaret = 0;      // byte offset in the composition
    SInt32 inputSelLength = 0;  // bytes of the converted clause

    // drags
    SInt32 dropCaret = -1;
    bool dropCaretShown = false;
};
