#pragma once

#include <QObject>
#include <QQuickWebEngineProfile>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace tolvex::map {

class MapRequestInterceptor;
class MapSchemeHandler;

/// The web profile that every map view uses: kept off the record, serving the map page's own
/// scheme and letting the page load nothing but its files and http(s) addresses. One per
/// engine, made on the first map view.
class MapProfile : public QObject
{
    Q_OBJECT
    /// The profile for a map's WebEngineView.
    Q_PROPERTY(QQuickWebEngineProfile *profile READ profile CONSTANT)
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit MapProfile(QObject *parent = nullptr);
    static MapProfile *create(QQmlEngine *, QJSEngine *) { return new MapProfile; }

    QQuickWebEngineProfile *profile() const { return m_profile; }

private:
    QQuickWebEngineProfile *m_profile;
    MapSchemeHandler *m_schemeHandler;
    MapRequestInterceptor *m_interceptor;
};

} // namespace tolvex::map
