// The debug log.
#include "foundation/debug_log.h"

#include "platform/system/system.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Keeps an optional log file, a few timers and a message line on standard error, all around one
// heap block. PavDbgPrtInt creates that block and must come first: until then the log and message
// routines do nothing and the timers record nothing. PavDbgPrt and PavDbgPrtSiz pass their text
// through one shared buffer, while PavDbgDmp and PavDbgLog write straight to the file. PavDbgSlp
// needs none of this state.
PavDbgGbl *pav_global_dbg = nullptr;

namespace {

std::string &LogPath()
{
    // Allocated on first use and never deleted, so the path stays usable while other static
    // objects are destroyed at exit.
    static std::string *p = new std::string(kPavDbgLogPath);
    return *p;
}

bool On() { return pav_global_dbg && (pav_global_dbg->mode & 1); }

// Appends to the log file only when it is safe: never through a link, and
// only to a plain file that the user owns alone.
std::FILE *OpenLog(const char *path)
{
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // Tests the descriptor already open, not the path, so the answers concern the very file that
    // will be written.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
        close(fd);
        return nullptr;
    }
    // The mode given to open counts only when the file is created; an existing 0644 file is
    // narrowed to 0600 here or refused.
    if ((st.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE *f = fdopen(fd, "a");
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    if (!f)
        close(fd);
    return f;
}

UInt64 Now()
{
    UnsignedWide us = 0;
    Microseconds(&us);
    return us;
}

}  // namespace

// May be called again: the block, buffer and open file are reused, and only what is absent is
// made. calloc zeroes the block, so the pointers start as NULL. Clearing bit 0 silences the log
// but leaves the file open.
void PavDbgPrtInt(UInt32 mode)
{
    if (!pav_global_dbg)
        pav_global_dbg = static_cast<PavDbgGbl *>(std::calloc(1, sizeof(PavDbgGbl)));
    if (!pav_global_dbg)
        return;
    pav_global_dbg->mode = mode;
    if (!(mode & 1))
        return;
    if (!pav_global_dbg->text)
        pav_global_dbg->text = static_cast<char *>(std::calloc(1, kPavDbgTextSize));
    if (!pav_global_dbg->file)
        pav_global_dbg->file = OpenLog(LogPath().c_str());
    if (pav_global_dbg->file) {
        DateTimeRec now{};
        GetTime(&now);
        std::fprintf(pav_global_dbg->file, "// %02d:%02d\n", now.hour, now.minute);
        std::fflush(pav_global_dbg->file);
    }
}

// Compares the whole mode, not just bit 0: with mode 3 the log is written, yet this returns 0.
int PavDbgIssOnn() { return pav_global_dbg && pav_global_dbg->mode == 1 ? 1 : 0; }

// A NULL text prints what the shared buffer already holds, which is how PavDbgPrtSiz hands over
// its bytes.
void PavDbgPrt(const char *text, unsigned long value)
{
    if (!On() || !pav_global_dbg->text)
        return;
    if (text) {
        std::strncpy(pav_global_dbg->text, text, kPavDbgTextSize - 1);
        // strncpy writes no terminator when the text fills the space.
        pav_global_dbg->text[kPavDbgTextSize - 1] = '\0';
    }
    if (pav_global_dbg->file) {
        std::fprintf(pav_global_dbg->file, "<%10lu> {%s}\n", value, pav_global_dbg->text);
        // Each line written restarts the interval that PavDbgMicEnd measures.
        pav_global_dbg->microStamp = Now();
        std::fflush(pav_global_dbg->file);
    }
}

void PavDbgPrtSiz(const void *bytes, unsigned long value, size_t size)
{
    if (!On() || !pav_global_dbg->text || !bytes)
        return;
    // Cut at 8191 bytes to leave room for the terminator. A zero byte inside the data ends the
    // printed text early.
    const size_t n = size < kPavDbgTextSize - 1 ? size : kPavDbgTextSize - 1;
    std::memcpy(pav_global_dbg->text, bytes, n);
    pav_global_dbg->text[n] = '\0';
    PavDbgPrt(nullptr, value);
}

void PavDbgDmp(const void *bytes, size_t count)
{
    if (!On() || !pav_global_dbg->file || !bytes)
        return;
    std::fwrite(bytes, 1, count, pav_global_dbg->file);
    std::fflush(pav_global_dbg->file);
}

// The address prints from its highest byte down: 0x7F000001 becomes 127.000.000.001.
void PavDbgLog(char kind, UInt32 address, UInt16 a, UInt16 b, const char *text)
{
    if (!On() || !pav_global_dbg->file)
        return;
    std::fprintf(pav_global_dbg->file, "%c %03lu.%03lu.%03lu.%03lu %4u %4u [%s]\n", kind,
                 (unsigned long)((address >> 24) & 0xFF), (unsigned long)((address >> 16) & 0xFF),
                 (unsigned long)((address >> 8) & 0xFF), (unsigned long)(address & 0xFF), unsigned(a), unsigned(b),
                 text ? text : "");
    std::fflush(pav_global_dbg->file);
}

// Needs only the block, not bit 0, so it still writes in mode 0.
void PavDbgTxt(const char *text, long value)
{
    if (!pav_global_dbg)
        return;
    pav_global_dbg->messageCount++;
    char line[256];
    std::snprintf(line, sizeof line, "TVO_%03ld<%ld><%lx>[%s]", long(pav_global_dbg->messageCount), value,
                  (unsigned long)value, text ? text : "");
    std::fprintf(stderr, "%s\n", line);
}

void PavDbgPrtFin()
{
    if (!On() || !pav_global_dbg->file)
        return;
    std::fclose(pav_global_dbg->file);
    // The mode stays as it was; the NULL stops further writing and lets the next PavDbgPrtInt with
    // bit 0 reopen the file.
    pav_global_dbg->file = nullptr;
}

void PavDbgMicBgn()
{
    if (pav_global_dbg)
        pav_global_dbg->microStamp = Now();
}

UInt64 PavDbgMicEnd() { return pav_global_dbg ? Now() - pav_global_dbg->microStamp : 0; }

void PavDbgTicBgn()
{
    if (pav_global_dbg)
        pav_global_dbg->tickStamp = TickCount();
}

void PavDbgTicEnd() {}

void PavDbgSlp(UInt32 ticks)
{
    const UInt32 start = TickCount();
    // Unsigned subtraction survives the counter wrapping: from 0xFFFFFFFE to 3 is 5 ticks.
    while (TickCount() - start < ticks)
        usleep(2000);
}

void PavSstEnc() {}
void PavSstDec() {}

void PavDbgSetPathForTesting(const char *path)
{
    LogPath() = path ? path : kPavDbgLogPath;
    if (pav_global_dbg) {
        if (pav_global_dbg->file)
            std::fclose(pav_global_dbg->file);
        std::free(pav_global_dbg->text);
        std::free(pav_global_dbg);
        // Every routine tests this pointer, so it must not outlive the block. The next
        // PavDbgPrtInt starts from zero and opens the new path.
        pav_global_dbg = nullptr;
    }
}
