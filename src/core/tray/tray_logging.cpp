/*
 * Defines the category through which logging rules can filter the tray's messages.
 */
#include "core/tray/tray_logging.h"

Q_LOGGING_CATEGORY(lcTray, "tolvex.tray")
