#pragma once

#include <QString>

namespace testhub {

/// Writes the clip that uploaded tasks' files serve to path with the ffmpeg program: 4 s of
/// 640x360 H.264 with an AAC tone, whose picture has fine detail everywhere (so a mosaic burned
/// into it shows as flat cells against textured ones). Answers an empty text, or what failed.
QString makeUploadClip(const QString &path);

} // namespace testhub
