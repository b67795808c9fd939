// Internet Config over the settings file, the MIME tables and xdg-open.
#include "platform/services/internet_config.h"

#include "platform/services/desktop_open.h"
#include "platform/services/mime_table.h"
#include "platform/memory/memory.h"
#include "platform/services/xdg_dirs.h"
#include "platform/system/japanese_chars.h"
#include "platform/system/roman_text.h"
#include "platform/system/script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kMaxFileSize = 1 << 20;
constexpr ICProfileID kFirstProfileID = 128;

struct Profile {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;  // key, value (UTF-8)
};

}  // namespace

struct ICInstanceRecord {
    OSType signature = 0;
    std::string path;
    std::vector<Profile> profiles;
    std::string contents;  // of the file as last read
    long seed = 0;
    size_t current = 0;  // index of the current profile
    bool open = false;   // between ICBegin and ICEnd
};

namespace {

std::string SettingsPath() { return XdgConfigHome() + "/internet-config"; }

std::string Trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string Unquote(const std::string &v)
{
    if (v.size() < 2 || v.front() != '"' || v.back() != '"')
        return v;
    std::string out;
    for (size_t i = 1; i + 1 < v.size(); i++) {
        if (v[i] == '\\' && i + 2 < v.size() && (v[i + 1] == '"' || v[i + 1] == '\\'))
            i++;
        out += v[i];
    }
    return out;
}

std::vector<Profile> Parse(const std::string &text)
{
    std::vector<Profile> profiles;
    std::istringstream in(text);
    std::string line;
    Profile *current = nullptr;
    auto profileNamed = [&](const std::string &name) {
        for (Profile &p : profiles)
            if (p.name == name)
                return &p;
        profiles.push_back(Profile{name, {}});
        return &profiles.back();
    };
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            current = profileNamed(Trim(t.substr(1, t.size() - 2)));
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = Trim(t.substr(0, eq));
        if (key.empty())
            continue;
        if (!current)
            current = profileNamed("Default");
        std::string value = Unquote(Trim(t.substr(eq + 1)));
        bool replaced = false;
        for (auto &kv : current->values)
            if (kv.first == key) {
                kv.second = value;
                replaced = true;
            }
        if (!replaced)
            current->values.emplace_back(key, value);
    }
    return profiles;
}

bool ReadFile(const std::string &path, std::string &out)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || size_t(st.st_size) > kMaxFileSize)
        return false;
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return out.size() <= kMaxFileSize;
}

long SeedOf(const std::string &contents)
{
    UInt32 h = 2166136261u;
    for (unsigned char c : contents)
        h = (h ^ c) * 16777619u;
    return long(h & 0x7FFFFFFF) | 1;
}

// Reads the file again when it changed.
[[nodiscard]] ICError Refresh(ICInstance inst)
{
    std::string contents;
    if (!ReadFile(inst->path, contents))
        return icConfigNotFoundErr;
    if (contents == inst->contents && inst->seed)
        return noErr;
    std::string oldName = inst->current < inst->profiles.size() ? inst->profiles[inst->current].name : "";
    inst->contents = std::move(contents);
    inst->profiles = Parse(inst->contents);
    inst->seed = SeedOf(inst->contents);
    inst->current = 0;
    for (size_t i = 0; i < inst->profiles.size(); i++)
        if (inst->profiles[i].name == oldName)
            inst->current = i;
    return noErr;
}

// Runs `fn` with the settings open, opening them for the call when the
// caller has not.
template <typename F> ICError WithSettings(ICInstance inst, F fn)
{
    if (!inst)
        return paramErr;
    if (!inst->open)
        if (ICError e = Refresh(inst))
            return e;
    return fn();
}

// Text from UTF-8 into the system script; false when it has no form there.
bool ToSystemScript(const std::string &utf8, std::string &out)
{
    if (GetSystemScript() != smJapanese) {
        std::string lost;
        out = RomanTextFromUtf8(utf8, &lost);
        return lost.empty();
    }
    std::string lost;
    out = JapaneseTextFromUtf8(utf8, &lost);
    return lost.empty();
}

// A key from the program (Mac Roman bytes) as UTF-8.
std::string KeyToUTF8(ConstStr255Param key)
{
    std::string out;
    for (int i = 1; i <= key[0]; i++) {
        unsigned char c = key[i];
        if (c == 0xA5)
            out += "\xE2\x80\xA2";  // the bullet of the helper keys
        else
            out += char(c);
    }
    return out;
}

