/*
 * Describes the answers about recorded segments, upload tasks, replay addresses, media-server
 * nodes and user settings as field lists, from which TOLVEX_ANSWER_RECORD declares the types.
 * Their definitions come from the matching TOLVEX_DEFINE_ANSWER_RECORD lines in video_records.cpp.
 * The fields are optional, so code reading a record has to test a value before using it. Node
 * lists differ: decoding turns an absent or null list into one without entries. ApiNodesVo has to
 * stay above ApiVideoNodesVo, whose three lists hold it.
 */
#pragma once

#include "tolvex/hub/record.h"

// Answer records of video, media-server nodes and user settings.
namespace tolvex::hub {

// Each F entry gives the value kind, the member name and the key in the answer. Member and key are
// separate so that they can differ where C++ demands it: in the node record further down, the key
// "default" is a C++ keyword, so its member is default_. An absent channelId or fileSize stays
// distinct from zero, because Integer and Real are optionals of qint64 and double. Times are kept
// as Text, so no date is parsed or checked at this level.
#define TOLVEX_FIELDS_API_VIDEO_HISTORY_VO(F)                                                     \
    F(Text, deviceName, "deviceName")                                                              \
    F(Integer, channelId, "channelId")                                                             \
    F(Real, fileSize, "fileSize")                                                                  \
    F(Text, startTime, "startTime")                                                                \
    F(Text, endTime, "endTime")                                                                    \
    F(Text, fileUrl, "fileUrl")
/// One recorded segment stored on a device; `fileSize` in megabytes.
TOLVEX_ANSWER_RECORD(ApiVideoHistoryVo, TOLVEX_FIELDS_API_VIDEO_HISTORY_VO)

// Its JSON form is stored with every download: keep fields and keys as they are.
#define TOLVEX_FIELDS_API_VIDEO_HISTORY_FILE_VO(F)                                                \
    F(Text, id, "id")                                                                              \
    F(Text, deviceId, "deviceId")                                                                  \
    F(Integer, channelId, "channelId")                                                             \
    F(Integer, status, "status")                                                                   \
    F(Text, fileUrl, "fileUrl")                                                                    \
    F(Text, fileStartTime, "fileStartTime")                                                        \
    F(Text, fileEndTime, "fileEndTime")                                                            \
    F(Real, fileSize, "fileSize")                                                                  \
    F(Real, fileUploadSize, "fileUploadSize")                                                      \
    F(Text, createTime, "createTime")                                                              \
    F(Text, uploadTime, "uploadTime")
/// One upload task with the file it uploads.
TOLVEX_ANSWER_RECORD(ApiVideoHistoryFileVo, TOLVEX_FIELDS_API_VIDEO_HISTORY_FILE_VO)

#define TOLVEX_FIELDS_API_VIDEO_HISTORY_M3U8_VO(F)                                                \
    F(Text, m3u8Url, "m3u8Url")                                                                    \
    F(Text, websocketUrl, "websocketUrl")
/// The playlist and keep-alive addresses of one replay.
TOLVEX_ANSWER_RECORD(ApiVideoHistoryM3u8Vo, TOLVEX_FIELDS_API_VIDEO_HISTORY_M3U8_VO)

#define TOLVEX_FIELDS_API_NODES_VO(F)                                                             \
    F(Flag, default_, "default")                                                                   \
    F(Text, nodeName, "nodeName")                                                                  \
    F(Text, nodeValue, "nodeValue")                                                                \
    F(Text, nodeOrder, "nodeOrder")
/// One media-server node; `default_` marks the service's default node.
TOLVEX_ANSWER_RECORD(ApiNodesVo, TOLVEX_FIELDS_API_NODES_VO)

#define TOLVEX_FIELDS_API_VIDEO_NODES_VO(F)                                                       \
    F(RecordList<ApiNodesVo>, liveNodes, "liveNodes")                                              \
    F(RecordList<ApiNodesVo>, talkNodes, "talkNodes")                                              \
    F(RecordList<ApiNodesVo>, replayNodes, "replayNodes")
/// The live, talk and replay node lists.
TOLVEX_ANSWER_RECORD(ApiVideoNodesVo, TOLVEX_FIELDS_API_VIDEO_NODES_VO)

#define TOLVEX_FIELDS_API_USER_SET_VO(F)                                                          \
    F(Text, timezone, "timezone")                                                                  \
    F(Text, language, "language")                                                                  \
    F(Text, defaultMediaNode, "defaultMediaNode")                                                  \
    F(Text, defaultTalkNode, "defaultTalkNode")                                                    \
    F(Text, defaultReplayNode, "defaultReplayNode")
/// The signed-in user's settings.
TOLVEX_ANSWER_RECORD(ApiUserSetVo, TOLVEX_FIELDS_API_USER_SET_VO)

} // namespace tolvex::hub
