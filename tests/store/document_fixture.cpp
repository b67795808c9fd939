#include "document_fixture.h"

#include <cstdlib>
#include <cstring>

#include "foundation/text_settings.h"
#include "mail_store_fixture.h"
#include "store/incorporation.h"
#include "store/message_parser.h"
#include "store/nicknames.h"
#include "store/signatures.h"
#include "store/template_parameters.h"

namespace {

// The view belongs to the test, so it is marked as freed and its memory left alone.
void ViewFre(void *view) { static_cast<StandInView *>(view)->freed = true; }
UInt8 ViewHasObj(void *view) { return !static_cast<StandInView *>(view)->objects.empty(); }
Handle ViewText(void *view) { return static_cast<StandInView *>(view)->text; }
// Objects are found by their 0x01 bytes; an object reference is its index + 1.
SInt32 ViewNxtObj(void *view, SInt32 offset, void **object)
{
    auto *v = static_cast<StandInView *>(view);
    const SInt32 n = SInt32(GetHandleSize(v->text));
    SInt32 index = 0;
    for (SInt32 i = 0; i < n; i++) {
        if ((*v->text)[i] != 0x01)
            continue;
        // The search is strict: an object at offset itself is passed over but still counted, so a
        // caller can go on from the offset it was last given, and index stays the object's place
        // in the list. With marks at 4 and 12, offset 4 gives 12 and the second object.
        if (i > offset && size_t(index) < v->objects.size()) {
            *object = &v->objects[size_t(index)];
            return i;
        }
        index++;
    }
    *object = nullptr;
    return -1;
}
OSType ViewObjTyp(void *object) { return static_cast<std::pair<OSType, Handle> *>(object)->first; }
Handle ViewObjDat(void *object) { return static_cast<std::pair<OSType, Handle> *>(object)->second; }

}  // namespace

void StandInViewIns()
{
    global_weg_viw_hok = FleWegViwHok{ViewFre, ViewHasObj, ViewText, ViewNxtObj, ViewObjTyp, ViewObjDat};
}

void StandInViewRmv() { global_weg_viw_hok = FleWegViwHok{}; }

void DocumentTest::SetUp()
{
    ParserTest::SetUp();
    saved_aco_ = global_aco;
    aco_.cmn = FleAcoCmnNew();
    aco_.accounts = PavLstNew(0);
    global_aco = &aco_;
    saved_sig_ = global_sig;
    sig_.list = PavLstNew(0);
    global_sig = &sig_;
    saved_nic_ = global_nic;
    nic_.list = PavLstNew(0);
    global_nic = &nic_;
    saved_prf_ = global_prf;
    global_prf = &prf_;
    doc_ = PavLstNew(0);
    inbox_ = nullptr;
}

void DocumentTest::TearDown()
{
    // The document goes first: freeing an element with a view calls the hook, which StandInViewRmv
    // takes away further down.
    FleWegFreAll(doc_);
    PavLstFre(nic_.list, FleNicFreLstEmt, 0);
    global_nic = saved_nic_;
    PavLstFre(sig_.list, FleSigFre, 0);
    global_sig = saved_sig_;
    FleAcoFreAll(aco_.accounts);
    std::free(aco_.accounts);
    FleAcoFreCmn(aco_.cmn);
    global_aco = saved_aco_;
    global_prf = saved_prf_;
    global_txt_cfg.nicknameAddresses = nullptr;
    StandInViewRmv();
    ParserTest::TearDown();
}

Aco *DocumentTest::AddAccount(const char *address, const char *fullName, const char *replyTo)
{
    Aco *aco = FleAcoNew(kTrue);
    aco->txt[kAcoTxtAdr] = strdup(address ? address : "");
    aco->txt[kAcoTxtFul] = strdup(fullName ? fullName : "");
    aco->txt[kAcoTxtRpl] = strdup(replyTo ? replyTo : "");
    aco->frm_ok = 1;
    EXPECT_EQ(PavLstCat(global_aco->accounts, aco, 0), 0);
    return aco;
}

TocSmr *DocumentTest::Receive(const std::string &message)
{
    if (!inbox_)
        inbox_ = Table(kMbxIdnInbox);
    Toc *inbox = inbox_;
    const UInt32 before = inbox->count;
    MsgPar par = {};  // the message's record: its temporary file, then its parse
    par.inc.tmp_fn = global_fn_tmp_inc;
    PavFio *tmp = FleMsgIncTmpBgn(par.inc.tmp_fn);
    if (!tmp)
        return nullptr;
    UInt32 n = UInt32(message.size());
    const OSErr written = PavFioWrt(tmp, &n, message.data());
    const SInt16 end = FleMsgIncTmpEnd(tmp, 0), cnv = written == noErr && end == 0 ? FleMsgIncCnv(&par) : -1;
    // Success means one more summary than before; a conversion that answers 0 without adding one
    // is reported as a failure too.
    if (cnv != 0 || inbox->count != before + 1) {
        ADD_FAILURE() << "incorporation: " << end << " " << cnv << " " << before << " " << inbox->count;
        return nullptr;
    }
    std::vector<TocSmr *> all = Summaries(inbox);
    return all.empty() ? nullptr : all.back();
}

std::string DocumentTest::Text(const Weg *doc, SInt16 kind)
{
    const WegEmt *e = FleWegFndBid(doc, kind);
    return e ? HandleText(FleWegGetTxt(e)) : "<none>";
}

std::vector<int> DocumentTest::Codes(const Weg *doc, SInt16 kind)
{
    std::vector<int> out;
    const WegEmt *e = FleWegFndBid(doc, kind);
    const SInt16 walked = FleWegObjWlk(
        e,
        [](OSType type, Handle data, void *ref) -> SInt16 {
            // A parameter object's first byte is its code; other objects, and a parameter without
            // data, give -1.
            static_cast<std::vector<int> *>(ref)->push_back(type == kWegObjPrm && data ? int(UInt8(**data)) : -1);
            return 0;
        },
        &out);
    EXPECT_EQ(walked, 0);
    return out;
}

std::vector<int> DocumentTest::Kinds(const Weg *doc)
{
    std::vector<int> out;
    for (const PavLstEmt *l = doc->head; l; l = l->next)
        out.push_back(static_cast<const WegEmt *>(l->data)->kind);
    return out;
}
