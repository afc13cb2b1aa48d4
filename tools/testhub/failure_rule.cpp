/*
 * Reads failure rules from JSON and hands them out to matching requests. FailureRule::fromJson
 * checks the required path and mode, then lays the optional fields over the defaults of the
 * struct. FailurePlan keeps the accepted rules in order and gives up a one-shot rule the first
 * time it is taken.
 */
#include "testhub/failure_rule.h"

#include <array>
#include <type_traits>
#include <utility>

namespace testhub {

namespace {

using Json = nlohmann::ordered_json;

// The error text for "mode" in fromJson repeats these names, so a new mode has to be added there
// too.
constexpr std::array<std::pair<const char *, FailureMode>, 6> kModeNames {{
    {"status", FailureMode::Status},
    {"code", FailureMode::BodyCode},
    {"malformed", FailureMode::Malformed},
    {"delay", FailureMode::Delay},
    {"hang", FailureMode::Hang},
    {"redirect", FailureMode::Redirect},
}};

std::optional<FailureMode> modeNamed(const std::string &name)
{
    for (const auto &[modeName, mode] : kModeNames) {
        if (name == modeName)
            return mode;
    }
    return std::nullopt;
}

// False means a wrong type only. An absent or null field counts as read and leaves the default in
// target.
template<typename T> bool readOptional(const Json &json, const char *key, T &target)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return true;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            return false;
        target = it->get<bool>();
    } else if constexpr (std::is_same_v<T, int>) {
        // A number written as 500.0 is a floating-point value in JSON and is refused.
        if (!it->is_number_integer())
            return false;
        target = it->get<int>();
    } else {
        if (!it->is_string())
            return false;
        target = T::fromStdString(it->get<std::string>());
    }
    return true;
}

} // namespace

// The error pointer must not be null, as a refusal writes through it. It is left untouched on
// success.
std::optional<FailureRule> FailureRule::fromJson(const Json &json, QString *error)
{
    const auto fail = [error](const QString &reason) {
        *error = reason;
        return std::optional<FailureRule>();
    };
    if (!json.is_object())
        return fail(QStringLiteral("a failure rule is a JSON object"));
    const auto path = json.find("path");
    if (path == json.end() || !path->is_string() || path->get<std::string>().empty())
        return fail(QStringLiteral("\"path\" must be a request path"));
    const auto modeName = json.find("mode");
    const auto mode = modeName != json.end() && modeName->is_string()
        ? modeNamed(modeName->get<std::string>())
        : std::nullopt;
    if (!mode)
        return fail(QStringLiteral("\"mode\" must be one of status, code, malformed, delay, hang, redirect"));

    FailureRule rule;
    rule.path = QString::fromStdString(path->get<std::string>());
    rule.mode = *mode;
    QString location;
    if (!readOptional(json, "status", rule.status) || !readOptional(json, "body", rule.body)
        || !readOptional(json, "contentType", rule.contentType)
        || !readOptional(json, "code", rule.code) || !readOptional(json, "msg", rule.message)
        || !readOptional(json, "delayMs", rule.delayMs) || !readOptional(json, "location", location)
        || !readOptional(json, "persistent", rule.persistent)) {
        return fail(QStringLiteral("a field of the rule has the wrong JSON type"));
    }
    if (rule.status < 100 || rule.status > 599)
        return fail(QStringLiteral("\"status\" must be an HTTP status"));
    // Without a location this stays an empty URL, which stands for the default redirect target.
    rule.location = QUrl(location);
    return rule;
}

void FailurePlan::add(FailureRule rule)
{
    m_rules.append(std::move(rule));
}

void FailurePlan::clear()
{
    m_rules.clear();
}

// Paths must match exactly. A one-shot rule added before a persistent one answers the first
// request, and the persistent one those that follow; in the reverse order the one-shot rule is not
// reached.
std::optional<FailureRule> FailurePlan::take(const QString &path)
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        if (m_rules.at(i).path != path)
            continue;
        if (m_rules.at(i).persistent)
            return m_rules.at(i);
        // Removing inside the loop is fine because the function returns at once and the index is
        // not used again.
        return m_rules.takeAt(i);
    }
    return std::nullopt;
}

} // namespace testhub
