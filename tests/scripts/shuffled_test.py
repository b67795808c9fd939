#!/usr/bin/python3
"""Tests of the order in which scripts/shuffled.sh starts a build's test
programs: the long ones it knows first, longest first, then a whole-program
run (e2e_*) it does not know yet, then the rest, so that on 2 cores the last
program to finish is a short one.

Each case gives shuffled.sh a stand-in ctest that lists stand-in programs
in ctest's own order.  A program writes its name to a shared log, then
waits (bounded) until the program after it has written its own, so that no
program can start before the one ahead of it in shuffled.sh's order has:
the log is the order, whatever the machine's load.  Two run at once
(TOVANO_JOBS=1), so the first two may write in either order.
Run by the layers step of scripts/test.sh."""

import json
import os
import stat
import subprocess
import tempfile
import unittest

ROOT = os.environ.get("TOVANO_SOURCE_DIR") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# A program: its name to the log, then a wait for the next program's line
# (the last one waits for nobody).
PROGRAM = """#!/bin/sh
log={log}
echo "$(basename "$0") $*" >>"$log"
mine=$(wc -l <"$log")
want=$((mine + 1)); [ "$want" -le {total} ] || want={total}
tries=0
while [ "$(wc -l <"$log")" -lt "$want" ] && [ "$tries" -lt 200 ]; do sleep 0.05; tries=$((tries + 1)); done
"""


class Order(unittest.TestCase):
    def run_programs(self, names):
        with tempfile.TemporaryDirectory(prefix="shuffled-test-") as scratch:
            log = os.path.join(scratch, "order.log")
            build = os.path.join(scratch, "build")
            bin_dir = os.path.join(scratch, "bin")
            os.makedirs(build)
            os.makedirs(bin_dir)
            tests = []
            for name in names:
                path = os.path.join(build, name)
                with open(path, "w") as f:
                    f.write(PROGRAM.format(log=log, total=len(names)))
                os.chmod(path, stat.S_IRWXU)
                # Two tests a program, as gtest_discover_tests lists them.
                for case in ("A.One", "A.Two"):
                    tests.append({"name": case, "command": [path, "--gtest_filter=" + case],
                                  "properties": [{"name": "WORKING_DIRECTORY", "value": scratch}]})
            with open(os.path.join(scratch, "tests.json"), "w") as f:
                json.dump({"tests": tests}, f)
            ctest = os.path.join(bin_dir, "ctest")
            with open(ctest, "w") as f:
                f.write('#!/bin/sh\ncat "%s"\n' % os.path.join(scratch, "tests.json"))
            os.chmod(ctest, stat.S_IRWXU)
            env = dict(os.environ, PATH=bin_dir + ":" + os.environ["PATH"], TOVANO_JOBS="1", TMPDIR=scratch)
            done = subprocess.run([os.path.join(ROOT, "scripts", "shuffled.sh"), build], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
            self.assertEqual(done.returncode, 0, done.stdout)
            self.assertIn("shuffled: %d passed, 0 failed" % len(names), done.stdout)
            with open(log) as f:
                lines = f.read().split("\n")[:-1]
            for line in lines:
                self.assertRegex(line, r" --gtest_shuffle --gtest_random_seed=\d+ --gtest_brief=1$")
            return [line.split(" ")[0] for line in lines]

    def test_known_long_programs_first_then_unknown_whole_program_runs_then_the_rest(self):
        started = self.run_programs(["platform_memory_test", "e2e_new_window_test", "foundation_test",
                                     "store_test", "zz_other_test", "transfer_test", "e2e_test"])
        self.assertEqual(sorted(started[:2]), ["store_test", "transfer_test"])
        self.assertEqual(started[2:], ["e2e_test", "foundation_test", "e2e_new_window_test",
                                       "platform_memory_test", "zz_other_test"])

    def test_each_program_runs_once_whatever_its_number_of_tests(self):
        started = self.run_programs(["b_test", "a_test"])
        self.assertEqual(sorted(started), ["a_test", "b_test"])


if __name__ == "__main__":
    unittest.main()
