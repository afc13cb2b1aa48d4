"""Checks the macOS bundle's property list and entitlements as the build configured them.

Arguments: the configured Info.plist, the signing choices (one "configuration=entitlements file"
line each), the transcoder entitlements, the project version, the executable's name, the bundle
identifier, the bundle's icon and the script that fills and signs the bundle.
"""

import os
import plistlib
import re
import struct
import sys
import unittest

APP = {
    "com.apple.security.app-sandbox": True,
    "com.apple.security.network.client": True,
    "com.apple.security.network.server": True,
    "com.apple.security.files.downloads.read-write": True,
    "com.apple.security.files.user-selected.read-write": True,
}
DEVELOPMENT = {**APP, "com.apple.security.get-task-allow": True}
TRANSCODER = {"com.apple.security.app-sandbox": True, "com.apple.security.inherit": True}


def load(path):
    with open(path, "rb") as file:
        return plistlib.load(file)


# The icon's images by icns entry type: the side in pixels of each PNG.
ICON_ENTRIES = {"icp4": 16, "icp5": 32, "icp6": 64, "ic07": 128, "ic08": 256, "ic09": 512, "ic10": 1024,
                "ic11": 32, "ic12": 64, "ic13": 256, "ic14": 512}


def icns_entries(path):
    """The entries of an icns file: type to (width, height) of its PNG image."""
    with open(path, "rb") as file:
        data = file.read()
    magic, length = struct.unpack(">4sI", data[:8])
    assert magic == b"icns" and length == len(data), "not a whole icns file"
    entries, offset = {}, 8
    while offset < length:
        kind, size = struct.unpack(">4sI", data[offset:offset + 8])
        image = data[offset + 8:offset + size]
        assert image[:8] == b"\x89PNG\r\n\x1a\n", "%s holds no PNG image" % kind
        entries[kind.decode("ascii")] = struct.unpack(">II", image[16:24])
        offset += size
    return entries


class BundleFiles(unittest.TestCase):
    plist = choices = transcoder = version = executable = identifier = icon = deploy = None

    def test_propertyList_namesTheBuildsExecutableVersionAndSystem(self):
        plist = load(self.plist)
        self.assertEqual(plist["CFBundleExecutable"], self.executable)
        self.assertEqual(plist["CFBundleIdentifier"], self.identifier)
        self.assertEqual(plist["CFBundleShortVersionString"], self.version)
        self.assertEqual(plist["CFBundleVersion"], self.version)
        self.assertEqual(plist["LSMinimumSystemVersion"], "11.5")
        self.assertEqual(plist["NSPrincipalClass"], "NSApplication")
        self.assertEqual(plist["CFBundlePackageType"], "APPL")
        self.assertIs(plist["NSHighResolutionCapable"], True)
        # The window is made by the host program, not by an interface file.
        self.assertNotIn("NSMainNibFile", plist)
        self.assertNotIn("NSMainStoryboardFile", plist)
        self.assertNotIn("@", "".join(str(value) for value in plist.values()))

    def test_propertyList_declaresTheApplicationsLanguages(self):
        # Without them macOS offers the application no preferred language but English.
        self.assertEqual(load(self.plist)["CFBundleLocalizations"], ["en", "tr", "zh-Hans"])

    def test_eachConfiguration_signsWithItsExactEntitlements(self):
        with open(self.choices, encoding="utf-8") as file:
            choices = dict(line.strip().split("=", 1) for line in file if line.strip())
        self.assertEqual(set(choices), {"Debug", "Release", "RelWithDebInfo", "MinSizeRel"})
        for config, path in choices.items():
            with self.subTest(config=config):
                # Only a Debug build may be attached to by a debugger.
                self.assertEqual(load(path), DEVELOPMENT if config == "Debug" else APP)

    def test_transcoderPrograms_onlyInheritTheSandbox(self):
        self.assertEqual(load(self.transcoder), TRANSCODER)

    def test_icon_namedByThePropertyList_holdsEverySizeTheDockUses(self):
        self.assertEqual(load(self.plist)["CFBundleIconFile"], os.path.basename(self.icon))
        self.assertEqual(icns_entries(self.icon), {kind: (side, side) for kind, side in ICON_ENTRIES.items()})

    def test_webEngineHelper_inheritsTheSandbox_signedBeforeItsFramework(self):
        # The map's web process is a child of the sandboxed application, like the transcoder's
        # programs: signed without entitlements it may not start inside the sandbox.
        with open(self.deploy, encoding="utf-8") as file:
            script = file.read()
        helper = re.search(r'file\(GLOB web_engine_helpers[^)]*QtWebEngineCore\.framework/Versions/\*/Helpers/'
                           r'QtWebEngineProcess\.app"\)', script)
        self.assertIsNotNone(helper, "the deploy script does not look for the WebEngine helper")
        signed = script.find('sign("${helper}" "${TRANSCODER_ENTITLEMENTS}")')
        self.assertGreater(signed, helper.end())
        self.assertLess(signed, script.find('sign("${framework}" "")'))


if __name__ == "__main__":
    (BundleFiles.plist, BundleFiles.choices, BundleFiles.transcoder, BundleFiles.version,
     BundleFiles.executable, BundleFiles.identifier, BundleFiles.icon, BundleFiles.deploy) = sys.argv[1:9]
    unittest.main(argv=sys.argv[:1], verbosity=2)
