#!/usr/bin/env python3
"""Drives key_probe on a pseudo-terminal to test the key wait.

Usage: pty_driver.py --probe PATH [unittest arguments, e.g. a class name]

key_probe writes "probe: press a key" (no line end), waits for a key,
writes "after1", waits again, writes "after2" and a line with the
dispositions of the signals the wait handles, then reads one answer from
standard input and writes "answer=N" (-1 when none converts).

Every probe runs in a new session: either with a fresh pseudo-terminal as its
controlling terminal or with none at all, so no test ever reaches the terminal
the tests were started from, and the tests need none (CI has no terminal).

Timing: output that must come is awaited for up to WAIT_LIMIT seconds; a wait
that must go on is watched for QUIET_TIME seconds. A slow machine can only
make a quiet check pass too easily, never fail a correct build.
"""
import argparse
import fcntl
import os
import resource
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

PROBE = None
WAIT_LIMIT = 10.0
QUIET_TIME = 0.3

MESSAGE = b"probe: press a key"
# The whole output of both waits on the terminal (output turns \n into \r\n):
# nothing of the keys may be echoed.
BOTH_WAITS = MESSAGE + b"\r\nafter1\r\nafter2\r\n"
DEFAULT_SIGNALS = b"signals: TERM=default HUP=default INT=default QUIT=default"

LFLAG = 3
IFLAG = 0
CC = 6


