#!/usr/bin/env python3
"""Drives console_probe.exe under wine on a pseudo-terminal.

Usage: wine_console_driver.py --emulator "WRAPPER PREFIX" --probe PATH [unittest args]

With its standard handles on a terminal, wine gives the program a console
whose input comes from that terminal; the terminal's keys reach the program
as console key events, decoded by wine from the bytes typed. Wine switches
the terminal out of line mode once its console is ready, and what is typed
before that is lost, so every test waits for that switch before typing.

Wine draws the console on the terminal itself, with cursor and erase
sequences between the characters (a space may come as an erase and a cursor
move), so the output is compared with those sequences, CRs and spaces
removed.

Every probe runs in a new session with the pseudo-terminal as its
controlling terminal, so no test reaches the terminal ctest runs from.
"""
import argparse
import fcntl
import os
import re
import select
import shlex
import subprocess
import sys
import termios
import time
import unittest

EMULATOR = []
PROBE = None
WAIT_LIMIT = 15.0
QUIET_TIME = 0.5
LFLAG = 3

DRAWING = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|[\r ]")


def visible(output):
    return DRAWING.sub(b"", bytes(output))


def windows_path(path):
    """The path as wine's drive Z: (the root of the host) names it."""
    return "Z:" + path.replace("/", "\\")


class WineProbe:
    """console_probe under wine with a pseudo-terminal as its console."""

    def __init__(self, arguments=(), stdin="tty", through_cmd=False):
        self.master, slave = os.openpty()
        self.output = bytearray()

        def become_terminal_owner():
            fcntl.ioctl(1, termios.TIOCSCTTY, 0)

        child_stdin = slave if stdin == "tty" else stdin
        # Started by cmd, the probe shares cmd's console, as in a console
        # window the user opened.
        command = (["cmd", "/c", windows_path(PROBE)] if through_cmd else [PROBE])
        self.process = subprocess.Popen(
            EMULATOR + command + list(arguments), stdin=child_stdin, stdout=slave, stderr=slave,
            start_new_session=True, preexec_fn=become_terminal_owner)
        os.close(slave)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        os.close(self.master)

    def _read_some(self, timeout):
        ready, _, _ = select.select([self.master], [], [], max(timeout, 0))
        if not ready:
            return True
        try:
            data = os.read(self.master, 4096)
        except OSError:  # EIO: every program on the terminal has ended
            return False
        self.output += data
        return bool(data)

    def shows(self, text):
        return text in visible(self.output)

    def read_until(self, text, limit=WAIT_LIMIT):
        end = time.monotonic() + limit
        while not self.shows(text):
            left = end - time.monotonic()
            if left <= 0 or not self._read_some(left):
                break
        return self.shows(text)

    def stays_without(self, text, duration=QUIET_TIME):
        end = time.monotonic() + duration
        while not self.shows(text):
            left = end - time.monotonic()
            if left <= 0 or not self._read_some(left):
                break
        return not self.shows(text)

    def wait_until_console_ready(self, limit=WAIT_LIMIT):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if not termios.tcgetattr(self.master)[LFLAG] & termios.ICANON:
                return True
            self._read_some(0.01)
        return False

    def send(self, keys):
        os.write(self.master, keys)

    def finish(self, limit=WAIT_LIMIT):
        end = time.monotonic() + limit
        while self.process.poll() is None and time.monotonic() < end:
            self._read_some(0.05)
        self._read_some(0.05)
        return self.process.wait(timeout=max(end - time.monotonic(), 0.1))


class ProbeTestCase(unittest.TestCase):
    def start(self, *arguments, stdin="tty", through_cmd=False):
        probe = WineProbe(arguments, stdin, through_cmd)
        self.addCleanup(probe.close)
        self.assertTrue(probe.wait_until_console_ready(), "wine's console did not start")
        return probe

    def expect(self, probe, text):
        self.assertTrue(probe.read_until(text),
                        f"{text!r} did not come; seen: {visible(probe.output)!r}")

    def expect_waiting(self, probe, text):
        self.assertTrue(probe.stays_without(text),
                        f"the wait ended without a key; seen: {visible(probe.output)!r}")

    def press(self, probe, keys, then):
        probe.send(keys)
        self.expect(probe, then)


