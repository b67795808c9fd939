// Composed documents: elements, lookups, options and the send job's copy.
#include "foundation/error_codes.h"
#include "store/composed_documents.h"

#include <cstdlib>
#include <cstring>

#include "platform/system/system.h"
#include "store/header_names.h"
#include "store/preferences.h"
#include "store/thread_links.h"

// Keeps a composed document as a list of WegEmt elements told apart by kind. FleWegNewTtl and
// FleWegNewCts append them, FleWegFndBid finds them, and FleWegDel and FleWegFreAll release them
// with what they own. While an element has no view, its text and objects are read from its own
// fields; once it has one, FleWegGetTxt, FleWegHasObj and FleWegObjWlk go through
// global_weg_viw_hok. FleWegGenSchAll makes a separate copy for sending from the stored fields,
// without asking the view.
FleWegViwHok global_weg_viw_hok;

// ------------------------------------------------------------ elements

WegEmt *FleWegNew(SInt16 kind, UInt8 isTitle, UInt8 readOnly)
{
    auto *e = static_cast<WegEmt *>(std::calloc(1, sizeof(WegEmt)));
    if (!e)
        return nullptr;
    e->kind = kind;
    e->isTitle = isTitle;
    e->readOnly = readOnly;
    if (global_prf)
        e->options.enc = UInt32(SInt32(global_prf->cmp_attach_enc));
    return e;
}

SInt16 FleWegNewTtl(Weg *doc, SInt16 kind, UInt8 readOnly)
{
    if (!doc)
        return kErrMemory;
    if (!global_hrp && GblInt_hrp())
        return kErrMemory;
    // Two neighbouring kinds share a name: 4 and 5 both give index 2. Indexes past the table's
    // last are brought down to kHrpOther, negative ones up to 0.
    int k = kind / 2;
    if (k > kHrpOther)
        k = kHrpOther;
    if (k < 0)
        k = 0;
    WegEmt *e = FleWegNew(kind, 1, readOnly);
    if (!e)
        return kErrMemory;
    const char *name = global_hrp->name[k];
    if (PtrToHand(name, &e->text, long(std::strlen(name))) != noErr || PavLstCat(doc, e, 0)) {
        FleWegFre(e);
        return kErrMemory;
    }
    return 0;
}

SInt16 FleWegNewCts(Weg *doc, SInt16 kind, UInt8 readOnly)
{
    if (!doc)
        return kErrMemory;
    // Keeps one element per kind: an existing one is left as it is, its readOnly too. The test
    // looks at kind alone, so a title of the same kind counts as well.
    if (FleWegFndBid(doc, kind))
        return 0;
    WegEmt *e = FleWegNew(kind, 0, readOnly);
    if (!e || PavLstCat(doc, e, 0)) {
        FleWegFre(e);
        return kErrMemory;
    }
    return 0;
}

int FleWegSrt(void *a, void *b) { return static_cast<WegEmt *>(a)->kind - static_cast<WegEmt *>(b)->kind; }

WegEmt *FleWegFndBid(const Weg *doc, SInt16 kind)
{
    for (PavLstEmt *l = doc ? doc->head : nullptr; l; l = l->next)
        if (static_cast<WegEmt *>(l->data)->kind == kind)
            return static_cast<WegEmt *>(l->data);
    return nullptr;
}

PavLstEmt *FleWegFndLstEmtBwg(const Weg *doc, const WegEmt *element)
{
    for (PavLstEmt *l = doc ? doc->head : nullptr; l; l = l->next)
        if (l->data == element)
            return l;
    return nullptr;
}

void FleWegDel(Weg *doc, WegEmt *element, SInt16 kind)
{
    if (!element)
        element = FleWegFndBid(doc, kind);
    // A given element wins over kind. One that is not in this document is left alone; otherwise
    // node and element are freed and the caller's pointer is dead.
    PavLstEmt *l = FleWegFndLstEmtBwg(doc, element);
    if (l)
        PavLstDel(doc, l, FleWegFreLstEmt);
}

bool FleWegIssDup(const Weg *doc, const char *name)
{
    if (!doc || !name)
        return false;
    const size_t n = std::strlen(name);
    // The title being checked is itself in the list, so one match is no duplicate. Titles are cut
    // to 255 bytes before the lengths are compared, so a longer name never matches. Only a to z
    // are folded: "Subject" equals "SUBJECT".
    int found = 0;
    for (PavLstEmt *l = doc->head; l; l = l->next) {
        auto *e = static_cast<WegEmt *>(l->data);
        Handle h = e->isTitle ? FleWegGetTxt(e) : nullptr;
        if (!h)
            continue;
        size_t len = size_t(GetHandleSize(h));
        if (len > 255)
            len = 255;
        if (len != n)
            continue;
        bool same = true;
        for (size_t i = 0; i < n && same; i++) {
            UInt8 a = UInt8((*h)[i]), b = UInt8(name[i]);
            if (a >= 'a' && a <= 'z')
                a = UInt8(a - 32);
            if (b >= 'a' && b <= 'z')
                b = UInt8(b - 32);
            same = a == b;
        }
        if (same && ++found >= 2)
            return true;
    }
    return false;
}

