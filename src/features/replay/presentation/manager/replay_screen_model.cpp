/*
 * Gathers the day, the media server node, the customer and the device selection into the header,
 * card and failure texts of the screen. setUp() opens the lasting watches; a new selection goes
 * through followDevice() and followChannel(), which replace the subscriptions held for the old
 * one. Their callbacks store what arrives and then call updateHeader(), setOnline() or
 * updateCard(). These work from the stored members alone, so the answers may come in any order.
 */
#include "replay_screen_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/state/errors.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/devices/domain/device_status.h"
#include "features/live/application/device_channels.h"
#include "features/replay/application/replay_segments.h"
#include "features/replay/application/replay_upload_tasks.h"
#include "features/replay/presentation/manager/replay_screen_state.h"

namespace tolvex::replay {

namespace {

const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

} // namespace

ReplayScreenModel::ReplayScreenModel(QObject *parent)
    : state::ViewModel(parent)
{
    // The subscriptions kept in m_device and m_channel are paused and resumed here, in step with
    // the view model's active state.
    connect(this, &ViewModel::activeChanged, this, [this] {
        for (state::Subscription &subscription : m_device)
            subscription.setPaused(!active());
        for (state::Subscription &subscription : m_channel)
            subscription.setPaused(!active());
    });
}

ReplayScreenModel::~ReplayScreenModel() = default;

ReplayChannel ReplayScreenModel::channel() const
{
    return {channelSelected() ? std::optional(ReplayListKey {*m_channelId, *m_imei}) : std::nullopt};
}

QColor ReplayScreenModel::statusColor() const
{
    using devices::DeviceStatus;
    // A status without a colour of its own gives an invalid QColor.
    return devices::deviceStatusColor(m_online ? DeviceStatus::online : DeviceStatus::offline).value_or(QColor());
}

QString ReplayScreenModel::statusLabel() const
{
    using devices::DeviceStatus;
    return devices::deviceStatusLabel(m_online ? DeviceStatus::online : DeviceStatus::offline);
}

void ReplayScreenModel::setUp()
{
    // Kept alive while the screen shows, so that the upload dialogs over it reach the same one.
    watch(replayUploadScreenControllerProvider, [](const state::AsyncValue<std::monostate> &) {});
    // Uploads are created from this screen's rows; what the task list does, it shows itself.
    ReplayUploadOutcomes *outcomes = notifier(replayUploadScreenControllerProvider).outcomes();
    connect(outcomes, &ReplayUploadOutcomes::actionFailed, this,
        [this](UploadAction action, std::exception_ptr failure) {
            if (action == UploadAction::create)
                setUploadFailure(failure);
        });
    // Any upload action that succeeds afterwards, from here or from the task list, clears it.
    connect(outcomes, &ReplayUploadOutcomes::actionSucceeded, this, [this] { setUploadFailure({}); });
    // Days are compared by date alone, so another time on the same day keeps the failure. m_day is
    // stored before updateHeader(), which reads it.
    watch(replayDateControllerProvider, [this](const QDateTime &day) {
        // A failure told about another day's segment.
        if (day.date() != m_day.date())
            setUploadFailure({});
        m_day = day;
        updateHeader();
    });
    // The day, "Unknown" and the failures are worded in the current language, which the operator
    // can change while the screen shows.
    connect(&intl::DefaultLocaleNotifier::instance(), &intl::DefaultLocaleNotifier::defaultLocaleSet, this,
        &ReplayScreenModel::reword, Qt::UniqueConnection);
    watch(globalReplayMediaServerNodeProvider, [this](const state::AsyncValue<MediaServerNode> &node) {
        m_node = node;
        updateCard();
    });
    watch(customers::selectedCustomerProvider, [this](const customers::SelectedCustomerState &customer) {
        // The customer is part of the device key, so the same imei under another customer needs
        // new subscriptions. The channel key holds no customer, so the channel is left alone.
        if (customer.customerId == m_customerId)
            return;
        m_customerId = customer.customerId;
        followDevice();
    });
    watch(devices::globalDeviceSelectedControllerProvider, [this](const devices::DeviceSelectedState &selection) {
        // A channel without a device is dropped, so m_channelId is set only together with m_imei.
        const std::optional<qint64> channel = selection.imei ? selection.channelId : std::nullopt;
        // An empty title means that no header has been built yet; then even a selection equal to
        // the unset members goes through.
        if (selection.imei == m_imei && channel == m_channelId && !m_title.isEmpty())
            return;
        const bool newDevice = selection.imei != m_imei || m_title.isEmpty();
        m_imei = selection.imei;
        m_channelId = channel;
        // A failure told about another channel's segment.
        setUploadFailure({});
        // Both ids are stored before this signal, so that imei, channelId and channel read by its
        // receivers belong to one selection.
        emit selectionChanged();
        // Going from channel 1 to 2 of one device skips followDevice() and keeps the name and
        // status. Going to another device follows both, even for an equal channel number, as the
        // channel key holds the imei too.
        if (newDevice)
            followDevice();
        followChannel();
    });
}

void ReplayScreenModel::followDevice()
{
    // The old subscriptions, name and status go first, so that the previous device's details do
    // not stand under the new one while its answers are awaited.
    m_device.clear();
    m_deviceName.reset();
    setOnline(false);
    if (m_imei) {
        const devices::CustomerDeviceKey key{m_customerId, *m_imei};
        m_device.push_back(subscribe(devices::deviceInfoByImeiProvider(key),
            [this](const state::AsyncValue<hub::ApiDeviceInfoVo> &device) {
                m_deviceName = device.isData() ? device.value().deviceName : std::nullopt;
                updateHeader();
            }));
        m_device.push_back(subscribe(devices::deviceShadowByImeiProvider(key),
            [this](const state::AsyncValue<std::optional<hub::ApiDeviceShadowVo>> &shadow) {
                // A missing shadow, expand or status counts as offline. The pointer leads into the
                // callback's argument and must not be kept beyond it.
                const auto *value = shadow.hasValue() && shadow.value() ? &*shadow.value() : nullptr;
                setOnline(value && value->expand && value->expand->status.value_or(false));
            }));
    }
    updateHeader();
}

void ReplayScreenModel::followChannel()
{
    m_channel.clear();
    m_channelName.reset();
    // Without this reset the card could go on showing the previous channel's segment; now it falls
    // back to noSegment until the new channel's choice arrives.
    m_segment.reset();
    if (channelSelected()) {
        const ReplayListKey key{*m_channelId, *m_imei};
        m_channel.push_back(subscribe(live::deviceChannelByIdProvider(key),
            [this](const state::AsyncValue<std::optional<devices::DeviceChannel>> &channel) {
                m_channelName = channel.hasValue() && channel.value() ? std::optional(channel.value()->name)
                                                                      : std::nullopt;
                updateHeader();
            }));
        m_channel.push_back(subscribe(
            replaySelectedItemProvider(key), [this](const std::optional<hub::ApiVideoHistoryVo> &segment) {
                m_segment = segment;
                updateCard();
            }));
    }
    updateHeader();
    updateCard();
}

void ReplayScreenModel::updateHeader()
{
    const ReplayHeader header = replayHeader(
        {m_imei.has_value(), channelSelected(), m_deviceName, m_channelName, m_day});
    if (header.avatar == m_avatar && header.title == m_title && !m_title.isEmpty())
        return;
    m_avatar = header.avatar;
    m_title = header.title;
    emit headerChanged();
}

void ReplayScreenModel::setOnline(bool online)
{
    if (m_online == online)
        return;
    m_online = online;
    // statusColor and statusLabel are computed from m_online and share this signal.
    emit headerChanged();
}

// The title and the card's error are stored as worded text and have to be rebuilt, while the
// upload failure is worded on each read and needs just the signal. This stays a member function
// because Qt::UniqueConnection, used in setUp(), does not work with lambdas.
void ReplayScreenModel::reword()
{
    updateHeader();
    updateCard();
    emit uploadFailureChanged();
}

QString ReplayScreenModel::uploadFailure() const
{
    return state::errorLabel(m_uploadFailure);
}

void ReplayScreenModel::setUploadFailure(std::exception_ptr failure)
{
    // Exception pointers are equal when they refer to the same exception object, so a second
    // failure with the same text still signals. A null pointer clears the failure.
    if (m_uploadFailure == failure)
        return;
    m_uploadFailure = std::move(failure);
    emit uploadFailureChanged();
}

void ReplayScreenModel::updateCard()
{
    const ReplayCard card = replayCard(channelSelected(), m_segment, m_node);
    m_card = replayCardName(card);
    m_cardError = card == ReplayCard::nodeFailed ? texts().commonErrorLabel(m_node.errorText())
        : card == ReplayCard::unplayable        ? texts().commonErrorLabel(texts().commonSomethingWentWrong())
                                                : QString();
    // Sent even when the card's name and error stay the same, because nodeLoading hangs on this
    // signal too: with no channel selected the card remains "noChannel" while the node finishes
    // loading, and the Preferences button must still hear of it.
    emit cardChanged();
}

} // namespace tolvex::replay
