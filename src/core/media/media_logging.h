#pragma once

#include <QLoggingCategory>

/// The category of the player layer, "tolvex.media".
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
