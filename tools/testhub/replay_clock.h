#pragma once

#include "testhub/replay_media.h"

#include <QString>

#include <optional>

namespace testhub {

/// Makes the clock recording in folder: 10 minutes of a 640x360 moving test pattern at 5 frames a
/// second with its own time drawn in as "HH:MM:SS.mmm" (so a frame tells where playback is), H.264 with a key
/// frame every 2 s, no sound, in 300 two-second segments with the playlist "replay.m3u8". Empty
/// text on success, else what failed.
QString makeClockRecording(const QString &folder);

/// The clock recording, made once per machine into a folder of the system's temporary folder and
/// read from there afterwards, so that programs after the first pay nothing for it. Nothing, with
/// the reason in error, when it can be neither read nor made.
std::optional<ReplayMedia> cachedClockRecording(QString *error = nullptr);

} // namespace testhub
