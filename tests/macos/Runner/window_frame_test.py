"""The real program's window as a person handles it, under openbox on its own X server, the
controls found through the accessibility bus by the names a screen reader reads.

  window_frame_test.py <TolvexIoT>

Run inside an X server and a D-Bus session of its own (xvfb-run, dbus-run-session). The program
gets a fresh home each time. TOLVEX_APP_PRELOAD, when set, is the program's LD_PRELOAD (the
sanitizer runtime of a sanitized build), kept from this script and its helpers.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

import pyatspi

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "e2e"))
from end_to_end import (Accessibility, Catalog, Screen, alive, centre, descendants, extents,  # noqa: E402
                        kill_with_children, wait_for)

PROGRAM = None
TEXT = Catalog("en_US")
APP_NAME = TEXT("appName")


def xprop(window, *properties):
    return subprocess.run(["xprop", "-id", str(window), *properties], check=True, capture_output=True,
                          text=True).stdout


def work_area():
    """The screen's area that openbox gives windows: x, y, width, height."""
    values = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], check=True, capture_output=True,
                            text=True).stdout.split("=", 1)[1]
    return tuple(int(v) for v in values.split(",")[:4])


class Program:
    """One run of the program with a home of its own, its output in a log file."""

    def __init__(self, executable, work):
        self.work = Path(work)
        home = self.work / "home"
        (home / ".config/Tolvex").mkdir(parents=True)
        (home / ".config/Tolvex/TolvexIoT.conf").write_text("[General]\nlocale=en_US\n")
        runtime = self.work / "run"
        runtime.mkdir(mode=0o700)
        environment = dict(os.environ)
        environment.update({
            "HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config"), "XDG_RUNTIME_DIR": str(runtime),
            # The scene graph and its loop are the program's own choice, as a person has them.
            "QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        preload = os.environ.get("TOLVEX_APP_PRELOAD")
        if preload:
            environment["LD_PRELOAD"] = preload
        self.log_path = self.work / "program.log"
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen([str(executable)], env=environment, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def ended_within(self, seconds):
        """The exit status once the program and all its children have ended, or None."""
        family = descendants(self.process.pid)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.process.poll() is None:
                family |= descendants(self.process.pid)
            elif not any(alive(p) for p in family):
                return self.process.returncode
            time.sleep(0.05)
        return None

    def output(self):
        self.log.flush()
        return self.log_path.read_text(errors="replace")

    def stop(self):
        kill_with_children(self.process)
        self.log.close()


class WindowFrameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.openbox = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("openbox to manage the screen", lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout)
        cls.shots = Path(os.environ.get("TOLVEX_SHOTS", tempfile.mkdtemp(prefix="window-shots-")))
        cls.shots.mkdir(parents=True, exist_ok=True)
        cls.screen = Screen(cls.shots)

    @classmethod
    def tearDownClass(cls):
        cls.openbox.terminate()
        cls.openbox.wait()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="window-frame-")
        self.ui = Accessibility(APP_NAME)
        self.program = None

    def tearDown(self):
        if self.program:
            self.program.stop()
            # The program's output beside the pictures, for a failure's story.
            shutil.copy(self.program.log_path, self.shots / (self._testMethodName + ".log"))
        shutil.rmtree(self.work, ignore_errors=True)

    def start(self, executable=None):
        self.program = Program(executable or PROGRAM, self.work)
        wait_for("the program on the accessibility bus", self.ui.application, timeout=90)

    def button(self, key, timeout=60):
        return self.ui.find(TEXT(key), pyatspi.ROLE_PUSH_BUTTON, timeout=timeout)

    def click(self, key):
        self.screen.click_at(*centre(self.button(key)))

    def window_id(self):
        found = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.program.process.pid),
                                "--onlyvisible", "--name", APP_NAME], capture_output=True, text=True).stdout.split()
        return int(found[0]) if found else None

    def states(self, window):
        return xprop(window, "_NET_WM_STATE")

    def frame(self):
        """The window's area on screen, from the accessible frame of the program."""
        frame = next(f for f in self.ui.all(lambda n: n.getRole() == pyatspi.ROLE_FRAME))
        return extents(frame)

    def test_windowButtons_minimizeMaximizeRestoreClose_actOnTheWindowAndEndTheProgram(self):
        self.start()
        # The sign-in screen maximizes the window when it is first shown.
        self.button("commonRestoreWindow")
        window = wait_for("the program's window", self.window_id)
        self.screen.shot("maximized")
        wait_for("the window maximized", lambda: "MAXIMIZED_HORZ" in self.states(window))
        self.assertEqual(self.frame()[2:], work_area()[2:])
        # Each window button is on the keyboard's way.
        reached = set()
        for _ in range(16):
            self.screen.key("Tab")
            time.sleep(0.1)
            reached |= {key for key in ("commonMinimize", "commonRestoreWindow", "commonClose")
                        if self.button(key).getState().contains(pyatspi.STATE_FOCUSED)}
        self.assertEqual(reached, {"commonMinimize", "commonRestoreWindow", "commonClose"})

        self.click("commonRestoreWindow")
        self.button("commonMaximize")
        wait_for("the window restored", lambda: "MAXIMIZED" not in self.states(window))
        restored = self.frame()
        self.assertLess(restored[2], work_area()[2])
        self.screen.shot("restored")

        self.click("commonMaximize")
        self.button("commonRestoreWindow")
        wait_for("the window maximized again", lambda: "MAXIMIZED_HORZ" in self.states(window))

        self.click("commonRestoreWindow")
        wait_for("the window restored again", lambda: "MAXIMIZED" not in self.states(window))
        self.button("commonMaximize")

        self.click("commonMinimize")
        wait_for("the window minimized", lambda: "_NET_WM_STATE_HIDDEN" in self.states(window))
        # As a taskbar would, the desktop brings it back.
        subprocess.run(["xdotool", "windowactivate", str(window)], check=True)
        wait_for("the window shown again", lambda: "_NET_WM_STATE_HIDDEN" not in self.states(window))

        self.click("commonClose")
        self.assertEqual(self.program.ended_within(15), 0, "the program did not end cleanly after Close")

    def test_edgeDrag_resizesTheWindow_andTheIconIsSet(self):
        self.start()
        self.button("commonRestoreWindow")
        self.click("commonRestoreWindow")
        self.button("commonMaximize")
        wait_for("the window restored", lambda: self.frame()[2] < work_area()[2])
        time.sleep(0.5)
        x, y, width, height = self.frame()
        window = self.window_id()

        def near(value, expected):
            return abs(value - expected) <= 3

        # The bottom-right corner, then the left edge, each a few pixels inside the window.
        self.screen.drag((x + width - 2, y + height - 2), (x + width + 118, y + height + 78), hold=0.5)
        wait_for("the window to grow from its corner",
                 lambda: near(self.frame()[2], width + 120) and near(self.frame()[3], height + 80), timeout=10)
        self.assertEqual(self.frame()[:2], (x, y))
        self.screen.drag((x + 1, y + height // 2), (x - 59, y + height // 2), hold=0.5)
        wait_for("the window to grow from its left edge",
                 lambda: near(self.frame()[0], x - 60) and near(self.frame()[2], width + 180), timeout=10)
        self.screen.shot("resized")

        icons = xprop(window, "_NET_WM_ICON")
        sizes = set(re.findall(r"Icon \((\d+) x \1\)", icons))
        self.assertTrue({"16", "32", "48", "64", "128"} <= sizes, "window icon sizes: %s" % sorted(sizes))

    def test_sigterm_endsTheProgramAsAQuit(self):
        self.start()
        self.button("commonMinimize")
        os.kill(self.program.process.pid, signal.SIGTERM)
        self.assertEqual(self.program.ended_within(15), 0, "SIGTERM did not end the program as a quit")

    def test_startWithoutTheAppLibrary_showsWhyAndExitsWithStatus1(self):
        # The host looks for the App library beside itself: a copy alone in a folder has none.
        lonely = Path(self.work) / "lonely"
        lonely.mkdir()
        copy = lonely / Path(PROGRAM).name
        shutil.copy2(PROGRAM, copy)
        self.start(copy)
        self.ui.find(TEXT("commonCannotStart", appName=APP_NAME), timeout=60)
        # The reason, the loader's own words, names where the library was looked for.
        wait_for("the reason on screen", lambda: self.ui.all(lambda n: str(lonely) in (n.name or "")))
        self.assertIsNone(self.program.process.poll(), "the program ended before the person saw why")
        self.assertIn("Cannot start: ", self.program.output())
        self.screen.shot("cannot-start")
        # Qt's own button of the message box, in Qt's words.
        self.screen.click_at(*centre(self.ui.find("OK", pyatspi.ROLE_PUSH_BUTTON)))
        self.assertEqual(self.program.ended_within(15), 1)


if __name__ == "__main__":
    PROGRAM = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
