#!/usr/bin/python3
"""Regenerates the bundled fonts under assets/fonts/ from pinned sources.

- Material Symbols Rounded (npm material-symbols): the variable font is cut into two static
  instances, unfilled and filled (Qt cannot set the FILL axis), subset to the code points in
  ICON_CODE_POINTS.
- Google Sans Flex (npm @fontsource/google-sans-flex): the latin and latin-ext WOFF files of each weight
  merged into one font.
- JetBrains Mono (Debian fonts-jetbrains-mono): copied from the system font folder.

Needs npm, python3-fonttools and python3-brotli. Run with Debian's python: /usr/bin/python3 tools/fonts/build_fonts.py
"""
import pathlib
import shutil
import subprocess
import tempfile

from fontTools import subset
from fontTools.merge import Merger
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

MATERIAL_SYMBOLS = "material-symbols@0.47.5"
GOOGLE_SANS_FLEX = "@fontsource/google-sans-flex@5.3.1"
JETBRAINS_MONO_DIR = pathlib.Path("/usr/share/fonts/truetype/jetbrains-mono")
JETBRAINS_MONO_LICENCE = pathlib.Path("/usr/share/doc/fonts-jetbrains-mono/copyright")
SANS_WEIGHTS = (400, 500, 700)
MONO_STYLES = ("Regular", "Medium", "Bold")
# Icon settings of the application: weight 400, grade 200, optical size 48.
ICON_AXES = {"wght": 400, "GRAD": 200, "opsz": 48}

# Every glyph the application shows, by code point, plus a margin of common ones.
ICON_CODE_POINTS = sorted({
    # named by the screens
    0xE1A3, 0xE55B, 0xE55D, 0xE5CC, 0xE5CD, 0xE5D5, 0xE63A, 0xE73C, 0xE888, 0xE899, 0xE89E,
    0xE8B3, 0xE8B6, 0xE8B8, 0xE8E2, 0xE923, 0xE940, 0xE9BA, 0xE9E4, 0xEA21, 0xEB1C, 0xEB3A,
    0xEB44, 0xEFD6, 0xEFF7, 0xF06C, 0xF090, 0xF0D3, 0xF1DB, 0xF20B, 0xF508, 0xF716, 0xF717,
    0xF8A5,
    # expand chevrons of the panel list
    0xE5CF, 0xE5CE,
    # live views: timer, timer off, mosaic (blur on), preferences (tune), layout (grid view),
    # media server (dns), volume up, volume off, add to queue, remove from queue
    0xE425, 0xE426, 0xE3A5, 0xE429, 0xE9B0, 0xE875, 0xE050, 0xE04F, 0xE05C, 0xE067,
    # margin: arrow_back, arrow_forward, visibility, visibility_off, settings, language, logout,
    # person, search, fullscreen, fullscreen_exit, play_arrow, pause, stop, download, upload,
    # videocam, map, dashboard, folder, check, error, warning, info, add, remove, delete, edit,
    # more_vert, menu, home, refresh
    0xE5C4, 0xE5C8, 0xE8F4, 0xE8F5, 0xE8B8, 0xE894, 0xE9BA, 0xE7FD, 0xE8B6, 0xE5D0, 0xE5D1,
    0xE037, 0xE034, 0xE047, 0xF090, 0xF09B, 0xE04B, 0xE55B, 0xE871, 0xE2C7, 0xE5CA, 0xE000,
    0xE002, 0xE88E, 0xE145, 0xE15B, 0xE872, 0xE3C9, 0xE5D4, 0xE5D2, 0xE88A, 0xE5D5,
    # players, grids, mosaic, tables and task lists: arrow_upward, arrow_downward, volume_up,
    # volume_off, skip_next, skip_previous, replay, forward_10, replay_10, fast_forward,
    # fast_rewind, grid_view, view_module, apps, brush, ink_eraser, blur_on, grid_on, content_copy,
    # link, folder_open, cancel, pause_circle, play_circle, check_circle, cloud_upload,
    # cloud_download, cloud_done, schedule, timer, hourglass_empty, sync, error_outline,
    # calendar_today, date_range, event, location_on, my_location, near_me, zoom_in, zoom_out,
    # layers, explore, directions_car, local_shipping, signal_cellular_alt, gps_fixed, wifi,
    # power_settings_new, restart_alt, tune, filter_list, sort, chevron_left, keyboard_arrow_down,
    # keyboard_arrow_up, unfold_more, drag_indicator, photo_camera, videocam_off, live_tv, movie,
    # video_library, video_settings, picture_in_picture, fit_screen, crop_free, done, clear,
    # delete_forever, file_download, file_upload, download_done, downloading, upload_file,
    # task_alt, report, help, more_horiz, person_pin, account_tree, business, group, devices,
    # device_hub, router, notifications, history, stop_circle, sensors, wifi_off, cloud_off, lock,
    # image, broken_image, add_circle, remove_circle, select_all, deselect, format_paint
    0xE5D8, 0xE5DB, 0xE050, 0xE04F, 0xE044, 0xE045, 0xE042, 0xE056, 0xE059, 0xE01F, 0xE020,
    0xE9B0, 0xE8F0, 0xE5C3, 0xE3AE, 0xE6D0, 0xE3A5, 0xE3EC, 0xE14D, 0xE157, 0xE2C8, 0xE5C9,
    0xE1A2, 0xE1C4, 0xE86C, 0xE2C3, 0xE2C0, 0xE2BF, 0xE8B5, 0xE425, 0xE88B, 0xE627, 0xE001,
    0xE935, 0xE916, 0xE878, 0xE0C8, 0xE55C, 0xE569, 0xE8FF, 0xE900, 0xE53B, 0xE87A, 0xE531,
    0xE558, 0xE202, 0xE1B3, 0xE63E, 0xE8AC, 0xF053, 0xE429, 0xE152, 0xE164, 0xE5CB, 0xE313,
    0xE316, 0xE5D7, 0xE945, 0xE412, 0xE04C, 0xE639, 0xE02C, 0xE04A, 0xEA75, 0xE8AA, 0xEA10,
    0xE3C2, 0xE876, 0xE14C, 0xE92B, 0xE2C4, 0xE2C6, 0xF091, 0xF001, 0xE9FC, 0xE2E6, 0xE160,
    0xE887, 0xE5D3, 0xE55A, 0xE97A, 0xE0AF, 0xE7EF, 0xE1B1, 0xE335, 0xE328, 0xE7F4, 0xE889,
    0xEF71, 0xE51E, 0xE648, 0xE2C1, 0xE897, 0xE3F4, 0xE3AD, 0xE147, 0xE15C, 0xE162, 0xEBB6,
    0xE243,
    # device card: the ACC stat
    0xEA18,
})

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "fonts"


