/*
 * Turns a device IMEI and a loosely typed segment map into the few lines of text a confirmation
 * shows. Both setters and setUp() lead to update(), which decodes and checks the segment, then
 * sets either the error or the text lines and emits changed(). The channel's name comes from a
 * subscription kept for one channel and device; its callback rebuilds only the device line.
 */
#include "features/replay/presentation/manager/upload_task_create_confirm_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/state/errors.h"
#include "core/utils/format.h"
#include "features/replay/domain/wall_clock.h"
#include "features/live/application/device_channels.h"
#include "tolvex/hub/records.h"

#include <QJSValue>
#include <QJsonDocument>

namespace tolvex::replay {

namespace {

const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

// Gives nullopt for anything that is not a map or does not parse. The map goes through compact
// JSON text because the record is read by its own fromJson().
std::optional<hub::ApiVideoHistoryVo> decodeSegment(QVariant extra)
{
    // A JavaScript object from QML arrives as a script value.
    if (extra.canConvert<QJSValue>() && extra.typeId() == qMetaTypeId<QJSValue>())
        extra = extra.value<QJSValue>().toVariant();
    if (extra.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    try {
        const QByteArray text = QJsonDocument::fromVariant(extra).toJson(QJsonDocument::Compact);
        return hub::ApiVideoHistoryVo::fromJson(hub::Json::parse(text.toStdString()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

UploadTaskCreateConfirmModel::UploadTaskCreateConfirmModel(QObject *parent)
    : state::ViewModel(parent)
{
}

void UploadTaskCreateConfirmModel::setImei(const QString &imei)
{
    if (imei == m_imei)
        return;
    m_imei = imei;
    emit inputChanged();
    update();
}

void UploadTaskCreateConfirmModel::setSegment(const QVariant &segment)
{
    if (segment == m_segment)
        return;
    m_segment = segment;
    emit inputChanged();
    update();
}

void UploadTaskCreateConfirmModel::setUp()
{
    update();
}

void UploadTaskCreateConfirmModel::update()
{
    // The setters can run before there is a container; they keep their values, and setUp() calls
    // this again.
    if (!container())
        return;
    const S &s = texts();
    const auto segment = decodeSegment(m_segment);
    const auto start = segment ? wallClockTime(segment->startTime) : std::nullopt;
    const auto end = segment ? wallClockTime(segment->endTime) : std::nullopt;
    // The dereferences further down rely on this test: device name, channel id, start and end are
    // all present once it passes.
    m_valid = !m_imei.isEmpty() && segment && !segment->deviceName.value_or(QString()).isEmpty()
        && segment->channelId && start && end;
    if (!m_valid) {
        // Dropping the key along with the subscription makes the next valid segment subscribe
        // afresh, even for the same channel.
        m_channel.reset();
        m_channelKey.reset();
        // When both inputs are bad, the missing IMEI is the one reported.
        m_errorText = s.commonErrorLabel(m_imei.isEmpty() ? s.commonUnknownDevice() : s.replaySelectVideoSegment());
        m_deviceLine.clear();
        m_timeLine.clear();
        m_detailLine.clear();
        emit changed();
        return;
    }
    m_errorText.clear();
    m_deviceName = *segment->deviceName;
    m_timeLine = Format::dateOnly(*start) + s.commonSplitSymbol() + Format::timeOnly(start) + QStringLiteral(" - ")
        + Format::timeOnly(end);
    QString size;
    // A missing size is formatted as 0; one that the formatter rejects shows a dash and the other
    // lines still appear.
    try {
        size = Format::fileSizeFromMegaBytes(segment->fileSize.value_or(0.0));
    } catch (const std::invalid_argument &) {
        size = QStringLiteral("-");
    }
    // The duration is end minus start: 10:00:00 to 10:01:30 gives 90000 ms.
    m_detailLine = Format::duration(intl::defaultLocale(), std::chrono::milliseconds(start->msecsTo(*end)))
        + s.commonSplitSymbol() + size;
    const devices::LiveKey channelKey{*segment->channelId, m_imei};
    // An unchanged key keeps the running subscription and the name it has delivered. For a new key
    // the old name is cleared first, so that it is not shown beside the new channel.
    if (m_channelKey != channelKey) {
        m_channelKey = channelKey;
        m_channelName.clear();
        m_channel = requireContainer().listen(live::deviceChannelByIdProvider(channelKey),
            std::function<void(const state::AsyncValue<std::optional<devices::DeviceChannel>> &)>(
                [this](const state::AsyncValue<std::optional<devices::DeviceChannel>> &channel) {
                    m_channelName = channel.isData() && channel.value() ? channel.value()->name : QString();
                    // This runs after update() has returned too, so it fetches the texts again and
                    // takes the device name from the member, not from the decoded segment.
                    m_deviceLine = m_deviceName + texts().commonSplitSymbol() + m_channelName;
                    emit changed();
                }),
            true);
    }
    m_deviceLine = m_deviceName + s.commonSplitSymbol() + m_channelName;
    emit changed();
}

} // namespace tolvex::replay
