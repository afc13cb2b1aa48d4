#pragma once

#include "core/services/notification_service.h"
#include "core/state/provider.h"

#include <memory>

/// The notification service with the platform's client: made on its first read, which is the
/// first download status change of the run, and kept for the rest of the run.
extern const tolvex::state::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider;
