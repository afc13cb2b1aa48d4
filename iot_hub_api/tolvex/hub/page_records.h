/*
 * Defines one page of a longer list as a record template over the entry type and the type's name.
 * A single field list drives members, decoding, encoding, equality and hash, so its order is also
 * the key order of the encoded JSON.
 */
#pragma once

#include "tolvex/hub/customer_device_records.h"
#include "tolvex/hub/video_records.h"

namespace tolvex::hub {

#define TOLVEX_FIELDS_PAGE_RESULT(F)                                                              \
    F(RecordList<Entry>, records, "records")                                                       \
    F(Integer, total, "total")                                                                     \
    F(Integer, size, "size")                                                                       \
    F(Integer, current, "current")

/// One page of `Entry` records with the service's page figures.
template <class Entry, RecordName TypeName>
struct PageResult
{
    // The name is a template argument, so that decoding errors name the concrete page type.
    TOLVEX_RECORD_BODY(PageResult, TypeName.view(), TOLVEX_FIELDS_PAGE_RESULT)
    TOLVEX_RECORD_DECODING(PageResult)
};

using PageResultApiDeviceInfoVo = PageResult<ApiDeviceInfoVo, "PageResultApiDeviceInfoVo">;
using PageResultApiVideoHistoryFileVo = PageResult<ApiVideoHistoryFileVo, "PageResultApiVideoHistoryFileVo">;

} // namespace tolvex::hub
