// Spawning xdg-open without a shell.
#include "platform/services/desktop_open.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

// Checks a URL or an absolute path and hands it to xdg-open as a single argument. Both public
// openers end in Spawn, and their checks make the argument begin with a letter or '/', so it
// cannot be read as an option. A noErr answer means only that the process was started.
extern char **environ;

namespace {

constexpr size_t kMaxURL = 8192;

[[nodiscard]] OSErr Spawn(const std::string &argument)
{
    std::string program = "xdg-open";
    std::string arg = argument;
    char *argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0)
        return rc == ENOENT ? fnfErr : rc == ENOMEM ? memFullErr : ioErr;
    // Reap the opener whenever it ends, without holding the program up.
    try {
        // The pid is copied into the thread because Spawn returns, and its locals end, while the
        // opener may still be running.
        std::thread([pid] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread: the child stays a zombie until the program ends.
    }
    return noErr;
}

bool SchemeChar(unsigned char c, bool first)
{
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first)
        return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

bool DesktopLooksLikeURL(const char *text, size_t length)
{
    if (!text || length < 2 || length > kMaxURL)
        return false;
    size_t colon = 0;
    while (colon < length && text[colon] != ':') {
        if (!SchemeChar(static_cast<unsigned char>(text[colon]), colon == 0))
            return false;
        colon++;
    }
    // At least one byte must follow the colon: "a:" fails, "a:b" passes.
    if (colon == 0 || colon >= length - 1)
        return false;
    // The whole text is scanned, scheme included. A zero byte is refused too, as it would end the
    // argument early in Spawn.
    for (size_t i = 0; i < length; i++) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

OSErr DesktopOpenURL(const char *url, size_t length)
{
    if (!DesktopLooksLikeURL(url, length))
        return paramErr;
    static const char hex[] = "0123456789ABCDEF";
    std::string arg;
    for (size_t i = 0; i < length; i++) {
        auto c = static_cast<unsigned char>(url[i]);
        // 0xE9 becomes %E9. A '%' already in the URL passes unchanged, so existing escapes are not
        // encoded twice.
        if (c >= 0x80) {
            arg += '%';
            arg += hex[c >> 4];
            arg += hex[c & 15];
        } else {
            arg += char(c);
        }
    }
    return Spawn(arg);
}

OSErr DesktopOpenPath(const char *path)
{
    if (!path || path[0] != '/')
        return paramErr;
    struct stat st;
    if (lstat(path, &st) != 0)
        return fnfErr;
    return Spawn(path);
}
