#!/usr/bin/python3
"""Drives the real application as a person would: finds each control by its accessible name
through AT-SPI, moves the real pointer to the extents AT-SPI reports and clicks or types there
with xdotool, and checks what the screen, the hub and the notification service saw. Each step
leaves a screenshot in the shots folder.

Run by run_end_to_end.sh, which makes the world it needs (network namespace, X server, window
manager, D-Bus session, notification recorder, test hub)."""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import urllib.request
from pathlib import Path

import numpy
import pyatspi

ROOT = Path(__file__).resolve().parents[2]
CATALOG = ROOT / "src/core/constant/localization/generated"
# The locales the application ships, by the tag it stores, and their catalogue files.
CATALOG_FILES = {"en_US": "messages_en-US.json", "tr": "messages_tr.json", "zh_CN": "messages_zh-CN.json"}

# The road device of the test hub's fixture (tools/testhub/README.md).
ROAD_PATH = ["Tolvex Demo Fleet", "Fixture Edge Cases", "Road Fleet"]
ROAD_DEVICE = "Road Van 34 RD-001"
ROAD_IMEI = "862030000093009"
ROAD_CHANNEL = 1
ROAD_CHANNEL_NAME = "Front"
FIRST_SEGMENT_START = "06:00"  # the day's first segment, 06:00:00 to 06:09:59
STORED_CELLS = (4, 3, 12, 8)  # left, top, width, height of the stored mosaic, in grid cells
GRID_COLUMNS, GRID_ROWS = 64, 36
# The rectangle the person paints in the editor, in grid cells: well apart from the stored one.
PAINTED_CELLS = (36, 18, 14, 9)

SCREEN = (1920, 1080)
# Left, top, width and height of a part of the monitor's map, clear of the side panel and compass.
MONITOR_MAP = (450, 100, 1400, 900)
TIMEOUT = 30.0


class StepFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise StepFailed(message)


def wait_for(what, probe, timeout=TIMEOUT, interval=0.25):
    """Calls probe until it answers something true and returns that; fails naming what."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # the accessible tree changes under the walk
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise StepFailed("timed out waiting for " + what)
        time.sleep(interval)


class Catalog:
    def __init__(self, locale):
        self._texts = json.loads((CATALOG / CATALOG_FILES[locale]).read_text(encoding="utf-8"))

    def __call__(self, key, **arguments):
        text = self._texts[key]
        for name, value in arguments.items():
            text = text.replace("{%s}" % name, str(value))
        return text


class Screen:
    """The X server: pointer, keys and pictures."""

    def __init__(self, shots):
        self._shots = shots
        self._display = os.environ["DISPLAY"]
        self._count = 0

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], check=True)

    def move(self, x, y):
        self.xdotool("mousemove", int(x), int(y))

    def click_at(self, x, y):
        self.move(x, y)
        time.sleep(0.15)  # a person's pointer rests before it clicks; hover states settle
        self.xdotool("click", 1)

    def drag(self, start, end, steps=12, hold=0.0):
        """Presses at start, moves to end and releases; `hold` seconds after the press and before
        the release let a window manager that takes the drag over see both on a loaded machine."""
        self.move(*start)
        time.sleep(0.1)
        self.xdotool("mousedown", 1)
        time.sleep(hold)
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
            time.sleep(0.03)
        time.sleep(hold)
        self.xdotool("mouseup", 1)

    def type(self, text):
        self.xdotool("type", "--delay", 40, text)

    def key(self, *keys):
        self.xdotool("key", *keys)

    def grab(self, x=0, y=0, width=SCREEN[0], height=SCREEN[1]):
        """The screen's picture in that rectangle, as rows of RGB pixels."""
        x, y = max(0, int(x)), max(0, int(y))
        width, height = min(int(width), SCREEN[0] - x), min(int(height), SCREEN[1] - y)
        raw = subprocess.run(
            ["ffmpeg", "-v", "error", "-f", "x11grab", "-video_size", "%dx%d" % (width, height),
             "-i", "%s+%d,%d" % (self._display, x, y), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
            check=True, capture_output=True).stdout
        return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(height, width, 3)

    def shot(self, name):
        self._count += 1
        path = self._shots / ("%02d-%s.png" % (self._count, name))
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-video_size", "%dx%d" % SCREEN,
                        "-i", self._display, "-frames:v", "1", str(path)], check=True)
        return path


