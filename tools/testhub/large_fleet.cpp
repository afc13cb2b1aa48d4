/*
 * Adds generated customers and devices to the fixture's JSON and moves the shadows of devices step
 * by step. One random generator is handed by reference through the whole build, so the order of
 * the draws is part of the result: an added or reordered draw changes what is generated after it.
 * The helpers return JSON values that are appended to the fixture's own lists. A shadow step
 * changes the shadow in place and keeps no state beyond the generator it is given.
 */
#include "testhub/large_fleet.h"

#include <QDateTime>
#include <QString>

namespace testhub {

namespace {

using Json = nlohmann::ordered_json;

const char *const kReportFormat = "yyyy-MM-dd HH:mm:ss";

Json customer(const std::string &id, const std::string &parent, const std::string &name, const char *type,
    bool hasChildren)
{
    return Json {{"id", id}, {"pid", parent}, {"customerName", name}, {"customerType", type},
        {"contactName", "Fleet Desk"}, {"contactTel", "+90 212 000 0000"}, {"contactMail", nullptr},
        {"contactAddress", "Istanbul"}, {"leaf", hasChildren}, {"parentCustomerName", nullptr}};
}

/// A 15-digit IMEI apart from the fixture's (which start with 86203).
std::string imei(int serial)
{
    // Five fixed digits and the serial padded to ten: serial 1 gives 869990000000001.
    return QStringLiteral("86999%1").arg(serial, 10, 10, QLatin1Char('0')).toStdString();
}

Json device(const std::string &customerId, const std::string &customerName, int serial, std::mt19937 &random)
{
    std::uniform_real_distribution<double> lat(40.8, 41.2);
    std::uniform_real_distribution<double> lon(28.6, 29.4);
    // Serials 1, 2 and 3 get 4, 8 and 2 cameras, then the cycle repeats.
    const int cameras = (serial % 3 == 0) ? 2 : (serial % 3 == 1) ? 4 : 8;
    const std::string id = imei(serial);
    // The name repeats after 10000 serials; only the id tells such devices apart.
    const std::string name = QStringLiteral("Van 34 LF %1").arg(serial % 10000, 4, 10, QLatin1Char('0')).toStdString();
    // Report times lie from 08:00:00 to 17:59:59, as the remainder is at most 35999 seconds.
    const std::string report = QDateTime(QDate(2026, 12, 8), QTime(8, 0))
                                   .addSecs(qint64(random() % 36000))
                                   .toString(QLatin1String(kReportFormat))
                                   .toStdString();
    const bool online = random() % 5 < 3;
    // A braced list is evaluated from left to right, which fixes the order of the draws for speed,
    // course, lat and lon.
    Json data {{"deviceName", name}, {"deviceId", id}, {"deviceTime", report}, {"address", "Istanbul"},
        {"speed", double(random() % 90)}, {"course", int(random() % 360)}, {"acc", online ? 1 : 0},
        {"lat", lat(random)}, {"lon", lon(random)}, {"num", 8}, {"signal", 3}, {"type", 1}};
    return Json {{"customerId", customerId},
        {"info",
            {{"id", id}, {"customerName", customerName}, {"deviceName", name}, {"deviceType", "TVX-DC4"},
                {"deviceTypeNickName", "Dash Cam 4"}, {"camCount", cameras}, {"timezone", "+3"},
                {"createTime", "2025-01-09 09:00:00"}}},
        {"shadow",
            {{"deviceData", std::move(data)},
                {"expand",
                    {{"status", online}, {"statusValue", online ? "online" : "offline"},
                        {"reportTime", report}}}}},
        {"expand", nullptr}};
}

} // namespace

Json withLargeFleet(Json fixture, int deviceCount, quint32 seed)
{
    std::mt19937 random(seed);
    const std::string root = fixture.at("users").at(0).at("customerId").get<std::string>();
    // Both references point into fixture, so no key may be added to it while they are used:
    // ordered_json keeps its members in a vector, which can move them.
    Json &customers = fixture.at("customers");
    Json &devices = fixture.at("devices");
    customers.push_back(customer("L0000", root, "Large Fleet Dealer", "1", true));
    int serial = 0;
    // The serial runs on across customers, so ids stay unique: after 1000 devices for L0001, the
    // first device of L0002 has serial 1001.
    const auto addCustomer = [&](const std::string &id, const std::string &name, int count) {
        customers.push_back(customer(id, "L0000", name, "2", false));
        for (int i = 0; i < count; ++i)
            devices.push_back(device(id, name, ++serial, random));
    };
    addCustomer("L0001", "Large Fleet", deviceCount);
    std::uniform_int_distribution<int> size(20, 60);
    for (int i = 2; i <= 301; ++i) {
        const std::string id = QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        addCustomer(id, QStringLiteral("Fleet %1").arg(i).toStdString(), size(random));
    }
    return fixture;
}

void stepShadow(Json &shadow, std::mt19937 &random)
{
    if (shadow.contains("expand") && shadow["expand"].is_object()) {
        Json &expand = shadow["expand"];
        // A missing or non-boolean status counts as offline, so the first step turns it online.
        const bool online = !(expand.contains("status") && expand["status"].is_boolean() && expand["status"].get<bool>());
        expand["status"] = online;
        expand["statusValue"] = online ? "online" : "offline";
    }
    if (!shadow.contains("deviceData") || !shadow["deviceData"].is_object())
        return;
    Json &data = shadow["deviceData"];
    std::uniform_real_distribution<double> move(-0.002, 0.002);
    if (data.contains("lat") && data["lat"].is_number())
        data["lat"] = data["lat"].get<double>() + move(random);
    if (data.contains("lon") && data["lon"].is_number())
        data["lon"] = data["lon"].get<double>() + move(random);
    if (data.contains("deviceTime") && data["deviceTime"].is_string()) {
        const QDateTime time = QDateTime::fromString(
            QString::fromStdString(data["deviceTime"].get<std::string>()), QLatin1String(kReportFormat));
        if (time.isValid()) {
            const std::string next = time.addSecs(60).toString(QLatin1String(kReportFormat)).toStdString();
            // The report time follows the device time, so 17:59:30 becomes 18:00:30 in both. The
            // check for expand also keeps operator[] from inserting a key, which could move the
            // object that data refers to.
            data["deviceTime"] = next;
            if (shadow.contains("expand") && shadow["expand"].is_object())
                shadow["expand"]["reportTime"] = next;
        }
    }
}

} // namespace testhub
