// Command-period: the user's way to stop a long loop.
#pragma once

// Whether the user is holding Command-period right now (virtual keys 55 and
// 47), read from the key map without waiting for an event.
bool KeyIssAbr();
