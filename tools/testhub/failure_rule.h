#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

namespace testhub {

/// How the hub answers a request that a failure rule matches.
enum class FailureMode {
    Status, ///< the HTTP status `status` with the body `body` of the type `contentType`
    BodyCode, ///< HTTP 200 with an envelope whose `code` is `code` and `msg` is `message`
    Malformed, ///< HTTP 200, JSON content type, a body that is not JSON
    Delay, ///< the normal answer after `delayMs`
    Hang, ///< no answer at all: the connection stays open until the client gives up
    Redirect, ///< HTTP 307 to `location` (another origin by default)
};

/// One way in which the hub fails the requests to one path.
struct FailureRule
{
    QString path; ///< request path, such as "/gps/v2/system/login"
    FailureMode mode = FailureMode::Status;
    int status = 500;
    QByteArray body = "Internal Server Error";
    QByteArray contentType = "text/plain; charset=utf-8"; ///< of `body`: a proxy's page is "text/html"
    int code = 1;
    QString message = QStringLiteral("failure");
    int delayMs = 0;
    QUrl location {}; ///< empty: the same path on http://localhost:<port>, another origin
    bool persistent = false; ///< false: the rule fails one request and is then dropped

    /// Reads the control endpoint's JSON form, for example
    /// {"path": "/gps/v2/video/nodes", "mode": "status", "status": 500, "body": "down"}.
    /// Gives nothing, with the reason in `error`, when the object is not a rule.
    static std::optional<FailureRule> fromJson(const nlohmann::ordered_json &json, QString *error);
};

/// The failure rules in force, matched in the order in which they were added.
class FailurePlan
{
public:
    void add(FailureRule rule);
    void clear();
    /// The first rule for the path, dropping it when it is one-shot.
    std::optional<FailureRule> take(const QString &path);

private:
    QList<FailureRule> m_rules;
};

} // namespace testhub
