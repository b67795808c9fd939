/*
 * Keeps one shared table of header names, each with its length and generated flag, filled from a
 * constant list and searched by row. GblInt_hrp must run first; until then HrpFndBtx answers
 * kHrpNone, as for an unknown name.
 */
#include "store/header_names.h"

#include "foundation/error_codes.h"
#include "foundation/strings.h"

#include <cstdlib>

HrpGbl *global_hrp = nullptr;

namespace {

struct HrpDef {
    const char *name;
    UInt8 generated;
};

// A row's position is its index everywhere else, so rows must not be reordered, and the catch-all
// must stay at kHrpOther. Names keep their colon, which the lengths count: "To:" is 3.
constexpr HrpDef kHrpDefs[kHrpCnt] = {
    {"To:", 0},           {"Cc:", 0},           {"Bcc:", 0},
    {"Subject:", 0},      {"From:", 1},         {"Sender:", 0},
    {"Date:", 1},         {"Reply-To:", 0},     {"In-Reply-To:", 0},
    {"References:", 0},   {"Message-ID:", 1},   {"Return-Path:", 1},
    {"Received:", 1},     {"Errors-To:", 0},    {"Precedence:", 0},
    {"Keywords:", 0},     {"Comments:", 0},     {"Encrypted:", 0},
    {"MIME-Version:", 1}, {"Content-Type:", 1}, {"Content-Transfer-Encoding:", 1},
    {"Status:", 0},       {"X-Priority:", 0},   {"X-Attachments:", 0},
    {"X-ML-Name:", 0},    {"X-Mailer:", 1},     {"User-Agent:", 0},
    {"X-ML-Info:", 0},    {"X-Face:", 0},       {"X-xxxxxx:", 1},
};

}  // namespace

SInt16 GblInt_hrp()
{
    global_hrp = static_cast<HrpGbl *>(std::calloc(1, sizeof(HrpGbl)));
    if (!global_hrp)
        return kErrMemory;
    for (int i = 0; i < kHrpCnt; i++) {
        global_hrp->name[i] = kHrpDefs[i].name;
        global_hrp->generated[i] = kHrpDefs[i].generated;
        global_hrp->length[i] = UInt16(PavStdStrLen(kHrpDefs[i].name));
    }
    return 0;
}

SInt16 HrpFndBtx(const char *name)
{
    if (!name || !global_hrp)
        return kHrpNone;
    UInt32 len = PavStdStrLen(name);
    // Whole names only: "Subject" without its colon has length 7, not 8, and finds nothing, while
    // "cc:" gives 1.
    for (SInt16 i = 0; i < kHrpOther; i++)
        if (global_hrp->length[i] == len && PavStdStrCmpIsvPat(name, global_hrp->name[i], len) == 0)
            return i;
    return kHrpNone;
}
