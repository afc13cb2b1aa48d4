/*
 * Builds an off-the-record web profile and attaches the map scheme's handler and the request
 * filter before the constructor returns; all three are children of this object.
 */
#include "core/widgets/web_map/map_profile.h"

#include "core/widgets/web_map/map_scheme.h"

#include <QQuickWebEngineProfile>

namespace tolvex::map {

MapProfile::MapProfile(QObject *parent)
    : QObject(parent),
      m_profile(new QQuickWebEngineProfile(this)),
      m_schemeHandler(new MapSchemeHandler(this)),
      m_interceptor(new MapRequestInterceptor(this))
{
    m_profile->setOffTheRecord(true);
    m_profile->installUrlSchemeHandler(kMapScheme, m_schemeHandler);
    m_profile->setUrlRequestInterceptor(m_interceptor);
}

} // namespace tolvex::map
