/*
 * Builds the shared notification service around the platform's client when the provider is first
 * computed.
 */
#include "core/services/notification_service_provider.h"

#include "core/state/container.h"

const tolvex::state::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider(
    [](tolvex::state::Ref &) { return std::make_shared<NotificationService>(createPlatformNotificationClient()); },
    {.keepForRun = true});
