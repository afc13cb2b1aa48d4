/*
 * Joins the user's writable documents location with the application name; it builds the path
 * without creating the folder.
 */
#include "core/instance/documents_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace tolvex::instance {

QString applicationDocumentsFolder()
{
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return documents.filePath(QCoreApplication::applicationName());
}

} // namespace tolvex::instance
