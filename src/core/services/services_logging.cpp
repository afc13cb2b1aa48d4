/*
 * Defines the services' logging category; without a severity argument, Qt's default applies.
 */
#include "core/services/services_logging.h"

Q_LOGGING_CATEGORY(lcServices, "tolvex.services")
