/*
 * Prepares the nickname window's texts for storing: one function fits a name, the other cuts the
 * address pane's text into pieces. Both walk the text beside its byte types, so that half of a
 * two-byte character is not taken for a blank, comma or bracket. They keep no state between calls.
 */
#include "tool_windows/nickname_storing.h"

#include "platform/system/script.h"

namespace {

// A byte past the end of `types` counts as single, so `types` may be shorter than the text.
bool NicTwoByte(const NicBytTyp &types, size_t i) { return i < types.size() && types[i] != smSingleByte; }

}  // namespace

std::string NicNamFit(const std::string &text, const NicBytTyp &types)
{
    std::string name = text;
    for (size_t i = 0; i < name.size(); i++)
        if (!NicTwoByte(types, i) && (name[i] == ' ' || name[i] == '\t'))
            name[i] = '_';
    if (name.size() > 255) {
        size_t cut = 255;
        // A cut that would keep a first byte without its second drops it too.
        if (cut < types.size() && types[cut] == smLastByte)
            cut--;
        name.resize(cut);
    }
    return name;
}

std::vector<std::string> NicAdrSpl(const std::string &text, const NicBytTyp &types)
{
    std::vector<std::string> pieces;
    std::string piece;
    bool started = false;  // a character other than a blank was copied
    bool quoted = false, escaped = false;
    int comment = 0, angle = 0;
    auto end = [&] {
        if (!piece.empty())
            pieces.push_back(piece);
        piece.clear();
        started = quoted = escaped = false;
        comment = angle = 0;
    };
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (NicTwoByte(types, i)) {
            piece += c;
            started = true;
            continue;
        }
        // A line end closes the piece even inside quotes or brackets, and end() resets their
        // state, so an unclosed quote cannot swallow the lines after it.
        if (c == '\r' || c == '\n') {
            end();
            continue;
        }
        // From "Doe, J" <a@b>, c@d come two pieces: the first comma stands in quotes, the second
        // outside everything.
        if (c == ',' && !quoted && comment == 0 && angle == 0) {
            end();
            continue;
        }
        if ((c == ' ' || c == '\t') && !started)
            continue;
        started = true;
        piece += c;
        if (escaped) {
            escaped = false;
        } else if (c == '\\' && (quoted || comment > 0)) {
            escaped = true;
        } else if (quoted) {
            quoted = c != '"';
        } else if (c == '"' && comment == 0) {
            quoted = true;
        } else if (c == '(') {
            comment++;
        } else if (c == ')' && comment > 0) {
            comment--;
        } else if (c == '<' && comment == 0) {
            angle++;
        } else if (c == '>' && angle > 0 && comment == 0) {
            angle--;
        }
    }
    // The last piece needs no separator after it.
    end();
    return pieces;
}
