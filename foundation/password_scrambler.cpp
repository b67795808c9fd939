// The reversible scrambling of stored passwords.
#include "foundation/password_scrambler.h"

#include "foundation/text_settings.h"

void TxtScbPas(char *buffer, SInt32 length)
{
    if (buffer == nullptr)
        return;
    UInt8 key = global_txt_cfg.passwordKey;
    // The sum wraps at 8 bits: a key of 0xF0 at i = 0x20 gives 0x10, not 0x110.
    for (SInt32 i = 0; i < length; i++)
        buffer[i] = char(UInt8(buffer[i]) ^ UInt8((i & 0xFF) + key));
}
