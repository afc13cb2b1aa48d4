#include "row_view_model.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDevices, "tolvex.devices")

namespace tolvex::devices {

RowViewModel::RowViewModel(Inputs inputs, QObject *parent)
    : state::ViewModel(parent)
    , m_inputs(inputs)
{
    connect(this, &ViewModel::activeChanged, this, [this] {
        for (state::Subscription &watch : m_rowWatches)
            watch.setPaused(!active());
    });
}

RowViewModel::~RowViewModel() = default;

void RowViewModel::setImei(const QString &imei)
{
    if (m_imei == imei)
        return;
    m_imei = imei;
    emit imeiChanged();
    rebind();
}

void RowViewModel::setChannelId(int channelId)
{
    if (m_channelId == channelId)
        return;
    m_channelId = channelId;
    emit channelIdChanged();
    rebind();
}

void RowViewModel::resetChannelId()
{
    if (!m_channelId)
        return;
    m_channelId.reset();
    emit channelIdChanged();
    rebind();
}

void RowViewModel::setUp()
{
    m_setUp = true;
    rebind();
}

bool RowViewModel::hasInputs() const
{
    return !m_imei.isEmpty() && (m_inputs == Inputs::Device || m_channelId);
}

void RowViewModel::rebind()
{
    // Properties set before the model is attached only take effect with setUp().
    if (!m_setUp)
        return;
    m_rowWatches.clear();
    m_bound = false;
    clearRow();
    if (!hasInputs()) {
        qCWarning(lcDevices).noquote() << "ProgrammingError:" << metaObject()->className() << "has no"
                                       << (m_imei.isEmpty() ? "IMEI" : "channel number")
                                       << "and stays empty until its delegate sets it";
        return;
    }
    m_bound = true;
    bindRow();
}

} // namespace tolvex::devices
