// The program's home page and the notice that links are not opened while the
// network pause is on (two menu commands).
#pragma once

#include "platform/toolbox_types.h"

// The program's home page (the Japanese one when the interface language base
// is 1000), opened with the web helper of global_icf.  The addresses are the
// project's own settings.
constexpr const char *kSitHomUrl = "https://tovano.org/";
constexpr const char *kSitHomUrlJpn = "https://tovano.org/ja/";
[[nodiscard]] OSErr SitHom();

// With the network pause on, note 96 says that links are not opened now;
// otherwise nothing.
void WebUnk();
