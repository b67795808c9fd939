#include "platform/files/file_media.h"

#include "platform/files/file_names.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr const char *kMediaKey = "user.mime_type";
constexpr const char *kCharsetKey = "user.charset";
constexpr size_t kValueMax = 63;

// A value another program wrote may hold anything: only a plain token is
// taken, and only such a one is written.
bool MediaToken(const std::string &value)
{
    if (value.empty() || value.size() > kValueMax)
        return false;
    for (char ch : value) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == ';' || c == '"' || c == '\\')
            return false;
    }
    return true;
}

[[nodiscard]] OSErr SetOne(const char *path, const char *key, const std::string &value)
{
    if (!MediaToken(value)) {
        if (removexattr(path, key) != 0 && errno != ENODATA && errno != ENOTSUP)
            return errno == ENOENT ? fnfErr : ioErr;
        return noErr;
    }
    if (setxattr(path, key, value.data(), value.size(), 0) != 0)
        return errno == ENOENT ? fnfErr : ioErr;
    return noErr;
}

std::string GetOne(const char *path, const char *key)
{
    char buf[kValueMax + 1];
    const ssize_t n = getxattr(path, key, buf, sizeof buf);
    if (n <= 0)
        return {};
    std::string value(buf, size_t(n));
    return MediaToken(value) ? value : std::string();
}

}  // namespace

OSErr FSpSetMediaType(const FSSpec *file, const std::string &mediaType, const std::string &charset)
{
    char path[PATH_MAX];
    if (!file || FSSpecToPath(file, path, sizeof path) != noErr)
        return fnfErr;
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return fnfErr;
    if (const OSErr err = SetOne(path, kMediaKey, mediaType))
        return err;
    return SetOne(path, kCharsetKey, charset);
}

void FSpGetMediaType(const FSSpec *file, std::string *mediaType, std::string *charset)
{
    mediaType->clear();
    charset->clear();
    char path[PATH_MAX];
    if (!file || FSSpecToPath(file, path, sizeof path) != noErr)
        return;
    *mediaType = GetOne(path, kMediaKey);
    *charset = GetOne(path, kCharsetKey);
}

bool FSpRealName(const FSSpec *file, std::string *name)
{
    name->clear();
    char path[PATH_MAX];
    if (!file || files::IdInShortName(file->name + 1, file->name[0]) == 0 ||
        FSSpecToPath(file, path, sizeof path) != noErr)
        return false;
    struct stat st;
    if (lstat(path, &st) != 0)
        return false;
    const char *slash = std::strrchr(path, '/');
    *name = slash ? slash + 1 : path;
    return !name->empty();
}
