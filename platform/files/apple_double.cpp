// AppleDouble sidecar files.
#include "platform/files/apple_double.h"
#include "platform/files/write_failures.h"
#include "platform/files/owner_only.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

#include "platform/memory/memory.h"

namespace files {
namespace {

constexpr std::uint32_t kMagic = 0x00051607;
constexpr std::uint32_t kVersion2 = 0x00020000;
constexpr std::uint32_t kEntryResourceFork = 2;
constexpr std::uint32_t kEntryFileDates = 8;
constexpr std::uint32_t kEntryFinderInfo = 9;
constexpr size_t kHeaderSize = 26;
constexpr size_t kMaxSidecar = 64u * 1024 * 1024;

bool IsDefault(const Sidecar &s)
{
    Sidecar d;
    SidecarSetDefaults(d);
    return s.resourceFork.empty() && !s.hasDates && std::memcmp(s.finderInfo, d.finderInfo, 32) == 0;
}

OSErr ErrnoToOSErr(int e)
{
    switch (e) {
    case ENOSPC:
    case EDQUOT: return dskFulErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOENT: return fnfErr;
    default: return ioErr;
    }
}

}  // namespace

std::string SidecarPath(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "._" + path;
    return path.substr(0, slash + 1) + "._" + path.substr(slash + 1);
}

void SidecarSetDefaults(Sidecar &s)
{
    std::memset(s.finderInfo, 0, sizeof s.finderInfo);
    std::memset(s.finderInfo, '?', 8);  // type and creator '????'
}

OSType SidecarType(const Sidecar &s) { return GetU32BE(s.finderInfo); }
OSType SidecarCreator(const Sidecar &s) { return GetU32BE(s.finderInfo + 4); }
UInt16 SidecarFlags(const Sidecar &s) { return GetU16BE(s.finderInfo + 8); }

std::vector<std::uint8_t> EncodeSidecar(const Sidecar &in)
{
    const std::uint16_t count = in.hasDates ? 3 : 2;
    ByteWriter w;
    w.u32(kMagic);
    w.u32(kVersion2);
    w.zeros(16);
    w.u16(count);
    std::uint32_t offset = std::uint32_t(kHeaderSize + 12 * count);
    w.u32(kEntryFinderInfo);
    w.u32(offset);
    w.u32(32);
    offset += 32;
    if (in.hasDates) {
        w.u32(kEntryFileDates);
        w.u32(offset);
        w.u32(16);
        offset += 16;
    }
    w.u32(kEntryResourceFork);
    w.u32(offset);
    w.u32(std::uint32_t(in.resourceFork.size()));
    w.bytes(in.finderInfo, 32);
    if (in.hasDates)
        for (SInt32 d : in.dates)
            w.s32(d);
    w.bytes(in.resourceFork.data(), in.resourceFork.size());
    return std::move(w.buffer());
}

bool DecodeSidecar(const std::uint8_t *bytes, size_t size, Sidecar &out)
{
    out = Sidecar{};
    SidecarSetDefaults(out);
    if (size < kHeaderSize || GetU32BE(bytes) != kMagic)
        return false;
    const std::uint32_t version = GetU32BE(bytes + 4);
    if (version != kVersion2 && version != 0x00010000)
        return false;
    const size_t count = GetU16BE(bytes + 24);
    if (kHeaderSize + 12 * count > size)
        return false;
    out.present = true;
    for (size_t i = 0; i < count; i++) {
        const std::uint8_t *d = bytes + kHeaderSize + 12 * i;
        const std::uint32_t id = GetU32BE(d), off = GetU32BE(d + 4), len = GetU32BE(d + 8);
        if (std::uint64_t(off) + len > size)
            continue;  // an entry that does not fit is ignored
        if (id == kEntryFinderInfo)
            std::memcpy(out.finderInfo, bytes + off, len < 32 ? len : 32);
        else if (id == kEntryResourceFork)
            out.resourceFork.assign(bytes + off, bytes + off + len);
        else if (id == kEntryFileDates && len >= 16) {
            out.hasDates = true;
            for (int k = 0; k < 4; k++)
                out.dates[k] = SInt32(GetU32BE(bytes + off + 4 * k));
        }
    }
    return true;
}

OSErr ReadSidecar(const std::string &path, Sidecar &out)
{
    out = Sidecar{};
    SidecarSetDefaults(out);
    const std::string sc = SidecarPath(path);
    const int fd = open(sc.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? OSErr(noErr) : ErrnoToOSErr(errno);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[65536];
    while (true) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const OSErr e = ErrnoToOSErr(errno);
            close(fd);
            return e;
        }
        if (n == 0)
            break;
        if (bytes.size() + size_t(n) > kMaxSidecar)
            break;  // a sidecar this large is not ours: read what fits
        bytes.insert(bytes.end(), buf, buf + n);
    }
    close(fd);
    (void)DecodeSidecar(bytes.data(), bytes.size(), out);  // a damaged one is read as far as it is sound
    return noErr;
}

OSErr WriteSidecar(const std::string &path, const Sidecar &in)
{
    const std::string sc = SidecarPath(path);
    if (IsDefault(in)) {
        if (unlink(sc.c_str()) != 0 && errno != ENOENT) {
            FileWriteFailed(errno, sc);
            return ErrnoToOSErr(errno);
        }
        return noErr;
    }
    const std::vector<std::uint8_t> bytes = EncodeSidecar(in);
    const std::string tmp = sc + ".tvtmp";
    const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, files::NewFileMode(path));
    if (fd < 0) {
        FileWriteFailed(errno, sc);
        return ErrnoToOSErr(errno);
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FileWriteFailed(errno, sc);
            const OSErr e = ErrnoToOSErr(errno);
            close(fd);
            unlink(tmp.c_str());
            return e;
        }
        done += size_t(n);
    }
    // On disk before it takes the old sidecar's place: a crash leaves one or
    // the other, never half of the new one.
    if (fdatasync(fd) != 0 && errno != EINVAL) {
        FileWriteFailed(errno, sc);
        const OSErr e = ErrnoToOSErr(errno);
        close(fd);
        unlink(tmp.c_str());
        return e;
    }
    if (close(fd) != 0 || rename(tmp.c_str(), sc.c_str()) != 0) {
        FileWriteFailed(errno, sc);
        const OSErr e = ErrnoToOSErr(errno);
        unlink(tmp.c_str());
        return e;
    }
    return noErr;
}

}  // namespace files
