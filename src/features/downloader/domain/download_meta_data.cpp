/*
 * Turns a download's request data into JSON text and back. Reading checks the shape key by key, so
 * damaged or incomplete text ends in an exception instead of a half-filled record.
 */
#include "features/downloader/domain/download_meta_data.h"

#include "tolvex/hub/record_conversion_exception.h"

namespace tolvex::downloader {

namespace {

constexpr std::string_view kTypeName = "DownloadMetaData";

QString textOf(const hub::Json &json, const char *key)
{
    // contains() comes first because operator[] on a const Json must not be given a key that is
    // absent.
    if (!json.contains(key) || !json[key].is_string())
        throw hub::RecordConversionException(json, key, std::string(kTypeName), "expected a text");
    return QString::fromStdString(json[key].get<std::string>());
}

} // namespace

QString DownloadMetaData::toJsonText() const
{
    const hub::Json json {{"fileVo", fileVo.toJson()}, {"deviceName", deviceName.toStdString()},
        {"channelName", channelName.toStdString()}};
    return QString::fromUtf8(hub::compactJsonText(json));
}

DownloadMetaData DownloadMetaData::fromJsonText(const QString &text)
{
    // With exceptions switched off, malformed text parses to a discarded value; that is no object,
    // so it fails the next check and throws the same exception type as a wrong shape.
    const hub::Json json = hub::Json::parse(text.toStdString(), nullptr, false);
    if (!json.is_object())
        throw hub::RecordConversionException(
            json, std::nullopt, std::string(kTypeName), "expected a JSON object");
    if (!json.contains("fileVo") || !json["fileVo"].is_object())
        throw hub::RecordConversionException(
            json, "fileVo", std::string(kTypeName), "expected a JSON object");
    return {hub::ApiVideoHistoryFileVo::fromJson(json["fileVo"]), textOf(json, "deviceName"),
        textOf(json, "channelName")};
}

} // namespace tolvex::downloader
