#!/usr/bin/env bash
# The end-to-end run of tests/e2e on your own display, slowed so that each
# step can be followed: the program's window appears on $DISPLAY, mail is
# fetched from a private POP3 server, a Japanese message is opened, a reply
# is typed and sent to a private SMTP server, the program quits and starts
# again.  Keep hands off the keyboard and mouse while it runs.
#   scripts/e2e-watch.sh [pause in ms after each step, default 1500]
# It builds the sanitized test build first (build/test), as scripts/test.sh does.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
: "${DISPLAY:?e2e-watch.sh needs a display (DISPLAY is not set)}"
pause=${1:-1500}
"$top/scripts/install-deps.sh" test
"$top/scripts/build.sh" test
cd "$top/build/test/tests/e2e"
TOVANO_E2E_DISPLAY=$DISPLAY TOVANO_E2E_PAUSE_MS=$pause \
  TOVANO_SOURCE_DIR="$top" TOVANO_BINARY_DIR="$top/build/test" \
  ./e2e_test --gtest_filter='EndToEnd.*'
