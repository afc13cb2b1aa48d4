/*
 * Keeps the live screen's loading state, error and title in step with the providers it watches.
 * The customer and device watches both end in watchDevice(), which subscribes to the selected
 * device's record, and each change of name, device or locale goes through wordTitle(), the one
 * place that sets the title.
 */
#include "live_screen_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/state/errors.h"
#include "features/customers/application/selected_customer.h"
#include "features/devices/application/device_records.h"
#include "features/devices/application/device_selection.h"
#include "features/live/application/media_server_nodes.h"

namespace tolvex::live {

LiveScreenModel::LiveScreenModel(QObject *parent)
    : ViewModel(parent)
{
    connect(this, &ViewModel::activeChanged, this, [this] {
        // This subscription is replaced with each device, and its pausing is handled here.
        m_deviceWatch.setPaused(!active());
        // Node lists that failed for good are asked for again when the screen is shown again.
        if (active() && container())
            refreshFailedMediaServerNodes(*container());
    });
    connect(&intl::DefaultLocaleNotifier::instance(), &intl::DefaultLocaleNotifier::defaultLocaleSet, this,
        [this] {
            wordTitle();
            if (m_nodesError)
                emit nodesChanged();
        });
}

QString LiveScreenModel::errorText() const
{
    return state::errorText(m_nodesError);
}

LiveScreenModel::~LiveScreenModel() = default;

void LiveScreenModel::setUp()
{
    if (active())
        refreshFailedMediaServerNodes(requireContainer());
    watch(mediaServerNodesProvider, [this](const state::AsyncValue<hub::ApiVideoNodesVo> &nodes) {
        // A reload that still has earlier lists does not count as loading, so the body is not
        // gated again.
        const bool loading = nodes.isLoading() && !nodes.hasValue();
        const std::exception_ptr error = nodes.isError() ? nodes.error() : nullptr;
        if (loading == m_loading && error == m_nodesError)
            return;
        m_loading = loading;
        m_nodesError = error;
        emit nodesChanged();
    });
    // Held, not shown: the operator's stream source and node last while the live screen exists.
    watch(globalLiveStreamSourceProvider, [](LiveStreamSource) {});
    watch(globalLiveMediaServerNodeProvider, [](const state::AsyncValue<MediaServerNode> &) {});
    watch(customers::selectedCustomerProvider, [this](const customers::SelectedCustomerState &customer) {
        if (customer.customerId == m_customerId)
            return;
        m_customerId = customer.customerId;
        watchDevice();
    });
    watch(devices::globalDeviceSelectedControllerProvider, [this](const devices::DeviceSelectedState &selection) {
        // The first selection may have no IMEI, which equals the initial m_imei. The empty title
        // shows that nothing has been worded yet, so that case still goes on to watchDevice().
        if (selection.imei == m_imei && !m_title.isEmpty())
            return;
        m_imei = selection.imei;
        watchDevice();
    });
}

void LiveScreenModel::watchDevice()
{
    // The old subscription goes first, so the previous device's record cannot fill in the name
    // after it is cleared.
    m_deviceWatch.reset();
    m_deviceName.clear();
    // Words the title at once, as "Unknown" for a selected device, until its record brings a name.
    wordTitle();
    if (!m_imei)
        return;
    m_deviceWatch = subscribe(devices::deviceInfoByImeiProvider({m_customerId, *m_imei}),
        [this](const state::AsyncValue<hub::ApiDeviceInfoVo> &record) {
            m_deviceName = record.isData() ? record.value().deviceName.value_or(QString()) : QString();
            wordTitle();
        });
}

void LiveScreenModel::wordTitle()
{
    const S &s = *state::requireNonNull(S::current(), "the localization object");
    // No device gives the feature's name, a device without a known name gives "Unknown", and
    // otherwise the device's name is the title.
    QString title = !m_imei ? s.featureLive() : m_deviceName.isEmpty() ? s.commonUnknown() : m_deviceName;
    if (m_title == title)
        return;
    m_title = std::move(title);
    emit titleChanged();
}

} // namespace tolvex::live
