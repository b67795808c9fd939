#include "platform/text_engine/width_cache.h"

#include <map>
#include <memory>
#include <tuple>

#include "platform/quickdraw/fonts.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/script.h"

namespace {

// A small offscreen port that measuring borrows, so that measuring never
// touches the font of a port that someone is drawing in.
class MeasurePort {
public:
    MeasurePort()
    {
        Rect r{0, 0, 1, 1};
        (void)NewGWorld(&world_, 32, &r, nullptr, nullptr, 0);  // without it the widths come from the current port
    }
    ~MeasurePort()
    {
        if (world_)
            DisposeGWorld(world_);
    }
    // Sets the style in the scratch port and makes it current until the scope
    // ends.
    class Scope {
    public:
        Scope(GWorldPtr w, SInt16 font, SInt16 size, Style face)
        {
            GetGWorld(&savedPort_, &savedDevice_);
            if (w)
                SetGWorld(w, nullptr);
            TextFont(font);
            TextSize(size);
            TextFace(face);
        }
        ~Scope() { SetGWorld(savedPort_, savedDevice_); }

    private:
        CGrafPtr savedPort_ = nullptr;
        GDHandle savedDevice_ = nullptr;
    };
    GWorldPtr world() const { return world_; }

private:
    GWorldPtr world_ = nullptr;
};

MeasurePort &measurePort()
{
    static MeasurePort port;
    return port;
}

}  // namespace

SInt16 WEFontMetrics::measurePair(const UInt8 *ch) const
{
    MeasurePort::Scope scope(measurePort().world(), font, size, face);
    return TextWidth(ch, 0, 2);
}

WEFontMetrics &WEMetricsFor(SInt16 font, SInt16 size, Style face)
{
    // The script is part of the key: fonts 0 and 1 draw with the Japanese
    // faces while the system script is Japanese and the Roman ones else, and
    // widths kept from one must not measure text drawn with the other.
    static std::map<std::tuple<SInt16, SInt16, Style, ScriptCode>, std::unique_ptr<WEFontMetrics>> cache;
    const ScriptCode script = QDFontScript(font);
    auto key = std::make_tuple(font, size, face, script);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it->second;
    auto m = std::make_unique<WEFontMetrics>();
    m->font = font;
    m->size = size;
    m->face = face;
    m->twoByte = script == smJapanese;
    {
        MeasurePort::Scope scope(measurePort().world(), font, size, face);
        FontInfo fi;
        GetFontInfo(&fi);
        m->ascent = fi.ascent;
        m->descent = fi.descent;
        m->leading = fi.leading;
        for (int b = 0; b < 256; b++) {
            UInt8 c = UInt8(b);
            m->single[b] = (m->twoByte && IsShiftJISLeadByte(c)) ? 0 : TextWidth(&c, 0, 1);
        }
    }
    if (m->twoByte)
        m->pairs.assign(65536, -1);
    WEFontMetrics &ref = *m;
    cache.emplace(key, std::move(m));
    return ref;
}
