// Desktop services: the Appearance Manager, Internet Config, opening files
// and URLs with the desktop's opener, Finder requests, the Notification and
// Sound Managers.  This header brings in every part; each part's own header
// states the contract of its calls.
#pragma once

#include "platform/services/appearance.h"
#include "platform/services/desktop_open.h"
#include "platform/services/finder_requests.h"
#include "platform/services/internet_config.h"
#include "platform/services/notification.h"
#include "platform/services/sound.h"
