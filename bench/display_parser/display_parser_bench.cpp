// Showing a large message: a 5 MB multipart of 300 parts (quoted-printable
// and base64 Latin-1 text, ISO-2022-JP text, HTML, PDF and JPEG
// attachments; pictures off, as the setting allows) parsed into a read
// window's pane, beside python3's email package parsing the same message
// and taking get_content() of every part.  Both are timed in memory: ours
// around the display parser, python's inside its own process around
// parsing and the walk.  Before timing, the text parts a reply would quote
// are checked equal to the ones python decodes, and the placards counted
// against python's non-text parts.  Pairs are run alternately; the median
// and the worst ratio are printed.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/common/bench_tools.h"
#include "foundation/latin1_text.h"
#include "foundation/mime_codecs.h"
#include "foundation/text_settings.h"
#include "views/display_parser.h"
#include "shell/read_window_record.h"
#include "platform/host/host.h"
#include "platform/memory/memory.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/screen.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/system/system.h"
#include "platform/windows/windows.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/window_base.h"
#include "store/preferences.h"
#include "views/object_hooks.h"
#include "views/text_view.h"

namespace {

// The kinds of part repeat every six, so 300 gives exactly 50 of each.
constexpr int kParts = 300;

// Turns each three bytes into four table indexes: 4D 61 6E gives 19, 22, 5 and 46. A short last
// group is filled up with zero bits and its unused places become equals signs, so one leftover
// byte ends in two of them.
std::string Base64(const std::string &bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned a = UInt8(bytes[i]), b = i + 1 < bytes.size() ? UInt8(bytes[i + 1]) : 0,
                       c = i + 2 < bytes.size() ? UInt8(bytes[i + 2]) : 0;
        out += global_mim_enc[a >> 2];
        out += global_mim_enc[((a & 3) << 4) | (b >> 4)];
        out += i + 1 < bytes.size() ? global_mim_enc[((b & 15) << 2) | (c >> 6)] : '=';
        out += i + 2 < bytes.size() ? global_mim_enc[c & 63] : '=';
        // Nineteen groups of four make lines of 76 characters, the longest MIME allows for base64.
        if ((i / 3 + 1) % 19 == 0)
            out += '\n';
    }
    return out + "\n";
}

// Writes quoted-printable text: E9 becomes =E9, and an equals sign itself becomes =3D. Blanks stay
// as they are, so the input must not have a blank just before a line end.
std::string Qp(const std::string &text)
{
    std::string out;
    int column = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            out += '\n';
            column = 0;
            continue;
        }
        char buf[4];
        const bool plain = c >= 33 && c <= 126 && c != '=';
        if (plain || c == ' ')
            buf[0] = char(c), buf[1] = 0;
        else
            std::snprintf(buf, sizeof buf, "=%02X", c);
        // The break comes before a piece that would pass column 72, so an escape such as =E9 is
        // never cut in two; with the soft break's own equals sign a line has at most 73
        // characters.
        if (column + int(std::strlen(buf)) > 72) {
            out += "=\n";
            column = 0;
        }
        out += buf;
        column += int(std::strlen(buf));
    }
    // MIME counts the line end before a boundary as part of the boundary. This extra one is used
    // up that way, so the text keeps its own last line end, and the HTML, which has none, still
    // lets the boundary start a line.
    return out + "\n";
}

// Latin-1 prose with accented letters, `size` bytes in lines.
std::string LatinText(std::mt19937 &gen, size_t size)
{
    // Two of the words are split into two literals because the letter after the escape is a hex
    // digit and would be read as part of it.
    static const char *words[] = {"caf\xe9",
                                  "na\xefve",
                                  "stra\xdf"
                                  "e",
                                  "\xe9t\xe9",
                                  "r\xe9sum\xe9",
                                  "mail",
                                  "the",
                                  "window",
                                  "message",
                                  "pi\xf1"
                                  "a",
                                  "gar\xe7on",
                                  "and"};
    std::string out, line;
    while (out.size() < size) {
        // The 12 must stay equal to the number of words in the table.
        line += words[gen() % 12];
        line += ' ';
        if (line.size() > 60) {
            line.back() = '\n';  // no blank at a line's end: quoted-printable would drop it
            out += line;
            line.clear();
        }
    }
    return out;
}