class Accessibility:
    """The application's accessible tree."""

    def __init__(self, name):
        self._name = name

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            if child is not None and child.name == self._name:
                return child
        return None

    @staticmethod
    def showing(accessible):
        return accessible.getState().contains(pyatspi.STATE_SHOWING)

    def all(self, predicate, within=None):
        """Every showing accessible under within (default: the application) that predicate takes."""
        found = []
        start = within or self.application()
        if start is None:
            return found
        stack = [start]
        while stack:
            node = stack.pop()
            try:
                if not self.showing(node):
                    continue
                if predicate(node):
                    found.append(node)
                # The map's web page has a tree of its own that no step uses.
                if node.getRole() == pyatspi.ROLE_DOCUMENT_WEB:
                    continue
                stack.extend(c for c in (node.getChildAtIndex(i) for i in range(node.childCount - 1, -1, -1)) if c)
            except Exception:
                continue
        return found

    def named(self, name, role=None, within=None):
        roles = None if role is None else ({role} if isinstance(role, int) else set(role))
        return self.all(lambda n: n.name == name and (roles is None or n.getRole() in roles), within)

    def find(self, name, role=None, within=None, timeout=TIMEOUT):
        """The one showing accessible of that name (and role), once it is on screen with a size."""
        def probe():
            found = [n for n in self.named(name, role, within) if extents(n)[2] > 0]
            return found[0] if found else None
        return wait_for("'%s' on screen" % name, probe, timeout)

    def gone(self, name, role=None, timeout=TIMEOUT):
        wait_for("'%s' to leave the screen" % name, lambda: not self.named(name, role), timeout)


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def centre(accessible):
    x, y, width, height = extents(accessible)
    return x + width / 2, y + height / 2


def settled_centre(accessible):
    """The centre of a control once it has stopped moving: bars and dialogs slide into place, and
    a person aims at where a control is, not where it was."""
    last = [None]

    def still():
        now = extents(accessible)
        settled = now == last[0] and accessible.getState().contains(pyatspi.STATE_ENABLED)
        last[0] = now
        return settled
    wait_for("'%s' to stop moving and be enabled" % accessible.name, still, interval=0.2)
    return centre(accessible)


class Hub:
    def __init__(self, base):
        self._base = base

    def control(self, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self._base + "/__control" + path, data=data,
                                         method="GET" if body is None else "POST")
        with urllib.request.urlopen(request, timeout=10) as answer:
            text = answer.read()
        return json.loads(text) if text.strip() else None

    def requests(self, path):
        return [r for r in self.control("/requests") if r["path"] == path]


def luma(picture):
    return picture[..., :3].astype(numpy.float32) @ numpy.array([0.299, 0.587, 0.114], dtype=numpy.float32)


def detail(picture):
    """Mean difference between horizontal and vertical neighbours: high for a textured picture,
    near zero for flat or block-pixelated areas."""
    y = luma(picture)
    return float((numpy.abs(numpy.diff(y, axis=1)).mean() + numpy.abs(numpy.diff(y, axis=0)).mean()) / 2)


def map_drawn(picture):
    """Whether the picture shows the test hub's map around the Sea of Marmara: its water and land
    drawn in WebGL, where a map without it stays a flat page or shows its error."""
    red, blue = picture[..., 0].astype(numpy.int16), picture[..., 2].astype(numpy.int16)
    water = float(((blue - red) > 40).mean())
    return water > 0.05 and float(luma(picture).std()) > 10


def cell_rect(video, cells):
    """The screen rectangle of a block of grid cells over a video area (x, y, width, height)."""
    vx, vy, vw, vh = video
    left, top, width, height = cells
    return (vx + left * vw / GRID_COLUMNS, vy + top * vh / GRID_ROWS, width * vw / GRID_COLUMNS,
            height * vh / GRID_ROWS)