def npm_unpack(package: str, into: pathlib.Path) -> pathlib.Path:
    name = subprocess.run(["npm", "pack", "--silent", package], cwd=into, check=True,
                          capture_output=True, text=True).stdout.strip().splitlines()[-1]
    target = into / name.removesuffix(".tgz")
    target.mkdir()
    subprocess.run(["tar", "xzf", str(into / name), "-C", str(target)], check=True)
    return target / "package"


def rename(font: TTFont, family: str, style: str = "Regular") -> None:
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 2, 3, 4, 6, 16, 17, 25):
            names.removeNames(nameID=record.nameID)
    postscript = (family + "-" + style).replace(" ", "")
    for name_id, text in ((1, family), (2, style), (3, postscript), (4, family + " " + style),
                          (6, postscript)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)


def build_symbols(package: pathlib.Path) -> None:
    for fill, family, file_name in ((0, "Material Symbols Rounded", "MaterialSymbolsRounded.ttf"),
                                    (1, "Material Symbols Rounded Filled",
                                     "MaterialSymbolsRoundedFilled.ttf")):
        font = TTFont(package / "material-symbols-rounded.woff2")
        font = instancer.instantiateVariableFont(font, {"FILL": fill, **ICON_AXES})
        options = subset.Options()
        options.layout_features = []
        options.notdef_outline = True
        options.name_IDs = ["*"]
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=ICON_CODE_POINTS)
        subsetter.subset(font)
        rename(font, family)
        font.flavor = None
        font.save(OUT / file_name)
    shutil.copy(package / "LICENSE", OUT / "MaterialSymbols-LICENSE.txt")


def build_sans(package: pathlib.Path, work: pathlib.Path) -> None:
    for weight in SANS_WEIGHTS:
        parts = []
        for subset_name in ("latin", "latin-ext"):
            font = TTFont(package / "files" / f"google-sans-flex-{subset_name}-{weight}-normal.woff")
            font.flavor = None
            part = work / f"{subset_name}-{weight}.ttf"
            font.save(part)
            parts.append(str(part))
        merged = Merger().merge(parts)
        style = {400: "Regular", 500: "Medium", 700: "Bold"}[weight]
        rename(merged, "Google Sans Flex", style)
        merged["OS/2"].usWeightClass = weight
        merged.save(OUT / f"GoogleSansFlex-{style}.ttf")
    shutil.copy(package / "LICENSE", OUT / "GoogleSansFlex-LICENSE.txt")


def copy_mono() -> None:
    for style in MONO_STYLES:
        shutil.copy(JETBRAINS_MONO_DIR / f"JetBrainsMono-{style}.ttf", OUT)
    shutil.copy(JETBRAINS_MONO_LICENCE, OUT / "JetBrainsMono-LICENSE.txt")


def main() -> None:
    OUT.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as temp:
        work = pathlib.Path(temp)
        build_symbols(npm_unpack(MATERIAL_SYMBOLS, work))
        build_sans(npm_unpack(GOOGLE_SANS_FLEX, work), work)
    copy_mono()


if __name__ == "__main__":
    main()
