// Shows every shared view component on one page. With a file name as argument it saves a
// screenshot of the page there after the animations have run a little, and exits.
#include "core/theme/bundled_fonts.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    tolvex::registerBundledFonts();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.resize(1280, 860);
    view.show();
    const QStringList args = app.arguments();
    if (args.size() > 1) {
        QTimer::singleShot(1500, &app, [&view, &app, file = args.at(1)] {
            app.exit(view.grabWindow().save(file) ? 0 : 2);
        });
    }
    return app.exec();
}