class OneKeyPerWait(ProbeTestCase):
    """Every key ends exactly one wait, whatever bytes the terminal sends for it."""

    # Not here, though keys on a Windows console: Ctrl+Z, which wine's
    # terminal console leaves to the terminal as its stop signal, and Escape
    # alone, which wine holds as the start of a sequence still to come.
    KEYS = {
        "letter": b"k",
        "enter": b"\r",
        "ctrl_c": b"\x03",
        "cursor_up": b"\x1b[A",
        "f5": b"\x1b[15~",
        "f1_ss3": b"\x1bOP",
        "delete": b"\x1b[3~",
        "e_acute": b"\xc3\xa9",
    }

    def test_each_key_ends_one_wait_and_the_next_still_waits(self):
        for name, keys in self.KEYS.items():
            with self.subTest(key=name):
                probe = self.start()
                # Visible before any key: the wait flushes the unfinished line.
                self.expect(probe, b"probe:pressakey")
                self.expect_waiting(probe, b"after1")
                self.press(probe, keys, b"after1")
                # A second event left over from the key would end this wait.
                self.expect_waiting(probe, b"after2")
                self.press(probe, b"z", b"after2")
                probe.send(b"7\r")
                self.expect(probe, b"answer=7")
                # Ctrl+C is a key, never the end of the run.
                self.assertEqual(probe.finish(), 0)

    def test_key_typed_before_the_wait_ends_it_at_once(self):
        probe = self.start("--late")
        self.expect(probe, b"sleeping")
        probe.send(b"k")
        self.expect(probe, b"after1")
        self.expect_waiting(probe, b"after2")
        self.press(probe, b"z", b"after2")


class ConsoleRestored(ProbeTestCase):
    def test_typed_answer_is_echoed_and_edited_after_the_waits(self):
        probe = self.start()
        self.expect(probe, b"probe:pressakey")
        self.press(probe, b"k", b"after1")
        self.press(probe, b"k", b"console:restored")
        self.expect(probe, b"answer?")
        # Typed 1, 9, Backspace, 2, Enter: line input is back, so this is 12.
        probe.send(b"19\x7f2\r")
        self.expect(probe, b"answer=12")
        self.assertEqual(probe.finish(), 0)


class OwnConsole(ProbeTestCase):
    """Started on its own, the probe is the only process of wine's console,
    as a program started by a double-click is of the console window made for
    it; started by cmd, it shares cmd's console."""

    PROMPT = b"Pressanykeytoexit."

    def test_failure_waits_for_a_key_in_a_console_of_its_own(self):
        probe = self.start("--fail")
        self.expect(probe, b"probe:failing")
        self.expect(probe, self.PROMPT)
        time.sleep(QUIET_TIME)
        self.assertIsNone(probe.process.poll(), "the failure ended without waiting")
        probe.send(b"k")
        self.assertEqual(probe.finish(), 1)

    def test_failure_that_waited_already_does_not_wait_again(self):
        probe = self.start("--fail-after-wait")
        self.expect(probe, b"probe:failing,pressakey")
        self.expect_waiting(probe, b"probe:failed")
        self.press(probe, b"k", b"probe:failed")
        self.assertEqual(probe.finish(), 1)
        self.assertFalse(probe.shows(self.PROMPT), visible(probe.output))

    def test_no_wait_failure_is_not_held(self):
        # The run may end before the console's switch out of line mode
        # could be seen: no wait for it.
        probe = WineProbe(["--no-wait", "--fail"])
        self.addCleanup(probe.close)
        self.expect(probe, b"probe:failing")
        self.assertEqual(probe.finish(), 1)
        self.assertFalse(probe.shows(self.PROMPT), visible(probe.output))

    def test_no_wait_takes_no_key(self):
        # Only the typed answer is read; no key is sent for the two waits.
        probe = self.start("--no-wait")
        self.expect(probe, b"after2")
        self.expect(probe, b"answer?")
        probe.send(b"12\r")
        self.expect(probe, b"answer=12")
        self.assertEqual(probe.finish(), 0)

    def test_console_shared_with_cmd_is_never_held(self):
        # Nothing is typed, and the run may end before the console's switch
        # out of line mode could be seen: no wait for it.
        probe = WineProbe(["--fail"], through_cmd=True)
        self.addCleanup(probe.close)
        self.expect(probe, b"probe:failing")
        self.assertEqual(probe.finish(), 1)
        self.assertFalse(probe.shows(self.PROMPT), visible(probe.output))


class NoConsole(unittest.TestCase):
    def test_returns_at_once_with_every_handle_redirected(self):
        result = subprocess.run(EMULATOR + [PROBE], input=b"5\n", stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, start_new_session=True,
                                timeout=WAIT_LIMIT)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"probe: press a key\r\nafter1\r\nafter2\r\n"
                                        b"console: none\r\nanswer? answer=5\r\n")

    def test_failure_ends_at_once_with_every_handle_redirected(self):
        result = subprocess.run(EMULATOR + [PROBE, "--fail"], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                start_new_session=True, timeout=WAIT_LIMIT)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"probe: failing\r\n")


def main():
    global EMULATOR, PROBE
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", required=True)
    parser.add_argument("--probe", required=True)
    options, rest = parser.parse_known_args()
    EMULATOR = shlex.split(options.emulator)
    PROBE = os.path.abspath(options.probe)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
