// The program as a user starts it: the real executable with the sdl2 driver
// under an X server of the test's own (Xvfb), or with the headless host,
// with a fresh configuration folder, a runtime folder for the one-instance
// socket and a home folder, all in a temporary folder removed afterwards.
// Screenshots are taken with xwd and turned into PNG by ImageMagick's
// convert.  What the program writes on stderr is kept (errors()), the text
// of its alerts among it (alerts()).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "tests/common/files.h"

class ProgramSession {
public:
    struct Options {
        std::string lang = "C.UTF-8";  // the program's LANG
        // An X display to use instead of a private Xvfb (the person's own,
        // to watch a run); the program's window is then found by its pid.
        std::string display;
        // The headless host instead of the sdl2 driver: no X server, no
        // keys or screenshots; the program is up once it says so on stderr.
        bool headless = false;
        // The folder of the one-instance socket of another session, so that
        // two sessions (two configuration folders) run as two starts of one
        // user; empty: a folder of this session's own.
        std::string runtime;
        // The configuration folder of another session (the same user's
        // set-up started twice); empty: a folder of this session's own.
        std::string config;
        // The size of the private X server's screen.
        int width = 1280, height = 800;
    };
    ProgramSession();
    explicit ProgramSession(const Options &options);
    ~ProgramSession();
    // Empty when everything needed is there; otherwise what is missing
    // (the test is then skipped).
    const std::string &missing() const { return missing_; }

    // Starts the program with `args` and waits until its screen is drawn and
    // stays unchanged.  False when it did not get there.
    bool start(const std::vector<std::string> &args = {});
    // Starts the program without waiting for anything.
    bool launch(const std::vector<std::string> &args = {});
    // From the next launch on, the program runs under `command` (e.g.
    // {"/usr/bin/setpriv", "--reuid=65534", ...}), its path and arguments
    // following the command's own.
    void runUnder(const std::vector<std::string> &command) { prefix_ = command; }
    // Waits until the program is up: its screen drawn and unchanged, or,
    // headless, its line on stderr.  False when it ended or did not get there.
    bool up();
    // Starts the program and waits for it to end by itself: its exit status
    // (-1 when it did not end within ten seconds).
    int startToEnd(const std::vector<std::string> &args) { return second(args); }
    // Runs a second start to its end; its exit status (-1 when it did not end
    // within ten seconds).
    int second(const std::vector<std::string> &args);
    bool running();
    // The program's process id (0 when it is not running).
    long pid() const;

    // Ways to quit.  Each answers the program's exit status once it ended
    // (-1 when it did not end within twenty seconds).
    int quitByCommandQ();
    int quitByCloseBox();
    int quitByLogout();  // the session ends (SIGTERM)
    // Sends `signo` to the program (nothing when it is not running).
    void signal(int signo);
    // Waits for the program to end (twenty seconds at most): its exit
    // status, -1 when a signal ended it (see killedBy) or it did not end.
    int waitEnd() { return waitExit(); }
    // The signal that ended the program last, 0 when it exited by itself.
    int killedBy() const { return killedBy_; }
    // Everything the program wrote on stderr in this session, every start
    // (sanitizer reports included).
    std::string errors() const;
    // The text of each report and question the program put up, in order
    // (it logs them on stderr: TOVANO_LOG_ALERTS is set).
    std::vector<std::string> alerts() const;
    // A drag with the mouse from one point of the screen to another.
    void drag(int h1, int v1, int h2, int v2);
    // The mouse pressed at the first point, moved through the others in turn
    // (a popup's item, then its submenu's) and let go at the last.
    void press(const std::vector<std::pair<int, int>> &path);
    // Keys through xdotool, e.g. "ctrl+l".
    void key(const std::string &keys);
    // Text typed through xdotool.
    void type(const std::string &text);
    // Runs a helper to its end with the session's display and folders, its
    // output captured; its exit status.
    int run(const std::vector<std::string> &argv, std::string *out = nullptr);
    // The environment the program runs in (DISPLAY, XDG_CONFIG_HOME, ...).
    std::vector<std::string> env() const;
    // Waits until the screen shows the menu bar and stays the same for a
    // moment, but for at most `blink` pixels (a blinking caret); false when
    // the program ended or the time ran out.
    bool settle(size_t blink = 0);
    // Writes the screen as PNG at `path`.
    bool screenshot(const std::string &path);
    // The screen's pixels in the rectangle, three bytes (red, green, blue)
    // each, row after row; empty when the capture failed.
    std::string pixels(int h, int v, int width, int height);
    // The LANG of the starts from now on.
    void setLang(const std::string &lang) { lang_ = lang; }
    // More of the environment (NAME=value) of the starts and helpers from now
    // on, e.g. the session bus of a desktop's input method.
    void addEnv(const std::string &variable) { more_.push_back(variable); }

    // From the next start on, the program's sanitizer reports go to files
    // named "program.<pid>" in `folder`; reports() reads them.
    void reportInto(const std::string &folder) { reports_ = folder; }
    std::vector<std::string> reports() const;
    // The end of a test's run whose screenshots and reports are in `folder`:
    // a program still running is ended (SIGTERM), then the folder is removed
    // when the run passed and TOVANO_E2E_KEEP is not set.  True when it is
    // kept.
    bool keepRun(const std::string &folder, bool failed);

    std::string config() const { return config_; }
    // The session's temporary folder, which holds the configuration folder.
    std::string top() const { return top_; }
    // The folder the one-instance socket goes in.
    std::string runtime() const { return runtime_; }
    std::string spool() const { return config_ + "/TovanoSpool/Mail Spool"; }
    // A folder of the session's own, outside the configuration folder.
    std::string other() const { return top_ + "/other"; }
    // The 'Opwr' records of "Wnd" as the python3 reader prints them.
    std::vector<std::string> resumeRecords();

private:
    int waitExit();
    std::string window();
    // The xwd command that captures the screen (with `more` arguments).
    std::vector<std::string> capture(const std::vector<std::string> &more);

    std::string missing_;
    std::string reports_;  // the folder of the sanitizer reports, or none
    int exited_ = -1;  // the exit status of a program that ended by itself
    int killedBy_ = 0;
    bool headless_ = false;
    size_t errorsAtLaunch_ = 0;
    std::string top_, config_, runtime_, home_, display_, lang_;
    std::vector<std::string> prefix_, more_;
    bool ownDisplay_ = true;
    std::string xvfb_, xdotool_, xwd_, convert_, python_;
    struct Children;
    std::unique_ptr<Children> kids_;
};

using test_common::ReadAll;
using test_common::WriteAll;
// An account for the session's first start ("Home", joe@example.org), so
// that it opens no accounts dialog; its servers (port 1) are never asked.
void WriteOfflineAccount(const ProgramSession &s);

// Polls `done` every tenth of a second until it holds or `seconds` pass.
bool WaitFor(const std::function<bool()> &done, int seconds);

// Every file below `folder` (relative path -> contents), leaving out the
// names in `skip`.
std::vector<std::pair<std::string, std::string>> FolderFiles(const std::string &folder,
                                                             const std::vector<std::string> &skip);
