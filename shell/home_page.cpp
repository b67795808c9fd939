// The home page and the network-pause notice.
#include "shell/home_page.h"

#include "foundation/error_codes.h"
#include "shell/external_apps.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/internet_config.h"
#include "store/preferences.h"

#include <cstring>

OSErr SitHom()
{
    bool japanese = global_gen && global_gen->lng_base == 1000;
    const char *url = japanese ? kSitHomUrlJpn : kSitHomUrl;
    // A missing record and a zero web helper both fall back to kIcfHlpDef.
    OSType helper = global_icf && global_icf->hlp_web ? global_icf->hlp_web : kIcfHlpDef;
    return ExtAppHtp(url, long(std::strlen(url)), helper, 1);
}

// Shows the links-paused note only while net_pause is set in the preferences; before the
// preferences record exists it does nothing.
void WebUnk()
{
    if (global_prf && global_prf->net_pause)
        DlgInfNew(kDlgInfKndNte, kNteLinksPaused, nullptr);
}
