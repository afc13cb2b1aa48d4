/*
 * Defines the category through which download messages are logged and filtered.
 */
#include "features/downloader/platform/downloader_logging.h"

Q_LOGGING_CATEGORY(lcDownloads, "tolvex.downloads")