Handle FleWegGetTxt(const WegEmt *element)
{
    if (!element)
        return nullptr;
    // The handle stays the property of the element or its view. With a view but no text hook the
    // answer is NULL, even if text is set.
    if (element->view)
        return global_weg_viw_hok.text ? global_weg_viw_hok.text(element->view) : nullptr;
    return element->text;
}

bool FleWegHasObj(const WegEmt *element)
{
    if (!element)
        return false;
    if (element->view)
        return global_weg_viw_hok.hasObj && global_weg_viw_hok.hasObj(element->view);
    return element->objects && element->objects->head;
}

SInt16 FleWegObjWlk(const WegEmt *element, SInt16 (*fn)(OSType type, Handle data, void *ref), void *ref)
{
    if (!element)
        return 0;
    if (element->view) {
        const FleWegViwHok &v = global_weg_viw_hok;
        if (!v.nxtObj || !v.objTyp || !v.objDat)
            return 0;
        void *object = nullptr;
        // -1 asks for the first object, and each answer is the position to go on from; a negative
        // one ends the walk.
        for (SInt32 at = v.nxtObj(element->view, -1, &object); at >= 0 && object;
             at = v.nxtObj(element->view, at, &object)) {
            if (SInt16 r = fn(v.objTyp(object), v.objDat(object), ref))
                return r;
        }
        return 0;
    }
    // Here the node's flags hold the object's type. next is read after fn returns, so fn must not
    // remove the node.
    for (PavLstEmt *l = element->objects ? element->objects->head : nullptr; l; l = l->next)
        if (SInt16 r = fn(OSType(l->flags), static_cast<Handle>(l->data), ref))
            return r;
    return 0;
}

void FleWegFre(WegEmt *element)
{
    if (!element)
        return;
    if (element->view && global_weg_viw_hok.fre)
        global_weg_viw_hok.fre(element->view);
    if (element->text)
        DisposeHandle(element->text);
    // An element never shown owns its objects' data; once shown, the view
    // took them over and disposes of them itself.
    if (element->objects) {
        if (!element->view)
            for (PavLstEmt *l = element->objects->head; l; l = l->next)
                DisposeHandle(static_cast<Handle>(l->data));
        PavLstFre(element->objects, PavLstFreEmt, 0);
    }
    std::free(element);
}

void FleWegFreLstEmt(PavLstEmt *element)
{
    if (!element)
        return;
    FleWegFre(static_cast<WegEmt *>(element->data));
    PavLstFreEmt(element);
}

void FleWegFreAll(Weg *doc) { PavLstFre(doc, FleWegFreLstEmt, 0); }

// ------------------------------------------------------------ options

void FleWegOptEncSet(WegEmt *e, UInt32 v)
{
    if (e)
        e->options.enc = v <= 2 ? v : 0;
}

// Checked on reading too, because FleWegNew stores the preference unchecked: a negative one
// arrives as a large UInt32 and is answered as 0.
UInt32 FleWegOptEncGet(const WegEmt *e) { return e && e->options.enc <= 2 ? e->options.enc : 0; }

SInt16 FleWegOptEncGetMid(UInt32 v)
{
    // Choices 0, 1 and 2 are items 2, 3 and 6. FleWegOptEncGetMth is the inverse and takes other
    // items as 0, so the two must change together.
    switch (v) {
    case 1: return 3;
    case 2: return 6;
    default: return 2;
    }
}

UInt32 FleWegOptEncGetMth(SInt16 item)
{
    switch (item) {
    case 6: return 2;
    case 3: return 1;
    default: return 0;
    }
}

void FleWegOptClmSet(WegEmt *e, SInt16 v)
{
    if (e)
        e->options.column = SInt32(v);
}

// The low 16 bits keep the sign: -1 is stored as 0xFFFFFFFF, masked to 0xFFFF and comes back as
// -1.
SInt16 FleWegOptClmGet(const WegEmt *e) { return e ? SInt16(e->options.column & 0xFFFF) : 0; }

void FleWegOptSizSet(WegEmt *e, UInt32 v)
{
    if (e)
        e->options.sizeLimit = v;
}

UInt32 FleWegOptSizGet(const WegEmt *e) { return e ? e->options.sizeLimit : 0; }

void FleWegOptFlgBitTgl(WegEmt *e, long n, bool on)
{
    if (!e)
        return;
    // Gives the bit the value of on; it is FleWegOptFlgBitRev that inverts. The Toolbox counts
    // bits from the high end, so n = 9 is 0x40 of the second byte.
    if (on)
        BitSet(&e->options.flags, n);
    else
        BitClr(&e->options.flags, n);
}

