#!/usr/bin/python3
"""A desktop notification service that shows nothing and writes each Notify call to a file, one
JSON object a line, so a test can read what the application told the person."""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Recorder(dbus.service.Object):
    def __init__(self, bus, log_path):
        super().__init__(bus, PATH)
        self._log_path = log_path
        self._last_id = 0

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout):
        notification_id = int(replaces_id) or self._last_id + 1
        self._last_id = max(self._last_id, notification_id)
        with open(self._log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps({"app": str(app_name), "id": notification_id, "replaces": int(replaces_id),
                                  "summary": str(summary), "body": str(body)}, ensure_ascii=False) + "\n")
        return dbus.UInt32(notification_id)

    @dbus.service.method(NAME, in_signature="u")
    def CloseNotification(self, notification_id):
        pass

    @dbus.service.method(NAME, out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(NAME, out_signature="ssss")
    def GetServerInformation(self):
        return ["recorder", "tolvex", "1", "1.2"]


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    # Holding the name before anything is written tells the starter the service is ready.
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    recorder = Recorder(bus, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name, recorder


if __name__ == "__main__":
    main()