class PtyProbe:
    """key_probe with a new pseudo-terminal as its controlling terminal.

    stdin: "tty" (the terminal), "null", or bytes (a file holding them);
    "pipe" gives a pipe kept open, written with write_stdin().
    typed_ahead: bytes typed on the terminal before the probe starts.
    ignored: signals the probe starts with ignored, as under nohup.
    """

    def __init__(self, stdin="null", typed_ahead=b"", ignored=(), command=None, cwd=None):
        self.master, slave = os.openpty()
        self.initial_settings = termios.tcgetattr(self.master)
        if typed_ahead:
            os.write(self.master, typed_ahead)
        self.output = bytearray()
        self.closed = False

        stdin_file = None
        if stdin == "tty":
            child_stdin = slave
        elif stdin == "null":
            child_stdin = subprocess.DEVNULL
        elif stdin == "pipe":
            child_stdin = subprocess.PIPE
        else:
            stdin_file = tempfile.TemporaryFile()
            stdin_file.write(stdin)
            stdin_file.seek(0)
            child_stdin = stdin_file

        def become_terminal_owner():
            fcntl.ioctl(1, termios.TIOCSCTTY, 0)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            for number in ignored:
                signal.signal(number, signal.SIG_IGN)

        self.process = subprocess.Popen(
            command or [PROBE], stdin=child_stdin, stdout=slave, stderr=slave, cwd=cwd,
            start_new_session=True, preexec_fn=become_terminal_owner)
        os.close(slave)
        if stdin_file is not None:
            stdin_file.close()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        if self.process.stdin is not None:
            self.process.stdin.close()
        self.hang_up()

    def hang_up(self):
        if not self.closed:
            os.close(self.master)
            self.closed = True

    def settings(self):
        # On a pseudo-terminal the master reports the slave's settings.
        return termios.tcgetattr(self.master)

    def send(self, keys):
        os.write(self.master, keys)

    def write_stdin(self, data, close=False):
        self.process.stdin.write(data)
        self.process.stdin.flush()
        if close:
            self.process.stdin.close()

    def _read_some(self, timeout):
        ready, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not ready:
            return True
        try:
            data = os.read(self.master, 4096)
        except OSError:  # EIO: the probe has ended and closed the terminal
            return False
        self.output += data
        return bool(data)

    def read_until(self, text, limit=WAIT_LIMIT):
        end = time.monotonic() + limit
        while text not in self.output:
            left = end - time.monotonic()
            if left <= 0 or not self._read_some(left):
                break
        return text in self.output

    def stays_without(self, text, duration=QUIET_TIME):
        end = time.monotonic() + duration
        while text not in self.output:
            left = end - time.monotonic()
            # However short the time left, what has already come is read.
            if not self._read_some(left) or left <= 0:
                break
        return text not in self.output

    def wait_until_raw(self, limit=WAIT_LIMIT):
        """True once the probe has switched the terminal for its wait."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if not self.settings()[LFLAG] & termios.ICANON:
                return True
            self._read_some(0.005)
        return False

    def finish(self, limit=WAIT_LIMIT):
        end = time.monotonic() + limit
        while self._read_some(end - time.monotonic()) and time.monotonic() < end:
            pass
        return self.process.wait(timeout=max(end - time.monotonic(), 0.1))


class PtyTestCase(unittest.TestCase):
    def start(self, **options):
        probe = PtyProbe(**options)
        self.addCleanup(probe.close)
        return probe

    def expect_output(self, probe, text):
        self.assertTrue(probe.read_until(text),
                        f"{text!r} did not come; output: {bytes(probe.output)!r}")

    def expect_waiting(self, probe, text):
        self.assertTrue(probe.wait_until_raw(), "the terminal was not switched for the wait")
        self.assertTrue(probe.stays_without(text),
                        f"the wait ended without a key; output: {bytes(probe.output)!r}")

    def press(self, probe, keys, then):
        probe.send(keys)
        self.expect_output(probe, then)


class StandardInputIsNotTheKey(PtyTestCase):
    """Answers on a redirected standard input neither end nor change a wait."""

    def test_answers_from_a_file_or_a_pipe(self):
        for stdin in (b"42\n", "pipe"):
            with self.subTest(stdin=stdin):
                probe = self.start(stdin=stdin)
                if stdin == "pipe":
                    probe.write_stdin(b"42\n")
                # Visible before any key: the wait flushes the unfinished line.
                self.expect_output(probe, MESSAGE)
                self.expect_waiting(probe, b"after1")
                self.press(probe, b"k", b"after1")
                self.expect_waiting(probe, b"after2")
                self.press(probe, b"k", b"after2")
                if stdin == "pipe":
                    probe.write_stdin(b"", close=True)
                self.expect_output(probe, b"answer=42")
                self.assertEqual(probe.finish(), 0)
                self.assertTrue(probe.output.startswith(BOTH_WAITS), bytes(probe.output))
                self.assertIn(DEFAULT_SIGNALS, probe.output)


class OneKeyPerWait(PtyTestCase):
    """Every key ends exactly one wait, whatever bytes the terminal sends."""

    KEYS = {
        "letter": b"k",
        "enter": b"\r",
        "ctrl_c": b"\x03",
        "ctrl_z": b"\x1a",
        "ctrl_backslash": b"\x1c",
        "ctrl_d": b"\x04",
        "ctrl_s": b"\x13",
        "ctrl_q": b"\x11",
        "ctrl_v": b"\x16",
        "escape_alone": b"\x1b",
        "cursor_up": b"\x1b[A",
        "f5": b"\x1b[15~",
        "ctrl_right": b"\x1b[1;5C",
        "f1_ss3": b"\x1bOP",
        "alt_x": b"\x1bx",
        "alt_up_doubled_escape": b"\x1b\x1b[A",
        "alt_e_acute": b"\x1b\xc3\xa9",
        "e_acute": b"\xc3\xa9",
        "euro": b"\xe2\x82\xac",
        "emoji": b"\xf0\x9f\x98\x80",
    }

    def test_each_key_ends_one_wait_and_the_next_still_waits(self):
        # All keys at once, each on its own terminal, so that they share one
        # quiet period.
        probes = {name: self.start() for name in self.KEYS}
        for name, probe in probes.items():
            with self.subTest(key=name):
                self.expect_output(probe, MESSAGE)
                self.assertTrue(probe.wait_until_raw())
                self.press(probe, self.KEYS[name], b"after1")
                self.assertTrue(probe.wait_until_raw())
        quiet_end = time.monotonic() + QUIET_TIME
        for name, probe in probes.items():
            with self.subTest(key=name):
                # Any byte of the key left over would end this wait at once.
                self.assertTrue(probe.stays_without(b"after2", quiet_end - time.monotonic()),
                                f"the second wait ended without a key: {bytes(probe.output)!r}")
        for name, probe in probes.items():
            with self.subTest(key=name):
                self.press(probe, b"z", b"after2")
                self.assertEqual(probe.finish(), 0)
                self.assertTrue(probe.output.startswith(BOTH_WAITS), bytes(probe.output))

    def test_key_pressed_before_the_wait_ends_it_at_once(self):
        probe = self.start(typed_ahead=b"k")
        self.expect_output(probe, b"after1")
        self.expect_waiting(probe, b"after2")
        self.press(probe, b"z", b"after2")
        self.assertEqual(probe.finish(), 0)


class TerminalSettings(PtyTestCase):
    def test_raw_during_the_wait(self):
        probe = self.start()
        self.expect_output(probe, MESSAGE)
        self.assertTrue(probe.wait_until_raw())
        raw = probe.settings()
        for flag in ("ECHO", "ICANON", "ISIG", "IEXTEN"):
            with self.subTest(flag=flag):
                self.assertFalse(raw[LFLAG] & getattr(termios, flag))
        with self.subTest(flag="IXON"):
            self.assertFalse(raw[IFLAG] & termios.IXON)
        self.assertEqual(raw[CC][termios.VMIN], 1)
        self.assertEqual(raw[CC][termios.VTIME], 0)

    def test_echo_and_line_editing_after_the_waits(self):
        probe = self.start(stdin="tty")
        self.expect_output(probe, MESSAGE)
        self.assertTrue(probe.wait_until_raw())
        self.press(probe, b"k", b"after1")
        self.assertTrue(probe.wait_until_raw())
        self.press(probe, b"k", b"answer? ")
        self.assertEqual(probe.settings(), probe.initial_settings)
        # Typed 1, 9, Backspace, 2, Enter: echoed, and edited to 12.
        probe.send(b"19\x7f2\r")
        self.expect_output(probe, b"answer=12")
        self.assertIn(b"answer? 19", probe.output)
        self.assertEqual(probe.finish(), 0)
        self.assertIn(DEFAULT_SIGNALS, probe.output)


class EndedDuringTheWait(PtyTestCase):
    def test_ending_signal_restores_the_terminal(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal=number.name):
                probe = self.start()
                self.expect_output(probe, MESSAGE)
                self.assertTrue(probe.wait_until_raw())
                probe.process.send_signal(number)
                self.assertEqual(probe.finish(), -number)
                self.assertNotIn(b"after1", probe.output)
                self.assertEqual(probe.settings(), probe.initial_settings)

    def test_ignored_hangup_stays_ignored(self):
        probe = self.start(ignored=(signal.SIGHUP,))
        self.expect_output(probe, MESSAGE)
        self.assertTrue(probe.wait_until_raw())
        probe.process.send_signal(signal.SIGHUP)
        self.expect_waiting(probe, b"after1")
        self.press(probe, b"k", b"after1")
        self.assertTrue(probe.wait_until_raw())
        self.press(probe, b"k", b"after2")
        self.assertEqual(probe.finish(), 0)
        self.assertIn(b"signals: TERM=default HUP=ignored INT=default QUIT=default",
                      probe.output)

    def test_terminal_closed_during_the_wait(self):
        # With the hangup signal ignored, the wait sees the end of input and
        # the program goes on; otherwise the signal ends it.
        for ignored, status in (((signal.SIGHUP,), 0), ((), -signal.SIGHUP)):
            with self.subTest(hangup_ignored=bool(ignored)):
                probe = self.start(ignored=ignored)
                self.expect_output(probe, MESSAGE)
                self.assertTrue(probe.wait_until_raw())
                probe.hang_up()
                self.assertEqual(probe.process.wait(timeout=WAIT_LIMIT), status)


# The programs themselves: their last key wait comes after temporary files
# were written, whose clean-up handlers must not replace the terminal's.
PROGRAMS = {}
ENDING_SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1,
                  signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE)


def write_files(folder, files):
    for name, text in files.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)


class EndedInTheProgramsLastWait(PtyTestCase):
    def run_to_last_wait(self, program, files, answers, first_wait):
        folder = tempfile.mkdtemp(prefix="last-wait-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        write_files(folder, files)
        probe = self.start(stdin="tty", command=[PROGRAMS[program], "--plot"], cwd=folder)
        if first_wait:
            self.assertTrue(probe.wait_until_raw(), "no first wait")
            probe.send(b"k")
        # The answers are typed once the terminal takes lines again.
        end = time.monotonic() + WAIT_LIMIT
        while not probe.settings()[LFLAG] & termios.ICANON and time.monotonic() < end:
            probe._read_some(0.005)
        probe.send(answers)
        self.expect_output(probe, b"Press any key to exit.")
        self.assertTrue(probe.wait_until_raw(), "the last wait did not switch the terminal")
        return probe, folder

    def check_signals(self, program, files, answers, first_wait, written):
        for number in ENDING_SIGNALS:
            with self.subTest(program=program, signal=number.name):
                probe, folder = self.run_to_last_wait(program, files, answers, first_wait)
                probe.process.send_signal(number)
                self.assertEqual(probe.finish(), -number)
                self.assertEqual(probe.settings(), probe.initial_settings)
                self.assertEqual(sorted(os.listdir(folder)), sorted(list(files) + written))

    def test_morvill(self):
        history = "".join("%g %g\n" % (k * 0.5, (k % 5) - 2.0) for k in range(20))
        self.check_signals("morvill", {"files.in": "h.txt\n", "h.txt": history},
                           b"0\n1\n2\n", False, ["composite.out", "composite.svg"])

    def test_kestov(self):
        spectra = {"files.in": "a.srs b.srs\n", "a.srs": "10 1\n20 2\n", "b.srs": "10 3\n20 1\n"}
        self.check_signals("KESTOV", spectra, b"1\n", True,
                           ["file_check.txt", "KESTOV.txt", "KESTOV.svg"])


class ControlBytesInNames(PtyTestCase):
    """A name with control bytes (an ESC sequence, a bell) in files.in is
    echoed to the terminal with each such byte as '?', so the terminal does
    not act on it; the console table and the failure message alike."""

    def test_names_shown_safely(self):
        name = b"h\x1b[2Jx\x07.txt"
        folder = tempfile.mkdtemp(prefix="control-bytes-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", folder]))
        with open(os.path.join(folder, "files.in"), "wb") as f:
            f.write(b"a.srs " + name + b"\n")
        with open(os.path.join(folder, "a.srs"), "w") as f:
            f.write("10 1\n20 2\n")
        probe = self.start(stdin="tty", command=[PROGRAMS["KESTOV"]], cwd=folder)
        self.assertTrue(probe.wait_until_raw(), "no first wait")
        probe.send(b"k")
        end = time.monotonic() + WAIT_LIMIT
        while not probe.settings()[LFLAG] & termios.ICANON and time.monotonic() < end:
            probe._read_some(0.005)
        probe.send(b"1\n")
        self.expect_output(probe, b"Press any key to exit.")
        self.assertTrue(probe.wait_until_raw())
        probe.send(b"k")
        self.assertEqual(probe.finish(), 1)
        self.assertIn(b"Failed to open file: h?[2Jx?.txt", probe.output)
        self.assertNotIn(b"\x1b[2J", probe.output)
        self.assertNotIn(b"\x07", probe.output)


class NoControllingTerminal(unittest.TestCase):
    def test_returns_at_once(self):
        # A terminal on standard input that is not the controlling terminal
        # is standard input all the same: the answer typed there stays for
        # the answer read.
        for stdin in ("null", "tty"):
            with self.subTest(stdin=stdin):
                master, slave = os.openpty()
                self.addCleanup(os.close, master)
                os.write(master, b"5\n")
                child_stdin = slave if stdin == "tty" else subprocess.DEVNULL
                process = subprocess.Popen([PROBE], stdin=child_stdin, stdout=subprocess.PIPE,
                                           start_new_session=True)
                os.close(slave)
                try:
                    output, _ = process.communicate(timeout=WAIT_LIMIT)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                self.assertEqual(process.returncode, 0)
                answer = b"answer=5\n" if stdin == "tty" else b"answer=-1\n"
                self.assertEqual(output, MESSAGE + b"\nafter1\nafter2\n" + DEFAULT_SIGNALS
                                 + b"\nanswer? " + answer)


def main():
    global PROBE
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--morvill")
    parser.add_argument("--kestov")
    options, rest = parser.parse_known_args()
    PROBE = os.path.abspath(options.probe)
    if options.morvill:
        PROGRAMS["morvill"] = os.path.abspath(options.morvill)
    if options.kestov:
        PROGRAMS["KESTOV"] = os.path.abspath(options.kestov)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
