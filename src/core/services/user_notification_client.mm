// Notifications through the macOS user-notification framework. Compiled with ARC.
#include "core/services/notification_client.h"

#include "core/services/services_logging.h"

#import <UserNotifications/UserNotifications.h>

#include <atomic>

/// Presents notifications that arrive while the application is in front like any other; taps
/// are not handled.
@interface TolvexNotificationPresenter : NSObject <UNUserNotificationCenterDelegate>
@end

@implementation TolvexNotificationPresenter
- (void)userNotificationCenter:(UNUserNotificationCenter *)center
       willPresentNotification:(UNNotification *)notification
         withCompletionHandler:(void (^)(UNNotificationPresentationOptions))completionHandler
{
    completionHandler(UNNotificationPresentationOptionBanner | UNNotificationPresentationOptionList
                      | UNNotificationPresentationOptionSound | UNNotificationPresentationOptionBadge);
}
@end

namespace {

// Written from the framework's completion queue, possibly after the client is gone.
std::atomic_bool failureLogged{false};

/// The notification centre raises an exception in a process that is not inside an application
/// bundle (test programs, a bare build): such a process shows no notification.
bool insideBundle()
{
    return NSBundle.mainBundle.bundleIdentifier != nil;
}

class UserNotificationClient final : public NotificationClient
{
public:
    void initialize() override
    {
        if (!m_insideBundle) {
            qCWarning(lcServices) << "Desktop notifications are off: the program runs outside an application bundle";
            return;
        }
        UNUserNotificationCenter *center = [UNUserNotificationCenter currentNotificationCenter];
        // The center keeps its delegate weakly; m_presenter holds it for the client's life.
        center.delegate = m_presenter;
        [center setNotificationCategories:[NSSet set]];
        // The answer is not looked at: every notification is asked for regardless.
        [center requestAuthorizationWithOptions:(UNAuthorizationOptionAlert | UNAuthorizationOptionSound
                                                 | UNAuthorizationOptionBadge)
                              completionHandler:^(BOOL, NSError *) {
                              }];
    }

    void show(const DesktopNotification &notification) override
    {
        if (!m_insideBundle)
            return;
        UNMutableNotificationContent *content = [[UNMutableNotificationContent alloc] init];
        content.title = notification.title.toNSString();
        content.subtitle = notification.subtitle.toNSString();
        content.body = notification.body.toNSString();
        // The same identifier replaces the task's earlier notification.
        NSString *identifier = [NSString stringWithFormat:@"%d", notification.id];
        UNNotificationRequest *request = [UNNotificationRequest requestWithIdentifier:identifier
                                                                              content:content
                                                                              trigger:nil];
        [[UNUserNotificationCenter currentNotificationCenter]
            addNotificationRequest:request
             withCompletionHandler:^(NSError *error) {
                 if (error != nil && !failureLogged.exchange(true)) {
                     qCWarning(lcServices) << "Desktop notifications cannot be shown, further failures are not logged:"
                                           << QString::fromNSString(error.localizedDescription);
                 }
             }];
    }

private:
    const bool m_insideBundle = insideBundle();
    TolvexNotificationPresenter *m_presenter = [[TolvexNotificationPresenter alloc] init];
};

} // namespace

std::unique_ptr<NotificationClient> createPlatformNotificationClient()
{
    return std::make_unique<UserNotificationClient>();
}
