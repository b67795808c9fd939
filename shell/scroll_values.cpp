/*
 * Keeps a 32-bit value and its bounds in a handle hung on a control's reference, and moves the
 * 16-bit thumb to match. The bound setters clamp, store and then go through CtlLngSetVal, which
 * gets the thumb's place from CtlLngImg. CtlLngSyn goes the other way, after the thumb itself has
 * moved. The setters and getters have nothing to work on until CtlLngAta has run, and CtlLngDet
 * frees the block.
 */
#include "shell/scroll_values.h"

#include <cstdint>

#include "foundation/memory_utils.h"
#include "platform/memory/memory.h"
#include "platform/system/system.h"
#include "shell/global_records.h"

namespace {

CtlLng *CtlLngGetRec(ControlRef control)
{
    if (!control)
        return nullptr;
    // Whatever the reference holds is taken for this handle, so a control that uses it for
    // something else must not come here.
    Handle h = reinterpret_cast<Handle>(GetControlReference(control));
    return h && *h ? reinterpret_cast<CtlLng *>(*h) : nullptr;
}

SInt16 CtlLngCutS16(SInt32 v) { return SInt16(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

}  // namespace

SInt16 CtlLngImg(SInt32 value, SInt32 minimum, SInt32 maximum, SInt16 min16, SInt16 max16)
{
    // Equal bounds would mean a division by zero.
    if (maximum == minimum)
        return min16;
    // The spans are taken in 64 bits: a full 32-bit range, or a 16-bit span
    // of 65535 shifted into 16.16, would not fit a Fixed; FixDiv and FixMul
    // saturate what still does not.
    const std::int64_t span = std::int64_t(maximum) - minimum;
    const std::int64_t offset = std::int64_t(value) - minimum;
    auto fit = [](std::int64_t v) { return Fixed(v > kFixedMax ? kFixedMax : v < kFixedMin ? kFixedMin : v); };
    const Fixed ratio = FixDiv(fit(offset), fit(span));
    const Fixed span16 = fit((std::int64_t(max16) - min16) * 65536);
    // Value 25000 in 0..100000 with a 16-bit range of 0..32767: the ratio is 0.25, the product
    // 8191.75, the image 8192.
    return CtlLngCutS16(SInt32(FixRound(FixMul(ratio, span16))) + min16);
}

OSErr CtlLngAta(ControlRef control)
{
    if (!control)
        return 0;
    Handle h = PavMemNewHdl(sizeof(CtlLng));
    if (!h) {
        // Should MemError answer 0, memFullErr stands in, so that a failure never reads as
        // success.
        OSErr e = MemError();
        return e ? e : OSErr(memFullErr);
    }
    CtlLng *lng = reinterpret_cast<CtlLng *>(*h);
    lng->value = GetControlValue(control);
    lng->minimum = GetControlMinimum(control);
    lng->maximum = GetControlMaximum(control);
    SetControlReference(control, reinterpret_cast<std::intptr_t>(h));
    return 0;
}

void CtlLngDet(ControlRef control)
{
    if (!control)
        return;
    Handle h = reinterpret_cast<Handle>(GetControlReference(control));
    if (!h)
        return;
    // Cleared before the block goes, so that the control is never left pointing at freed memory.
    SetControlReference(control, 0);
    DisposeHandle(h);
}

void CtlLngSetVal(ControlRef control, SInt32 value)
{
    CtlLng *lng = CtlLngGetRec(control);
    if (!lng)
        return;
    if (value < lng->minimum)
        value = lng->minimum;
    if (value > lng->maximum)
        value = lng->maximum;
    lng->value = value;
    SInt16 image = CtlLngImg(value, lng->minimum, lng->maximum, GetControlMinimum(control), GetControlMaximum(control));
    if (image != GetControlValue(control))
        SetControlValue(control, image);
}

void CtlLngSetMin(ControlRef control, SInt32 minimum)
{
    CtlLng *lng = CtlLngGetRec(control);
    if (!lng)
        return;
    // Clamped to the present maximum: to move 0..10 up to 20..30, set the maximum first, or the
    // minimum stops at 10.
    if (minimum > lng->maximum)
        minimum = lng->maximum;
    lng->minimum = minimum;
    SetControlMinimum(control, CtlLngCutS16(minimum));
    // Runs the old value through the new bounds and places the thumb afresh.
    CtlLngSetVal(control, lng->value);
}

void CtlLngSetMax(ControlRef control, SInt32 maximum)
{
    CtlLng *lng = CtlLngGetRec(control);
    if (!lng)
        return;
    // The mirror case: to move 20..30 down to 0..10, set the minimum first.
    if (maximum < lng->minimum)
        maximum = lng->minimum;
    lng->maximum = maximum;
    SetControlMaximum(control, CtlLngCutS16(maximum));
    CtlLngSetVal(control, lng->value);
}

SInt32 CtlLngGetVal(ControlRef control)
{
    const CtlLng *lng = CtlLngGetRec(control);
    return lng ? lng->value : 0;
}

SInt32 CtlLngGetMin(ControlRef control)
{
    const CtlLng *lng = CtlLngGetRec(control);
    return lng ? lng->minimum : 0;
}

SInt32 CtlLngGetMax(ControlRef control)
{
    const CtlLng *lng = CtlLngGetRec(control);
    return lng ? lng->maximum : 0;
}

void CtlLngSyn(ControlRef control)
{
    CtlLng *lng = CtlLngGetRec(control);
    if (!lng)
        return;
    const SInt32 v16 = GetControlValue(control), min16 = GetControlMinimum(control), max16 = GetControlMaximum(control);
    if (max16 == min16) {
        lng->value = lng->minimum;
        return;
    }
    // FixRatio takes 16-bit terms: a span of more than 32767 is halved (with
    // its offset) until it fits, which keeps the ratio.
    SInt32 off = v16 - min16, span = max16 - min16;
    while (span > 32767) {
        off /= 2;
        span /= 2;
    }
    const std::int64_t range = std::int64_t(lng->maximum) - lng->minimum;
    const Fixed r = range > kFixedMax ? kFixedMax : Fixed(range);
    // The range goes in as a plain integer, so FixMul by a ratio of 0.5 (0x8000) makes 100000 into
    // 50000.
    std::int64_t v = std::int64_t(lng->minimum) + FixMul(FixRatio(SInt16(off), SInt16(span)), r);
    // A range of 100000 over 32767 thumb positions moves about three units a step, so the result
    // may differ slightly from the value last set.
    lng->value = SInt32(v > lng->maximum ? lng->maximum : v < lng->minimum ? lng->minimum : v);
}

void CtlViwSiz(ControlRef control, SInt32 viewSize)
{
    if (control && global_ges && global_ges->appearance11)
        SetControlViewSize(control, viewSize);
}
