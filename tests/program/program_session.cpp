/*
 * Runs the real program as a child process in folders of its own and works it from outside, as a
 * user would. The constructor finds the tools, makes the folders and, unless headless, gets a
 * display; launching then starts the program with the environment built from all that. Input goes
 * through xdotool and the screen comes back through xwd and convert, each a helper run to its end.
 * Nothing signals when the program is ready, so control rests on polling: screenshots that stop
 * changing, or a line in the error file. The program's pid is the shared state: it is positive
 * until the process has been reaped, and the quitting calls wait for that.
 */
#include "program_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/common/required_tools.h"
#include "tests/platform/host/child_process.h"

// The condition is tested before the clock, so it is tried at least once even with 0 seconds, and
// one that comes true during the last sleep still counts.
bool WaitFor(const std::function<bool()> &done, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

namespace {

// Runs a helper to its end with its output captured; its status.
int RunCapture(const std::vector<std::string> &argv, const std::vector<std::string> &env, std::string *out)
{
    // Gives -1 both when the helper can't be started and when a signal ended it. Output is
    // appended, so a caller that uses a string again clears it first.
    Child c;
    if (!c.start(argv, env, true))
        return -1;
    char buf[4096];
    ssize_t n;
    // Read to the end of the pipe before waiting: a helper with more output than the pipe holds
    // would block in its write and never end.
    while ((n = ::read(c.out, buf, sizeof buf)) > 0)
        out->append(buf, size_t(n));
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    // A reaped pid may be given to another process, so it is not kept.
    c.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads a big-endian number: the bytes 0, 0, 1, 2 give 258. Past the end it gives 0, so an empty
// capture has 0 bits a pixel and MenuBarDrawn turns it down.
uint32_t Be32(const std::string &b, size_t at)
{
    return at + 4 > b.size() ? 0
                             : uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
                                   uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

// Whether an X window dump of the screen (32 bits a pixel, as Xvfb at depth
// 24 gives it) shows the program's menu bar: a light strip whose first
// title, the program's name in bold, puts dark pixels at its left.
bool MenuBarDrawn(const std::string &xwd)
{
    const uint32_t header = Be32(xwd, 0), bitsPerPixel = Be32(xwd, 44), bytesPerLine = Be32(xwd, 48);
    const uint32_t colours = Be32(xwd, 76);
    // The pixels follow the header and a colour table of 12 bytes an entry.
    const size_t pixels = size_t(header) + size_t(colours) * 12;
    // Rows 2 to 15 are looked at below, so a dump that holds fewer than 20 is turned down first.
    if (bitsPerPixel != 32 || xwd.size() < pixels + size_t(bytesPerLine) * 20)
        return false;
    // Blue, green and red added up; the fourth byte is padding.
    auto brightness = [&](size_t h, size_t v) {
        // On a screen 1280 wide a line is 5120 bytes, so the point (600, 2) lies 2 * 5120 + 600 *
        // 4 = 12640 bytes after the first pixel. The sum runs from 0 (black) to 765 (white).
        const size_t at = pixels + v * bytesPerLine + h * 4;
        return uint8_t(xwd[at]) + uint8_t(xwd[at + 1]) + uint8_t(xwd[at + 2]);
    };
    // The bar is light (an X screen without the program is black) ...
    if (brightness(5, 2) < 600 || brightness(600, 2) < 600)
        return false;
    // ... and carries the first title.
    for (size_t v = 4; v < 16; v++)
        for (size_t h = 20; h < 80; h++)
            if (brightness(h, v) < 120)
                return true;
    return false;
}

}  // namespace

// Members are destroyed in reverse order, so the program's entry goes before that of the server it
// draws on.
struct ProgramSession::Children {
    Child server;
    Child program;
};

ProgramSession::ProgramSession() : ProgramSession(Options{}) {}

// Reports trouble in missing_ rather than by throwing, so a test looks at that before it starts
// the program.
ProgramSession::ProgramSession(const Options &options) : kids_(std::make_unique<Children>())
{
    lang_ = options.lang;
    headless_ = options.headless;
    xvfb_ = find_in_path("Xvfb");
    xdotool_ = find_in_path("xdotool");
    xwd_ = find_in_path("xwd");
    convert_ = find_in_path("convert");
    python_ = test_common::FindTool(test_common::kSystemPython);
    // Python is needed in both modes, the four X tools only with a screen: a headless session
    // passes over an empty xvfb_ but not an empty python_.
    for (auto *tool : {&xvfb_, &xdotool_, &xwd_, &convert_, &python_})
        if (tool->empty() && (!headless_ || tool == &python_))
            missing_ = std::string(headless_ ? "" : "Xvfb, xdotool, xwd, convert and ") + test_common::kSystemPython +
                       (headless_ ? " is needed" : " are needed");
    // Leaves before a folder is made; top_ stays empty, and the destructor then has nothing to
    // remove.
    if (!missing_.empty())
        return;
    std::string dir = (std::filesystem::temp_directory_path() / "tovano-program-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        missing_ = "no temporary folder";
        return;
    }
    top_ = dir;
    // Folders given by the caller let sessions share a store. Only top_ is removed at the end, so
    // folders outside it outlive the session.
    config_ = options.config.empty() ? top_ + "/config" : options.config;
    runtime_ = options.runtime.empty() ? top_ + "/runtime" : options.runtime;
    home_ = top_ + "/home";
    for (const auto &d : {config_, runtime_, home_})
        std::filesystem::create_directories(d);
    ::chmod(runtime_.c_str(), 0700);
    if (headless_)
        return;
    // Also decides later how the window is found and whether the whole screen or just that window
    // is captured.
    ownDisplay_ = options.display.empty();
    // For 1280 by 800 the screen is "1280x800x24"; MenuBarDrawn counts on that depth being dumped
    // at 32 bits a pixel.
    display_ = ownDisplay_ ? start_xvfb(kids_->server, xvfb_,
                                                std::to_string(options.width) + "x" +
                                                    std::to_string(options.height) + "x24") : options.display;
    if (display_.empty())
        missing_ = "Xvfb did not start";
}

ProgramSession::~ProgramSession()
{
    // The program goes first, as its store and error file may lie in the folder removed next.
    if (kids_->program.pid > 0)
        quitByLogout();
    if (!top_.empty()) {
        // With an error code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(top_, ec);
    }
}

std::vector<std::string> ProgramSession::env() const
{
    std::vector<std::string> env{"DISPLAY=" + display_,
                                 std::string("TOVANO_HOST=") + (headless_ ? "headless" : "sdl2"),
                                 "SDL_AUDIODRIVER=dummy",
                                 "XDG_CONFIG_HOME=" + config_,
                                 "XDG_RUNTIME_DIR=" + runtime_,
                                 "HOME=" + home_,
                                 "LANG=" + lang_,
                                 "TOVANO_TEST_ERRORS=" + top_ + "/program.err",
                                 "TOVANO_LOG_ALERTS=1"};
    env.insert(env.end(), more_.begin(), more_.end());
    if (!reports_.empty())
        for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            // Options already set are kept and the path added after a colon: "a=1" becomes
            // "a=1:log_path=...". The sanitizers add the pid to that path, so reports() looks for
            // names that begin with "program".
            const char *was = std::getenv(name);
            env.push_back(std::string(name) + "=" + (was ? std::string(was) + ":" : std::string()) +
                          "log_path=" + reports_ + "/program");
        }
    return env;
}

bool ProgramSession::keepRun(const std::string &folder, bool failed)
{
    // The program is ended before its folder is judged or removed. The result tells whether the
    // folder was kept; the variable keeps it whatever its value, even empty.
    if (running())
        quitByLogout();
    if (failed || std::getenv("TOVANO_E2E_KEEP"))
        return true;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return false;
}

std::vector<std::string> ProgramSession::reports() const
{
    // A folder that can't be opened gives an empty iteration through the error code, so no reports
    // rather than an exception.
    std::vector<std::string> found;
    std::error_code ec;
    if (!reports_.empty())
        for (const auto &f : std::filesystem::directory_iterator(reports_, ec))
            if (f.path().filename().string().rfind("program", 0) == 0)
                found.push_back(ReadAll(f.path().string()).substr(0, 2000));
    return found;
}

bool ProgramSession::start(const std::vector<std::string> &args) { return launch(args) && up(); }

bool ProgramSession::launch(const std::vector<std::string> &args)
{
    // Through a shell that only sends the program's stderr to the session's
    // file and makes way for it (same process).
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>>\"$TOVANO_TEST_ERRORS\""};
    // The words after the script become $0, $1 and so on. Without a prefix $0 is the program; with
    // one, the prefix's first word is run and gets the program as an argument.
    argv.insert(argv.end(), prefix_.begin(), prefix_.end());
    argv.push_back(std::string(TOVANO_BINARY_DIR) + "/program/tovano");
    argv.insert(argv.end(), args.begin(), args.end());
    // The error file is appended to across launches. Its length now lets up() pass over the line
    // an earlier start left there.
    errorsAtLaunch_ = errors().size();
    killedBy_ = 0;
    return kids_->program.start(argv, env(), false);
}

bool ProgramSession::up()
{
    // Drawn: the store was read (the menu bar is there) and the screen has
    // stopped changing, but for the caret of a window that comes back with
    // a text field active (the find window).
    if (!headless_)
        return settle(64);
    // Without a screen the program's own line in the error file is the sign. The wait also stops
    // when the program ends, so a failed start doesn't take the full minute.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until && running()) {
        if (errors().find("tovano: running without a screen", errorsAtLaunch_) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string ProgramSession::errors() const { return top_.empty() ? std::string() : ReadAll(top_ + "/program.err"); }

std::vector<std::string> ProgramSession::alerts() const
{
    static const std::string kMark = "tovano: alert: ";
    std::vector<std::string> out;
    // Reads the whole file, so alerts of earlier launches in this session are included.
    std::istringstream in(errors());
    for (std::string line; std::getline(in, line);)
        if (line.rfind(kMark, 0) == 0)
            out.push_back(line.substr(kMark.size()));
    return out;
}

void ProgramSession::signal(int signo)
{
    // The check matters: kill() with -1 would signal every process this one may signal.
    if (kids_->program.pid > 0)
        ::kill(kids_->program.pid, signo);
}

long ProgramSession::pid() const { return kids_->program.pid > 0 ? long(kids_->program.pid) : 0; }

// Asking also reaps: the first call after the end stores the result and sets the pid to -1, and
// later calls answer from that. After a SIGTERM death exited_ is -1 and killedBy_ is 15.
bool ProgramSession::running()
{
    if (kids_->program.pid <= 0)
        return false;
    int status = 0;
    if (::waitpid(kids_->program.pid, &status, WNOHANG) != kids_->program.pid)
        return true;
    kids_->program.pid = -1;
    exited_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    killedBy_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return false;
}

std::string ProgramSession::window()
{
    std::string out;
    // On a display of its own the program's is the one named window; on a
    // person's display it is found by the program's pid.
    if (ownDisplay_)
        RunCapture({xdotool_, "search", "--name", "."}, env(), &out);
    else if (kids_->program.pid > 0)
        RunCapture({xdotool_, "search", "--pid", std::to_string(kids_->program.pid)}, env(), &out);
    // One id a line comes back and the first is taken; the result is empty when no window was
    // found.
    return out.substr(0, out.find('\n'));
}

namespace {

// How many pixels of two captures of the same size differ (all of them when
// the sizes differ).
size_t ChangedPixels(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    size_t n = 0;
    // Steps of four bytes match 32-bit pixels; the dump's header is compared in the same way.
    for (size_t at = 0; at + 4 <= a.size(); at += 4)
        n += a.compare(at, 4, b, at, 4) != 0;
    return n;
}

}  // namespace

bool ProgramSession::settle(size_t blink)
{
    // Three screenshots in a row, a quarter of a second apart, that show
    // the menu bar and differ in no more than `blink` pixels (a caret).
    std::string last;
    int same = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until && running()) {
        std::string shot;
        // A capture can fail while a window is being made or taken away;
        // that counts as a change.
        if (RunCapture(capture({}), env(), &shot) != 0)
            shot.clear();
        // Each shot is compared with the one just before it. Shots A, B, B, B count 0, 0, 1, 2 and
        // end the wait; a change, a failed capture or a missing menu bar starts again from 0.
        same = MenuBarDrawn(shot) && !last.empty() && ChangedPixels(shot, last) <= blink ? same + 1 : 0;
        if (same >= 2)
            return true;
        last = std::move(shot);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

bool ProgramSession::screenshot(const std::string &path)
{
    // The same file serves pixels(), so each capture replaces the last.
    const std::string xwdFile = top_ + "/screen.xwd";
    std::string out;
    if (RunCapture(capture({"-out", xwdFile}), env(), &out) != 0)
        return false;
    return RunCapture({convert_, "xwd:" + xwdFile, "png:" + path}, env(), &out) == 0;
}

std::string ProgramSession::pixels(int h, int v, int width, int height)
{
    const std::string xwdFile = top_ + "/screen.xwd";
    std::string out;
    if (RunCapture(capture({"-out", xwdFile}), env(), &out) != 0)
        return {};
    const std::string crop =
        std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(h) + "+" + std::to_string(v);
    out.clear();
    // Raw RGB, row by row: 384 by 350 must give 403200 bytes. A crop cut short by the screen's
    // edge fails this and gives an empty string.
    if (RunCapture({convert_, "xwd:" + xwdFile, "-crop", crop, "-depth", "8", "rgb:-"}, env(), &out) != 0 ||
        out.size() != size_t(width) * size_t(height) * 3)
        return {};
    return out;
}

void ProgramSession::key(const std::string &keys)
{
    // Looked up for each call, since a restarted program has a new window. Failures aren't
    // reported here; a test sees them by what the screen then shows.
    const std::string w = window();
    std::string out;
    RunCapture({xdotool_, "windowfocus", "--sync", w}, env(), &out);
    RunCapture({xdotool_, "key", "--window", w, keys}, env(), &out);
}

void ProgramSession::type(const std::string &text)
{
    const std::string w = window();
    std::string out;
    RunCapture({xdotool_, "windowfocus", "--sync", w}, env(), &out);
    RunCapture({xdotool_, "type", "--window", w, "--delay", "40", text}, env(), &out);
}

int ProgramSession::run(const std::vector<std::string> &argv, std::string *out)
{
    std::string ignored;
    return RunCapture(argv, env(), out ? out : &ignored);
}

std::vector<std::string> ProgramSession::capture(const std::vector<std::string> &more)
{
    std::vector<std::string> argv{xwd_, "-silent"};
    if (ownDisplay_) {
        // On a private display the whole screen is dumped, so coordinates count from its corner;
        // otherwise they count from the window's.
        argv.push_back("-root");
    } else {
        argv.push_back("-id");
        argv.push_back(window());
    }
    argv.insert(argv.end(), more.begin(), more.end());
    return argv;
}

void ProgramSession::drag(int h1, int v1, int h2, int v2)
{
    std::string out;
    RunCapture({xdotool_, "windowfocus", "--sync", window()}, env(), &out);
    RunCapture({xdotool_, "mousemove", "--sync", std::to_string(h1), std::to_string(v1), "mousedown", "1"}, env(),
               &out);
    // In steps, as a hand moves it.
    for (int step = 1; step <= 8; step++)
        RunCapture({xdotool_, "mousemove", "--sync", std::to_string(h1 + (h2 - h1) * step / 8),
                    std::to_string(v1 + (v2 - v1) * step / 8)},
                   env(), &out);
    RunCapture({xdotool_, "mouseup", "1"}, env(), &out);
}

void ProgramSession::press(const std::vector<std::pair<int, int>> &path)
{
    if (path.empty())
        return;
    std::string out;
    RunCapture({xdotool_, "windowfocus", "--sync", window()}, env(), &out);
    for (size_t i = 0; i < path.size(); i++) {
        std::vector<std::string> argv{xdotool_, "mousemove", "--sync", std::to_string(path[i].first),
                                      std::to_string(path[i].second)};
        // The button goes down at the first point and stays down until after the last. One point
        // is thus a click; a menu and its item are a pull-down choice.
        if (i == 0)
            argv.insert(argv.end(), {"mousedown", "1"});
        RunCapture(argv, env(), &out);
        // A menu follows the mouse at its own pace: each point is let settle
        // (a submenu opened) before the next move.
        settle(64);
    }
    RunCapture({xdotool_, "mouseup", "1"}, env(), &out);
}

int ProgramSession::waitExit()
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // So -1 means either still running after 20 seconds or, through exited_, ended by a signal.
    if (running())
        return -1;
    // The X server takes the window away a moment after its program ended;
    // until then a search would still find it.
    while (!headless_ && !window().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return exited_;
}

// Up to four presses, five seconds apart, then waitExit's own 20 seconds. If the program has
// already ended, no key is sent and its stored status comes back.
int ProgramSession::quitByCommandQ()
{
    // A key pressed before the window has the keyboard is lost; pressing
    // Command-Q again while the program quits changes nothing.
    for (int tries = 0; tries < 4 && running(); tries++) {
        key("ctrl+q");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return waitExit();
}

int ProgramSession::quitByCloseBox()
{
    std::string out;
    RunCapture({python_, std::string(TOVANO_SOURCE_DIR) + "/tests/program/close_box.py", window()}, env(), &out);
    return waitExit();
}

int ProgramSession::quitByLogout()
{
    signal(SIGTERM);
    return waitExit();
}

// Uses a Child of its own, so running() and pid() still speak of the first program; the shared
// environment points both at the same store. Waits at most 10 seconds, and -1 covers a failed
// start, a signal and a timeout.
int ProgramSession::second(const std::vector<std::string> &args)
{
    std::vector<std::string> argv{std::string(TOVANO_BINARY_DIR) + "/program/tovano"};
    argv.insert(argv.end(), args.begin(), args.end());
    Child c;
    if (!c.start(argv, env(), false))
        return -1;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(c.pid, &status, WNOHANG) == c.pid) {
            c.pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

std::vector<std::string> ProgramSession::resumeRecords()
{
    std::string out;
    RunCapture({python_, std::string(TOVANO_SOURCE_DIR) + "/tests/program/opwr_records.py", spool() + "/Wnd"}, env(),
               &out);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::pair<std::string, std::string>> FolderFiles(const std::string &folder,
                                                             const std::vector<std::string> &skip)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file())
            continue;
        // Skipped names are matched against the whole relative path: "Wnd" leaves out that file at
        // the top, not "sub/Wnd".
        const std::string rel = std::filesystem::relative(e.path(), folder).string();
        if (std::find(skip.begin(), skip.end(), rel) == skip.end())
            files.emplace_back(rel, ReadAll(e.path().string()));
    }
    // Directory order isn't fixed; sorted, two listings of an unchanged folder compare equal.
    std::sort(files.begin(), files.end());
    return files;
}

// Call before start(), so that the account is there when the program looks for one. Its servers
// are on the loopback address, which keeps mail traffic on this machine.
void WriteOfflineAccount(const ProgramSession &s)
{
    WriteAll(s.config() + "/internet-config", "[Home]\nEmail = joe@example.org\nRealName = Joe Bloggs\n"
                                               "MailAccount = joe@127.0.0.1:1\nSMTPHost = 127.0.0.1:1\n");
}
