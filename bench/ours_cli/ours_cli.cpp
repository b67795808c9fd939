// Our codecs, the search and the table-of-contents rebuild as a command of
// their own, so that the benchmarks can time them as whole processes beside
// the tools a user would run instead: same process start, same reading of a
// file or standard input, output written the same way.  Each command prints
// what its peer prints, so that the two outputs can be compared byte for byte.
//
//   ours_cli base64-decode            stdin -> stdout, like base64 -d
//   ours_cli qp-decode                stdin -> stdout, like qprint -d
//   ours_cli md5 FILE                 "MD5(FILE)= <hex>", like openssl dgst -md5
//   ours_cli md5sum FILE              "<hex>  FILE", like md5sum
//   ours_cli jis-to-sjis | euc-to-sjis | sjis-to-jis   stdin -> stdout
//   ours_cli utf8-to-sjis             stdin -> stdout, like iconv -t CP932
//   ours_cli count WORD FILE          lines holding WORD, case ignored, like
//                                     grep -c -i -F (one match a line at most)
//   ours_cli count-japanese WORD FILE the same in the Japanese script, with
//                                     the two-byte test
//   ours_cli header-words             each line's encoded words decoded
//   ours_cli rebuild                  the Inbox's table rebuilt from its
//                                     message file (the store of
//                                     $XDG_CONFIG_HOME); one line of summary
//                                     fields per message
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/match_count.h"
#include "foundation/addresses.h"
#include "foundation/charset_text.h"
#include "foundation/encoded_words.h"
#include "foundation/japanese_text.h"
#include "foundation/md5.h"
#include "foundation/mime_codecs.h"
#include "platform/system/script.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/message_parser.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"
#include "store/toc_loading.h"