// ISO-2022-JP lines of level-1 kanji and kana.
std::string JisText(std::mt19937 &gen, size_t size)
{
    std::string out;
    while (out.size() < size) {
        // Each line switches to the two-byte set and back to ASCII before its line end, as
        // ISO-2022-JP requires. A line is 72 bytes, so a size of 15000 gives 209 lines, or 15048
        // bytes.
        out += "\x1b$B";
        for (int k = 0; k < 30; k++) {
            // Lead bytes run from 0x30 to 0x4F and trail bytes from 0x21 to 0x7E, so the text
            // stays seven-bit.
            out += char(0x30 + gen() % 0x20);
            out += char(0x21 + gen() % 0x5E);
        }
        out += "\x1b(B line\n";
    }
    return out;
}

// Keeps the low eight bits of each draw, so any byte value can occur and the part can travel only
// as base64.
std::string Bytes(std::mt19937 &gen, size_t size)
{
    std::string out(size, '\0');
    for (char &c : out)
        c = char(gen());
    return out;
}

// The message with LF line ends, as python reads it.
const std::string &Message()
{
    // Built on the first call and kept, so the file python reads and the copy made by StoredForm
    // come from the same bytes.
    static std::string m;
    if (!m.empty())
        return m;
    // The fixed seed gives the same message in every run, which keeps figures from different runs
    // comparable.
    std::mt19937 gen(44);
    m = "From: Ann <ann@example.org>\nTo: bob@example.org\nSubject: the big one\nMIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"=_big_part_boundary\"\n\nThis is a multipart message.\n";
    for (int i = 0; i < kParts; i++) {
        m += "--=_big_part_boundary\n";
        switch (i % 6) {
        case 0:
            m += "Content-Type: text/plain; charset=ISO-8859-1\nContent-Transfer-Encoding: quoted-printable\n\n" +
                 Qp(LatinText(gen, 15000));
            break;
        case 1:
            m += "Content-Type: text/plain; charset=ISO-8859-1\nContent-Transfer-Encoding: base64\n\n" +
                 Base64(LatinText(gen, 12000));
            break;
        case 2:
            m += "Content-Type: text/plain; charset=ISO-2022-JP\nContent-Transfer-Encoding: 7bit\n\n" +
                 JisText(gen, 15000);
            break;
        case 3:
            m += "Content-Type: text/html; charset=ISO-8859-1\nContent-Transfer-Encoding: quoted-printable\n\n" +
                 Qp("<html><body><p>" + LatinText(gen, 15000) + "</p></body></html>");
            break;
        case 4:
            m += "Content-Type: application/pdf; name=\"report" + std::to_string(i) +
                 ".pdf\"\nContent-Disposition: attachment; filename=\"report" + std::to_string(i) +
                 ".pdf\"\nContent-Transfer-Encoding: base64\n\n" + Base64(Bytes(gen, 12000));
            break;
        default:
            m += "Content-Type: image/jpeg; name=\"photo" + std::to_string(i) +
                 ".jpg\"\nContent-Transfer-Encoding: base64\n\n" + Base64(Bytes(gen, 12000));
            break;
        }
    }
    m += "--=_big_part_boundary--\n";
    return m;
}

// Header and body are separate because MalPar takes a pointer and a length for each.
struct Stored {
    std::string header, body;
};

// Converts the line ends to CR and cuts at the first empty line. For "A: 1", two CRs and "body",
// blank is 4: the header keeps its own CR, the second CR is dropped and the body starts at 6.
Stored StoredForm()
{
    std::string cr = Message();
    for (char &c : cr)
        c = c == '\n' ? '\r' : c;
    const size_t blank = cr.find("\r\r");
    return Stored{cr.substr(0, blank + 1), cr.substr(blank + 2)};
}

struct Pane {
    WindowRef window = nullptr;
    WEReference we = nullptr;
};

// The configuration folder the bench's start-up reads and writes.
std::string gConfig;

