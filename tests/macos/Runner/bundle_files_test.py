"""Checks the macOS bundle's property list and entitlements as the build configured them.

Arguments: the configured Info.plist, the signing choices (one "configuration=entitlements file"
line each), the transcoder entitlements, the project version, the executable's name and the
bundle identifier.
"""

import plistlib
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


class BundleFiles(unittest.TestCase):
    plist = choices = transcoder = version = executable = identifier = None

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


if __name__ == "__main__":
    (BundleFiles.plist, BundleFiles.choices, BundleFiles.transcoder, BundleFiles.version,
     BundleFiles.executable, BundleFiles.identifier) = sys.argv[1:7]
    unittest.main(argv=sys.argv[:1], verbosity=2)