bool SameKey(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool StartsWithKey(const std::string &key, const std::string &prefix)
{
    return key.size() > prefix.size() && SameKey(key.substr(0, prefix.size()), prefix);
}

// Cuts system-script text to at most `limit` bytes without splitting a
// two-byte character.
void CutText(std::string &text, size_t limit)
{
    if (text.size() <= limit)
        return;
    size_t end = 0;
    bool japanese = GetSystemScript() == smJapanese;
    while (end < text.size()) {
        size_t step = japanese && IsShiftJISLeadByte(UInt8(text[end])) ? 2 : 1;
        if (end + step > limit)
            break;
        end += step;
    }
    text.resize(end);
}

void SetPString(unsigned char *dst, size_t room, std::string text)
{
    CutText(text, std::min<size_t>(room - 1, 255));
    dst[0] = UInt8(text.size());
    std::memcpy(dst + 1, text.data(), text.size());
}

[[nodiscard]] ICError Encode(const std::string &key, const std::string &value, std::string &out)
{
    static const char *const switches[] = {"NewMailFlashIcon", "NewMailDialog", "NewMailPlaySound"};
    for (const char *s : switches)
        if (SameKey(key, s)) {
            std::string v;
            for (char c : value)
                v += char(std::tolower(static_cast<unsigned char>(c)));
            if (v == "1" || v == "yes" || v == "true" || v == "on")
                out.assign(1, '\1');
            else if (v == "0" || v == "no" || v == "false" || v == "off")
                out.assign(1, '\0');
            else
                return icPrefDataErr;
            return noErr;
        }
    if (StartsWithKey(key, "Helper\xE2\x80\xA2")) {
        // "CRTR Name": the creator's four bytes, then the application's name.
        if (value.size() < 4)
            return icPrefDataErr;
        ICAppSpec app{};
        std::string name;
        if (!ToSystemScript(Trim(value.substr(4)), name))
            return icPrefDataErr;
        app.fCreator = FOUR_CHAR_CODE("????");
        app.fCreator = GetU32BE(value.data());
        SetPString(app.name, sizeof app.name, name);
        out.assign(reinterpret_cast<const char *>(&app), sizeof app);
        return noErr;
    }
    std::string text;
    if (!ToSystemScript(value, text))
        return icPrefDataErr;
    unsigned char p[256];
    SetPString(p, sizeof p, text);
    out.assign(reinterpret_cast<const char *>(p), size_t(p[0]) + 1);
    return noErr;
}

// ------------------------------------------------------------------ file-name mapping

struct TypeEntry {
    const char *mime;
    const char *type;
};

// File types for MIME types.  The creator is 'ttxt' (the text editor) for
// text and '????' for the rest: on this system the desktop picks the
// application by MIME type, not by creator.
constexpr TypeEntry kTypes[] = {
    {"image/jpeg", "JPEG"},
    {"image/gif", "GIFf"},
    {"image/png", "PNGf"},
    {"image/tiff", "TIFF"},
    {"image/bmp", "BMPf"},
    {"image/x-ms-bmp", "BMPf"},
    {"image/pict", "PICT"},
    {"application/pdf", "PDF "},
    {"application/postscript", "TEXT"},
    {"application/rtf", "TEXT"},
    {"text/plain", "TEXT"},
    {"text/html", "TEXT"},
    {"application/zip", "ZIP "},
    {"application/gzip", "Gzip"},
    {"application/x-gzip", "Gzip"},
    {"application/x-tar", "TARF"},
    {"application/x-stuffit", "SIT!"},
    {"application/mac-binhex40", "TEXT"},
    {"audio/mpeg", "MPG3"},
    {"audio/x-wav", "WAVE"},
    {"audio/wav", "WAVE"},
    {"audio/x-aiff", "AIFF"},
    {"video/quicktime", "MooV"},
    {"video/mpeg", "MPEG"},
    {"video/mp4", "mpg4"},
    {"message/rfc822", "TEXT"},
};

OSType Code(const char *s) { return GetU32BE(s); }

}  // namespace

ICError ICStart(ICInstance *inst, OSType signature)
{
    if (!inst)
        return paramErr;
    *inst = nullptr;
    auto *r = new (std::nothrow) ICInstanceRecord;
    if (!r)
        return memFullErr;
    r->signature = signature;
    r->path = SettingsPath();
    if (ICError e = Refresh(r)) {
        delete r;
        return e;
    }
    *inst = r;
    return noErr;
}

ICError ICStop(ICInstance inst)
{
    if (!inst)
        return paramErr;
    delete inst;
    return noErr;
}

ICError ICBegin(ICInstance inst, ICPerm perm)
{
    if (!inst)
        return paramErr;
    if ((perm != icReadOnlyPerm && perm != icReadWritePerm) || inst->open)
        return icPermErr;
    if (ICError e = Refresh(inst))
        return e;
    inst->open = true;
    return noErr;
}

ICError ICEnd(ICInstance inst)
{
    if (!inst)
        return paramErr;
    if (!inst->open)
        return icPermErr;
    inst->open = false;
    return noErr;
}

ICError ICGetSeed(ICInstance inst, long *seed)
{
    return WithSettings(inst, [&]() -> ICError {
        if (!seed)
            return paramErr;
        *seed = inst->seed;
        return noErr;
    });
}

