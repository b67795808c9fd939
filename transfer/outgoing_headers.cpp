#include "transfer/outgoing_headers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "platform/memory/memory.h"
#include "platform/system/script.h"
#include "store/element_scripts.h"
#include "transfer/header_words.h"
#include "transfer/jis_pieces.h"
#include "transfer/tcp_replies.h"

namespace {

bool IsValue(const WegEmt *e) { return e && !e->isTitle && e->kind < kSndHedEnd; }

std::string Text(Handle h) { return h && *h ? std::string(*h, size_t(GetHandleSize(h))) : std::string(); }

// Replaces the element's text by `text`; kErrMemory when memory runs out.
[[nodiscard]] SInt16 Replace(WegEmt *e, const std::string &text)
{
    if (!e->text) {
        if (PtrToHand(text.data(), &e->text, long(text.size())) != noErr)
            return kErrMemory;
        return 0;
    }
    SetHandleSize(e->text, Size(text.size()));
    if (MemError() != noErr)
        return kErrMemory;
    if (!text.empty())
        std::memcpy(*e->text, text.data(), text.size());
    return 0;
}

bool IsAddress(SInt16 kind)
{
    return kind == kWegTo || kind == kSndHedCcCts || kind == kSndHedBccCts || kind == kSndHedFrmCts ||
           kind == kSndHedRplCts;
}

// Applies `change` (given the value, its element and the width of its
// field's name with the blank after it) to the text of every header value.
template <typename Change> SInt16 EachElementValue(Weg *doc, Change change)
{
    const WegEmt *title = nullptr;
    for (PavLstEmt *l = doc ? doc->head : nullptr; l; l = l->next) {
        auto *e = static_cast<WegEmt *>(l->data);
        if (e && e->isTitle)
            title = e;
        if (!IsValue(e) || !e->text)
            continue;
        const size_t name = title && title->text ? size_t(GetHandleSize(title->text)) + 1 : 0;
        std::string before = Text(e->text);
        std::string after = change(before, e, name);
        if (after != before)
            if (SInt16 err = Replace(e, after))
                return err;
    }
    return 0;
}

// Applies `change` (given the value, its kind and the width of its field's
// name with the blank after it) to the text of every header value.
template <typename Change> SInt16 EachValue(Weg *doc, Change change)
{
    return EachElementValue(doc, [&change](const std::string &value, const WegEmt *e, size_t name) {
        return change(value, e->kind, name);
    });
}

}  // namespace

SInt16 ThrCmdSndBlk(Weg *doc, Boolean fold)
{
    return EachValue(doc, [fold](const std::string &value, SInt16 kind, size_t) {
        // A line break typed or pasted into a one-line field joins its two
        // lines with one blank: a receiver sees one line, never a line of
        // blanks that could end the header.  Address lists keep their line
        // ends (the layout of a long list), the blanks around them dropped.
        // Once folded (the encoder's folds are kept as they are) a line of
        // only blanks is dropped, and so are blanks before a line end.
        const bool oneLine = !fold && !IsAddress(kind);
        std::string out;
        for (size_t i = 0; i < value.size();) {
            if (value[i] != '\r' && value[i] != '\n') {
                out += value[i++];
                continue;
            }
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
                out.pop_back();
            while (i < value.size() &&
                   (value[i] == '\r' || value[i] == '\n' || (!fold && (value[i] == ' ' || value[i] == '\t'))))
                i++;
            if (oneLine) {
                if (!out.empty() && i < value.size())
                    out += ' ';
            } else if (!out.empty() && out.back() != '\r') {
                out += '\r';
            }
        }
        if (!fold)
            return out;
        while (!out.empty() && (out.back() == '\r' || out.back() == ' ' || out.back() == '\t'))
            out.pop_back();
        // A line too long for SMTP folds before a blank that has text on
        // both sides (unfolding gives it back); a line without one is left as
        // it stands.
        const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
        for (size_t start = 0; out.size() - start > kSndHedLinMax;) {
            const size_t cr = out.find('\r', start);
            if (cr != std::string::npos && cr - start <= kSndHedLinMax) {
                start = cr + 1;
                continue;
            }
            size_t blank = std::string::npos;
            for (size_t b = std::min(start + kSndHedLinMax, out.size() - 1); b > start; b--)
                if (isBlank(out[b]) && b + 1 < out.size() && !isBlank(out[b + 1]) && out[b + 1] != '\r' &&
                    out.find_first_not_of(" \t", start) < b) {
                    blank = b;
                    break;
                }
            if (blank == std::string::npos) {
                if (cr == std::string::npos)
                    break;
                start = cr + 1;
                continue;
            }
            out.insert(blank, 1, '\r');
            start = blank + 1;
        }
        std::string folded;
        for (size_t i = 0; i < out.size(); i++) {
            folded += out[i];
            // A line that already begins with a blank continues as it is.
            if (out[i] == '\r' && (i + 1 == out.size() || !isBlank(out[i + 1])))
                folded += '\t';
        }
        return folded;
    });
}