namespace {

constexpr size_t kBlock = 1 << 18;

bool WriteAll(const char *bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(1, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// Reads standard input in blocks of 256 KB (they stay in the cache); `cut` answers how much of what is
// in memory ends in whole units (lines, base64 groups), `convert` converts
// that much in place and answers the length of its output, which is written;
// the rest waits for the next block.  At the end of the input all of it goes.
template <class Cut, class Convert> int Stream(Cut cut, Convert convert)
{
    std::vector<char> buf(2 * kBlock);
    size_t have = 0;
    for (bool end = false; !end;) {
        if (have + kBlock > buf.size())
            buf.resize(have + kBlock);
        const ssize_t n = read(0, buf.data() + have, kBlock);
        if (n < 0)
            return 1;
        end = n == 0;
        have += size_t(n);
        const size_t use = end ? have : cut(buf.data(), have);
        const SInt32 out = convert(buf.data(), SInt32(use));
        if (!WriteAll(buf.data(), size_t(out)))
            return 1;
        std::memmove(buf.data(), buf.data() + use, have - use);
        have -= use;
    }
    return 0;
}

// Up to the last line end.
size_t CutAtLine(const char *text, size_t size)
{
    const void *lf = memrchr(text, '\n', size);
    return lf ? size_t(static_cast<const char *>(lf) - text) + 1 : 0;
}

// Decodes standard input piece by piece: what does not end a whole group
// waits in front of the next piece.
int Base64Decode()
{
    std::vector<char> buf(2 * kBlock);
    size_t have = 0;
    for (bool end = false; !end;) {
        if (have + kBlock > buf.size())
            buf.resize(have + kBlock);
        const ssize_t n = read(0, buf.data() + have, kBlock);
        if (n < 0)
            return 1;
        end = n == 0;
        have += size_t(n);
        SInt32 used = 0;
        const SInt32 out = MimDecB64Prt(buf.data(), buf.data(), SInt32(have), &used);
        if (!WriteAll(buf.data(), size_t(out)))
            return 1;
        if (used < 0)
            break;  // padding ended the data
        std::memmove(buf.data(), buf.data() + used, have - size_t(used));
        have -= size_t(used);
    }
    return 0;
}

int QpDecode()
{
    return Stream(CutAtLine, [](char *text, SInt32 n) { return QupDec(text, n); });
}

// The digest as openssl dgst -md5 prints it, or as md5sum does.
int Md5(const char *path, bool md5sum)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return 1;
    std::vector<char> block(1 << 20);
    Md5Ctx ctx;
    Md5Int(&ctx);
    for (ssize_t n; (n = read(fd, block.data(), block.size())) > 0;)
        Md5Upd(&ctx, block.data(), UInt32(n));
    Md5Fin(&ctx);
    close(fd);
    char hex[33];
    for (int i = 0; i < 16; i++)
        std::snprintf(hex + 2 * i, 3, "%02x", ctx.digest[i]);
    if (md5sum)
        std::printf("%s  %s\n", hex, path);
    else
        std::printf("MD5(%s)= %s\n", path, hex);
    return 0;
}

// Converted a line-ended piece at a time: no character or escape sequence
// is cut, and the mode goes on from piece to piece.
int ToSjs(SInt16 code)
{
    UInt16 mode = kKnjModAsc;
    return Stream(CutAtLine, [code, &mode](char *text, SInt32 length) {
        UInt16 carried = 0;
        char carry[3];
        const SInt32 n = KnjCnvJisTooSjs(text, length, length, code, carry, &carried, &mode);
        std::memcpy(text + n, carry, carried);  // an incomplete sequence at the very end stays
        return n + SInt32(carried);
    });
}

// Through the converter the store uses for mail in UTF-8, piece by piece
// (a character cut by a piece's end waits for the next).
int Utf8ToSjs()
{
    ChsCnv *cnv = ChsCnvOpn("UTF-8", 5, kChsTgtSjs);
    std::string out;
    bool written = true;
    const int rc = Stream([](const char *, size_t n) { return n; }, [&](char *text, SInt32 length) {
        out.clear();
        ChsCnvRun(cnv, text, size_t(length), &out);
        written = WriteAll(out.data(), out.size()) && written;
        return SInt32(0);  // written here: the output is not in place
    });
    out.clear();
    ChsCnvEnd(cnv, &out);
    ChsCnvCls(cnv);
    written = WriteAll(out.data(), out.size()) && written;
    return rc == 0 && written ? 0 : 1;
}

int SjsToJis()
{
    std::vector<char> out;
    bool written = true;
    const int rc = Stream(CutAtLine, [&out, &written](char *text, SInt32 length) {
        out.resize(3 * size_t(length) + 2);
        UInt16 flag = 0;
        UInt32 pos = 0;
        const SInt32 n = KnjCnvSjsTooJis(text, out.data(), length, &flag, &pos);
        written = WriteAll(out.data(), size_t(n)) && written;
        return SInt32(0);  // written here: the output is not in place
    });
    return rc == 0 && written ? 0 : 1;
}

int Count(const char *word, const char *path)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return 2;
    const long count = CountMatches(fd, word);
    close(fd);
    std::printf("%ld\n", count);
    return count ? 0 : 1;
}

// The decoders of the stored-header reader: the B words of ISO-2022-JP,
// Shift_JIS and ISO-8859-1, then the Q words of ISO-2022-JP and ISO-8859-1.
int HeaderWords()
{
    return Stream(CutAtLine, [](char *text, SInt32 length) {
        static const char *const b[] = {"=?ISO-2022-JP?B?", "=?Shift_Jis?B?", "=?ISO-8859-1?B?"};
        static const char *const q[] = {"=?ISO-2022-JP?Q?", "=?ISO-8859-1?Q?"};
        SInt32 out = 0;
        for (SInt32 start = 0; start < length;) {
            const auto *lf = static_cast<const char *>(std::memchr(text + start, '\n', size_t(length - start)));
            const SInt32 end = lf ? SInt32(lf - text) : length;
            char *line = text + start;
            SInt32 n = end - start;
            for (const char *o : b)
                n = MimDecHedB64(line, n, o, SInt32(std::strlen(o)));
            for (const char *o : q)
                n = MimDecHedQup(line, n, o, SInt32(std::strlen(o)));
            std::memmove(text + out, line, size_t(n));
            out += n;
            if (lf)
                text[out++] = '\n';
            start = end + 1;
        }
        return out;
    });
}

int Rebuild()
{
    if (FleGblNew() || FleMbxGblNew() || FleTocGblNew() || FleDirInt() || FleMbxSysNew())
        return 1;
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    if (!inbox)
        return 1;
    Toc *toc = FleTocNew(kTocBktMbx);
    toc->mbx = inbox;
    if (FleMsgBldToc(toc) != 0)
        return 1;
    std::string out;
    char line[2048];
    for (PavQdrEmt *e = toc->tree ? toc->tree->head : nullptr; e; e = e->next) {
        const auto *smr = static_cast<const TocSmr *>(e->data);
        const auto *from = static_cast<const AdsEnt *>(smr->addr);
        const int n =
            std::snprintf(line, sizeof line, "%u\t%u\t%u\t%s\t%s\t%s\t%s\n", unsigned(smr->off), unsigned(smr->head),
                          unsigned(smr->bd), smr->subj ? smr->subj : "", smr->msg_id ? smr->msg_id : "",
                          from && from->name ? from->name : "", from && from->address ? from->address : "");
        out.append(line, size_t(n < 0 ? 0 : n >= int(sizeof line) ? sizeof line - 1 : n));
    }
    return WriteAll(out.data(), out.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "base64-decode")
        return Base64Decode();
    if (cmd == "qp-decode")
        return QpDecode();
    if ((cmd == "md5" || cmd == "md5sum") && argc > 2)
        return Md5(argv[2], cmd == "md5sum");
    if (cmd == "jis-to-sjis")
        return ToSjs(kKnjCdeJis);
    if (cmd == "euc-to-sjis")
        return ToSjs(kKnjCdeEuc);
    if (cmd == "sjis-to-jis")
        return SjsToJis();
    if (cmd == "utf8-to-sjis")
        return Utf8ToSjs();
    if (cmd == "count" && argc > 3) {
        SetSystemLanguage(langEnglish);
        return Count(argv[2], argv[3]);
    }
    if (cmd == "count-japanese" && argc > 3) {
        SetSystemLanguage(langJapanese);
        return Count(argv[2], argv[3]);
    }
    if (cmd == "header-words")
        return HeaderWords();
    if (cmd == "rebuild")
        return Rebuild();
    std::fprintf(stderr, "ours_cli: unknown command\n");
    return 2;
}
