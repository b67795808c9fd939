/*
 * Decides whether a file holds text, trying the cheap evidence first: the stored media type, then
 * the type its name suggests, and only then its first bytes. A text/ answer from either of the
 * first two settles it without opening the file; any other answer just moves on to the next test.
 */
#include "platform/services/text_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/file_media.h"
#include "platform/services/mime_table.h"

namespace {

// How much of the file's start is looked at: enough to hold a few lines.
constexpr size_t kTxtSniff = 4096;

bool TextMedia(const std::string &mime) { return mime.rfind("text/", 0) == 0; }

bool TextByte(unsigned char c)
{
    // Bytes from 0x80 up pass, so UTF-8 and older 8-bit encodings count as text.
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0x1B;
}

}  // namespace

bool FSpHoldsText(const FSSpec *file)
{
    char path[PATH_MAX];
    if (!file || FSSpecToPath(file, path, sizeof path) != noErr)
        return false;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::string mime, charset;
    FSpGetMediaType(file, &mime, &charset);
    if (TextMedia(mime))
        return true;
    const char *slash = std::strrchr(path, '/');
    if (TextMedia(MimeTypeOfName(slash ? slash + 1 : path)))
        return true;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char buf[kTxtSniff];
    ssize_t got;
    do
        got = read(fd, buf, sizeof buf);
    while (got < 0 && errno == EINTR);
    close(fd);
    // An empty file gives no evidence and is not text.
    if (got <= 0)
        return false;
    for (ssize_t i = 0; i < got; i++)
        if (!TextByte(buf[i]))
            return false;
    return true;
}