def inner(rect, margin):
    x, y, width, height = rect
    return x + margin, y + margin, width - 2 * margin, height - 2 * margin


def fitted_16_9(rect):
    x, y, width, height = rect
    w = min(width, height * 16 / 9)
    h = w * 9 / 16
    return x + (width - w) / 2, y + (height - h) / 2, w, h


def decode_grids(values):
    """The device mosaic encoding: count, then per channel its number and 288 bytes of cell bits."""
    data = bytes(values)
    grids = {}
    for i in range(data[0]):
        at = 1 + i * 289
        bits = data[at + 1:at + 289]
        grids[data[at]] = {(index % GRID_COLUMNS, index // GRID_COLUMNS)
                           for index in range(GRID_COLUMNS * GRID_ROWS) if bits[index // 8] & (0x80 >> (index % 8))}
    return grids


def block(cells):
    left, top, width, height = cells
    return {(x, y) for x in range(left, left + width) for y in range(top, top + height)}


class Road:
    def __init__(self, options):
        self.options = options
        self.t = Catalog(options.locale)
        self.screen = Screen(Path(options.shots))
        self.ui = Accessibility(self.t("appName"))
        self.hub = Hub(options.hub)
        self.app = None
        self.notifications = Path(options.notifications)

    # ---- helpers a person's hands stand for
    def click(self, name, role=None, within=None):
        control = self.ui.find(name, role, within)
        self.screen.click_at(*settled_centre(control))
        return control

    def click_near(self, name, role, anchor):
        """Clicks the control of that name nearest to anchor, as a person picks the button of
        the cell they look at (the navigation rail may hold one of the same name)."""
        ax, ay = centre(anchor)

        def nearest():
            found = [n for n in self.ui.named(name, role) if extents(n)[2] > 0]
            return min(found, key=lambda n: (centre(n)[0] - ax) ** 2 + (centre(n)[1] - ay) ** 2) if found else None
        control = wait_for("'%s' near '%s'" % (name, anchor.name), nearest)
        self.screen.click_at(*settled_centre(control))
        return control

    def hover(self, accessible):
        self.screen.move(*centre(accessible))
        time.sleep(0.3)

    def rest(self):
        """Moves the pointer off every control, so no hover card or bar covers what is looked at."""
        self.screen.move(SCREEN[0] - 8, SCREEN[1] - 8)
        time.sleep(0.5)

    def slow_transcoder(self):
        """A folder whose ffmpeg waits 2 s before it becomes the real one: on a fast machine the
        burn-in of the short clip ends before the download list can be read again, and the
        Transcoding status would come and go unseen."""
        folder = Path(self.options.work) / "slow-ffmpeg"
        folder.mkdir(exist_ok=True)
        program = folder / "ffmpeg"
        program.write_text('#!/bin/sh\nsleep 2\nexec "%s" "$@"\n' % shutil.which("ffmpeg"), encoding="utf-8")
        program.chmod(0o755)
        return folder

    def notified(self, summary_or_body):
        lines = self.notifications.read_text(encoding="utf-8").splitlines()
        return [n for n in map(json.loads, lines) if summary_or_body in (n["summary"], n["body"])]

    # ---- the road
    def start(self):
        environment = dict(os.environ)
        environment.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            # The map view runs in Qt WebEngine: a software GPU, and no renderer sandbox for root.
            "QTWEBENGINE_CHROMIUM_FLAGS": "--ignore-gpu-blocklist",
            "QTWEBENGINE_DISABLE_SANDBOX": "1",
            # The scene graph is the program's own choice: on Xvfb, whose OpenGL is a software
            # rasteriser, Qt Quick's software renderer on its threaded loop, as a person without
            # a graphics card has it. The start-up's lines say which it took.
            "QT_LOGGING_RULES": "tolvex.startup.debug=true",
        })
        environment["PATH"] = "%s:%s" % (self.slow_transcoder(), environment["PATH"])
        preload = os.environ.get("TOLVEX_E2E_PRELOAD")
        if preload:
            environment["LD_PRELOAD"] = preload
        log = open(Path(self.options.work) / "app.log", "wb")
        self.app = subprocess.Popen([self.options.app], env=environment, stdout=log, stderr=subprocess.STDOUT)
        wait_for("the application on the accessibility bus", self.ui.application, timeout=60)
        chosen = (Path(self.options.work) / "app.log").read_text(encoding="utf-8", errors="replace")
        if 'scene graph chosen' not in chosen or '"software" "threaded"' not in chosen:
            raise AssertionError("the program did not choose the software scene graph on its threaded loop")

    def sign_in(self):
        self.click(self.t("authUsername"))
        self.screen.type("demo")
        self.click(self.t("authPassword"))
        self.screen.type("demo1234")
        self.click(self.t("authNext"), pyatspi.ROLE_PUSH_BUTTON)
        self.ui.find(self.t("featureCustomers"), pyatspi.ROLE_PUSH_BUTTON, timeout=60)
        self.ui.gone(self.t("authNext"), pyatspi.ROLE_PUSH_BUTTON)
        wait_for("the monitor's map drawn", lambda: map_drawn(self.screen.grab(*MONITOR_MAP)), timeout=60)
        self.screen.shot("signed-in")

    def choose_customer(self):
        self.click(self.t("featureCustomers"), pyatspi.ROLE_PUSH_BUTTON)
        screen = self.ui.find(self.t("featureCustomers"), pyatspi.ROLE_PANEL)
        for name in ROAD_PATH:
            self.click(name, pyatspi.ROLE_PUSH_BUTTON, within=screen)
        wait_for("the chosen customer's heading",
                 lambda: self.ui.named(ROAD_PATH[-1], pyatspi.ROLE_HEADING))
        self.screen.shot("customer")

    def tree_lists_devices(self):
        tree = self.ui.find(self.t("deviceDevices"), pyatspi.ROLE_PANEL)
        controls = {self.t("deviceSearch"), self.t("deviceStatus"), self.t("deviceDeviceInfo"),
                    self.t("deviceShowChannels"), self.t("deviceHideChannels")}

        def rows():
            names = [n.name for n in self.ui.all(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                                 and n.name not in controls, tree)]
            return names if ROAD_DEVICE in names else None
        names = wait_for("the road device in the device tree", rows)
        check(names == [ROAD_DEVICE], "the tree lists %r, not the road customer's one device" % names)
        self.screen.shot("device-tree")

    def add_to_live(self):
        tree = self.ui.find(self.t("deviceDevices"), pyatspi.ROLE_PANEL)
        self.click(ROAD_DEVICE, pyatspi.ROLE_PUSH_BUTTON, within=tree)
        channel = self.ui.find(ROAD_CHANNEL_NAME, within=tree)
        self.hover(channel)
        self.click(self.t("liveAddToLive"), pyatspi.ROLE_PUSH_BUTTON)
        self.ui.find(self.t("featureLive"), pyatspi.ROLE_PANEL)
        self.rest()
        video = self.live_video()
        first = self.screen.grab(*video)
        time.sleep(1.0)
        second = self.screen.grab(*video)
        check(numpy.abs(first.astype(int) - second.astype(int)).mean() > 1.0,
              "the live cell's picture did not change in a second")
        self.screen.shot("live")
        self.check_pixelated(second, video, STORED_CELLS, "the stored mosaic")

    def live_video(self):
        """The live cell's video area, once a picture shows in it."""
        cell = self.ui.find(self.live_cell_name(), timeout=60)
        video = fitted_16_9(extents(cell))

        def playing():
            picture = self.screen.grab(*video)
            return detail(picture) > 2.0
        wait_for("a picture in the live cell", playing, timeout=60)
        return video

    def live_cell_name(self):
        return "%s%s%s" % (ROAD_DEVICE, self.t("commonSplitSymbol"), ROAD_CHANNEL_NAME)

    def check_pixelated(self, picture, video, cells, what):
        """cells of the grid over the video are pixelated in picture; the rest is not."""
        vx, vy = video[0], video[1]
        x, y, width, height = inner(cell_rect(video, cells), 4)
        inside = picture[int(y - vy):int(y - vy + height), int(x - vx):int(x - vx + width)]
        whole = detail(picture)
        check(detail(inside) < whole * 0.35,
              "%s is not pixelated: detail %.1f inside, %.1f over the picture" % (what, detail(inside), whole))

    def check_not_pixelated(self, picture, video, cells, what):
        vx, vy = video[0], video[1]
        x, y, width, height = inner(cell_rect(video, cells), 4)
        inside = picture[int(y - vy):int(y - vy + height), int(x - vx):int(x - vx + width)]
        check(detail(inside) > detail(picture) * 0.6, "%s is still pixelated" % what)

    def edit_mosaic(self):
        video = self.live_video()
        cell = self.ui.find(self.live_cell_name())
        self.hover(cell)
        self.click_near(self.t("liveMosaic"), pyatspi.ROLE_PUSH_BUTTON, cell)
        editor = self.ui.find(self.t("liveMosaic"), pyatspi.ROLE_DIALOG)
        self.click(self.t("mosaicClear"), pyatspi.ROLE_PUSH_BUTTON, within=editor)
        hint = self.t("mosaicDragOnGridHint", toolVerb=self.t("mosaicActionPaint"))
        canvas = self.ui.find(hint, pyatspi.ROLE_CANVAS, within=editor)
        area = extents(canvas)
        x, y, width, height = cell_rect(area, PAINTED_CELLS)
        cell_w, cell_h = area[2] / GRID_COLUMNS, area[3] / GRID_ROWS
        self.screen.drag((x + cell_w / 2, y + cell_h / 2), (x + width - cell_w / 2, y + height - cell_h / 2))
        self.screen.shot("mosaic-editor")
        saves = "/gps/v2/openapi/device/expand/save/channel/mosaic"
        before = len(self.hub.requests(saves))
        self.click(self.t("commonOk"), pyatspi.ROLE_PUSH_BUTTON, within=editor)
        self.ui.gone(self.t("liveMosaic"), pyatspi.ROLE_DIALOG)
        sent = wait_for("the saved mosaic at the hub", lambda: self.hub.requests(saves)[before:])
        check(len(sent) == 1, "the editor saved %d times" % len(sent))
        body = json.loads(sent[0]["body"])
        check(body.get("deviceId") == ROAD_IMEI, "the mosaic went to %r" % body.get("deviceId"))
        grids = decode_grids(body["channelMosaic"])
        check(grids.get(ROAD_CHANNEL) == block(PAINTED_CELLS),
              "the hub got other cells than the painted ones: %d cells" % len(grids.get(ROAD_CHANNEL, ())))

        def overlay_moved():
            picture = self.screen.grab(*video)
            try:
                self.check_pixelated(picture, video, PAINTED_CELLS, "the painted cells")
                self.check_not_pixelated(picture, video, STORED_CELLS, "the cleared stored mosaic")
            except StepFailed:
                return False
            return True
        wait_for("the overlay over the painted cells", overlay_moved)
        self.screen.shot("mosaic-saved")

    def play_first_segment(self):
        cell = self.ui.find(self.live_cell_name())
        self.hover(cell)
        self.click_near(self.t("featureReplay"), pyatspi.ROLE_PUSH_BUTTON, cell)
        screen = self.ui.find(self.t("featureReplay"), pyatspi.ROLE_PANEL)
        first = self.first_segment()
        self.screen.click_at(*centre(first))
        # The replay card's picture, a graphic named after the section.
        card = self.ui.find(self.t("featureReplay"), pyatspi.ROLE_IMAGE, within=screen, timeout=60)
        video = fitted_16_9(extents(card))
        # The recording is a test pattern of flat bars: a picture shows as spread, not as detail.
        wait_for("a picture in the replay card", lambda: luma(self.screen.grab(*video)).std() > 20.0, timeout=60)

        def moving():
            picture = self.screen.grab(*video)
            time.sleep(1.0)
            return numpy.abs(picture.astype(int) - self.screen.grab(*video).astype(int)).mean() > 1.0
        # Playback starts a few seconds after the keep-alive connection's first message.
        wait_for("the replay card's picture to move", moving, timeout=30)
        self.screen.shot("replay")

    def first_segment(self):
        """The day's first segment: the list is newest first, so its last row."""
        def rows():
            return self.ui.all(lambda n: n.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_PUSH_BUTTON)
                               and FIRST_SEGMENT_START in n.name)
        return wait_for("the day's first segment", rows)[0]

    def upload(self):
        self.hub.control("/uploads", {"pendingMs": 1000, "uploadingMs": 2000})
        segment = self.first_segment()
        self.hover(segment)
        self.click(self.t("replayUpload"), pyatspi.ROLE_PUSH_BUTTON, within=segment)
        creates = "/gps/v2/openapi/video/history/upload"
        before = len(self.hub.requests(creates))
        dialog = self.ui.find(self.t("uploadCreateTask"), pyatspi.ROLE_DIALOG)
        self.screen.shot("upload-confirm")
        self.click(self.t("commonOk"), pyatspi.ROLE_PUSH_BUTTON, within=dialog)
        sent = wait_for("the upload task at the hub", lambda: self.hub.requests(creates)[before:])
        check(len(sent) == 1, "%d upload tasks were made" % len(sent))
        body = json.loads(sent[0]["body"])
        check(body.get("deviceId") == ROAD_IMEI and body.get("channelId") == ROAD_CHANNEL
              and " %s:00" % FIRST_SEGMENT_START in str(body.get("startTime")),
              "the upload asked for another segment: %r" % body)

    def download(self):
        self.click(self.t("replayUploadTasks"), pyatspi.ROLE_PUSH_BUTTON)
        tasks = self.ui.find(self.t("replayUploadTasks"), pyatspi.ROLE_DIALOG)
        time.sleep(3.5)  # the hub finishes the task in 3 s
        self.click(self.t("replayRefresh"), pyatspi.ROLE_PUSH_BUTTON, within=tasks)
        # The finished task's row menu offers Download.
        self.click(self.t("uploadMoreActions"), pyatspi.ROLE_PUSH_BUTTON, within=tasks)
        self.click(self.t("replayDownload"), pyatspi.ROLE_MENU_ITEM)
        confirm = self.ui.find(self.t("downloadCreateTask"), pyatspi.ROLE_DIALOG)
        # The 1.6-MB clip comes slowly until the list has shown it running (downloads_complete),
        # however long the way to the list takes on a loaded machine.
        self.hub.control("/files", {"bytesPerSecond": 40000})
        self.screen.shot("download-confirm")
        self.click(self.t("commonOk"), pyatspi.ROLE_PUSH_BUTTON, within=confirm)
        wait_for("the started notification", lambda: self.notified(self.t("downloadNotifyStartedBody")))
        self.screen.key("Escape")

    def downloads_complete(self):
        self.click(self.t("featureDownloads"), pyatspi.ROLE_PUSH_BUTTON)
        seen = []
        labels = [self.t("downloadStatusRunning"), self.t("downloadStatusTranscoding"), self.t("downloadStatusComplete")]
        # The filter tiles on the left bear some of the same words; the task rows lie right of them.
        tiles = self.ui.find(self.t("downloadAllItems"))
        rows_from = extents(tiles)[0] + extents(tiles)[2]

        def statuses():
            names = {n.name for n in self.ui.all(lambda n: n.name in labels and extents(n)[0] >= rows_from)}
            for label in labels:
                if label in names and label not in seen:
                    seen.append(label)
                    self.screen.shot("download-%d" % len(seen))
                    if label == labels[0]:
                        self.hub.control("/files", {"bytesPerSecond": 0})
            return labels[-1] in names
        wait_for("the download to complete", statuses, timeout=90, interval=0.1)
        check(seen[-1] == labels[-1] and set(labels) <= set(seen),
              "the download showed %s, not Running, Transcoding and Complete in turn" % seen)
        check(seen == labels, "the statuses came in the order %s" % seen)
        wait_for("the completed notification", lambda: self.notified(self.t("downloadNotifyCompletedBody")))

    def downloaded_file_has_mosaic(self):
        files = [p for p in Path(os.environ["HOME"]).rglob("*.mp4")]
        check(len(files) == 1, "downloaded files: %s" % files)
        raw = subprocess.run(["ffmpeg", "-v", "error", "-ss", "1", "-i", str(files[0]), "-frames:v", "1",
                              "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], check=True, capture_output=True).stdout
        probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=width,height", "-of", "csv=p=0", str(files[0])],
                               check=True, capture_output=True, text=True).stdout.strip().split(",")
        width, height = int(probe[0]), int(probe[1])
        frame = numpy.frombuffer(raw, dtype=numpy.uint8).reshape(height, width, 3)
        y = luma(frame)
        saved = block(PAINTED_CELLS)
        flat, textured = [], []
        for cx in range(GRID_COLUMNS):
            for cy in range(GRID_ROWS):
                x0, x1 = cx * width // GRID_COLUMNS, (cx + 1) * width // GRID_COLUMNS
                y0, y1 = cy * height // GRID_ROWS, (cy + 1) * height // GRID_ROWS
                spread = float(y[y0 + 1:y1 - 1, x0 + 1:x1 - 1].std())
                (flat if (cx, cy) in saved else textured).append(spread)
        check(max(flat) < 4.0, "a saved cell of the downloaded file is not flat (spread %.1f)" % max(flat))
        check(sorted(textured)[len(textured) // 20] > 12.0, "cells outside the mosaic lost their detail")

    def close_window(self):
        family = descendants(self.app.pid)
        self.screen.key("alt+F4")
        began = time.monotonic()
        # Waits past the limit, so that a failure says how long the end really took.
        while time.monotonic() - began < 30.0 and (self.app.poll() is None or any(alive(p) for p in family)):
            if self.app.poll() is None:
                family |= descendants(self.app.pid)
            time.sleep(0.05)
        took = time.monotonic() - began
        check(self.app.poll() is not None, "the application still runs 30 s after its window closed")
        left = [p for p in family if alive(p)]
        check(not left, "children outlived the application: %s" % left)
        print("the application and its %d children ended %.1f s after the window closed" % (len(family), took))
        check(took <= self.options.end_within,
              "the application took %.1f s to end after its window closed" % took)

    def stop(self):
        if self.app is not None:
            kill_with_children(self.app)


def children_of():
    table = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
            except OSError:
                continue
            table.setdefault(int(fields[1]), []).append(int(entry.name))
    return table


def descendants(pid):
    table, found, stack = children_of(), set(), [pid]
    while stack:
        for child in table.get(stack.pop(), []):
            found.add(child)
            stack.append(child)
    return found


def kill_with_children(process):
    """Kills a process that still runs, and every process below it."""
    if process.poll() is None:
        for pid in descendants(process.pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        process.kill()
        process.wait()


def alive(pid):
    try:
        state = Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()[0]
    except OSError:
        return False
    return state != "Z"


STEPS = ["sign_in", "choose_customer", "tree_lists_devices", "add_to_live", "edit_mosaic", "play_first_segment",
         "upload", "download", "downloads_complete", "downloaded_file_has_mosaic", "close_window"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app", required=True)
    parser.add_argument("--hub", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--locale", default="en_US", choices=sorted(CATALOG_FILES))
    parser.add_argument("--notifications", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--end-within", type=float, default=5.0,
                        help="seconds the application and its children may take to end once the window closes")
    parser.add_argument("--steps", default=",".join(STEPS),
                        help="the steps to take, in order (default: all): " + ", ".join(STEPS))
    options = parser.parse_args()
    steps = options.steps.split(",")
    unknown = [s for s in steps if s not in STEPS]
    if unknown:
        parser.error("unknown steps: " + ", ".join(unknown))
    left_out = [s for s in STEPS if s not in steps]
    road = Road(options)
    began = time.monotonic()
    try:
        road.start()
        for step in steps:
            print("%5.1f s: step %s" % (time.monotonic() - began, step), flush=True)
            getattr(road, step)()
    except StepFailed as failure:
        road.screen.shot("failed")
        print("FAILED in step %s: %s" % (step, failure), file=sys.stderr)
        return 1
    finally:
        road.stop()
    print("road done in %.0f s" % (time.monotonic() - began))
    if left_out:
        print("steps not taken: " + ", ".join(left_out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
