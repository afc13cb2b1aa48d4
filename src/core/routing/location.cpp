/*
 * Converts a location between URI text, its parts and the variants that QML uses. The query is a
 * list of decoded pairs, so order and repeated keys are kept, while the lookups take the first
 * value of a key. The extra data travels beside the URI: parse() takes it separately and uri()
 * leaves it out.
 */
#include "core/routing/location.h"

#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>
#include <QUrlQuery>

namespace tolvex::routing {

Location Location::parse(const QString &uri, nlohmann::ordered_json extra)
{
    const QUrl url(uri);
    Location location;
    location.path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items)
        location.query.append({key, value});
    location.extra = std::move(extra);
    return location;
}

QString Location::uri() const
{
    if (query.isEmpty())
        return path;
    QUrlQuery text;
    for (const auto &[key, value] : query)
        text.addQueryItem(key, value);
    return path + u'?' + text.toString(QUrl::FullyEncoded);
}

QString Location::queryValue(const QString &key) const
{
    for (const auto &[name, value] : query) {
        if (name == key)
            return value;
    }
    return {};
}

QVariantMap Location::queryMap() const
{
    QVariantMap map;
    for (const auto &[key, value] : query) {
        // insert() would overwrite, so the check keeps the first value, as queryValue() does:
        // a=1&a=2 gives 1.
        if (!map.contains(key))
            map.insert(key, value);
    }
    return map;
}

QVariant Location::extraVariant() const
{
    if (extra.is_null())
        return {};
    const QByteArray text = QByteArray::fromStdString(extra.dump());
    // The brackets let a bare value through, since a JSON document holds an array or object: 5 is
    // read as [5] and taken out again.
    return QJsonDocument::fromJson("[" + text + "]").array().first().toVariant();
}

nlohmann::ordered_json jsonFromVariant(const QVariant &given)
{
    // A JavaScript object or array passed from QML arrives as a script value, which the JSON
    // conversion below does not read.
    const QVariant value = given.typeId() == qMetaTypeId<QJSValue>() ? given.value<QJSValue>().toVariant() : given;
    // An absent value becomes JSON null, which extraVariant() turns back into an invalid variant.
    if (!value.isValid() || value.isNull())
        return nullptr;
    const QJsonDocument document(QJsonArray{QJsonValue::fromVariant(value)});
    const auto parsed = nlohmann::ordered_json::parse(document.toJson(QJsonDocument::Compact).toStdString());
    return parsed.at(0);
}

} // namespace tolvex::routing