// Makes the window and its text engine once; later calls return the same pair, so what one parse
// put in the pane is still there for the next caller to clear.
Pane MakePane()
{
    static Pane p;
    if (p.window)
        return p;
    setenv("TOVANO_HOST", "headless", 1);
    HostStartDriver("headless");
    QDScreenInit(1280, 800);
    // A folder of its own, named in the environment before GblInt runs, so that start-up finds its
    // configuration here; main removes it at the end.
    char dir[] = "/tmp/tovano-bench-display-XXXXXX";
    if (mkdtemp(dir)) {
        gConfig = dir;
        setenv("XDG_CONFIG_HOME", dir, 1);
    }
    if (GblInt() != 0)
        std::abort();
    FntInt();
    WeeHokIns();
    bench_tools::Must(LtnInt(FOUR_CHAR_CODE("Tble"), 128, 129), "loading the Latin-1 tables");
    global_prf->charset = kPrfChrLt1;
    global_txt_cfg.textCharset = kPrfChrLt1;
    BitSet(global_prf->bits_b, kPrfB_RedMime);  // pictures off
    Rect bounds{40, 40, 740, 700};
    void *record = WinRfcNew(kWinKndRed, sizeof(WinRedRfc), 0);
    // The title is a Pascal string, a length byte of 4 and then the text. The literal is split
    // because B is a hex digit and would be taken into the escape.
    p.window = WinNewWin(&bounds,
                         reinterpret_cast<ConstStr255Param>("\x04"
                                                            "Big!"),
                         kWindowDocumentProc, reinterpret_cast<WindowRef>(-1), true, record);
    SetPortWindowPort(p.window);
    TextFont(global_fnt[kFntRed]->font);
    TextSize(global_fnt[kFntRed]->size);
    LongRect r{4, 4, 656, 696};
    if (WeeNew(&r, &p.we) != 0)
        std::abort();
    WinRedRfcGet(p.window)->we = p.we;
    WinRedRfcGet(p.window)->bdy_rng = PavLstNew(0);
    if (WeeHokObj(p.we, FOUR_CHAR_CODE("PICT")) != noErr || WeeHokObj(p.we, FOUR_CHAR_CODE("Cnts")) != noErr)
        std::abort();
    return p;
}

