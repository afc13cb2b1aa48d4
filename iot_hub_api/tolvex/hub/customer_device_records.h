/*
 * Describes the JSON answers about customers and devices as field lists, from which a shared macro
 * generates one record type each. A list names every field once, with its kind, member name and
 * JSON key, so the generated code cannot disagree about which fields exist. The records are
 * reached through the envelopes: a customer or device arrives as a list element or within a page,
 * a shadow as a list element. Order matters at one place: the shadow nests the data and status
 * records, so both must be declared before it. Each record also has a matching definition line in
 * the source file.
 */
#pragma once

#include "tolvex/hub/record.h"

// Answer records of the customer tree and of devices.
namespace tolvex::hub {

// Each entry reads F(kind, member, key): the kind chooses the value type, the member is the C++
// name and the key is the name in the JSON. F(Flag, leaf, "leaf") thus gives a member leaf read
// from "leaf". Member and key are equal throughout this header, but they are separate arguments,
// so a member can be renamed without changing the JSON. Every line except the last must end in a
// backslash; a missing one cuts the list short, and a line comment inside would swallow the
// entries after it. Ids and times are declared as Text, not as numbers or date types.
#define TOLVEX_FIELDS_API_CUSTOMER_VO(F)                                                          \
    F(Text, id, "id")                                                                              \
    F(Text, pid, "pid")                                                                            \
    F(Text, customerName, "customerName")                                                          \
    F(Text, customerType, "customerType")                                                          \
    F(Text, contactName, "contactName")                                                            \
    F(Text, contactTel, "contactTel")                                                              \
    F(Text, contactMail, "contactMail")                                                            \
    F(Text, contactAddress, "contactAddress")                                                      \
    F(Flag, leaf, "leaf")                                                                          \
    F(Text, parentCustomerName, "parentCustomerName")
/// One node of the customer tree; `leaf` is true when it has sub-customers.
TOLVEX_ANSWER_RECORD(ApiCustomerVo, TOLVEX_FIELDS_API_CUSTOMER_VO)

#define TOLVEX_FIELDS_API_DEVICE_INFO_VO(F)                                                       \
    F(Text, id, "id")                                                                              \
    F(Text, customerName, "customerName")                                                          \
    F(Text, deviceName, "deviceName")                                                              \
    F(Text, deviceType, "deviceType")                                                              \
    F(Text, deviceTypeNickName, "deviceTypeNickName")                                              \
    F(Integer, camCount, "camCount")                                                               \
    F(Text, timezone, "timezone")                                                                  \
    F(Text, activeTime, "activeTime")                                                              \
    F(Text, expirationTime, "expirationTime")                                                      \
    F(Text, iccid, "iccid")                                                                        \
    F(Text, tripType, "tripType")                                                                  \
    F(Text, tripValue, "tripValue")                                                                \
    F(Text, createTime, "createTime")
/// One device; its `id` is the IMEI.
TOLVEX_ANSWER_RECORD(ApiDeviceInfoVo, TOLVEX_FIELDS_API_DEVICE_INFO_VO)

#define TOLVEX_FIELDS_API_DEVICE_DATA_VO(F)                                                       \
    F(Text, deviceName, "deviceName")                                                              \
    F(Text, deviceId, "deviceId")                                                                  \
    F(Text, deviceTime, "deviceTime")                                                              \
    F(Text, address, "address")                                                                    \
    F(Real, speed, "speed")                                                                        \
    F(Integer, course, "course")                                                                   \
    F(Integer, acc, "acc")                                                                         \
    F(Real, lat, "lat")                                                                            \
    F(Real, lon, "lon")                                                                            \
    F(Integer, num, "num")                                                                         \
    F(Integer, signal, "signal")                                                                   \
    F(Integer, quantity, "quantity")                                                               \
    F(Real, voltage, "voltage")                                                                    \
    F(Integer, elec, "elec")                                                                       \
    F(Integer, type, "type")                                                                       \
    F(Integer, voltageLevel, "voltageLevel")                                                       \
    F(Integer, rssi, "rssi")                                                                       \
    F(Integer, disarmingStatus, "disarmingStatus")                                                 \
    F(Integer, chargeStatus, "chargeStatus")                                                       \
    F(Integer, blockedStatus, "blockedStatus")                                                     \
    F(Real, odometer, "odometer")                                                                  \
    F(Text, accUpdateTime, "accUpdateTime")
/// The data part of a device shadow: position, speed, heading, ignition, satellites (`num`).
TOLVEX_ANSWER_RECORD(ApiDeviceDataVo, TOLVEX_FIELDS_API_DEVICE_DATA_VO)

#define TOLVEX_FIELDS_API_DEVICE_EXPAND_VO(F)                                                     \
    F(Flag, status, "status")                                                                      \
    F(Text, statusValue, "statusValue")                                                            \
    F(Text, activeTime, "activeTime")                                                              \
    F(Text, reportTime, "reportTime")
/// The status part of a device shadow; `status` true means online.
TOLVEX_ANSWER_RECORD(ApiDeviceExpandVo, TOLVEX_FIELDS_API_DEVICE_EXPAND_VO)

#define TOLVEX_FIELDS_API_DEVICE_SHADOW_VO(F)                                                     \
    F(Nested<ApiDeviceDataVo>, deviceData, "deviceData")                                           \
    F(Nested<ApiDeviceExpandVo>, expand, "expand")
/// A device's last reported state.
TOLVEX_ANSWER_RECORD(ApiDeviceShadowVo, TOLVEX_FIELDS_API_DEVICE_SHADOW_VO)

#define TOLVEX_FIELDS_API_DEVICE_EXPAND_CONFIG_VO(F)                                              \
    F(Text, id, "id")                                                                              \
    F(Text, channelName, "channelName")                                                            \
    F(RawJson, channelMosaic, "channelMosaic")
/// A device's channel names (a JSON text) and stored mosaic (any JSON value, read only when it
/// is a non-empty text).
TOLVEX_ANSWER_RECORD(ApiDeviceExpandConfigVo, TOLVEX_FIELDS_API_DEVICE_EXPAND_CONFIG_VO)

} // namespace tolvex::hub
