// Command-period: the user's way to stop a long loop.
#pragma once

// True while Command (key code 55) and period (key code 47) are both down.
bool KeyIssAbr();
