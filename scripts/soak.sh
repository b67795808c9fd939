#!/usr/bin/env bash
# The soak run, by hand (not part of ctest): the built program, under a
# private Xvfb, checks a private Dovecot holding 2,000 messages every ten
# seconds (Command-M) while a script appends 20 messages between checks and
# another writes 5 drafts a minute in the program and queues them for a
# private aiosmtpd.  Meanwhile faults come one after the other (every kind
# once in a short run, one a minute in a run of 20 minutes or more): the POP3
# connection cut mid-RETR and mid-listing, the SMTP server answering 451, 554
# or nothing, the store's disk (a tmpfs of its own, when run as root) filled
# and emptied during a check, and SIGTERM and SIGKILL of the program with a
# restart.  Between faults and at the end every message the server was given
# must be on the server or in the store once, every draft delivered once
# (one whose end the silent server never answered kept in Draft as perhaps
# sent, which the program never sends again by itself), and the resident memory at the end within 10 % of its value after the
# first minute.  Prints the figures and exits non-zero when a check fails.
#   scripts/soak.sh [minutes, default 5] [more options of scripts/soak/soak.py,
#                    e.g. --no-faults for the healthy run]
# The program is the plain build's (scripts/build.sh plain; only the program
# is built here when it is missing), or TOVANO_SOAK_PROGRAM.  Needs dovecot,
# python3-aiosmtpd, Xvfb, xdotool, xwd and ImageMagick.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-5}
shift || true
program=${TOVANO_SOAK_PROGRAM:-$top/build/plain/program/tovano}
if [ ! -x "$program" ]; then
  "$top/scripts/install-deps.sh" test
  TOVANO_JOBS=${TOVANO_JOBS:-3} "$top/scripts/build.sh" plain tovano
fi
for tool in /usr/sbin/dovecot Xvfb xdotool xwd /usr/bin/convert /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "soak.sh: $tool is needed" >&2; exit 2; }
done
# Nothing is written into the source tree (no __pycache__).
export PYTHONDONTWRITEBYTECODE=1
exec /usr/bin/python3 "$top/scripts/soak/soak.py" "$program" --minutes "$minutes" "$@"
