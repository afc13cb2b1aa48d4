/*
 * Runs the editor as a small state machine: m_step tells which asynchronous answer, if any, is
 * awaited, and onConfig and onStore drop whatever arrives in another step. setUp comes first, as
 * it takes the selection and starts the watches. Edits pass through setChannelGrid, which updates
 * both the working configuration and the channel's own grid. A save runs from refetch through
 * onConfig, which lays that grid over the freshly fetched configuration, to the store and ends in
 * onStore; a duplicate joins at the store step.
 */
#include "features/mosaic/editor/mosaic_editor_model.h"

#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/mosaic/application/mosaic_config.h"
#include "features/mosaic/application/mosaic_settings_screen_controller.h"
#include "features/mosaic/editor/mosaic_video_player.h"

namespace tolvex::mosaic {

namespace {

/// config with the channel's grid replaced (or added last).
DeviceMosaicConfig withGrid(const DeviceMosaicConfig &config, const MosaicGrid &grid)
{
    // Works on a copy of the list, so config keeps its own grids. A channel already held keeps its
    // place: with channels 0, 1 and 2, a grid for 1 replaces the second entry, while one for 5
    // becomes the fourth.
    QList<MosaicGrid> grids = config.grids();
    const auto same = std::find_if(grids.begin(), grids.end(),
                                   [&](const MosaicGrid &held) { return held.channelId() == grid.channelId(); });
    if (same != grids.end())
        *same = grid;
    else
        grids.append(grid);
    return DeviceMosaicConfig(config.imei(), grids);
}

} // namespace

MosaicEditorModel::MosaicEditorModel(QObject *parent)
    : state::ViewModel(parent)
{
}

MosaicEditorModel::~MosaicEditorModel() = default;

void MosaicEditorModel::setUp()
{
    // Read once, not watched: a later change of selection leaves m_imei and m_channel as they were
    // on opening.
    const devices::DeviceSelectedState selection = read(devices::globalDeviceSelectedControllerProvider);
    m_imei = selection.imei.value_or(QString());
    m_channel = int(selection.channelId.value_or(0));
    watch(mosaicVideoPlayerControllerProvider, [this](const state::AsyncValue<std::shared_ptr<live::LivePlayer>> &player) {
        media::VideoSource *source = player.hasValue() && player.value() ? player.value()->videoSource() : nullptr;
        if (m_videoSource == source)
            return;
        m_videoSource = source;
        emit videoSourceChanged();
    });
    watch(mosaicSettingsScreenControllerProvider,
          [this](const state::AsyncValue<std::monostate> &value) { onStore(value); });
    // Without a device there is nothing to fetch. Leaving Opening ends the loading state, and as
    // m_config stays empty, edits and saves do nothing.
    if (m_imei.isEmpty()) {
        m_step = Step::Editing;
        emit stateChanged();
        return;
    }
    // Whatever is cached may be stale: what the service has now is the start.
    requireContainer().invalidate(devices::deviceExpandInfoProvider(m_imei));
    watch(mosaicConfigProvider(m_imei), [this](const state::AsyncValue<DeviceMosaicConfig> &value) { onConfig(value); });
}

void MosaicEditorModel::onConfig(const state::AsyncValue<DeviceMosaicConfig> &value)
{
    if (value.isLoading() || (m_step != Step::Opening && m_step != Step::Refetching))
        return;
    if (m_step == Step::Opening) {
        m_step = Step::Editing;
        if (value.isError()) {
            m_loadError = value.errorText();
        } else {
            m_config = value.value();
            emit cellsChanged();
        }
        emit stateChanged();
        return;
    }
    if (value.isError()) {
        m_step = Step::Editing;
        m_busy = false;
        m_failure = value.errorText();
        emit stateChanged();
        return;
    }
    // Set before the store is called, because onStore drops results that arrive in any other step.
    // Without an edit the fetched configuration is saved as it came.
    m_step = Step::Storing;
    const DeviceMosaicConfig latest = value.value();
    notifier(mosaicSettingsScreenControllerProvider).save(m_edited ? withGrid(latest, *m_edited) : latest);
}

void MosaicEditorModel::onStore(const state::AsyncValue<std::monostate> &value)
{
    if (m_step != Step::Storing || value.isLoading())
        return;
    m_step = Step::Editing;
    m_busy = false;
    if (value.isError()) {
        m_failure = storeFailureDetails(value.error());
        emit stateChanged();
        return;
    }
    m_failure.clear();
    emit stateChanged();
    emit finished();
}

QByteArray MosaicEditorModel::cells() const
{
    if (m_edited)
        return m_edited->toBytes();
    const std::optional<MosaicGrid> stored = m_config ? m_config->grid(m_channel) : std::nullopt;
    // A channel with no stored grid shows as 288 zero bytes, one bit for each of the 64 x 36
    // cells.
    return stored ? stored->toBytes() : QByteArray(MosaicGrid::kByteCount, '\0');
}

void MosaicEditorModel::setErasing(bool erasing)
{
    if (m_erasing == erasing)
        return;
    m_erasing = erasing;
    emit erasingChanged();
}

void MosaicEditorModel::fill()
{
    setChannelGrid(MosaicGrid::full(m_channel));
}

void MosaicEditorModel::clear()
{
    setChannelGrid(MosaicGrid::empty(m_channel));
}

void MosaicEditorModel::applyCells(const QByteArray &cells)
{
    setChannelGrid(MosaicGrid::fromBytes(m_channel, cells));
}

void MosaicEditorModel::setChannelGrid(MosaicGrid grid)
{
    if (!m_config)
        return;
    m_config = withGrid(*m_config, grid);
    // Moved only after withGrid has used it; from here on cells and save take the channel's grid
    // from m_edited.
    m_edited = std::move(grid);
    emit cellsChanged();
}

void MosaicEditorModel::save()
{
    if (!canSave())
        return;
    m_busy = true;
    m_failure.clear();
    emit stateChanged();
    refetch();
}

void MosaicEditorModel::refetch()
{
    // Another client may have saved some channel since the editor opened: only this channel's
    // grid goes over what the service has now.
    m_step = Step::Refetching;
    requireContainer().invalidate(devices::deviceExpandInfoProvider(m_imei));
    const auto now = read(mosaicConfigProvider(m_imei));
    // A result already there is handled at once. If the watch has delivered it first, the step has
    // moved on and onConfig ignores this second call.
    if (!now.isLoading())
        onConfig(now);
}

void MosaicEditorModel::duplicate()
{
    if (!canDuplicate())
        return;
    m_busy = true;
    m_failure.clear();
    m_step = Step::Storing;
    emit stateChanged();
    notifier(mosaicSettingsScreenControllerProvider).duplicateToSameModel(m_imei);
}

} // namespace tolvex::mosaic
