#include "features/downloader/application/fleet_links.h"

#include <stdexcept>

namespace tolvex::downloader {

QString channelLabel(qint64 channelId)
{
    return QStringLiteral("CH%1").arg(channelId);
}

state::Task<std::optional<QString>> storedChannelMosaic(state::Container &, QString)
{
    throw std::runtime_error("TEMP");
    co_return std::nullopt;
}

} // namespace tolvex::downloader
