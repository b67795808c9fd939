/*
 * Turns RFC 2047 words in address texts back into Shift_JIS and rewrites an address field with the
 * result. FleNicWrdSjs scans a text and hands each "=?" to DecodeRun, which gathers the bytes of
 * neighbouring words and converts them through UTF-8. FleNicWrdFld does this only for the entries
 * that FleNicAdsIss finds in the nickname list, and writes the field again only when at least one
 * run was decoded. The nickname list in global_nic is read here, not changed.
 */
#include "store/nickname_words.h"

#include <cstring>
#include <vector>

#include "foundation/encoded_words.h"
#include "foundation/error_codes.h"
#include "foundation/japanese_text.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "platform/memory/memory.h"
#include "platform/system/script.h"
#include "store/element_scripts.h"
#include "store/nicknames.h"
#include "store/settings_lists.h"
#include "store/template_parameters.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only the word's charset is folded to capitals, so name must be given in capitals: "utf-8" in a
// word matches "UTF-8".
bool CharsetIs(const MimWrd &word, const char *name)
{
    const size_t n = std::strlen(name);
    if (size_t(word.charsetLength) != n)
        return false;
    for (size_t i = 0; i < n; i++) {
        char c = word.charset[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        if (c != name[i])
            return false;
    }
    return true;
}

// The bytes of one charset's words taken together, as UTF-8.
std::string RunUtf(std::string bytes, bool jis)
{
    if (!jis)
        return bytes;
    const SInt32 length = SInt32(bytes.size());
    bytes.resize(2 * bytes.size() + 1);  // a JIS X 0201 Roman yen sign takes two bytes
    const SInt32 n = KnjCnvTxt(bytes.data(), length, SInt32(bytes.size()), kKnjCdeJis);
    return SjsTxtTooUtf(std::string_view(bytes.data(), size_t(n)));
}

// Decodes the run of words that begins at `at`; false (nothing taken) when
// a word of it is of another charset or Shift_JIS lacks a character of it.
bool DecodeRun(const std::string &text, size_t at, size_t *end, std::string *sjis)
{
    std::string utf8, pending;
    bool pendingJis = false, any = false;
    size_t p = at;
    for (;;) {
        MimWrd word{};
        if (!MimWrdPrs(text.data() + p, SInt32(text.size() - p), &word))
            break;
        const bool jis = CharsetIs(word, "ISO-2022-JP");
        if (!jis && !CharsetIs(word, "UTF-8"))
            return false;
        // Bytes are converted only when the charset changes or the run ends, so a character split
        // over two words is whole again first. For example, a UTF-8 word ending in E3 81 followed
        // by one starting with 82 gives a single character.
        if (any && jis != pendingJis) {
            utf8 += RunUtf(pending, pendingJis);
            pending.clear();
        }
        // A decoded word is never longer than its encoded form, so the word's whole length plus
        // one is room enough.
        std::vector<char> out(size_t(word.length) + 1);
        pending.append(out.data(), size_t(MimWrdDec(&word, out.data())));
        pendingJis = jis;
        any = true;
        p += size_t(word.length);
        *end = p;
        // The blanks are passed only to look for another word. *end stays behind the last decoded
        // word, so blanks before ordinary text are kept, while those between two words of the run
        // drop out.
        size_t q = p;
        while (q < text.size() && IsBlank(text[q]))
            q++;
        if (q + 1 >= text.size() || text[q] != '=' || text[q + 1] != '?')
            break;
        p = q;
    }
    if (!any)
        return false;
    utf8 += RunUtf(pending, pendingJis);
    std::string lost;
    *sjis = UtfTxtTooSjs(utf8, &lost);
    // A single character without a Shift_JIS form refuses the whole run, and the caller then
    // ignores *sjis.
    return lost.empty();
}

}  // namespace

std::string FleNicWrdSjs(const std::string &text, bool *decoded)
{
    if (decoded)
        *decoded = false;
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t end = 0;
        std::string sjis;
        if (text.compare(i, 2, "=?") == 0 && DecodeRun(text, i, &end, &sjis)) {
            out += sjis;
            i = end;
            if (decoded)
                *decoded = true;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// Compares pointers, not texts: a separate entry with the same address as a nickname's does not
// count. A NULL entry or a missing list gives false.
bool FleNicAdsIss(const AdsEnt *entry)
{
    for (const PavLstEmt *n = entry && global_nic && global_nic->list ? global_nic->list->head : nullptr; n;
         n = n->next) {
        const auto *nic = static_cast<const Nic *>(n->data);
        for (const PavLstEmt *a = nic && nic->addresses ? nic->addresses->head : nullptr; a; a = a->next)
            if (a->data == entry)
                return true;
    }
    return false;
}

SInt16 FleNicWrdFld(WegEmt *field, const PavLst *added)
{
    if (!field || !added)
        return 0;
    const bool japanese = FleWegSptGet(field) == smJapanese;
    std::vector<std::string> texts;
    bool any = false;
    for (const PavLstEmt *l = added->head; l; l = l->next) {
        const auto *ads = static_cast<const AdsEnt *>(l->data);
        const std::string text = ads && ads->text ? ads->text : "";
        bool decoded = false;
        std::string sjis = FleNicAdsIss(ads) ? FleNicWrdSjs(text, &decoded) : text;
        any = any || decoded;
        if (!decoded && !japanese && !(TxtScpTwoByte() && FleNicAdsIss(ads))) {
            // The field's own Mac Roman text, which Shift_JIS must hold too
            // (a nickname's text in a Japanese set-up already is Shift_JIS).
            std::string lost;
            sjis = MacTxtTooSjs(text, &lost);
            if (!lost.empty())
                return 0;
        }
        texts.push_back(sjis);
    }
    if (!any)
        return 0;
    // The list again, written as the field was.
    if (SInt16 err = FleWegAdrFmtSet(field, texts))
        return err;
    // The script is set only after the text was rewritten; a failed rewrite returns before the
    // field is marked as Japanese.
    FleWegSptSet(field, smJapanese);
    return 0;
}