// Reads two digits at a time, so "e974" gives the bytes E9 and 74; an odd last digit is dropped.
std::string Hex(const std::string &hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

// A file that cannot be opened gives the same empty string as an empty file.
std::string ReadFile(const std::string &path)
{
    std::string out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

// Runs python3 with the script and the message file; its standard output.
std::string Python(const std::string &script, const std::string &path)
{
    const std::string out = bench_tools::TempFile("display-out", "");
    // The shell is needed for the redirection and splits at blanks, so neither path may contain
    // one. A failing script gives an empty string, which leaves CheckEqual without any text to
    // match.
    const std::string command = "/usr/bin/python3 " + script + " " + path + " > " + out;
    if (std::system(command.c_str()) != 0)
        return std::string();
    return ReadFile(out);
}

// The outputs agree: the quoted text equals python's text parts (Latin-1
// mapped to Mac Roman, ISO-2022-JP converted by nkf), and the pane holds one
// placard per part python does not show as text.
bool CheckEqual(const std::string &path)
{
    const std::string listing =
        Python(std::string(TOVANO_SOURCE_DIR) + "/tests/read_windows/display_reference.py", path);
    std::string want;
    size_t placards = 0;
    // Takes complete lines only: P lines are counted as placards, T lines carry text, and others
    // are passed over.
    for (size_t from = 0, at; (at = listing.find('\n', from)) != std::string::npos; from = at + 1) {
        const std::string line = listing.substr(from, at - from);
        if (line.rfind("P ", 0) == 0)
            placards++;
        if (line.rfind("T ", 0) != 0)
            continue;
        // In "T jis 2422" sp is 5, so the set is "jis" and the digits start at 6. They run to the
        // next blank, or to the end of the line when there is none.
        const size_t sp = line.find(' ', 2), sp2 = line.find(' ', sp + 1);
        std::string bytes = Hex(line.substr(sp + 1, sp2 - sp - 1));
        // Parts marked jis go through nkf to become Shift_JIS; the rest are taken as Latin-1 and
        // mapped in place, byte for byte. Both then stand in the form expected of the quoted text,
        // joined in the order of the parts.
        if (line.substr(2, sp - 2) == "jis") {
            const std::string in = bench_tools::TempFile("jis", bytes);
            const std::string out = bench_tools::TempFile("sjis", "");
            if (std::system(("/usr/bin/nkf -J -s " + in + " > " + out).c_str()) != 0)
                return false;
            bytes = ReadFile(out);
        } else {
            LtnMapLtnTooMacPtr(bytes.data(), SInt32(bytes.size()));
        }
        want += bytes;
    }
    Stored s = StoredForm();
    Handle h = NewHandle(0);
    // The first parse gets a handle and no window, and so collects the quoted text; the second
    // gets the pane and no handle, and its placards are counted.
    if (MalPar(s.header.data(), UInt32(s.header.size()), s.body.data(), UInt32(s.body.size()), h, nullptr, nullptr, 0))
        std::abort();
    // Copied out before the handle is disposed of, since the comparison comes later.
    const std::string quoted(*h, size_t(GetHandleSize(h)));
    DisposeHandle(h);
    Pane p = MakePane();
    // MalPar is given writable buffers, so the second parse starts from a fresh copy.
    s = StoredForm();
    if (MalPar(s.header.data(), UInt32(s.header.size()), s.body.data(), UInt32(s.body.size()), nullptr, p.window, p.we,
               0))
        std::abort();
    const size_t shown = size_t(WinRedRfcGet(p.window)->obj_cnt);
    std::printf("check: %zu bytes quoted, python %zu; %zu placards, python %zu non-text parts\n", quoted.size(),
                want.size(), shown, placards);
    return quoted == want && shown == placards;
}

// Checks that both sides agree, then in each iteration times one parse of ours and one python run
// next to each other, so that a busy spell on the machine tends to touch both halves of a pair.
void BM_DisplayAgainstPython(benchmark::State &state)
{
    const std::string path = bench_tools::TempFile("display-message", Message());
    if (!CheckEqual(path)) {
        state.SkipWithError("the outputs differ");
        return;
    }
    // The clock starts after the file is read and the modules are loaded, so python's start-up is
    // not held against it. The seconds are printed first, where strtod picks them up and stops at
    // the blank before n.
    const std::string script = bench_tools::TempFile("display-python", R"(
import email, email.policy, sys, time
data = open(sys.argv[1], 'rb').read()
start = time.perf_counter()
msg = email.message_from_bytes(data, policy=email.policy.default)
n = 0
for part in msg.walk():
    if not part.is_multipart():
        content = part.get_content()
        n += len(content)
print(time.perf_counter() - start, n)
)");
    // This is the pane CheckEqual has already filled, which is why even the first iteration must
    // empty it.
    Pane p = MakePane();
    const Stored stored = StoredForm();
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        // Ours: a fresh copy of the stored text into an emptied pane.
        WEFeatureFlag(weFInhibitRedraw, weBitSet, p.we);
        WESetSelection(0, WEGetTextLength(p.we), p.we);
        (void)WEDelete(p.we);  // memFullErr at worst: the text is left as it was
        WEFeatureFlag(weFInhibitRedraw, weBitClear, p.we);
        // Copied before the clock starts, so the copy is not part of our time.
        Stored s = stored;
        // The pane is loaded with redraw inhibited, as the read window loads it.
        const double start = bench_tools::Now();
        // Both switches of the redraw flag lie inside the timed stretch, so whatever turning
        // redraw back on costs is counted as ours.
        WEFeatureFlag(weFInhibitRedraw, weBitSet, p.we);
        const SInt16 err = MalPar(s.header.data(), UInt32(s.header.size()), s.body.data(), UInt32(s.body.size()),
                                  nullptr, p.window, p.we, 0);
        WEFeatureFlag(weFInhibitRedraw, weBitClear, p.we);
        if (err)
            state.SkipWithError("the parse failed");
        const double seconds = bench_tools::Now() - start;
        ours.push_back(seconds);
        // Only our time is handed to the library; python's goes into the list for the ratios.
        state.SetIterationTime(seconds);
        const std::string out = Python(script, path);
        theirs.push_back(std::strtod(out.c_str(), nullptr));
    }
    std::vector<double> ratios;
    // Must come before the sorts below: until then the same index in both lists means the same
    // pair.
    for (size_t i = 0; i < ours.size(); i++)
        ratios.push_back(theirs[i] / ours[i]);
    std::sort(ratios.begin(), ratios.end());
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    // With seven pairs the index is 3, the true middle. The smallest ratio is the worst pair, and
    // it need not come from either side's slowest run.
    std::printf("\n%zu pairs, %zu bytes: ours median %.1f ms, python median %.1f ms; "
                "median %.1fx faster, worst %.1fx\n",
                ours.size(), Message().size(), ours[ours.size() / 2] * 1e3, theirs[theirs.size() / 2] * 1e3,
                ratios[ratios.size() / 2], ratios.front());
    state.counters["x faster (median)"] = ratios[ratios.size() / 2];
    state.counters["x faster (worst)"] = ratios.front();
}

// Without manual time the library's own clock would also count emptying the pane and running
// python. The fixed count sets the number of pairs, which the library would otherwise choose
// itself.
BENCHMARK(BM_DisplayAgainstPython)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Called here because this main does not go through PrintRatios, which otherwise removes the
    // files.
    bench_tools::RemoveTempFiles();
    // The name is empty when no pane was made, for example when a filter on the command line
    // selects no benchmark.
    if (!gConfig.empty())
        std::filesystem::remove_all(gConfig);
    return 0;
}
