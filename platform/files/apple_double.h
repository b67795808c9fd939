// AppleDouble sidecars ("._<name>"): the resource fork and the Finder
// information of a file, stored as AppleDouble version 2 with entry 9
// (Finder information, 32 bytes: FInfo then FXInfo, big-endian), entry 8
// (file dates, only when creation or backup dates were set) and entry 2 (the
// resource fork, last so that it can grow).
#pragma once

#include "platform/toolbox_types.h"

#include <string>
#include <vector>

namespace files {

struct Sidecar {
    bool present = false;
    std::uint8_t finderInfo[32] = {};  // FInfo (16) + FXInfo (16), big-endian
    bool hasDates = false;
    SInt32 dates[4] = {};  // create, modify, backup, access: seconds from 2000 (GMT)
    std::vector<std::uint8_t> resourceFork;
};

// Reads the sidecar of the file at `path`.  A missing sidecar is noErr with
// present = false and the defaults ('????', '????', flags 0).  A damaged one
// is read as far as it is sound: entries that do not fit are ignored.
[[nodiscard]] OSErr ReadSidecar(const std::string &path, Sidecar &out);
// Writes it (a temporary file renamed over the old one).  A sidecar that holds
// only defaults is removed instead.  dskFulErr / ioErr / permErr on failure.
[[nodiscard]] OSErr WriteSidecar(const std::string &path, const Sidecar &in);
// Encodes the sidecar's bytes.
std::vector<std::uint8_t> EncodeSidecar(const Sidecar &in);
// Decodes bytes (bounds checked); false when they are not AppleDouble.
[[nodiscard]] bool DecodeSidecar(const std::uint8_t *bytes, size_t size, Sidecar &out);

// The sidecar path of a file path: "dir/._name".
std::string SidecarPath(const std::string &path);

// Finder information fields inside the 32 bytes.
OSType SidecarType(const Sidecar &s);
OSType SidecarCreator(const Sidecar &s);
UInt16 SidecarFlags(const Sidecar &s);
void SidecarSetDefaults(Sidecar &s);

}  // namespace files
