// MIME tables in the mime.types format.
#include "platform/services/mime_table.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace {

// A table larger than this is no MIME table: it is not read.
constexpr off_t kMaxTableSize = 4 << 20;

// Extensions for when no MIME table knows the name.
constexpr std::pair<const char *, const char *> kExtensions[] = {
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"jpe", "image/jpeg"},
    {"gif", "image/gif"},
    {"png", "image/png"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"bmp", "image/bmp"},
    {"pct", "image/pict"},
    {"pict", "image/pict"},
    {"pdf", "application/pdf"},
    {"txt", "text/plain"},
    {"text", "text/plain"},
    {"html", "text/html"},
    {"htm", "text/html"},
    {"rtf", "application/rtf"},
    {"zip", "application/zip"},
    {"gz", "application/gzip"},
    {"tar", "application/x-tar"},
    {"sit", "application/x-stuffit"},
    {"hqx", "application/mac-binhex40"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/x-wav"},
    {"aif", "audio/x-aiff"},
    {"aiff", "audio/x-aiff"},
    {"mov", "video/quicktime"},
    {"mpg", "video/mpeg"},
    {"mp4", "video/mp4"},
    {"eml", "message/rfc822"},
};

// One table file, read once and again when the file changes.
struct MimeTable {
    explicit MimeTable(std::string p = {}) : path(std::move(p)) {}
    std::string path;
    time_t mtime = -1;
    off_t size = -1;
    std::unordered_map<std::string, std::string> types;       // extension to type
    std::unordered_map<std::string, std::string> extensions;  // type to its first extension
};

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The table as its file now stands; false when there is no such file.
bool Fresh(MimeTable &table)
{
    struct stat st;
    if (table.path.empty() || stat(table.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > kMaxTableSize) {
        table.types.clear();
        table.extensions.clear();
        table.mtime = -1;
        return false;
    }
    if (st.st_mtime == table.mtime && st.st_size == table.size)
        return true;
    table.types.clear();
    table.extensions.clear();
    table.mtime = st.st_mtime;
    table.size = st.st_size;
    std::ifstream f(table.path);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string mime, e;
        words >> mime;
        mime = Lower(mime);
        while (words >> e) {
            e = Lower(e);
            table.types.emplace(e, mime);  // the first line naming an extension wins
            table.extensions.emplace(mime, e);
        }
    }
    return true;
}

// The user's table and the system's, in the order they are asked.
MimeTable *Tables(size_t i)
{
    static MimeTable user, system("/etc/mime.types");
    if (i == 0) {
        const char *home = std::getenv("HOME");
        const std::string path = home && home[0] ? std::string(home) + "/.mime.types" : std::string();
        if (path != user.path)
            user = MimeTable(path);
        return &user;
    }
    return i == 1 ? &system : nullptr;
}

// The key's value in the first table that knows it, else in the built-in
// list (whose pairs are read the other way round for a type's extension).
std::string Find(const std::string &key, std::unordered_map<std::string, std::string> MimeTable::*map, bool byType)
{
    if (key.empty())
        return {};
    for (size_t i = 0; MimeTable *t = Tables(i); i++) {
        if (!Fresh(*t))
            continue;
        if (auto it = (t->*map).find(key); it != (t->*map).end())
            return it->second;
    }
    for (auto [e, m] : kExtensions)
        if (key == (byType ? m : e))
            return byType ? e : m;
    return {};
}

}  // namespace

std::string MimeTypeOfExtension(std::string_view extension) { return Find(Lower(extension), &MimeTable::types, false); }

std::string MimeTypeOfName(std::string_view name)
{
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 >= name.size())
        return {};
    return MimeTypeOfExtension(name.substr(dot + 1));
}

std::string MimeExtensionOfType(std::string_view mime)
{
    return Find(Lower(mime.substr(0, mime.find_first_of("; \t"))), &MimeTable::extensions, true);
}
