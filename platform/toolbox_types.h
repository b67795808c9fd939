// The basic types and result codes shared by every manager of the platform
// layer and by the mail code above it.
#pragma once

#include <cstddef>
#include <cstdint>

using UInt8 = std::uint8_t;
using SInt8 = std::int8_t;
using UInt16 = std::uint16_t;
using SInt16 = std::int16_t;
using UInt32 = std::uint32_t;
using SInt32 = std::int32_t;
using UInt64 = std::uint64_t;
using SInt64 = std::int64_t;

using Boolean = unsigned char;
using OSErr = SInt16;
using OSStatus = SInt32;
using OSType = UInt32;
using FourCharCode = UInt32;
using ResType = UInt32;
using ScriptCode = SInt16;
using LangCode = SInt16;
using Fixed = SInt32;

// A reference constant handed back to its owner (windows, handlers, dialogs): pointer-sized.
using SRefCon = void *;

using Ptr = char *;
using Handle = Ptr *;
using Size = long;

// Length-prefixed strings: byte 0 is the length.
using Str255 = unsigned char[256];
using Str63 = unsigned char[64];
using Str32 = unsigned char[33];
using Str31 = unsigned char[32];
using Str27 = unsigned char[28];
using Str15 = unsigned char[16];
using StringPtr = unsigned char *;
using ConstStringPtr = const unsigned char *;
using ConstStr255Param = const unsigned char *;
using ConstStr63Param = const unsigned char *;
using ConstStr31Param = const unsigned char *;
using StringHandle = unsigned char **;

struct Point {
    SInt16 v;
    SInt16 h;
};

struct Rect {
    SInt16 top;
    SInt16 left;
    SInt16 bottom;
    SInt16 right;
};

// A four-character code from its text, as written in the original sources:
// FOUR_CHAR_CODE("TEXT").
constexpr OSType FOUR_CHAR_CODE(const char (&s)[5])
{
    return (OSType(UInt8(s[0])) << 24) | (OSType(UInt8(s[1])) << 16) | (OSType(UInt8(s[2])) << 8) | OSType(UInt8(s[3]));
}

// Result codes used across the layer.
enum : OSErr {
    noErr = 0,
    qErr = -1,
    dirFulErr = -33,
    dskFulErr = -34,
    nsvErr = -35,
    ioErr = -36,
    bdNamErr = -37,
    fnOpnErr = -38,
    eofErr = -39,
    posErr = -40,
    tmfoErr = -42,
    fnfErr = -43,
    wPrErr = -44,
    fLckdErr = -45,
    vLckdErr = -46,
    fBsyErr = -47,
    dupFNErr = -48,
    opWrErr = -49,
    paramErr = -50,
    rfNumErr = -51,
    permErr = -54,
    wrPermErr = -61,
    dirNFErr = -120,
    memFullErr = -108,
    nilHandleErr = -109,
    memWZErr = -111,
    resNotFound = -192,
    resFNotFound = -193,
    addResFailed = -194,
    rmvResFailed = -196,
    resAttrErr = -198,
    mapReadErr = -199,
    userCanceledErr = -128,
    afpAccessDenied = -5000,
};

// A running process, as the Process Manager and the Apple Event Manager name
// it.  {0, kCurrentProcess} is the program itself.
struct ProcessSerialNumber {
    UInt32 highLongOfPSN;
    UInt32 lowLongOfPSN;
};
enum : UInt32 {
    kNoProcess = 0,
    kSystemProcess = 1,
    kCurrentProcess = 2,
};

constexpr Boolean kTrue = 1;
constexpr Boolean kFalse = 0;
