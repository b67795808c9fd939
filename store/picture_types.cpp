/*
 * Sorts file types by looking them up in two fixed tables, the second consulted only when more
 * than JPEG is allowed.
 */
#include "store/picture_types.h"

namespace {

// Codes match exactly, case and trailing blank included: 'jpg ' is found, 'Jpg ' is not.
constexpr OSType kJpeg[] = {FOUR_CHAR_CODE("JPEG"), FOUR_CHAR_CODE("JPG "), FOUR_CHAR_CODE("Jpeg"),
                            FOUR_CHAR_CODE("jpeg"), FOUR_CHAR_CODE("jpg ")};
constexpr OSType kOther[] = {FOUR_CHAR_CODE("PNG "), FOUR_CHAR_CODE("TIFF"), FOUR_CHAR_CODE("tiff"),
                             FOUR_CHAR_CODE("GIF "), FOUR_CHAR_CODE("gif "), FOUR_CHAR_CODE("PICT")};

}  // namespace

bool FleIssImg(OSType type, Boolean jpegOnly)
{
    for (OSType t : kJpeg)
        if (t == type)
            return true;
    // With jpegOnly set, 'PNG ' ends here as false.
    if (jpegOnly)
        return false;
    for (OSType t : kOther)
        if (t == type)
            return true;
    return false;
}
