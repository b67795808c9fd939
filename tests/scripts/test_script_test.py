#!/usr/bin/python3
"""Tests of scripts/test.sh's interrupts and of the fuzz build it runs beside
the sanitized tests.  A SIGTERM sent to the script alone
(as a CI runner or kill sends it) and Ctrl-C (SIGINT to the terminal's
process group) each end the run at once with status 130, the running step
and everything it started with it, not once the step is over, and leave nothing in TMPDIR.

Each case runs a copy of test.sh in a scratch tree of its own, beside a
stand-in for the dependency installer and a layers step that makes a
temporary folder, records its pid and sleeps a minute.  test.sh is started
with the signals a terminal gives its foreground job, whatever this test
was started with (a background job of a script has SIGINT ignored, and a
shell cannot take back a signal ignored on entry).  Every wait is bounded.
Run by the layers step of scripts/test.sh."""

import os
import signal
import subprocess
import tempfile
import time
import unittest

ROOT = os.environ.get("TOVANO_SOURCE_DIR") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# The step that hangs: it leaves a folder and a file in TMPDIR, writes its
# pid, then sleeps well past any bound below.
SLOW_STEP = """import os, sys, tempfile, time
scratch = tempfile.mkdtemp(prefix="slow-step-")
open(os.path.join(scratch, "half-written"), "w").write("x" * 4096)
open(os.path.join(os.path.dirname(__file__), "step.pid"), "w").write(str(os.getpid()))
time.sleep(60)
"""


def as_from_a_terminal():
    """In the child before test.sh starts: SIGINT and SIGQUIT at their
    defaults, as a terminal's foreground job has them."""
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGQUIT, signal.SIG_DFL)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A child that ended but was not reaped yet counts as gone.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(") ", 1)[1][0] != "Z"
    except OSError:
        return False


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def wait_until(done, seconds):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if done():
            return True
        time.sleep(0.05)
    return done()