void FleWegOptFlgBitRev(WegEmt *e, long n)
{
    if (e)
        FleWegOptFlgBitTgl(e, n, !BitTst(&e->options.flags, n));
}

bool FleWegOptFlgBitTst(const WegEmt *e, long n) { return e && BitTst(&e->options.flags, n); }

void FleWegOptMbxSet(WegEmt *e, UInt16 id)
{
    if (e)
        e->options.mbx = id;
}

void FleWegOptMbxGet(const WegEmt *e, UInt16 *id)
{
    if (e && id)
        *id = UInt16(e->options.mbx & 0xFFFF);
}

void FleWegOptChrSet(WegEmt *e, UInt32 v)
{
    if (e)
        e->options.charset = v;
}

UInt32 FleWegOptChrGet(const WegEmt *e) { return e ? e->options.charset : 1; }

void FleWegOptChrInt(WegEmt *e)
{
    if (e)
        e->options.charset = GetScriptVariable(smSystemScript, smScriptLang) == langJapanese ? 2 : 1;
}

void FleWegOptRfmSet(WegEmt *e, UInt8 which, UInt32 id)
{
    if (!e)
        return;
    if (which == 2)
        e->options.forwarded = id;
    else
        e->options.replied = id;
}

void FleWegOptRfmGet(const WegEmt *e, UInt8 which, UInt32 *id)
{
    if (e && id)
        *id = which == 2 ? e->options.forwarded : e->options.replied;
}

void FleWegOptRfmApl(const Weg *doc, Boolean done)
{
    const WegEmt *body = FleWegFndBid(doc, kWegBody);
    if (!body)
        return;
    // 0 means there is no such message. When both ids are set both calls are made, with the codes
    // 1 and 2 that FleWegOptRfmSet tells apart.
    if (body->options.replied)
        FleTocSmrRfm(body->options.replied, 1, done);
    if (body->options.forwarded)
        FleTocSmrRfm(body->options.forwarded, 2, done);
}

// The id shares options.enc with the encoding choice, so FleWegOptEncSet on a kWegFrom element
// would overwrite it.
void FleWegOptAcoSet(WegEmt *e, UInt32 id)
{
    if (e && e->kind == kWegFrom)
        e->options.enc = id;
}

UInt32 FleWegOptAcoGet(const WegEmt *e) { return e && e->kind == kWegFrom ? e->options.enc : 0; }

// ------------------------------------------------------------ send copy

namespace {

Handle HdlDup(Handle h)
{
    if (!h)
        return nullptr;
    // HandToHand replaces the handle it is given with the copy, hence the local variable. NULL
    // stands for no source as well as for no memory, so callers test the source too.
    Handle copy = h;
    return HandToHand(&copy) == noErr ? copy : nullptr;
}

}  // namespace

SInt16 FleWegGenSchAll(Weg **copy, const Weg *doc)
{
    if (!copy)
        return kErrMemory;
    *copy = PavLstNew(0);
    if (!*copy)
        return kErrMemory;
    for (PavLstEmt *l = doc ? doc->head : nullptr; l; l = l->next) {
        const auto *src = static_cast<const WegEmt *>(l->data);
        auto *e = static_cast<WegEmt *>(std::calloc(1, sizeof(WegEmt)));
        // Joined to the list before it is filled, so that after a later failure FleWegFreAll
        // releases whatever it has by then. An element that could not join is freed alone below.
        bool ok = e && PavLstCat(*copy, e, 0) == 0;
        if (ok) {
            e->kind = src->kind;
            e->isTitle = src->isTitle;
            e->readOnly = src->readOnly;
            e->options = src->options;
            e->text = HdlDup(src->text);
            ok = !src->text || e->text;
        } else {
            std::free(e);
        }
        for (PavLstEmt *o = ok && src->objects ? src->objects->head : nullptr; o && ok; o = o->next) {
            if (!e->objects)
                e->objects = PavLstNew(0);
            Handle data = HdlDup(static_cast<Handle>(o->data));
            // A NULL source is copied as NULL; a NULL copy of real data is a failure. Data that
            // did not get into the list must be disposed of here, as FleWegFreAll would not find
            // it.
            ok = e->objects && (data || !o->data) && PavLstCat(e->objects, data, o->flags) == 0;
            if (!ok && data)
                DisposeHandle(data);
        }
        if (!ok) {
            FleWegFreAll(*copy);
            *copy = nullptr;
            return kErrMemory;
        }
    }
    return 0;
}

Handle FleWegGetSchTxt(const WegEmt *e) { return e ? e->text : nullptr; }

void FleWegSetSchTxt(WegEmt *e, Handle text)
{
    if (!e)
        return;
    // The element takes over text and frees the handle it had; setting the same handle again must
    // not free it.
    if (e->text && e->text != text)
        DisposeHandle(e->text);
    e->text = text;
}
