#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace tolvex::routing {

/// A place in the application: a path ("/dashboard"), its query values and a JSON extra that
/// travels with the location but is not part of its text.
struct Location
{
    QString path = QStringLiteral("/");
    QList<std::pair<QString, QString>> query;
    nlohmann::ordered_json extra;

    /// "/upload/task-create-confirm?imei=1" gives that path and the query value imei.
    static Location parse(const QString &uri, nlohmann::ordered_json extra = {});

    /// The path with its query ("/a?x=1"), without the extra.
    QString uri() const;
    /// The first query value named key, or empty text.
    QString queryValue(const QString &key) const;
    QVariantMap queryMap() const;
    /// The extra as a QML value (a map for a JSON object, undefined for none).
    QVariant extraVariant() const;

    bool operator==(const Location &other) const = default;
};

/// A JSON extra from a QML value (maps, lists, texts, numbers, flags; anything else is null).
nlohmann::ordered_json jsonFromVariant(const QVariant &value);

} // namespace tolvex::routing
