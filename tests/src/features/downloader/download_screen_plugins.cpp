// The static QML plug-ins of the modules the downloads page imports.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tolvex_Core_StatePlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_LocalizationPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Core_RoutingPlugin)
Q_IMPORT_QML_PLUGIN(Tolvex_Features_DownloaderPlugin)
