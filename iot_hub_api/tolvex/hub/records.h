#pragma once

// Every service record: answers, pages, envelopes and requests.
#include "tolvex/hub/customer_device_records.h"
#include "tolvex/hub/envelope_records.h"
#include "tolvex/hub/page_records.h"
#include "tolvex/hub/request_records.h"
#include "tolvex/hub/video_records.h"
