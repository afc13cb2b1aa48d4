/*
 * Describes the requests sent to the service as plain field lists, from which the record types are
 * generated. Each record pairs one field-list macro with a type name and hands both to
 * TOLVEX_REQUEST_RECORD from record.h, so a field is added or removed in its list and nowhere else
 * here. The device list and device page requests share one list: the page request puts pageSize
 * and pageIndex in front of it, so a change to the shared selection alters both requests. Kinds
 * such as Text or RequiredInteger, defined in record_kinds.h, decide whether a field can be empty.
 */
#pragma once

#include "tolvex/hub/record.h"

// Request records: encoding only. Integer and real-number fields are never empty; the filters
// that the system always sends empty are encoded without conversion.
namespace tolvex::hub {

// F is a macro that the list applies to one field at a time, passing the value kind, the member
// name and the key. Here the kind Text is std::optional<QString>, the member is customerId and the
// key is the quoted "customerId"; renaming the member leaves the quoted key unchanged, and the key
// is what the service reads. In longer lists every line but the last ends in a backslash. A //
// comment inside such a list would swallow the fields after it, because lines are joined before
// comments are removed; notes therefore belong above the #define.
#define TOLVEX_FIELDS_API_CUSTOMER_TREE_QUERY(F) F(Text, customerId, "customerId")
/// An empty `customerId` asks for the signed-in root customer.
TOLVEX_REQUEST_RECORD(ApiCustomerTreeQuery, TOLVEX_FIELDS_API_CUSTOMER_TREE_QUERY)

#define TOLVEX_FIELDS_API_DEVICE_SHADOW_CUSTOMER_QUERY(F) F(Text, customerId, "customerId")
TOLVEX_REQUEST_RECORD(ApiDeviceShadowCustomerQuery, TOLVEX_FIELDS_API_DEVICE_SHADOW_CUSTOMER_QUERY)

#define TOLVEX_FIELDS_API_DEVICE_EXPAND_CONFIG_QUERY(F) F(Text, deviceId, "deviceId")
TOLVEX_REQUEST_RECORD(ApiDeviceExpandConfigQuery, TOLVEX_FIELDS_API_DEVICE_EXPAND_CONFIG_QUERY)

#define TOLVEX_FIELDS_API_DEVICE_CHANNEL_MOSAIC_SYNC_COMMAND(F) F(Text, deviceId, "deviceId")
TOLVEX_REQUEST_RECORD(ApiDeviceChannelMosaicSyncCommand, TOLVEX_FIELDS_API_DEVICE_CHANNEL_MOSAIC_SYNC_COMMAND)

#define TOLVEX_FIELDS_API_DEVICE_CHANNEL_MOSAIC_SAVE_COMMAND(F)                                   \
    F(Text, deviceId, "deviceId")                                                                  \
    F(IntegerList, channelMosaic, "channelMosaic")
/// `channelMosaic`: the bytes of the device mosaic encoding, 0 to 255 each.
TOLVEX_REQUEST_RECORD(ApiDeviceChannelMosaicSaveCommand, TOLVEX_FIELDS_API_DEVICE_CHANNEL_MOSAIC_SAVE_COMMAND)

// The customer and filters of the device list and device page requests; the system always
// sends the five filters empty.
#define TOLVEX_FIELDS_DEVICE_SELECTION(F)                                                         \
    F(Text, customerId, "customerId")                                                              \
    F(Text, deviceIds, "deviceIds")                                                                \
    F(Text, deviceName, "deviceName")                                                              \
    F(Text, deviceType, "deviceType")                                                              \
    F(Text, activeTimeStart, "activeTimeStart")                                                    \
    F(Text, activeTimeEnd, "activeTimeEnd")                                                        \
    F(Flag, subsumption, "subsumption")

TOLVEX_REQUEST_RECORD(ApiDeviceListQuery, TOLVEX_FIELDS_DEVICE_SELECTION)

#define TOLVEX_FIELDS_API_DEVICE_PAGE_QUERY(F)                                                    \
    F(RequiredInteger, pageSize, "pageSize")                                                       \
    F(RequiredInteger, pageIndex, "pageIndex")                                                     \
    TOLVEX_FIELDS_DEVICE_SELECTION(F)
TOLVEX_REQUEST_RECORD(ApiDevicePageQuery, TOLVEX_FIELDS_API_DEVICE_PAGE_QUERY)

#define TOLVEX_FIELDS_LOGIN_COMMAND(F)                                                            \
    F(Text, userNo, "userNo")                                                                      \
    F(Text, password, "password")
/// `password`: the enciphered Base64 form, never the typed text.
TOLVEX_REQUEST_RECORD(LoginCommand, TOLVEX_FIELDS_LOGIN_COMMAND)

#define TOLVEX_FIELDS_API_CREATE_TOKEN_COMMAND(F)                                                 \
    F(Text, apiKey, "apiKey")                                                                      \
    F(Text, apiSecret, "apiSecret")
TOLVEX_REQUEST_RECORD(ApiCreateTokenCommand, TOLVEX_FIELDS_API_CREATE_TOKEN_COMMAND)

#define TOLVEX_FIELDS_API_USER_SETTINGS_QUERY(F)
/// Has no fields: encodes to an object without keys.
TOLVEX_REQUEST_RECORD(ApiUserSettingsQuery, TOLVEX_FIELDS_API_USER_SETTINGS_QUERY)

#define TOLVEX_FIELDS_API_VIDEO_LIVE_COMMAND(F)                                                   \
    F(Text, deviceId, "deviceId")                                                                  \
    F(RequiredInteger, channelId, "channelId")                                                     \
    F(RequiredInteger, bitstreamType, "bitstreamType")                                             \
    F(Text, nodeValue, "nodeValue")
TOLVEX_REQUEST_RECORD(ApiVideoLiveCommand, TOLVEX_FIELDS_API_VIDEO_LIVE_COMMAND)

#define TOLVEX_FIELDS_API_VIDEO_HISTORY_QUERY(F)                                                  \
    F(Text, deviceId, "deviceId")                                                                  \
    F(RequiredInteger, channelId, "channelId")                                                     \
    F(Text, startTime, "startTime")                                                                \
    F(Text, endTime, "endTime")
TOLVEX_REQUEST_RECORD(ApiVideoHistoryQuery, TOLVEX_FIELDS_API_VIDEO_HISTORY_QUERY)

#define TOLVEX_FIELDS_API_VIDEO_HISTORY_REPLAY_SET_COMMAND(F)                                     \
    F(Text, deviceId, "deviceId")                                                                  \
    F(RequiredInteger, channelId, "channelId")                                                     \
    F(RequiredInteger, playbackControl, "playbackControl")                                         \
    F(RequiredInteger, fastForwardOrBackward, "fastForwardOrBackward")
TOLVEX_REQUEST_RECORD(ApiVideoHistoryReplaySetCommand, TOLVEX_FIELDS_API_VIDEO_HISTORY_REPLAY_SET_COMMAND)

#define TOLVEX_FIELDS_API_VIDEO_HISTORY_REPLAY_COMMAND(F)                                         \
    F(Text, deviceId, "deviceId")                                                                  \
    F(RequiredInteger, channelId, "channelId")                                                     \
    F(RequiredInteger, playbackType, "playbackType")                                               \
    F(RequiredInteger, fastForwardOrBackward, "fastForwardOrBackward")                             \
    F(Text, startTime, "startTime")                                                                \
    F(Text, endTime, "endTime")                                                                    \
    F(Text, nodeValue, "nodeValue")
TOLVEX_REQUEST_RECORD(ApiVideoHistoryReplayCommand, TOLVEX_FIELDS_API_VIDEO_HISTORY_REPLAY_COMMAND)

#define TOLVEX_FIELDS_API_VIDEO_UPLOAD_COMMAND(F)                                                 \
    F(Text, deviceId, "deviceId")                                                                  \
    F(RequiredInteger, channelId, "channelId")                                                     \
    F(Text, startTime, "startTime")                                                                \
    F(Text, endTime, "endTime")                                                                    \
    F(RequiredReal, fileSize, "fileSize")
/// `fileSize` in megabytes, always written as a real number.
TOLVEX_REQUEST_RECORD(ApiVideoUploadCommand, TOLVEX_FIELDS_API_VIDEO_UPLOAD_COMMAND)

#define TOLVEX_FIELDS_API_VIDEO_UPLOAD_STOP_COMMAND(F) F(Text, uploadId, "uploadId")
TOLVEX_REQUEST_RECORD(ApiVideoUploadStopCommand, TOLVEX_FIELDS_API_VIDEO_UPLOAD_STOP_COMMAND)

#define TOLVEX_FIELDS_API_VIDEO_HISTORY_DELETE_COMMAND(F) F(Text, id, "id")
TOLVEX_REQUEST_RECORD(ApiVideoHistoryDeleteCommand, TOLVEX_FIELDS_API_VIDEO_HISTORY_DELETE_COMMAND)

#define TOLVEX_FIELDS_API_VIDEO_HISTORY_PAGE_QUERY(F)                                             \
    F(RequiredInteger, pageSize, "pageSize")                                                       \
    F(RequiredInteger, pageIndex, "pageIndex")                                                     \
    F(Text, deviceIds, "deviceIds")                                                                \
    F(RawJson, status, "status")                                                                   \
    F(Text, startTime, "startTime")                                                                \
    F(Text, endTime, "endTime")                                                                    \
    F(Text, fileStartTime, "fileStartTime")                                                        \
    F(Text, fileEndTime, "fileEndTime")                                                            \
    F(Text, taskId, "taskId")
/// `deviceIds`: the IMEI of the one device whose upload tasks are listed.
TOLVEX_REQUEST_RECORD(ApiVideoHistoryPageQuery, TOLVEX_FIELDS_API_VIDEO_HISTORY_PAGE_QUERY)

} // namespace tolvex::hub
