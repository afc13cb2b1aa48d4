/*
 * Expands the definitions that belong to the answer records declared in the header.
 */
#include "tolvex/hub/customer_device_records.h"

namespace tolvex::hub {

// One line for each record declared there, in the same order.
TOLVEX_DEFINE_ANSWER_RECORD(ApiCustomerVo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiDeviceInfoVo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiDeviceDataVo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiDeviceExpandVo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiDeviceShadowVo)
TOLVEX_DEFINE_ANSWER_RECORD(ApiDeviceExpandConfigVo)

} // namespace tolvex::hub