ICError ICGetPref(ICInstance inst, ConstStr255Param key, ICAttr *attr, void *buf, long *size)
{
    return WithSettings(inst, [&]() -> ICError {
        if (!key || !size || *size < 0)
            return paramErr;
        if (attr)
            *attr = 0;
        if (inst->profiles.empty())
            return icPrefNotFoundErr;
        std::string wanted = KeyToUTF8(key);
        const Profile &p = inst->profiles[inst->current];
        for (const auto &[k, v] : p.values) {
            if (!SameKey(k, wanted))
                continue;
            std::string bytes;
            if (ICError e = Encode(k, v, bytes))
                return e;
            long room = *size;
            *size = long(bytes.size());
            if (buf)
                std::memcpy(buf, bytes.data(), std::min<size_t>(size_t(room), bytes.size()));
            return room < long(bytes.size()) ? ICError(icTruncatedErr) : ICError(noErr);
        }
        return icPrefNotFoundErr;
    });
}

ICError ICCountProfiles(ICInstance inst, long *count)
{
    return WithSettings(inst, [&]() -> ICError {
        if (!count)
            return paramErr;
        *count = long(inst->profiles.size());
        return noErr;
    });
}

ICError ICGetIndProfile(ICInstance inst, long index, ICProfileID *thisID)
{
    return WithSettings(inst, [&]() -> ICError {
        if (!thisID)
            return paramErr;
        if (index < 1 || index > long(inst->profiles.size()))
            return icProfileNotFoundErr;
        *thisID = kFirstProfileID + ICProfileID(index - 1);
        return noErr;
    });
}

ICError ICGetCurrentProfile(ICInstance inst, ICProfileID *currentID)
{
    return WithSettings(inst, [&]() -> ICError {
        if (!currentID)
            return paramErr;
        if (inst->profiles.empty())
            return icProfileNotFoundErr;
        *currentID = kFirstProfileID + ICProfileID(inst->current);
        return noErr;
    });
}

ICError ICSetCurrentProfile(ICInstance inst, ICProfileID newID)
{
    return WithSettings(inst, [&]() -> ICError {
        long index = long(newID) - kFirstProfileID;
        if (index < 0 || index >= long(inst->profiles.size()))
            return icProfileNotFoundErr;
        inst->current = size_t(index);
        return noErr;
    });
}

ICError ICGetProfileName(ICInstance inst, ICProfileID thisID, Str255 name)
{
    return WithSettings(inst, [&]() -> ICError {
        if (!name)
            return paramErr;
        long index = long(thisID) - kFirstProfileID;
        if (index < 0 || index >= long(inst->profiles.size()))
            return icProfileNotFoundErr;
        std::string text;
        if (!ToSystemScript(inst->profiles[size_t(index)].name, text))
            return icPrefDataErr;
        SetPString(name, 256, text);
        return noErr;
    });
}

ICError ICMapFilename(ICInstance inst, ConstStr255Param filename, ICMapEntry *entry)
{
    if (!inst)
        return paramErr;
    if (!filename || !entry)
        return paramErr;
    std::string name(reinterpret_cast<const char *>(filename + 1), filename[0]);
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot + 1 >= name.size())
        return icPrefNotFoundErr;
    std::string ext;
    for (char c : name.substr(dot + 1))
        ext += char(std::tolower(static_cast<unsigned char>(c)));
    std::string mime = MimeTypeOfExtension(ext);
    if (mime.empty())
        return icPrefNotFoundErr;
    const TypeEntry *found = nullptr;
    for (const TypeEntry &t : kTypes)
        if (mime == t.mime)
            found = &t;
    TypeEntry text{nullptr, "TEXT"};
    if (!found && mime.rfind("text/", 0) == 0)
        found = &text;
    if (!found)
        return icPrefNotFoundErr;
    OSType type = Code(found->type);
    std::memset(entry, 0, sizeof *entry);
    entry->totalLength = SInt16(sizeof *entry);
    entry->fixedLength = UInt16(offsetof(ICMapEntry, extension));
    entry->fileType = type;
    entry->fileCreator =
        type == FOUR_CHAR_CODE("TEXT") ? OSType(FOUR_CHAR_CODE("ttxt")) : OSType(FOUR_CHAR_CODE("????"));
    entry->postCreator = 0;
    SetPString(entry->extension, sizeof entry->extension, "." + ext);
    SetPString(entry->MIMEType, sizeof entry->MIMEType, mime);
    SetPString(entry->entryName, sizeof entry->entryName, mime);
    return noErr;
}

ICError ICLaunchURL(ICInstance inst, ConstStr255Param, const char *data, long len, long *selStart, long *selEnd)
{
    if (!inst || !data || len < 0)
        return paramErr;
    long start = selStart ? *selStart : 0;
    long end = selEnd ? *selEnd : len;
    if (start < 0 || end > len || start > end)
        return paramErr;
    auto isSpace = [&](long i) { return data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'; };
    while (start < end && (isSpace(start) || data[start] == '<'))
        start++;
    while (end > start && (isSpace(end - 1) || data[end - 1] == '>'))
        end--;
    if (end - start > 4 && strncasecmp(data + start, "URL:", 4) == 0)
        start += 4;
    if (!DesktopLooksLikeURL(data + start, size_t(end - start)))
        return icNoURLErr;
    if (selStart)
        *selStart = start;
    if (selEnd)
        *selEnd = end;
    return DesktopOpenURL(data + start, size_t(end - start));
}
