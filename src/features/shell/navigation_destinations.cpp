/*
 * Turns a fixed table of sections into the list of maps that QML reads, carrying message keys
 * instead of texts so that the view can word them.
 */
#include "features/shell/navigation_destinations.h"

namespace tolvex::shell {

namespace {

struct Destination
{
    int codePoint;
    const char *labelKey;
};

// The position is the branch number, and logoBranch() relies on it: index 1 is Monitor.
constexpr Destination kDestinations[] = {
    {0xEA21, "featureCustomers"},
    {0xE55B, "featureMonitor"},
    {0xE63A, "featureLive"},
    {0xE8B3, "featureReplay"},
    {0xF090, "featureDownloads"},
};

} // namespace

QVariantList NavigationDestinations::destinations()
{
    QVariantList list;
    for (const Destination &destination : kDestinations) {
        list.append(QVariantMap{{QStringLiteral("codePoint"), destination.codePoint},
                                {QStringLiteral("labelKey"), QString::fromLatin1(destination.labelKey)}});
    }
    return list;
}

} // namespace tolvex::shell
