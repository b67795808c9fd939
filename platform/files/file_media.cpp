/*
 * Stores a file's media type, charset and Content-ID as extended attributes, and finds the disk
 * name behind a short name. The public calls turn the FSSpec into a path each time and hand it to
 * SetOne or GetOne, so no state is held between calls. Both helpers ask KeyToken about the value,
 * so one rule per key governs what is written and what is believed when read back.
 */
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
constexpr const char *kContentIdKey = "user.content_id";
constexpr size_t kCharsetMax = 63;

// A value another program wrote may hold anything: only a plain token is
// taken, and only such a one is written.
bool CharsetToken(const std::string &value, size_t cap)
{
    if (value.empty() || value.size() > cap)
        return false;
    for (char ch : value) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == ';' || c == '"' || c == '\\')
            return false;
    }
    return true;
}

// What a key may hold.
bool KeyToken(const char *key, const std::string &value)
{
    if (std::strcmp(key, kMediaKey) == 0)
        return MediaTypeIs(value);
    if (std::strcmp(key, kContentIdKey) == 0)
        return ContentIdIs(value);
    // Any key not tested above is judged as a charset, so a new key needs its own branch here.
    return CharsetToken(value, kCharsetMax);
}

// A value that KeyToken refuses, empty or malformed, removes the attribute and still gives noErr.
[[nodiscard]] OSErr SetOne(const char *path, const char *key, const std::string &value)
{
    if (!KeyToken(key, value)) {
        // An attribute that is absent, or a file system that keeps none, already is the wanted
        // result of a removal. Setting a value on such a file system gives ioErr instead.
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
    // Sized for the longest value of any key. A longer attribute makes getxattr fail with -1, so
    // it reads as empty rather than cut short.
    char buf[kMediaTypeCap > kContentIdCap ? kMediaTypeCap : kContentIdCap];
    const ssize_t n = getxattr(path, key, buf, sizeof buf);
    if (n <= 0)
        return {};
    std::string value(buf, size_t(n));
    return KeyToken(key, value) ? value : std::string();
}

// A character of a type's or subtype's name (RFC 6838's restricted-name-chars).
bool MediaNameChar(char ch)
{
    const unsigned char c = static_cast<unsigned char>(ch);
    // strchr also matches the string's closing NUL, so a zero byte must be ruled out first.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr("!#$&-^_.+", c) != nullptr);
}

bool MediaNameIs(std::string_view name)
{
    if (name.empty() || name.size() > 127)
        return false;
    for (const char c : name)
        if (!MediaNameChar(c))
            return false;
    return true;
}

}  // namespace

bool ContentIdIs(std::string_view text)
{
    if (text.empty() || text.size() >= kContentIdCap)
        return false;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '<' || c == '>' || c == '"' || c == '\\')
            return false;
    }
    return true;
}

bool MediaTypeIs(std::string_view text)
{
    // Splits at the first slash. In "a/b/c" the subtype becomes "b/c", which MediaNameIs refuses
    // because '/' is not a name character.
    const size_t slash = text.find('/');
    return slash != std::string_view::npos && MediaNameIs(text.substr(0, slash)) &&
           MediaNameIs(text.substr(slash + 1));
}

OSErr FSpSetMediaType(const FSSpec *file, const std::string &mediaType, const std::string &charset)
{
    char path[PATH_MAX];
    if (!file || FSSpecToPath(file, path, sizeof path) != noErr)
        return fnfErr;
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return fnfErr;
    // The media type goes first: if it fails the charset is left as it was, but if the charset
    // fails the new media type stays.
    if (const OSErr err = SetOne(path, kMediaKey, mediaType))
        return err;
    return SetOne(path, kCharsetKey, charset);
}

namespace {

// The path of an existing plain file, false when there is none.
bool RegularPath(const FSSpec *file, char (&path)[PATH_MAX])
{
    // lstat does not follow a symbolic link, so a link counts as no plain file, as a folder does.
    struct stat st;
    return file && FSSpecToPath(file, path, sizeof path) == noErr && lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

OSErr FSpSetContentId(const FSSpec *file, const std::string &contentId)
{
    char path[PATH_MAX];
    return RegularPath(file, path) ? SetOne(path, kContentIdKey, contentId) : OSErr(fnfErr);
}

std::string FSpGetContentId(const FSSpec *file)
{
    char path[PATH_MAX];
    return RegularPath(file, path) ? GetOne(path, kContentIdKey) : std::string();
}

void FSpGetMediaType(const FSSpec *file, std::string *mediaType, std::string *charset)
{
    // Cleared before anything can fail, so an early return leaves both empty.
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
    // Only a name ending in '#' and an id in hex goes on: "Report#1F" yields 31, while "Report"
    // yields 0 and stops here.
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
