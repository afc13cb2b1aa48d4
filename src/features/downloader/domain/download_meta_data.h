#pragma once

#include "tolvex/hub/video_records.h"

#include <QString>

namespace tolvex::downloader {

/// What a download task keeps of its request: the service's upload record and the device and
/// channel names shown when the download was asked for. Stored as JSON text with the task.
struct DownloadMetaData
{
    hub::ApiVideoHistoryFileVo fileVo;
    QString deviceName;
    QString channelName;

    /// {"fileVo": {...every key...}, "deviceName": ..., "channelName": ...}, compact.
    QString toJsonText() const;
    /// Throws hub::RecordConversionException naming the record and the key at fault.
    static DownloadMetaData fromJsonText(const QString &text);

    bool operator==(const DownloadMetaData &) const = default;
};

} // namespace tolvex::downloader
