// The creator table and the launching of programs.
#include "shell/app_launch.h"

#include "platform/files/files.h"
#include "platform/services/services.h"
#include "shell/internet_config.h"
#include "shell/process_lookups.h"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

extern char **environ;

namespace {

struct ExtAppEnt {
    OSType creator;
    const char *program;  // nullptr: this program's own executable
    const char *name;
};

// Searched from the top before Internet Config is asked, so a helper record there cannot change
// what these four creators stand for.
constexpr ExtAppEnt kExtAppTbl[] = {
    {FOUR_CHAR_CODE("hbwr"), "xdg-open", "Web Browser"},
    {FOUR_CHAR_CODE("ttxt"), "xdg-open", "Text Editor"},
    {FOUR_CHAR_CODE("MACS"), "xdg-open", "Finder"},
    {FOUR_CHAR_CODE("Qvut"), nullptr, "Tovano"},
};

std::string ExtSelExe()
{
    char path[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length. A
    // failure gives an empty string, which ExtAppFnd answers with false.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// The application record of an Internet Config helper whose creator is
// `creator`, as a program name: the record's name up to its first space
// ("firefox", "firefox Web Browser"), when it is a plain file name.
bool ExtAppFndIcf(OSType creator, std::string *program)
{
    ICInstance inst = IcfInsGet();
    if (!inst)
        return false;
    // The web helper is tried before the ftp helper. A record that is missing, has another creator
    // or holds an unusable name only moves the search on.
    for (const UInt8 *key : {kIcfKeyHlpWeb, kIcfKeyHlpFtp}) {
        ICAppSpec app;
        long size = sizeof app;
        ICAttr attr = 0;
        if (ICGetPref(inst, key, &attr, &app, &size) != noErr || app.fCreator != creator)
            continue;
        // The name is a Pascal string: its first byte is the length, held here to the 63
        // characters the field has room for.
        std::string name(reinterpret_cast<const char *>(app.name + 1), app.name[0] > 63 ? 63 : app.name[0]);
        name = name.substr(0, name.find(' '));
        // A slash would make posix_spawnp take the name as a path instead of searching PATH.
        if (name.empty() || name[0] == '-' || name[0] == '.' || name.find('/') != std::string::npos)
            continue;
        *program = name;
        return true;
    }
    return false;
}

// A URL as one argument: bytes above 0x7F percent-encoded.
std::string ExtUrlArg(const char *url, size_t length)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string arg;
    arg.reserve(length);
    for (size_t i = 0; i < length; i++) {
        // Unsigned, because a negative char would pass the test below as plain ASCII. Byte 0xE9
        // gives 0xE9 >> 4 = 14 and 0xE9 & 15 = 9, so it becomes %E9.
        auto c = static_cast<unsigned char>(url[i]);
        if (c < 0x80) {
            arg += char(c);
        } else {
            arg += '%';
            arg += hex[c >> 4];
            arg += hex[c & 15];
        }
    }
    return arg;
}

// The path of a file item of a list.
[[nodiscard]] OSErr ExtFilArg(const AEDescList *list, long index, std::string *arg)
{
    FSSpec spec;
    OSErr err = AEGetNthPtr(list, index, typeFSS, nullptr, nullptr, &spec, sizeof spec, nullptr);
    if (err)
        return err;
    char path[PATH_MAX];
    err = FSSpecToPath(&spec, path, sizeof path);
    if (err == noErr)
        *arg = path;
    return err;
}

}  // namespace

bool ExtAppFnd(OSType creator, std::string *program, std::string *name)
{
    for (const ExtAppEnt &e : kExtAppTbl) {
        if (e.creator != creator)
            continue;
        std::string exe = e.program ? std::string(e.program) : ExtSelExe();
        if (exe.empty())
            return false;
        if (program)
            *program = exe;
        if (name)
            *name = e.name;
        return true;
    }
    std::string found;
    if (!ExtAppFndIcf(creator, &found))
        return false;
    if (program)
        *program = found;
    if (name)
        *name = found;
    return true;
}

OSErr ExtAppPrm(const AppleEvent *event, std::vector<std::string> *args)
{
    if (!event || !args)
        return paramErr;
    // After an error the vector keeps the items before the failing one, so it is complete only
    // with noErr.
    args->clear();
    AEDescList list;
    OSErr err = AEGetParamDesc(event, keyDirectObject, typeAEList, &list);
    if (err)
        return err;
    long count = 0;
    err = AECountItems(&list, &count);
    for (long n = 1; err == noErr && n <= count; n++) {
        DescType type = 0;
        Size size = 0;
        // The length is asked for first so that the buffer below fits the whole text.
        if ((err = AESizeOfNthItem(&list, n, &type, &size)) != noErr)
            break;
        std::string arg;
        if (type == typeChar) {
            std::string text(size_t(size), '\0');
            err = AEGetNthPtr(&list, n, typeChar, nullptr, nullptr, text.data(), size, nullptr);
            // Tested on the raw bytes, before ExtUrlArg changes them.
            if (err == noErr && !DesktopLooksLikeURL(text.data(), text.size()))
                err = paramErr;
            if (err == noErr)
                arg = ExtUrlArg(text.data(), text.size());
        } else {
            err = ExtFilArg(&list, n, &arg);
        }
        if (err == noErr) {
            // An exception here would skip the disposal of the list below; caught, it becomes an
            // error code that ends the loop.
            try {
                args->push_back(std::move(arg));
            } catch (...) {
                err = memFullErr;
            }
        }
    }
    (void)AEDisposeDesc(&list);  // disposing always answers noErr
    return err;
}

OSErr ExtAppSpn(const std::string &program, const std::vector<std::string> &args, OSType creator)
{
    std::vector<char *> argv;
    std::vector<std::string> copies;
    try {
        copies.reserve(args.size() + 1);
        copies.push_back(program);
        copies.insert(copies.end(), args.begin(), args.end());
        // The pointers are taken only once copies is full: growing it later could move the strings
        // and leave argv dangling. With program p and arguments a and b, argv is p, a, b, nullptr.
        for (std::string &s : copies)
            argv.push_back(s.data());
        argv.push_back(nullptr);
    } catch (...) {
        return memFullErr;
    }
    // The application gets a session of its own, as one started from the
    // desktop: a signal meant for the program (an interrupt from its
    // terminal) does not reach it, and it outlives the program.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return memFullErr;
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // The error number is the return value, not errno. PATH is searched only for a name without a
    // slash, which is how xdg-open is found, while this program's own absolute path is used as it
    // is.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return rc == ENOENT || rc == EACCES ? fnfErr : rc == ENOMEM ? memFullErr : ioErr;
    // Reached only after a successful start, so a failed one leaves no entry under creator.
    PrcLauAdd(pid, creator);
    return noErr;
}

OSErr FdrGetApp(Str255 name, OSType creator)
{
    if (!name)
        return paramErr;
    name[0] = 0;
    std::string found;
    if (!ExtAppFnd(creator, nullptr, &found))
        return fnfErr;
    // The length byte of a Str255 holds at most 255, so a name of 300 bytes is cut to its first
    // 255.
    size_t n = found.size() > 255 ? 255 : found.size();
    name[0] = UInt8(n);
    std::memcpy(name + 1, found.data(), n);
    return noErr;
}
