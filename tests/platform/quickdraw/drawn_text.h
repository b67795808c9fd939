// What a port draws as text: each text drawing call recorded while a
// drawing runs, its bytes read by the font it was drawn in (iconv: Shift_JIS
// as CP932 for a Japanese font, else Mac Roman), with where the pen stood
// before and after it.  For tests that check a name is drawn as it is, not
// as the bytes a font of the wrong script would show.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/graf_procs.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/script.h"
#include "platform/text_engine/text_engine.h"
#include "tests/common/iconv_text.h"

namespace drawn_text {

struct DrawnText {
    std::string utf8;
    Point from, to;
};

inline std::vector<DrawnText> *&Sink()
{
    static std::vector<DrawnText> *sink = nullptr;
    return sink;
}

inline void RecordText(SInt16 byteCount, const void *text, Point numer, Point denom)
{
    GrafPtr port = nullptr;
    GetPort(&port);
    Point from;
    GetPen(&from);
    StdText(byteCount, text, numer, denom);
    Point to;
    GetPen(&to);
    const bool japanese = QDFontScript(GetPortTextFont(port)) == smJapanese;
    const std::string bytes(static_cast<const char *>(text), size_t(byteCount));
    if (Sink())
        Sink()->push_back(DrawnText{test_common::Iconv(bytes, "UTF-8", japanese ? "CP932" : "MACINTOSH"), from, to});
}

// The text calls `draw` makes in `port` (made current for it).
inline std::vector<DrawnText> Record(CGrafPtr port, const std::function<void()> &draw)
{
    std::vector<DrawnText> drawn;
    Sink() = &drawn;
    CQDProcs procs;
    SetStdCProcs(&procs);
    procs.textProc = RecordText;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(port);
    SetPortGrafProcs(port, &procs);
    draw();
    SetPortGrafProcs(port, nullptr);
    SetPort(saved);
    Sink() = nullptr;
    return drawn;
}

// What was drawn inside each object of a text engine instance, in text
// order: the texts of the calls whose pen started within the object's
// rectangle, and where the last of them left the pen.
struct DrawnObject {
    std::string label;
    SInt16 end = 0;
    SInt32 right = 0;  // the object's right edge
};
inline std::vector<DrawnObject> Objects(WEReference we, const std::vector<DrawnText> &drawn)
{
    std::vector<DrawnObject> objects;
    WEObjectReference obj = nullptr;
    for (SInt32 at = WEFindNextObject(-1, &obj, we); at >= 0 && obj; at = WEFindNextObject(at, &obj, we)) {
        LongPoint corner;
        SInt16 lineHeight = 0;
        WEGetPoint(at, 0, &corner, &lineHeight, we);
        const Point size = WEGetObjectSize(obj);
        DrawnObject o;
        o.right = corner.h + size.h;
        for (const DrawnText &d : drawn)
            if (d.from.h > corner.h && d.from.h < o.right && d.from.v > corner.v && d.from.v <= corner.v + size.v) {
                o.label += d.utf8;
                o.end = d.to.h;
            }
        objects.push_back(o);
    }
    return objects;
}

// The texts of the calls, joined.
inline std::string Joined(const std::vector<DrawnText> &drawn)
{
    std::string all;
    for (const DrawnText &d : drawn)
        all += d.utf8;
    return all;
}

}  // namespace drawn_text
