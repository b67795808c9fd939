// The Internet settings file, over any bytes: read as the program reads it
// at a first run, every profile in turn, every key the program asks for
// given into a buffer of the program's size and into a short one.  A value
// must never pass its buffer, a length-prefixed string never claim more
// than it was given.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_files.h"
#include "platform/services/internet_config.h"

namespace {

struct Key {
    unsigned char b[256];
    explicit Key(const char *text)
    {
        const size_t n = std::strlen(text);
        b[0] = static_cast<unsigned char>(n);
        std::memcpy(b + 1, text, n);
    }
};

const char *const kKeys[] = {"Email",       "RealName",         "MailAccount",     "MailPassword",
                             "SMTPHost",    "Helper\xA5http",   "Helper\xA5mailto", "NewMailFlashIcon",
                             "NewMailDialog", "NewMailPlaySound", "NewMailSoundName"};

// Asks every key with `room` bytes (and a guard after them).
void AskAll(ICInstance inst, long room)
{
    for (const char *k : kKeys) {
        unsigned char buf[300];
        std::memset(buf, 0xEE, sizeof buf);
        long size = room;
        ICAttr attr = -1;
        const ICError e = ICGetPref(inst, Key(k).b, &attr, buf, &size);
        for (long i = room; i < long(sizeof buf); i++)
            if (buf[i] != 0xEE)
                std::abort();
        if (e == noErr && size > room)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    static const std::string config = [] {
        const std::string dir = FuzzTempDir() + "/ic";
        ::mkdir(dir.c_str(), 0700);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        return dir;
    }();
    if (!FuzzWriteFile(config + "/internet-config", data, size))
        std::abort();
    ICInstance inst = nullptr;
    if (ICStart(&inst, FOUR_CHAR_CODE("Qvut")) != noErr)
        return 0;
    if (ICBegin(inst, icReadOnlyPerm) == noErr) {
        long count = 0;
        (void)ICCountProfiles(inst, &count);  // the target looks for memory faults, not for answers
        for (long i = 1; i <= count && i <= 8; i++) {
            ICProfileID id = 0;
            if (ICGetIndProfile(inst, i, &id) != noErr)
                std::abort();
            Str255 name;
            (void)ICGetProfileName(inst, id, name);  // the target looks for memory faults, not for answers
            (void)ICSetCurrentProfile(inst, id);  // the target looks for memory faults, not for answers
            AskAll(inst, 256);
            AskAll(inst, 5);
        }
        (void)ICEnd(inst);  // fails only for a session not begun: nothing is written at its end
    }
    (void)ICStop(inst);  // stopping has nothing left to lose
    return 0;
}
