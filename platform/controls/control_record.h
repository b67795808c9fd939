// The record behind a ControlRef, the controls of each window, and the
// helpers every module of the Control Manager shares (the owner's port,
// effective visibility and state, value clamping).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/edit_field.h"
#include "platform/controls/list_manager.h"

enum class ControlKind : UInt8 {
    custom,
    pushButton,
    checkBox,
    radioButton,
    scrollBar,
    popupButton,
    bevelButton,
    slider,
    littleArrows,
    chasingArrows,
    progressBar,
    tabs,
    separator,
    groupBox,
    placard,
    clock,
    userPane,
    editText,
    staticText,
    icon,
    picture,
    windowHeader,
    listBox,
};

struct TabEntry {
    std::string name;
    bool enabled = true;
};

struct OpaqueControlRef {
    WindowRef owner = nullptr;
    ControlKind kind = ControlKind::custom;
    SInt16 procID = 0;
    SInt16 variant = 0;
    ControlDefProcPtr def = nullptr;  // every control is driven through it
    Rect bounds{0, 0, 0, 0};
    std::string title;  // bytes without a length byte
    bool titleUtf8 = false;  // static text: the title is UTF-8, drawn in runs of the faces that hold it
    SInt32 value = 0, minimum = 0, maximum = 0, viewSize = 0;
    UInt8 hilite = 0;  // 0, a pressed part, 254 disabled, 255 inactive
    bool visible = true;
    bool enabledFlag = true;
    std::intptr_t refCon = 0;
    ControlActionUPP action = nullptr;
    ControlColorUPP colorProc = nullptr;
    ControlFontStyleRec font{};
    OpaqueControlRef *parent = nullptr;
    std::vector<OpaqueControlRef *> children;
    bool container = false;
    bool isRoot = false;

    // Per kind.
    bool isDefault = false, isCancel = false;  // push buttons
    bool autoToggle = false;                   // check boxes, radio buttons
    bool indeterminate = false;                // progress bars
    UInt32 animPhase = 0;
    UInt32 animTick = 0;        // TickCount of the last step
    bool liveTracking = false;  // scroll bars
    MenuRef menu = nullptr;     // popup and bevel buttons
    SInt16 menuID = 0;
    SInt16 titleWidth = 0;  // popup buttons
    bool popupGlyphCentred = false;
    SInt16 menuValue = 0;  // bevel buttons
    SInt16 textAlign = 0;
    SInt16 textOffset = 0;    // pixels from the aligned edge
    SInt16 textPlace = 0;     // where the title sits beside the graphic
    SInt16 graphicAlign = 0;  // where the graphic sits in the button
    SInt16 graphicOffsetH = 0, graphicOffsetV = 0;
    SInt16 contentType = 0;   // kControlContent*: text only or an icon family
    SInt16 contentResID = 0;  // the icon family's id
    SInt16 behavior = 0;
    SInt16 iconTransform = 0, iconAlignment = 0, iconID = 0;
    std::vector<TabEntry> tabs;  // tabs
    EditField edit;              // edit text
    std::string pendingLead;     // a lead byte waiting for its second
    bool locked = false;
    ControlKeyFilterUPP keyFilter = nullptr;  // edit text, list box
    ListHandle list = nullptr;                // list box
    LongDateRec date{};                       // clock
    SInt16 clockField = 0;                    // the focused field (index)
    std::string clockTyped;                   // digits typed into it
    // User pane procedures.
    ControlUserPaneDrawProcPtr paneDraw = nullptr;
    ControlUserPaneHitTestProcPtr paneHitTest = nullptr;
    ControlUserPaneTrackingProcPtr paneTracking = nullptr;
    ControlUserPaneIdleProcPtr paneIdle = nullptr;
    ControlUserPaneKeyDownProcPtr paneKeyDown = nullptr;
    ControlUserPaneActivateProcPtr paneActivate = nullptr;
    ControlUserPaneFocusProcPtr paneFocus = nullptr;
    ControlUserPaneBackgroundProcPtr paneBackground = nullptr;
    // Scratch of a custom definition that keeps private data.
    std::intptr_t defData = 0;
};

struct WindowControls {
    std::vector<ControlRef> all;  // creation order
    ControlRef root = nullptr;
    ControlRef focus = nullptr;
};

// The window's controls; created on first use when `make`.
WindowControls *CRWindow(WindowRef w, bool make);
// Forgets a window that has no controls left.
void CRForgetWindowIfEmpty(WindowRef w);
// Whether the control exists (not disposed).
bool CRValid(ControlRef c);
// Visible itself and through every container.
bool CREffectiveVisible(ControlRef c);
// 255 when it or a container is inactive, 254 when disabled, else its hilite.
UInt8 CREffectiveHilite(ControlRef c);
// Clamps the value into [minimum, maximum] (max raised to min first).
void CRClampValue(ControlRef c);
// The drawing order: containers before what they hold, each level in
// creation order.
std::vector<ControlRef> CRDrawOrder(WindowRef w);
// Sets the owner's port current and the control's font; restores on
// destruction (port, font, size, face, colours, pen, clip).
class CRPortScope {
public:
    explicit CRPortScope(ControlRef c);
    ~CRPortScope();
    CRPortScope(const CRPortScope &) = delete;
    CRPortScope &operator=(const CRPortScope &) = delete;

private:
    GrafPtr savedPort_ = nullptr;
    SInt16 font_ = 0, size_ = 0, mode_ = 0;
    Style face_ = 0;
    RGBColor fg_{}, bg_{};
    PenState pen_{};
    RgnHandle clip_ = nullptr;
};
// The control's text font (after its font style) in the current port.
void CRApplyFont(ControlRef c);
// The standard definition procedure of every built-in kind.
SInt32 StandardControlDef(SInt16 varCode, ControlRef c, ControlDefProcMessage message, std::intptr_t param);
// Draws the control through its definition, with the port set up, clipped
// to the control's bounds; flushes nothing.
void CRDrawNow(ControlRef c);
// Redraws the control when it is visible (and its owner's buffer).
void CRRedraw(ControlRef c);
// The value of a scroll bar from a thumb position, and the thumb rectangle.