SInt16 ThrCmdSndKnj(Weg *doc)
{
    return EachValue(doc, [](const std::string &value, SInt16, size_t) { return JisFromSjs(value); });
}

SInt16 ThrCmdSndMim(Weg *doc, SInt16 charset)
{
    return EachValue(doc, [charset](const std::string &value, SInt16 kind, size_t name) {
        const bool address = IsAddress(kind);
        return charset == kSndChrJpn ? ThrCmdSndMimJis(value, address, name)
                                     : ThrCmdSndMimLtn(value, address, name, !TxtScpTwoByte());
    });
}

SInt16 ThrCmdSndWrd(Weg *doc, SInt16 charset)
{
    return EachElementValue(doc, [charset](const std::string &value, const WegEmt *e, size_t name) {
        const bool address = IsAddress(e->kind);
        if (FleWegSptGet(e) != smJapanese)
            return ThrCmdSndMimLtn(value, address, name, true);
        // Latin chosen for a Japanese set-up's message: its bytes go as
        // they stand, as they always have.
        if (TxtScpTwoByte() && charset == kSndChrLtn)
            return ThrCmdSndMimLtn(value, address, name, false);
        return ThrCmdSndMimSjs(value, address, name);
    });
}

std::string ThrCmdSndWrdMac(const WegEmt *field, const std::string &roman)
{
    std::string words = ThrCmdSndMimLtn(roman, field && IsAddress(field->kind), 0, true);
    std::replace(words.begin(), words.end(), '\r', ' ');
    return words;
}

SInt16 ThrCmdSndCrl(Weg *doc)
{
    return EachValue(doc, [](const std::string &value, SInt16, size_t) {
        std::string out;
        for (size_t i = 0; i < value.size(); i++) {
            char c = value[i];
            if (c == '\n' && i > 0 && value[i - 1] == '\r')
                continue;  // already CR LF
            if (c == '\r' || c == '\n')
                out += "\r\n";
            else
                out += c;
        }
        return out;
    });
}

SInt16 ThrCmdSndHedBlk(const Weg *doc, Handle *block)
{
    *block = nullptr;
    std::string out;
    const WegEmt *previous = nullptr;
    for (PavLstEmt *l = doc ? doc->head : nullptr; l; previous = static_cast<WegEmt *>(l->data), l = l->next) {
        auto *e = static_cast<WegEmt *>(l->data);
        if (!IsValue(e) || e->kind == kSndHedBccCts || e->kind == kSndHedBccTtl)
            continue;
        std::string value = Text(e->text);
        if (value.empty() || !previous || !previous->isTitle)
            continue;
        out += Text(previous->text) + " " + value + "\r\n";
    }
    out += "\r\n";
    if (PtrToHand(out.data(), block, long(out.size())) != noErr) {
        *block = nullptr;
        return kErrMemory;
    }
    return 0;
}

SInt16 ThrCmdSndSmtHed(WindowRef window, const Weg *doc)
{
    Handle block = nullptr;
    if (SInt16 err = ThrCmdSndHedBlk(doc, &block))
        return err;
    SInt16 err = OtpAsyTxtPutHdl(OtpAsyEptGet(window), block);
    DisposeHandle(block);
    return err;
}
