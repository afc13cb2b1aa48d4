#pragma once

#include "tolvex/hub/video_records.h"

#include <QString>

#include <functional>

#include <optional>

namespace tolvex::downloader {

/// The local file name of an upload record's file: device id, channel label, upload task id and
/// the last path segment of the address, joined by "_" (DEV9_CH2_77_clip.mp4), an absent part
/// written "null". Every part comes from the service, so each is cleaned: the segment loses its
/// query and percent escapes, characters other than letters, digits, ".", "_" and "-" become
/// "_", the name starts with no dot and keeps its extension within 219 UTF-8 bytes, so that the
/// names made from it while it downloads and burns in fit the file system's 255.
/// `channelLabel` is the label of the record's channel, or none when it has no channel.
QString downloadFileName(
    const hub::ApiVideoHistoryFileVo &fileVo, const std::optional<QString> &channelLabel);

/// name, or when taken(name) holds the first of "stem_1.ext", "stem_2.ext", ... that is free,
/// so that two downloads of one upload never share a file.
QString freeFileName(const QString &name, const std::function<bool(const QString &)> &taken);

/// A part of a file name with every character outside letters, digits, ".", "_" and "-" as "_".
QString cleanFileNamePart(const QString &part);

/// The last path segment of an address, its query and fragment dropped, trailing "/" ignored,
/// percent escapes decoded.
QString lastPathSegment(const QString &address);

/// Whether `name` names a file directly inside `folder` (no separators, not "." or "..").
bool staysInside(const QString &folder, const QString &name);

} // namespace tolvex::downloader