class Interrupts(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="test-script-test-")
        self.top = self.scratch.name
        scripts = os.path.join(self.top, "scripts")
        os.makedirs(scripts)
        with open(os.path.join(ROOT, "scripts", "test.sh")) as f:
            script = f.read()
        self.script = os.path.join(scripts, "test.sh")
        with open(self.script, "w") as f:
            f.write(script)
        with open(os.path.join(scripts, "install-deps.sh"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(scripts, "install-deps.sh"), 0o755)
        with open(os.path.join(scripts, "layer_check.py"), "w") as f:
            f.write(SLOW_STEP)
        self.pid_file = os.path.join(scripts, "step.pid")
        self.tmp = os.path.join(self.top, "tmp")
        os.makedirs(self.tmp)
        self.run = None

    def tearDown(self):
        # Whatever a failed case left running goes with the run's session.
        if self.run is not None and self.run.poll() is None:
            os.killpg(self.run.pid, signal.SIGKILL)
            self.run.wait()
        if self.run is not None:
            self.run.stdout.close()
        pid = int(read(self.pid_file) or 0)
        if pid and alive(pid):
            os.kill(pid, signal.SIGKILL)
        self.scratch.cleanup()

    def start(self):
        """test.sh running the layers step, in a session of its own (as a
        terminal would start it); answers the step's pid."""
        env = dict(os.environ, TMPDIR=self.tmp)
        self.run = subprocess.Popen(["/bin/bash", self.script, "layers"], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True,
                                    env=env, preexec_fn=as_from_a_terminal)
        self.assertTrue(wait_until(lambda: read(self.pid_file), 20), "the step never started")
        return int(read(self.pid_file))

    def expect_ended_at_once(self, step):
        try:
            status = self.run.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.fail("test.sh went on running its step after the signal")
        out = self.run.stdout.read().decode()
        self.assertEqual(status, 130, out)
        self.assertIn("test.sh: interrupted", out)
        self.assertNotIn("summary", out, "no step runs after the interrupt")
        self.assertTrue(wait_until(lambda: not alive(step), 5), "the step's process outlived the run")
        self.assertEqual(os.listdir(self.tmp), [], "the run left files in TMPDIR")

    def test_sigterm_to_the_script_alone_ends_the_step_at_once(self):
        step = self.start()
        os.kill(self.run.pid, signal.SIGTERM)
        self.expect_ended_at_once(step)

    def test_ctrl_c_to_the_terminals_group_ends_the_step_at_once(self):
        step = self.start()
        os.killpg(self.run.pid, signal.SIGINT)
        self.expect_ended_at_once(step)


# Stand-ins for the sanitized and fuzz steps' scripts.  Each call of
# build.sh, shuffled.sh and fuzz.sh writes a line to events.log: what ran,
# and build.sh its mode and niceness (absolute: the tests compare it with
# their own, so a run started under nice passes as well).  The fuzz build takes a moment (or
# hangs, with HANG set) and records its pid; the tests wait until the fuzz
# build has begun, or WAIT tenths of a second (10 seconds).
BUILD = """#!/bin/bash
log=$(dirname "$0")/events.log
echo "build $1 nice $(nice) start" >>"$log"
if [ "$1" = fuzz ]; then
  echo $$ >"$(dirname "$0")/build.pid"
  mkdir -p "$(mktemp -d)/half-built"
  [ -z "$HANG" ] || sleep 60
  sleep 0.5
fi
echo "build $1 end" >>"$log"
"""
SHUFFLED = """#!/bin/bash
log=$(dirname "$0")/events.log
echo "tests start" >>"$log"
for i in $(seq "${WAIT:-100}"); do grep -q "build fuzz" "$log" && break; sleep 0.1; done
echo "tests end" >>"$log"
"""
FUZZ = """#!/bin/bash
echo "fuzz run" >>"$(dirname "$0")/events.log"
"""


class FuzzBuildBesideTheSanitizedTests(unittest.TestCase):
    """In a run with the sanitized and fuzz steps, the fuzz build runs at
    the lowest priority beside the sanitized tests, and the fuzz step waits
    for it; an interrupt ends it with the run."""

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="test-script-test-")
        self.scripts = os.path.join(self.scratch.name, "scripts")
        os.makedirs(self.scripts)
        with open(os.path.join(ROOT, "scripts", "test.sh")) as f:
            script = f.read()
        stand_ins = {"test.sh": script, "install-deps.sh": "#!/bin/sh\nexit 0\n", "build.sh": BUILD,
                     "shuffled.sh": SHUFFLED, "fuzz.sh": FUZZ}
        for name, text in stand_ins.items():
            with open(os.path.join(self.scripts, name), "w") as f:
                f.write(text)
            os.chmod(os.path.join(self.scripts, name), 0o755)
        self.tmp = os.path.join(self.scratch.name, "tmp")
        os.makedirs(self.tmp)
        self.run = None

    def tearDown(self):
        if self.run is not None and self.run.poll() is None:
            os.killpg(self.run.pid, signal.SIGKILL)
            self.run.wait()
        pid = int(read(os.path.join(self.scripts, "build.pid")) or 0)
        if pid and alive(pid):
            os.kill(pid, signal.SIGKILL)
        self.scratch.cleanup()

    def start(self, steps, **env):
        self.run = subprocess.Popen(["/bin/bash", os.path.join(self.scripts, "test.sh")] + steps,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    start_new_session=True, env=dict(os.environ, TMPDIR=self.tmp, **env),
                                    preexec_fn=as_from_a_terminal)

    def events(self):
        return read(os.path.join(self.scripts, "events.log")).splitlines()

    def test_the_fuzz_build_runs_beside_the_tests_and_the_fuzz_step_after_it(self):
        self.start(["sanitized", "fuzz"])
        try:
            out, _ = self.run.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.fail("the run did not end")
        self.assertEqual(self.run.returncode, 0, out.decode())
        events = self.events()
        # The run's own niceness is whatever this test was started with
        # (a user's or a CI runner's nice); the builds are judged against it.
        own = os.nice(0)
        self.assertEqual(events[:2], ["build test nice %d start" % own, "build test end"], events)
        # Two fuzz builds: first the one beside the tests, at the lowest
        # priority (19, where nice stops), begun before they ended; then the
        # fuzz step's own, at the run's niceness, after the first one ended.
        starts = [i for i, e in enumerate(events) if e.startswith("build fuzz nice ")]
        ends = [i for i, e in enumerate(events) if e == "build fuzz end"]
        self.assertEqual(len(starts), 2, events)
        self.assertEqual([events[i] for i in starts], ["build fuzz nice 19 start", "build fuzz nice %d start" % own],
                         events)
        self.assertLess(events.index("tests start"), events.index("tests end"))
        self.assertLess(starts[0], events.index("tests end"), events)
        self.assertLess(ends[0], starts[1], events)
        self.assertEqual(events[-1], "fuzz run", events)
        self.assertEqual(os.listdir(self.tmp), [])

    def test_no_fuzz_build_beside_the_tests_without_the_fuzz_step(self):
        self.start(["sanitized"], WAIT="30")
        try:
            self.run.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.fail("the run did not end")
        self.assertEqual(self.run.returncode, 0)
        self.assertEqual([e for e in self.events() if e.startswith("build fuzz")], [], self.events())

    def test_an_interrupt_ends_the_fuzz_build_beside_the_tests(self):
        self.start(["sanitized", "fuzz"], HANG="1")
        pid_file = os.path.join(self.scripts, "build.pid")
        self.assertTrue(wait_until(lambda: read(pid_file), 20), "the fuzz build never started")
        build = int(read(pid_file))
        # The sanitized step is over by now; the run waits for the fuzz build.
        os.kill(self.run.pid, signal.SIGTERM)
        try:
            status = self.run.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.fail("test.sh went on running after the signal")
        self.assertEqual(status, 130)
        self.assertTrue(wait_until(lambda: not alive(build), 5), "the fuzz build outlived the run")
        self.assertEqual(os.listdir(self.tmp), [], "the run left files in TMPDIR")
        self.assertNotIn("fuzz run", self.events())
        self.run.stdout.close()


if __name__ == "__main__":
    unittest.main()
