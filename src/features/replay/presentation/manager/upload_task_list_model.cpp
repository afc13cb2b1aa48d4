/*
 * Follows the selected device and day and shows the upload tasks stored under that pair. The
 * watchers in setUp() store what they receive and call follow(), which replaces the list
 * subscription only when the pair has changed; showList() turns each answer into a phase and
 * passes the tasks to the table model. Stops, removals and downloads look their row up by task id
 * and go to other controllers. Their outcomes come back through signals or a callback and set or
 * clear one shared failure.
 */
#include "features/replay/presentation/manager/upload_task_list_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "core/exceptions/text_exception.h"
#include "core/state/errors.h"
#include "core/utils/format.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/downloader/application/download_manager_controller.h"
#include "features/live/application/device_channels.h"
#include "features/replay/application/replay_segments.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPointer>

namespace tolvex::replay {

UploadTaskListModel::UploadTaskListModel(QObject *parent) : state::ViewModel(parent)
{
    // While the model is inactive its list, channel and device subscriptions are paused; the
    // watches made in setUp() are not touched here.
    connect(this, &ViewModel::activeChanged, this, [this] {
        for (state::Subscription *watch : {&m_list, &m_channels, &m_device})
            watch->setPaused(!active());
    });
    l10n::followLanguage(this, [this] {
        emit changed();
        emit failureTextChanged();
    });
}

QString UploadTaskListModel::errorText() const
{
    return state::errorLabel(m_error);
}

QString UploadTaskListModel::failureText() const
{
    return state::errorLabel(m_failureError);
}

void UploadTaskListModel::setUp()
{
    // Watched for as long as the dialog is open, so that its actions' failures reach it.
    watch(replayUploadScreenControllerProvider, [](const state::AsyncValue<std::monostate> &) {});
    // Only the actions taken from the list: a failed creation shows on the replay screen.
    ReplayUploadOutcomes *outcomes = notifier(replayUploadScreenControllerProvider).outcomes();
    connect(outcomes, &ReplayUploadOutcomes::actionFailed, this,
        [this](UploadAction action, std::exception_ptr failure) {
            if (isListAction(action))
                setFailure(std::move(failure));
        });
    connect(outcomes, &ReplayUploadOutcomes::actionSucceeded, this, [this](UploadAction action) {
        // A successful creation must not wipe the message of a failed stop or removal.
        if (isListAction(action))
            clearFailure();
    });
    // The download list's controller runs the downloads started here; nothing else may watch it
    // (the download list not shown), and a discarded controller drops a start still under way.
    watch(downloader::downloadManagerControllerProvider,
          [](const state::AsyncValue<downloader::DownloadTaskMap> &) {});
    watch(customers::selectedCustomerProvider, [this](const customers::SelectedCustomerState &customer) {
        m_customerId = customer.customerId;
        follow();
    });
    watch(devices::globalDeviceSelectedControllerProvider,
        [this](const devices::DeviceSelectedState &selected) {
            // No device reads as an empty IMEI, for which follow() makes no key.
            const QString imei = selected.imei.value_or(QString());
            // A failure told about another device's or channel's tasks.
            if (imei != m_imei || selected.channelId != m_channelId)
                clearFailure();
            // Stored only after the comparison above, which needs the previous device and channel.
            m_imei = imei;
            m_channelId = selected.channelId;
            // Another channel of the same device leaves the key as it was, so the list is not
            // fetched again.
            follow();
        });
    watch(replayDateControllerProvider, [this](const QDateTime &day) {
        // Only the date counts: another time on the same day keeps both the failure and the list.
        if (day.date() != m_day)
            clearFailure();
        m_day = day.date();
        m_dayText = Format::dateOnly(day);
        follow();
        emit changed();
    });
}

// Brings the subscriptions in line with the current device and day. A key needs both; an unchanged
// key returns early, so the watchers can call this on each change without restarting a fetch.
void UploadTaskListModel::follow()
{
    const std::optional<UploadTaskListKey> key
        = m_imei.isEmpty() || !m_day.isValid() ? std::nullopt : std::optional(UploadTaskListKey{m_day, m_imei});
    if (key == m_key)
        return;
    // The channel and device names depend on the IMEI, not the day: moving from the 3rd to the 4th
    // on one device keeps those subscriptions, while coming from no key counts as a new device.
    const bool newDevice = !m_key || !key || m_key->imei != key->imei;
    m_key = key;
    // The old list is let go before anything else, so that an answer for the previous key does not
    // reach the table.
    m_list.reset();
    if (!key) {
        m_phase = QStringLiteral("error");
        // The prompt to select a device is held as an exception, so errorText() words it the same
        // way as a failed fetch.
        m_error = std::make_exception_ptr(
            LocalizedException(CatalogueText(MessageKey::replaySelectDeviceChannel)));
        // Without this the previous device's rows would stay in the table, and the actions would
        // still find them by id.
        m_tasks.setTasks({});
        emit changed();
        return;
    }
    m_phase = QStringLiteral("loading");
    emit changed();
    if (newDevice) {
        m_channels = subscribe(live::deviceChannelInfoProvider(key->imei),
            [this](const state::AsyncValue<QList<devices::DeviceChannel>> &channels) {
                // Until the channels have a value this map is empty, and the table falls back to
                // names made from the channel ids.
                QHash<qint64, QString> names;
                if (channels.hasValue()) {
                    for (const devices::DeviceChannel &channel : channels.value())
                        names.insert(channel.id, channel.name);
                }
                m_tasks.setChannelNames(names);
            });
        // The old name goes before the new lookup, so a download started in between carries a dash
        // and not the previous device's name.
        m_deviceName.reset();
        m_device.reset();
        if (!m_customerId.isEmpty()) {
            m_device = subscribe(devices::deviceInfoByImeiProvider({m_customerId, key->imei}),
                [this](const state::AsyncValue<hub::ApiDeviceInfoVo> &device) {
                    m_deviceName = device.isData() ? device.value().deviceName : std::nullopt;
                });
        }
    }
    m_list = subscribe(replayUploadTaskListProvider(*key),
        [this](const state::AsyncValue<UploadTasks> &list) { showList(list); });
}

void UploadTaskListModel::showList(const state::AsyncValue<UploadTasks> &list)
{
    QString phase;
    if (list.isRefreshing() && (list.hasValue() || list.error())) {
        // A refresh keeps what is on screen (and the table's sort) until it answers.
        return;
    }
    // Only a good answer replaces the table's rows; while loading or after an error they stay, and
    // the phase tells the view what to show.
    if (list.isLoading()) {
        phase = QStringLiteral("loading");
    } else if (list.isError()) {
        phase = QStringLiteral("error");
        m_error = list.error();
    } else {
        m_tasks.setTasks(list.value());
        phase = list.value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("data");
    }
    m_phase = phase;
    emit changed();
}

void UploadTaskListModel::refresh()
{
    // Without a key there is no list to fetch; otherwise the fresh answer arrives in showList()
    // through the existing subscription.
    if (m_key)
        requireContainer().invalidate(replayUploadTaskListProvider(*m_key));
}

QVariantMap UploadTaskListModel::taskJson(const QString &taskId) const
{
    const auto row = m_tasks.rowOf(taskId);
    if (!row)
        return {};
    // The record is written as JSON text and read back by Qt, which gives QML a plain map; an
    // unknown id has already returned an empty one.
    const QByteArray text = QByteArray::fromStdString(row->task.toJson().dump());
    return QJsonDocument::fromJson(text).toVariant().toMap();
}

void UploadTaskListModel::startDownload(const QString &taskId)
{
    const auto row = m_tasks.rowOf(taskId);
    if (!row || !row->hasFile())
        return;
    // The answer may come after the dialog has closed, so the callback holds a pointer that turns
    // null with the model.
    QPointer<UploadTaskListModel> self(this);
    notifier(downloader::downloadManagerControllerProvider)
        .startDownload(row->task, deviceName(), row->channelName, [self](bool started) {
            if (!self)
                return;
            if (started)
                self->clearFailure();
            else
                self->setFailure(std::make_exception_ptr(
                    PlainException(CatalogueText(MessageKey::downloadFailedToStart))));
        });
}

void UploadTaskListModel::copyLink(const QString &taskId) const
{
    const auto row = m_tasks.rowOf(taskId);
    // hasFile() comes first because the address is dereferenced.
    if (row && row->hasFile())
        QGuiApplication::clipboard()->setText(*row->task.fileUrl);
}

void UploadTaskListModel::stopTask(const QString &taskId)
{
    const auto row = m_tasks.rowOf(taskId);
    // Two dates go along: the day the segment starts and the day whose list is shown. The result
    // comes back through the outcomes connected in setUp().
    if (row && row->canStop() && m_key)
        notifier(replayUploadScreenControllerProvider).stopUploadTask(m_key->imei, row->start->date(), taskId, m_key->day);
}

void UploadTaskListModel::removeTask(const QString &taskId)
{
    const auto row = m_tasks.rowOf(taskId);
    // Reports back as a stop does: success clears the shown failure, another failure replaces it.
    if (row && row->canRemove() && m_key)
        notifier(replayUploadScreenControllerProvider).deleteUploadTask(m_key->imei, row->start->date(), taskId, m_key->day);
}

void UploadTaskListModel::setFailure(std::exception_ptr failure)
{
    m_failureError = std::move(failure);
    // Signals even when a failure is already shown, since the new one may read differently.
    emit failureTextChanged();
}

void UploadTaskListModel::clearFailure()
{
    // Callers do not check whether a failure is shown, so the signal is left out when there is
    // none.
    if (!m_failureError)
        return;
    m_failureError = {};
    emit failureTextChanged();
}

QString UploadTaskListModel::deviceName() const
{
    return m_deviceName.value_or(QStringLiteral("-"));
}

} // namespace tolvex::replay
