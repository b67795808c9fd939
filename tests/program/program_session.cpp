#include "program_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/platform/host/child_process.h"

namespace {

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a helper to its end with its output captured; its status.
int RunCapture(const std::vector<std::string> &argv, const std::vector<std::string> &env, std::string *out)
{
    Child c;
    if (!c.start(argv, env, true))
        return -1;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(c.out, buf, sizeof buf)) > 0)
        out->append(buf, size_t(n));
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    c.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

struct ProgramSession::Children {
    Child server;
    Child program;
};

ProgramSession::ProgramSession() : kids_(std::make_unique<Children>())
{
    xvfb_ = find_in_path("Xvfb");
    xdotool_ = find_in_path("xdotool");
    xwd_ = find_in_path("xwd");
    convert_ = find_in_path("convert");
    python_ = find_in_path("python3");
    for (auto *tool : {&xvfb_, &xdotool_, &xwd_, &convert_, &python_})
        if (tool->empty())
            missing_ = "Xvfb, xdotool, xwd, convert and python3 are needed";
    if (!missing_.empty())
        return;
    std::string dir = (std::filesystem::temp_directory_path() / "tovano-program-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        missing_ = "no temporary folder";
        return;
    }
    top_ = dir;
    config_ = top_ + "/config";
    runtime_ = top_ + "/runtime";
    home_ = top_ + "/home";
    for (const auto &d : {config_, runtime_, home_})
        std::filesystem::create_directories(d);
    ::chmod(runtime_.c_str(), 0700);
    display_ = start_xvfb(kids_->server, xvfb_, "1280x800x24");
    if (display_.empty())
        missing_ = "Xvfb did not start";
}

ProgramSession::~ProgramSession()
{
    if (kids_->program.pid > 0)
        quitByLogout();
    if (!top_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(top_, ec);
    }
}

std::vector<std::string> ProgramSession::env() const
{
    return {"DISPLAY=" + display_,         "TOVANO_HOST=sdl2", "SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=" + config_,
            "XDG_RUNTIME_DIR=" + runtime_, "HOME=" + home_,    "LANG=C.UTF-8"};
}

bool ProgramSession::start(const std::vector<std::string> &args)
{
    std::vector<std::string> argv{std::string(TOVANO_BINARY_DIR) + "/program/tovano"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!kids_->program.start(argv, env(), false))
        return false;
    // Drawn: the program's window exists and its screen has stopped changing.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until && window().empty() && running())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !window().empty() && settle();
}

bool ProgramSession::running()
{
    return kids_->program.pid > 0 && ::waitpid(kids_->program.pid, nullptr, WNOHANG) == 0;
}

std::string ProgramSession::window()
{
    std::string out;
    RunCapture({xdotool_, "search", "--name", "."}, env(), &out);
    return out.substr(0, out.find('\n'));
}

bool ProgramSession::settle()
{
    // Three equal screenshots in a row, a quarter of a second apart.
    std::string last;
    int same = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        std::string shot;
        if (RunCapture({xwd_, "-root", "-silent"}, env(), &shot) != 0)
            return false;
        same = shot == last ? same + 1 : 0;
        if (same >= 2)
            return true;
        last = std::move(shot);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

bool ProgramSession::screenshot(const std::string &path)
{
    const std::string xwdFile = top_ + "/screen.xwd";
    std::string out;
    if (RunCapture({xwd_, "-root", "-silent", "-out", xwdFile}, env(), &out) != 0)
        return false;
    return RunCapture({convert_, "xwd:" + xwdFile, "png:" + path}, env(), &out) == 0;
}

void ProgramSession::key(const std::string &keys)
{
    const std::string w = window();
    std::string out;
    RunCapture({xdotool_, "windowfocus", "--sync", w}, env(), &out);
    RunCapture({xdotool_, "key", "--window", w, keys}, env(), &out);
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

int ProgramSession::waitExit()
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(kids_->program.pid, &status, WNOHANG) == kids_->program.pid) {
            kids_->program.pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

int ProgramSession::quitByCommandQ()
{
    key("ctrl+q");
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
    ::kill(kids_->program.pid, SIGTERM);
    return waitExit();
}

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
        const std::string rel = std::filesystem::relative(e.path(), folder).string();
        if (std::find(skip.begin(), skip.end(), rel) == skip.end())
            files.emplace_back(rel, ReadAll(e.path().string()));
    }
    std::sort(files.begin(), files.end());
    return files;
}
