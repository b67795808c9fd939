// The fortune and greeting texts of templates.
#include "foundation/template_texts.h"

#include <cstring>

#include "foundation/memory_utils.h"
#include "foundation/random_numbers.h"
#include "foundation/text_settings.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"

namespace {

// Copies the resource's bytes without its last one into h.
void TxtRscCpyTxt(Handle h, Handle resource)
{
    if (h == nullptr || resource == nullptr)
        return;
    // An empty resource gives -1 and leaves h alone; a one-byte resource gives 0 and empties h.
    Size n = GetHandleSize(resource) - 1;
    if (n < 0)
        return;
    // Resizing can move memory, so both handles are dereferenced only afterwards.
    if (PavMemSizHdl(h, n) != noErr)
        return;
    if (n > 0)
        std::memcpy(*h, *resource, size_t(n));
}

}  // namespace

void TxtFtn(Handle h, UInt8 japanese)
{
    if (h == nullptr)
        return;
    ResType type = japanese ? kTxtFtnJpn : kTxtFtnEng;
    SInt16 count = CountResources(type);
    if (count < 1)
        return;
    // Indexed resources count from 1, so three texts make the call PavRdm(1, 4).
    SInt16 index = SInt16(PavRdm(1, UInt16(count + 1)));
    TxtRscCpyTxt(h, GetIndResource(type, index));
}

void TxtHelHour(Handle h, SInt16 hour)
{
    if (h == nullptr)
        return;
    // Hours 18 to 23 and 0 to 5 both fall through to the evening text.
    SInt16 id = (hour >= 6 && hour <= 9) ? kTxtHelMorning : (hour >= 10 && hour <= 17) ? kTxtHelDay : kTxtHelEvening;
    // A resource that is not found arrives as null, and the copy then leaves h unchanged.
    TxtRscCpyTxt(h, GetResource(kTxtHelTyp, SInt16(id + global_txt_cfg.languageBase)));
}

void TxtHel(Handle h)
{
    DateTimeRec now{};
    GetTime(&now);
    TxtHelHour(h, now.hour);
}
