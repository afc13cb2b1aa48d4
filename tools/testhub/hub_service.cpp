/*
 * Plays a fleet video service from a JSON fixture: path, token and body go in, an HTTP status and
 * a JSON envelope come out. answer() finds the handler in the operations() table, turns the token
 * into a user through m_sessions and parses the body. Handlers reach devices and tasks through
 * visibleDevice(), visibleTask() and devicesOf(), which keep a user to their own customer and
 * those below it. State lives in memory, and setRecordingsDate() rebuilds segments and tasks from
 * the fixture. Upload tasks advance only when moveTasks() runs, so handlers that depend on their
 * status call it first.
 */
#include "testhub/hub_service.h"

#include "testhub/dense_day.h"
#include "testhub/large_fleet.h"

#include <QFile>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace testhub {

namespace {

using Json = nlohmann::ordered_json;

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr const char *kLoginPath = "/v2/system/login";
constexpr const char *kCreateTokenPath = "/v2/openapi/system/createToken";
constexpr const char *kVideoNodesPath = "/v2/openapi/video/nodes";

// Codes of the fixture's upload task statuses; tools/testhub/README.md lists them.
constexpr int kTaskPendingReply = 1;
constexpr int kTaskUploading = 2;
constexpr int kTaskSuccess = 3;
constexpr int kTaskStopped = 5;
/// The service takes the same upload parameters at most once in this time.
constexpr qint64 kRepeatWindowMs = 10'000;

// A handler's refusal travels in the envelope's code with HTTP 200. Other HTTP statuses come from
// answer() itself, before a handler runs.
constexpr int kWrongCredentials = 10000;
constexpr int kRefused = 1;

Json envelope(int code, Json data, const char *message)
{
    return Json {{"code", code}, {"data", std::move(data)}, {"msg", message}};
}

OperationAnswer success(Json data = nullptr)
{
    return {200, envelope(0, std::move(data), "success")};
}

OperationAnswer refused(const char *message)
{
    return {200, envelope(kRefused, nullptr, message)};
}

// A missing key, a null and a value of another type all give nothing, so callers need a single
// check for all three.
std::optional<QString> textOf(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// Goes through double, so 2, 2.0 and 2.9 are all accepted and give 2.
std::optional<qint64> integerOf(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number())
        return std::nullopt;
    return qint64(it->get<double>());
}

// Splits by position: the date is the first ten characters and the clock time starts at the
// twelfth. Text that is not exactly 19 characters long gives nothing.
std::optional<QDateTime> timeOf(const Json &body, const char *key)
{
    const auto text = textOf(body, key);
    if (!text)
        return std::nullopt;
    // The service's times are wall-clock values: read as UTC, a time that a local clock skips at a
    // daylight-saving change still exists.
    const QDateTime time(QDate::fromString(text->left(10), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(text->mid(11), QStringLiteral("HH:mm:ss")), Qt::UTC);
    return time.isValid() && text->size() == 19 ? std::optional(time) : std::nullopt;
}

Json timeJson(const QDateTime &time)
{
    return time.toString(kTimeFormat).toStdString();
}

// Anything but a string gives an empty text. isWithin() relies on this: a top customer whose pid
// is null ends the walk upwards.
QString str(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The fixture stores days as a distance back from a chosen day, so its recordings can be moved to
// any date. With daysAgo 2 and "08:30:00", the result is half past eight two days before the given
// day.
QDateTime onDay(QDate day, qint64 daysAgo, const Json &clock)
{
    return QDateTime(day.addDays(-daysAgo), QTime::fromString(str(clock), QStringLiteral("HH:mm:ss")), Qt::UTC);
}

} // namespace

// The one list of operations, used by both isOperation() and answer(). A new operation needs a
// line here and a handler with the same signature as the others. Paths are compared whole, so a
// trailing slash does not match.
const std::vector<HubService::Operation> &HubService::operations()
{
    static const std::vector<Operation> table {
        {kLoginPath, &HubService::login},
        {kCreateTokenPath, &HubService::createToken},
        {"/v2/openapi/customer/tree", &HubService::customerTree},
        {"/v2/openapi/device/page", &HubService::devicePage},
        {"/v2/openapi/device/list", &HubService::deviceList},
        {"/v2/openapi/device/shadow/customer", &HubService::deviceShadows},
        {"/v2/openapi/device/expand/info", &HubService::expandInfo},
        {"/v2/openapi/device/expand/save/channel/mosaic", &HubService::saveMosaic},
        {"/v2/openapi/device/expand/sync/channel/mosaic", &HubService::syncMosaic},
        {"/v2/openapi/user/setting/info", &HubService::userSettings},
        {kVideoNodesPath, &HubService::videoNodes},
        {"/v2/openapi/video/live", &HubService::liveVideo},
        {"/v2/openapi/video/history/list", &HubService::historyList},
        {"/v2/openapi/video/history/replay/m3u8", &HubService::replayM3u8},
        {"/v2/openapi/video/history/replaySet", &HubService::replaySet},
        {"/v2/openapi/video/history/upload", &HubService::historyUpload},
        {"/v2/openapi/video/history/upload/task", &HubService::uploadTaskPage},
        {"/v2/openapi/video/history/upload/stop", &HubService::uploadStop},
        {"/v2/openapi/video/history/task/delete", &HubService::taskDelete},
    };
    return table;
}

// Every at() throws when the fixture lacks the key, so an incomplete fixture fails here and not in
// a later request.
HubService::HubService(const Json &fixture, QByteArray passwordKey)
    : m_cipher(std::move(passwordKey)),
      m_fixtureSegments(fixture.at("recordings")),
      m_fixtureTasks(fixture.at("uploadTasks")),
      m_apiKeys(fixture.at("apiKeys")),
      m_videoNodes(fixture.at("videoNodes"))
{
    for (const Json &user : fixture.at("users")) {
        m_users.append({str(user.at("userNo")), str(user.at("password")).toUtf8(), str(user.at("customerId")),
            user.at("settings")});
    }
    for (const Json &customer : fixture.at("customers")) {
        // The indexes store positions in the vectors, so customers and devices must not be
        // reordered or removed once they are loaded.
        m_customerIndex.insert(str(customer.at("id")), qsizetype(m_customers.size()));
        m_customers.push_back(customer);
    }
    for (const Json &device : fixture.at("devices")) {
        m_deviceIndex.insert(str(device.at("info").at("id")), qsizetype(m_devices.size()));
        m_devices.push_back(
            {str(device.at("customerId")), device.at("info"), device.at("shadow"), device.at("expand")});
    }
    // Comes after the fixture parts are stored, because it builds the segments and tasks from
    // them.
    setRecordingsDate(QDate::currentDate());
}

// Parsed on the first call and kept until the program ends, so the reference stays valid. If
// reading or parsing throws, the next call tries again.
const Json &HubService::builtInFixture()
{
    static const Json fixture = [] {
        QFile file(QStringLiteral(":/testhub/fixture.json"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the fixture resource is missing");
        return Json::parse(file.readAll().toStdString());
    }();
    return fixture;
}

bool HubService::isOperation(const QString &path)
{
    return std::any_of(operations().begin(), operations().end(),
        [&path](const Operation &operation) { return path == QLatin1String(operation.path); });
}

// Addresses are put together when a request is answered, so a new origin shows in the next answer,
// for existing tasks too.
void HubService::setOrigin(const QUrl &origin)
{
    m_origin = origin;
}

// Starts the recordings and tasks over. Tasks created through historyUpload() are dropped and
// fixture tasks get their first status back, but the task numbering, the set file paths and the
// memory of recent uploads carry on.
void HubService::setRecordingsDate(QDate day)
{
    m_segments.clear();
    for (const Json &segment : m_fixtureSegments) {
        const qint64 daysAgo = segment.at("daysAgo").get<qint64>();
        m_segments.push_back({str(segment.at("deviceId")), segment.at("deviceName"),
            segment.at("channelId").get<qint64>(), onDay(day, daysAgo, segment.at("startTime")),
            onDay(day, daysAgo, segment.at("endTime")), segment.at("fileSize").get<double>()});
    }
    for (const DenseDaySegment &segment : denseDay(day)) {
        m_segments.push_back({kDenseDayDevice, Json("Taxi 34 11-RR-506"), kDenseDayChannel, segment.start, segment.end,
            segment.fileSize});
    }
    m_tasks.clear();
    // These tasks get no madeAt, so moveTasks() passes them over and they keep the status the
    // fixture gives them unless they are stopped.
    for (const Json &task : m_fixtureTasks) {
        const qint64 daysAgo = task.at("daysAgo").get<qint64>();
        // Some fixture tasks leave out their channel or start, as the service sometimes does.
        m_tasks.push_back({str(task.at("id")), str(task.at("deviceId")),
            task.contains("channelId") ? std::optional(task.at("channelId").get<qint64>()) : std::nullopt,
            task.at("status").get<int>(),
            task.contains("fileStartTime") ? std::optional(onDay(day, daysAgo, task.at("fileStartTime")))
                                           : std::nullopt,
            onDay(day, daysAgo, task.at("fileEndTime")), task.at("fileSize").get<double>(),
            task.at("fileUploadSize").get<double>(), std::nullopt, {}});
    }
}

// The checks run in a fixed order: an unknown path gives 404 even without a token, then a missing
// session gives 401, and only then is the body looked at and possibly refused with 400.
OperationAnswer HubService::answer(const QString &path, const QByteArray &token, const QByteArray &body)
{
    const auto operation = std::find_if(operations().begin(), operations().end(),
        [&path](const Operation &op) { return path == QLatin1String(op.path); });
    if (operation == operations().end())
        return {404, envelope(404, nullptr, "No such operation")};

    const bool signIn = path == QLatin1String(kLoginPath) || path == QLatin1String(kCreateTokenPath);
    const auto session = m_sessions.constFind(token);
    if (!signIn && (token.isEmpty() || session == m_sessions.cend()))
        return {401, envelope(401, nullptr, "Unauthorized")};
    // The signIn test must come first: at sign-in the token may be unknown, and then session
    // points at the end and must not be read.
    const auto user = std::find_if(m_users.cbegin(), m_users.cend(),
        [&](const User &candidate) { return !signIn && candidate.userNo == *session; });
    // The sign-in handlers ignore their user argument, but the shared signature needs something to
    // refer to.
    static const User noUser;

    // The video-nodes operation takes no body; every other one takes a JSON object.
    Json request = Json::object();
    if (path != QLatin1String(kVideoNodesPath)) {
        // With exceptions turned off, broken JSON gives a discarded value, which is not an object.
        // An empty body, an array and a bare number end in the same 400.
        request = Json::parse(body.toStdString(), nullptr, false);
        if (!request.is_object())
            return {400, envelope(400, nullptr, "Invalid request body")};
    }
    return (this->*operation->handler)(request, user == m_users.cend() ? noUser : *user);
}

// The token is two random UUIDs of 32 hex digits each, 64 characters in all. Signing in again adds
// a session and leaves the user's earlier tokens working.
OperationAnswer HubService::openSession(const QString &userNo)
{
    const QByteArray token
        = QUuid::createUuid().toByteArray(QUuid::Id128) + QUuid::createUuid().toByteArray(QUuid::Id128);
    m_sessions.insert(token, userNo);
    return success(token.toStdString());
}

OperationAnswer HubService::login(const Json &body, const User &)
{
    const auto userNo = textOf(body, "userNo");
    const auto password = textOf(body, "password");
    const auto user = std::find_if(
        m_users.cbegin(), m_users.cend(), [&](const User &candidate) { return userNo == candidate.userNo; });
    // The password arrives encrypted, and the fixture holds it in plain form, so it is decrypted
    // before comparing. An unknown user and a wrong password get the same answer.
    if (user == m_users.cend() || !password || m_cipher.decrypt(password->toUtf8()) != user->password)
        return {200, envelope(kWrongCredentials, nullptr, "Wrong user name or password")};
    return openSession(user->userNo);
}

OperationAnswer HubService::createToken(const Json &body, const User &)
{
    const auto apiKey = body.find("apiKey");
    const auto apiSecret = body.find("apiSecret");
    for (const Json &pair : m_apiKeys) {
        // Both keys are checked for presence before they are read. The values are compared as
        // JSON, so a number does not match a string with the same digits.
        if (apiKey != body.end() && apiSecret != body.end() && *apiKey == pair.at("apiKey")
            && *apiSecret == pair.at("apiSecret")) {
            return openSession(str(pair.at("userNo")));
        }
    }
    return {200, envelope(kWrongCredentials, nullptr, "Wrong API key or API secret")};
}

// Climbs from the customer through its pid links until it meets the root or runs out of parents.
// With C under B under A, isWithin(C, A) visits C, B and A and gives true, while isWithin(A, C)
// gives false. A customer is within itself. The pid links must not form a circle, or the walk
// would not end.
bool HubService::isWithin(const QString &customerId, const QString &rootId) const
{
    for (QString id = customerId; !id.isEmpty();) {
        if (id == rootId)
            return true;
        const auto index = m_customerIndex.constFind(id);
        if (index == m_customerIndex.cend())
            return false;
        id = str(m_customers.at(*index).at("pid"));
    }
    return false;
}

// Gives one level at a time: without a customerId the user's own customer as a list of one, with
// it the direct children of that customer. A client opens the tree by asking again for each child.
OperationAnswer HubService::customerTree(const Json &body, const User &user)
{
    const auto customerId = body.find("customerId");
    if (customerId == body.end() || customerId->is_null())
        return success(Json::array({m_customers.at(m_customerIndex.value(user.customerId))}));
    const QString parent = str(*customerId);
    if (!isWithin(parent, user.customerId))
        return refused("Customer not found");
    Json children = Json::array();
    for (const Json &customer : m_customers) {
        if (str(customer.at("pid")) == parent)
            children.push_back(customer);
    }
    return success(std::move(children));
}

// Nothing means that the customer is unknown or out of the user's reach, while an empty list means
// a customer without devices. The pointers lead into m_devices and are meant for use within the
// same request.
std::optional<QList<const HubService::Device *>> HubService::devicesOf(
    const Json &body, const User &user) const
{
    const auto customerId = textOf(body, "customerId");
    if (!customerId || !isWithin(*customerId, user.customerId))
        return std::nullopt;
    const auto subsumption = body.find("subsumption");
    // Only the JSON value true counts; the number 1 or the text "true" leaves the descendants out.
    const bool withDescendants = subsumption != body.end() && *subsumption == true;
    QList<const Device *> devices;
    for (const Device &device : m_devices) {
        if (device.customerId == *customerId || (withDescendants && isWithin(device.customerId, *customerId)))
            devices.append(&device);
    }
    return devices;
}

// Pages count from 1. For 25 records, pageSize 10 and pageIndex 3 give positions 20 to 24, five
// records. A page past the end is empty because first is held at total, which still reports the
// full count.
Json HubService::page(const Json &records, const Json &body) const
{
    const qint64 size = std::max<qint64>(1, integerOf(body, "pageSize").value_or(10));
    const qint64 current = std::max<qint64>(1, integerOf(body, "pageIndex").value_or(1));
    const qint64 total = qint64(records.size());
    const qint64 first = std::min(total, (current - 1) * size);
    const qint64 last = std::min(total, first + size);
    return Json {{"records", Json(records.begin() + first, records.begin() + last)}, {"total", total},
        {"size", size}, {"current", current}};
}

OperationAnswer HubService::devicePage(const Json &body, const User &user)
{
    const auto devices = devicesOf(body, user);
    if (!devices)
        return refused("Customer not found");
    Json records = Json::array();
    for (const Device *device : *devices)
        records.push_back(device->info);
    return success(page(records, body));
}

OperationAnswer HubService::deviceList(const Json &body, const User &user)
{
    const auto devices = devicesOf(body, user);
    if (!devices)
        return refused("Customer not found");
    Json records = Json::array();
    for (const Device *device : *devices)
        records.push_back(device->info);
    return success(std::move(records));
}

void HubService::stepShadows()
{
    for (Device &device : m_devices) {
        // About one device in twenty moves at each call. Devices without a shadow are tested first
        // and use up no random number.
        if (!device.shadow.is_null() && m_shadowRandom() % 20 == 0)
            stepShadow(device.shadow, m_shadowRandom);
    }
}

// Sets both status fields together so that they agree. A device without a shadow is left as it is,
// and an unknown imei changes nothing.
void HubService::setDeviceOnline(const QString &imei, bool online)
{
    for (Device &device : m_devices) {
        const auto id = device.info.find("id");
        const bool matches = id != device.info.end() && id->is_string() && id->get<std::string>() == imei.toStdString();
        if (matches && device.shadow.is_object() && device.shadow.contains("expand")) {
            device.shadow["expand"]["status"] = online;
            device.shadow["expand"]["statusValue"] = online ? "online" : "offline";
        }
    }
}

// Stores the text as given, without the base64 encoding that saveMosaic() applies, so expandInfo()
// can return text that is not valid base64. An unknown imei is ignored.
void HubService::setStoredMosaicText(const QString &imei, const QString &text)
{
    if (const auto index = m_deviceIndex.constFind(imei); index != m_deviceIndex.cend())
        m_devices.at(*index).expand["channelMosaic"] = text.toStdString();
}

OperationAnswer HubService::deviceShadows(const Json &body, const User &user)
{
    // Steps the whole fleet before the devices are chosen, so the answer already shows the new
    // values. This happens even when the request is then refused.
    if (m_shadowStepOnFetch)
        stepShadows();
    const auto devices = devicesOf(body, user);
    if (!devices)
        return refused("Customer not found");
    Json shadows = Json::array();
    for (const Device *device : *devices) {
        // The fixture's devices that have never reported have no shadow.
        if (!device->shadow.is_null())
            shadows.push_back(device->shadow);
    }
    return success(std::move(shadows));
}

// An unknown device and one outside the user's customers both give null, so callers answer the
// same for either and do not reveal that the device exists.
HubService::Device *HubService::visibleDevice(const QString &imei, const User &user)
{
    const auto index = m_deviceIndex.constFind(imei);
    if (index == m_deviceIndex.cend())
        return nullptr;
    Device &device = m_devices.at(*index);
    return isWithin(device.customerId, user.customerId) ? &device : nullptr;
}

HubService::Device *HubService::visibleDevice(const Json &body, const User &user)
{
    return visibleDevice(textOf(body, "deviceId").value_or(QString()), user);
}

// The key is a parameter because stopping sends the task's id as "uploadId" and deleting sends it
// as "id". A task is visible when its device is. The pointer leads into m_tasks and holds only
// until that vector changes.
HubService::UploadTask *HubService::visibleTask(const Json &body, const char *key, const User &user)
{
    const auto id = textOf(body, key);
    const auto task
        = std::find_if(m_tasks.begin(), m_tasks.end(), [&id](const UploadTask &t) { return id == t.id; });
    return task != m_tasks.end() && visibleDevice(task->deviceId, user) ? &*task : nullptr;
}

OperationAnswer HubService::expandInfo(const Json &body, const User &user)
{
    const Device *device = visibleDevice(body, user);
    return device ? success(device->expand) : refused("Device not found");
}

OperationAnswer HubService::saveMosaic(const Json &body, const User &user)
{
    Device *device = visibleDevice(body, user);
    if (!device)
        return refused("Device not found");
    const auto mosaic = body.find("channelMosaic");
    if (mosaic == body.end() || !mosaic->is_array())
        return refused("channelMosaic must be a list of bytes");
    // Collected in full before anything is stored, so a bad value in the middle leaves the old
    // mosaic in place. The list [1, 2, 255] is stored as "AQL/".
    QByteArray bytes;
    for (const Json &value : *mosaic) {
        if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 255)
            return refused("channelMosaic must be a list of bytes");
        bytes.append(char(value.get<int>()));
    }
    device->expand["channelMosaic"] = bytes.toBase64().toStdString();
    return success();
}

OperationAnswer HubService::syncMosaic(const Json &body, const User &user)
{
    const Device *source = visibleDevice(body, user);
    if (!source)
        return refused("Device not found");
    // Reaches every device of the same type under the user's own customer, not just those beside
    // the source. The source is among them and simply gets its own value again.
    for (Device &device : m_devices) {
        if (device.info.at("deviceType") == source->info.at("deviceType")
            && isWithin(device.customerId, user.customerId)) {
            device.expand["channelMosaic"] = source->expand.at("channelMosaic");
        }
    }
    return success();
}

OperationAnswer HubService::userSettings(const Json &, const User &user)
{
    return success(user.settings);
}

OperationAnswer HubService::videoNodes(const Json &, const User &)
{
    return success(m_videoNodes);
}

// Keeps the host and port of the origin and replaces scheme and path. setPath() takes decoded text
// and would escape a percent sign again, which is why taskJson() does not send paths set on
// purpose through here.
QString HubService::mediaAddress(const QString &scheme, const QString &path) const
{
    QUrl address = m_origin;
    address.setScheme(scheme);
    address.setPath(path);
    return address.toString();
}

OperationAnswer HubService::liveVideo(const Json &body, const User &user)
{
    const Device *device = visibleDevice(body, user);
    const auto channelId = integerOf(body, "channelId");
    // The camera count is read only when there is a device, since the visibility check may have
    // given null.
    const auto camCount = device ? integerOf(device->info, "camCount") : std::nullopt;
    if (!device || !channelId || !camCount || *channelId < 1 || *channelId > *camCount)
        return refused("Device channel not found");
    // A set live address replaces the built one, but only after the device and channel have passed
    // the same checks.
    if (!m_liveAddress.isEmpty())
        return success(m_liveAddress.toStdString());
    // Without nodeValue and bitstreamType, channel 2 of device D gets the path
    // /live/default/D_2_1.flv.
    const QString node = textOf(body, "nodeValue").value_or(QStringLiteral("default"));
    const QString address = mediaAddress(QStringLiteral("ws"),
        QStringLiteral("/live/%1/%2_%3_%4.flv")
            .arg(node, str(device->info.at("id")))
            .arg(*channelId)
            .arg(integerOf(body, "bitstreamType").value_or(1)));
    return success(address.toStdString());
}

OperationAnswer HubService::historyList(const Json &body, const User &user)
{
    const Device *device = visibleDevice(body, user);
    const auto channelId = integerOf(body, "channelId");
    const auto start = timeOf(body, "startTime");
    const auto end = timeOf(body, "endTime");
    if (!device || !channelId || !start || !end)
        return refused("Invalid segment query");
    const QString deviceId = str(device->info.at("id"));
    Json segments = Json::array();
    for (const Segment &segment : m_segments) {
        // A segment without a start is on the day its end is.
        const QDateTime at = segment.start.value_or(segment.end);
        // A segment is chosen by its start alone, with both limits included. For a query from
        // 08:00:00, one that runs from 07:59:00 to 08:05:00 is left out.
        if (segment.deviceId == deviceId && segment.channelId == *channelId && at >= *start && at <= *end) {
            segments.push_back(Json {{"deviceName", segment.deviceName}, {"channelId", segment.channelId},
                {"fileSize", segment.fileSize ? Json(*segment.fileSize) : Json(nullptr)},
                {"startTime", segment.start ? timeJson(*segment.start) : Json(nullptr)},
                {"endTime", timeJson(segment.end)}, {"fileUrl", nullptr}});
        }
    }
    return success(std::move(segments));
}

// Only checks the device and the channel; nothing is stored and later replays are not affected.
OperationAnswer HubService::replaySet(const Json &body, const User &user)
{
    if (!visibleDevice(body, user) || !integerOf(body, "channelId"))
        return refused("Device channel not found");
    return success();
}

OperationAnswer HubService::replayM3u8(const Json &body, const User &user)
{
    const Device *device = visibleDevice(body, user);
    const auto channelId = integerOf(body, "channelId");
    const auto start = timeOf(body, "startTime");
    // The end time must be readable, but it does not appear in the addresses: device, channel and
    // start alone name the stream.
    if (!device || !channelId || !start || !timeOf(body, "endTime"))
        return refused("Invalid replay request");
    const QString node = textOf(body, "nodeValue").value_or(QStringLiteral("default"));
    // The playlist and the keepalive address share this name, so both can be traced to the same
    // replay. A start at 08:30:00 makes it end in 083000.
    const QString stream = QStringLiteral("%1_%2_%3")
                               .arg(str(device->info.at("id")))
                               .arg(*channelId)
                               .arg(start->toString(QStringLiteral("yyyyMMddHHmmss")));
    return success(Json {
        {"m3u8Url",
            mediaAddress(m_origin.scheme(), QStringLiteral("/replay/%1/%2.m3u8").arg(node, stream))
                .toStdString()},
        {"websocketUrl",
            mediaAddress(QStringLiteral("ws"), QStringLiteral("/replay/%1/%2/keepalive").arg(node, stream))
                .toStdString()},
    });
}

OperationAnswer HubService::historyUpload(const Json &body, const User &user)
{
    const Device *device = visibleDevice(body, user);
    const auto channelId = integerOf(body, "channelId");
    const auto start = timeOf(body, "startTime");
    const auto end = timeOf(body, "endTime");
    const auto fileSize = body.find("fileSize");
    if (!device || !channelId || !start || !end || fileSize == body.end() || !fileSize->is_number())
        return refused("Invalid upload request");
    // Two requests are the same only when device, channel, both times and the file size all agree;
    // a change in any one of them passes as a new upload.
    const QString repeat = QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(str(device->info.at("id")))
                               .arg(*channelId)
                               .arg(start->toString(kTimeFormat), end->toString(kTimeFormat))
                               .arg(fileSize->get<double>());
    const qint64 now = m_uploadClock.now();
    // A refused repeat does not renew the stored time. After an upload at second 0, a repeat at
    // second 6 is refused and one at second 10 is accepted. The time comes from m_uploadClock, the
    // clock that also drives the tasks' progress.
    if (m_lastCreates.contains(repeat) && now - m_lastCreates.value(repeat) < kRepeatWindowMs)
        return refused("The same upload was requested less than 10 seconds ago");
    m_lastCreates.insert(repeat, now);
    // The number is padded to five digits, so 42 gives U00042.
    const QString id = QStringLiteral("U%1").arg(m_nextTaskNumber++, 5, 10, QLatin1Char('0'));
    // The stored creation time marks the task as one that moveTasks() advances.
    m_tasks.push_back({id, str(device->info.at("id")), *channelId, kTaskPendingReply, *start, *end,
        fileSize->get<double>(), 0.0, now, m_uploadSteps});
    return success(id.toStdString());
}

Json HubService::taskJson(const UploadTask &task) const
{
    const bool uploaded = task.status == kTaskSuccess;
    // The times are worked out from the end of the recording and not from the real moment of the
    // request, so they are the same on each call. A recording that ends at 08:00:00 shows as
    // created at 08:10:00 and, once uploaded, as finished at 08:15:00.
    const QDateTime created = task.end.addSecs(600);
    return Json {{"id", task.id.toStdString()}, {"deviceId", task.deviceId.toStdString()},
        {"channelId", task.channelId ? Json(*task.channelId) : Json(nullptr)}, {"status", task.status},
        {"fileUrl",
            !uploaded ? Json(nullptr)
            // A path set on purpose goes out exactly as given, escapes and query included.
            : m_filePaths.contains(task.id)
                ? Json((m_origin.toString() + m_filePaths.value(task.id)).toStdString())
                : Json(mediaAddress(m_origin.scheme(), QStringLiteral("/files/%1.mp4").arg(task.id)).toStdString())},
        {"fileStartTime", task.start ? timeJson(*task.start) : Json(nullptr)}, {"fileEndTime", timeJson(task.end)},
        {"fileSize", task.fileSize}, {"fileUploadSize", task.fileUploadSize},
        {"createTime", timeJson(created)},
        {"uploadTime", uploaded ? timeJson(created.addSecs(300)) : Json(nullptr)}};
}

// An empty path brings back the usual /files/ address. The id is not checked, so a path can be set
// before its task exists.
void HubService::setFilePath(const QString &taskId, const QString &path)
{
    if (path.isEmpty())
        m_filePaths.remove(taskId);
    else
        m_filePaths.insert(taskId, path);
}

// Works out each task's state from the time since it was made, not from the previous state, so it
// does not matter how often or how late it is called.
void HubService::moveTasks()
{
    for (UploadTask &task : m_tasks) {
        if (!task.madeAt)
            continue;
        const UploadStage stage = m_uploadClock.stageOf(*task.madeAt, task.steps, task.fileSize);
        task.status = stage.status;
        task.fileUploadSize = stage.uploadedSize;
        // Any other status is final. Clearing madeAt keeps later calls from touching the task
        // again.
        if (task.status != kTaskPendingReply && task.status != kTaskUploading)
            task.madeAt.reset();
    }
}

OperationAnswer HubService::uploadTaskPage(const Json &body, const User &user)
{
    moveTasks();
    const auto deviceId = textOf(body, "deviceIds");
    // Both limits are optional: a missing or unreadable time leaves that side open. Despite its
    // plural name, deviceIds is read as a single id.
    const auto from = timeOf(body, "fileStartTime");
    const auto to = timeOf(body, "fileEndTime");
    if (!deviceId || !visibleDevice(*deviceId, user))
        return refused("Device not found");
    Json records = Json::array();
    for (const UploadTask &task : m_tasks) {
        // A task without its start belongs to the day of its end.
        const QDateTime start = task.start.value_or(task.end);
        if (task.deviceId == *deviceId && (!from || start >= *from) && (!to || start <= *to))
            records.push_back(taskJson(task));
    }
    return success(page(records, body));
}

OperationAnswer HubService::uploadStop(const Json &body, const User &user)
{
    // Brings the tasks up to date first, so that one which has finished since the last request is
    // refused and not marked as stopped.
    moveTasks();
    UploadTask *task = visibleTask(body, "uploadId", user);
    if (!task)
        return refused("Upload task not found");
    if (task->status != kTaskPendingReply && task->status != kTaskUploading)
        return refused("Upload task already finished");
    task->status = kTaskStopped;
    // Without this the next moveTasks() would work out the status from the elapsed time and
    // overwrite the stop.
    task->madeAt.reset();
    return success();
}

OperationAnswer HubService::taskDelete(const Json &body, const User &user)
{
    const UploadTask *task = visibleTask(body, "id", user);
    if (!task)
        return refused("Upload task not found");
    // The distance from the start of the vector turns the pointer into a position for erase(). The
    // memory of recent uploads is kept, so deleting a task does not allow the same upload again
    // within the ten seconds.
    m_tasks.erase(m_tasks.begin() + (task - m_tasks.data()));
    return success();
}

} // namespace testhub
