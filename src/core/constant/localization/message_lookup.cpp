/*
 * Turns catalogue JSON into messages and finds them by key. `fromJson` works on the whole document
 * and is strict: a single value of the wrong shape rejects the entire catalogue, so callers get a
 * complete one or none.
 */
#include "core/constant/localization/message_lookup.h"

#include <nlohmann/json.hpp>

namespace {

QString toQString(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<Message> messageFromJson(const nlohmann::ordered_json &value)
{
    if (value.is_string())
        return Message::fromTemplate(toQString(value.get<std::string>()));
    if (!value.is_object())
        return std::nullopt;
    // The ordered JSON type hands over the cases in file order, which `Message` keeps.
    QList<std::pair<QString, QString>> cases;
    for (const auto &[name, text] : value.items()) {
        if (!text.is_string())
            return std::nullopt;
        cases.append({toQString(name), toQString(text.get<std::string>())});
    }
    return Message::fromCases(std::move(cases));
}

} // namespace

std::optional<MessageLookup> MessageLookup::fromJson(const QString &localeName, const QByteArray &json)
{
    // With exceptions switched off, malformed input gives a discarded value, which fails the
    // object test below.
    const auto document = nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    MessageLookup lookup;
    lookup.m_localeName = localeName;
    for (const auto &[key, value] : document.items()) {
        auto message = messageFromJson(value);
        if (!message)
            return std::nullopt;
        lookup.m_messages.insert(toQString(key), std::move(*message));
    }
    return lookup;
}

const Message *MessageLookup::find(QStringView key) const
{
    const auto it = m_messages.constFind(key.toString());
    // The pointer refers into the hash, so it is valid no longer than this catalogue.
    return it == m_messages.constEnd() ? nullptr : &*it;
}
