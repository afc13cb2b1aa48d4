/*
 * Turns each change of a row's inputs into a full rebinding. A setter stores a differing value,
 * announces it and calls rebind(), which drops the old watches, empties the row and, once the
 * inputs suffice, has bindRow() watch the new holders. Before setUp() has run, setters only store
 * and announce. While the model is inactive its watches are paused, not dropped.
 */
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

void RowViewModel::setCustomerId(const QString &customerId)
{
    if (m_customerId == customerId)
        return;
    m_customerId = customerId;
    emit customerIdChanged();
    rebind();
}

void RowViewModel::setChannelId(int channelId)
{
    // An unset channel differs from 0: setChannelId(0) on a fresh row stores 0, and hasInputs()
    // then counts it as given.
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
    switch (m_inputs) {
    case Inputs::Device:
        return !m_imei.isEmpty();
    case Inputs::Channel:
        return !m_imei.isEmpty() && m_channelId;
    case Inputs::CustomerDevice:
        return !m_imei.isEmpty() && !m_customerId.isEmpty();
    }
    return false;
}

void RowViewModel::rebind()
{
    // Properties set before the model is attached only take effect with setUp().
    if (!m_setUp)
        return;
    // Watches go before the values, so no callback for the previous row can refill the emptied
    // one.
    m_rowWatches.clear();
    m_bound = false;
    clearRow();
    if (!hasInputs()) {
        if (m_inputs == Inputs::CustomerDevice)
            return;
        qCWarning(lcDevices).noquote() << "ProgrammingError:" << metaObject()->className() << "has no"
                                       << (m_imei.isEmpty() ? "IMEI" : "channel number")
                                       << "and stays empty until its delegate sets it";
        return;
    }
    // Set before bindRow(), because watchRow() delivers current values at once and their callbacks
    // may ask isBound().
    m_bound = true;
    bindRow();
}

} // namespace tolvex::devices
