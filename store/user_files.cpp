// Files written for the user.
#include "store/user_files.h"

#include <algorithm>
#include <string>

#include "foundation/file_streams.h"
#include "foundation/user_text.h"
#include "store/header_conversion.h"
#include "store/mime_parts.h"
#include "store/preferences.h"
#include "store/safe_rewrite.h"

SInt16 FleUsrTxtPrg() { return FleTxtCstGet() == kPrfChrJpn ? kUsrTxtSjs : kUsrTxtMac; }

// Without a header the charset stays kCstNon, and the body gets the same text as the header. The
// two stretches must follow the order of the bytes in the file, since FleUsrTxtCnv counts them off
// one after the other.
void FleUsrMsgRng(const char *header, UInt32 headerLength, UInt32 bodyLength, bool japanese,
                  std::vector<FleUsrRng> *ranges)
{
    SInt16 charset = kCstNon;
    if (header)
        FleMsgAnaPrtTyp(header, SInt32(headerLength), 0, &charset);
    const SInt16 text = japanese ? SInt16(kUsrTxtSjs) : FleUsrTxtPrg();
    ranges->push_back(FleUsrRng{headerLength, text});
    ranges->push_back(FleUsrRng{bodyLength, charset == kCstLtn ? SInt16(kUsrTxtLtn) : text});
}

SInt16 FleUsrTxtCnv(const FSSpec *spec, const std::vector<FleUsrRng> *ranges)
{
    PavFio *in = PavFioOpn(spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    if (!in)
        return PavFioOpnCod(kErrOpenRead);
    FleSaf saf{};
    SInt16 err = FleSafOpn(&saf, spec, kUnknownType, kUnknownType);
    std::string out;
    char chunk[8192];
    size_t next = 0;       // the stretch after the current one
    bool bounded = false;  // the current stretch is one of the ranges
    UInt32 left = 0;       // its bytes still to come
    UsrTxt *cnv = nullptr;
    while (!err) {
        if (!cnv) {
            // The next stretch, or the rest of the file in the program's text.
            SInt16 source = FleUsrTxtPrg();
            bounded = ranges && next < ranges->size();
            if (bounded) {
                source = (*ranges)[next].source;
                left = (*ranges)[next].length;
                next++;
            }
            if (!(cnv = UsrTxtOpn(source))) {
                err = kErrMemory;
                break;
            }
        }
        // A read stops at the stretch's end, so that no chunk mixes two texts: with 10000 bytes
        // left, 8192 are read, then 1808. A stretch of length 0 reads nothing and is closed at
        // once below.
        UInt32 n = bounded ? std::min<UInt32>(left, sizeof chunk) : UInt32(sizeof chunk);
        OSErr r = noErr;
        if (n > 0)
            r = PavFioRed(in, &n, chunk);
        if (r != noErr && r != eofErr) {
            err = kErrRead;
            break;
        }
        // The end of the file may come with bytes in the chunk, so these are still converted and
        // written before the loop ends.
        const bool end = r == eofErr;
        out.clear();
        UsrTxtRun(cnv, chunk, n, &out);
        if (bounded)
            left -= n;
        // The converter lives across chunks and is finished only where its stretch or the file
        // ends; what it still gives out then joins the same write.
        if (end || (bounded && left == 0)) {
            UsrTxtEnd(cnv, &out);
            UsrTxtCls(cnv);
            cnv = nullptr;
        }
        UInt32 count = UInt32(out.size());
        if (!out.empty() && (PavFioWrt(saf.fio, &count, out.data()) != noErr || count != out.size()))
            err = kErrWrite;
        if (end)
            break;
    }
    // Still open here only when a read or write failed in the middle of a stretch.
    UsrTxtCls(cnv);
    (void)PavFioCls(in);  // a read stream: nothing to lose
    if (!saf.fio)
        return err;
    // Called after an error too, and handed it, so that unfinished contents do not take the file's
    // place.
    err = FleSafCls(&saf, err);
    if (!err)
        FleUsrFlgClr(spec);
    return err;
}

void FleUsrFlgClr(const FSSpec *spec)
{
    FInfo info{};
    if (FSpGetFInfo(spec, &info) != noErr)
        return;
    info.fdType = kUnknownType;
    info.fdCreator = kUnknownType;
    info.fdFlags = 0;
    info.fdLocation = Point{0, 0};
    info.fdFldr = 0;
    (void)FSpSetFInfo(spec, &info);  // only the Finder's information: the file itself is written
}
