#include "core/state/view_model.h"
#include "core/theme/bundled_fonts.h"

#include <tolvex/host_api.h>

#include <QQmlEngine>
#include <QQuickView>
#include <QUrl>

extern "C" Q_DECL_EXPORT int tolvexAppMain(QQuickView *window, tolvex::PluginRegistry *registry)
{
    Q_UNUSED(registry);
    tolvex::registerBundledFonts();
    // Qt 6.4 does not list the resource prefix of the application's modules by default.
    window->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    tolvex::state::installContainer(*window->engine(), std::make_shared<tolvex::state::Container>());
    window->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tolvex/App/Main.qml")));
    if (window->status() == QQuickView::Error)
        return 1;
    window->resize(800, 500);
    window->show();
    return 0;
}
