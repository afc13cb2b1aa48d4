/*
 * Holds a draft of the live stream source and media-server node while the settings dialog is open.
 * setUp() copies the global values into the draft, the setters change only the draft, and
 * confirm() writes it back through the settings controller and reports whether that worked.
 */
#include "live_settings_model.h"

#include "core/constant/localization/language_follow.h"
#include "core/state/errors.h"
#include "features/live/application/media_server_nodes.h"

namespace tolvex::live {

LiveSettingsModel::LiveSettingsModel(QObject *parent)
    : ViewModel(parent)
{
    l10n::followLanguage(this, [this] {
        if (m_nodesError)
            emit nodesChanged();
        if (m_error)
            emit errorTextChanged();
    });
}

LiveSettingsModel::~LiveSettingsModel() = default;

void LiveSettingsModel::setUp()
{
    m_streamSource = int(read(globalLiveStreamSourceProvider));
    emit streamSourceChanged();
    // Without a global node (its list failed or is empty) nothing is chosen and OK applies the
    // stream source alone.
    const state::AsyncValue<MediaServerNode> global = read(globalLiveMediaServerNodeProvider);
    if (global.isData())
        m_chosen = global.value();
    // Held while the dialog is open: a choice lasts while this dialog or the live screen is there.
    watch(globalLiveStreamSourceProvider, [](LiveStreamSource) {});
    watch(globalLiveMediaServerNodeProvider, [](const state::AsyncValue<MediaServerNode> &) {});
    watch(liveMediaServerNodesProvider, [this](const state::AsyncValue<MediaServerNodes> &nodes) {
        // Loading is shown only while there is no earlier list to fall back on.
        m_nodesLoading = nodes.isLoading() && !nodes.hasValue();
        m_nodesError = nodes.isError() ? nodes.error() : nullptr;
        m_nodes = nodes.isData() ? nodes.value() : MediaServerNodes{};
        emit nodesChanged();
        // chosenNode() is a position in m_nodes, so a new list can change it although m_chosen
        // stays the same.
        emit chosenNodeChanged();
    });
}

void LiveSettingsModel::setStreamSource(int source)
{
    // Only 0 and 1 are accepted, since confirm() casts the number straight to LiveStreamSource.
    if (m_streamSource == source || (source != 0 && source != 1))
        return;
    m_streamSource = source;
    emit streamSourceChanged();
}

QStringList LiveSettingsModel::nodeNames() const
{
    QStringList names;
    // A node without a name still adds an empty entry, which keeps positions here equal to the
    // indexes chooseNode() takes.
    for (const hub::ApiNodesVo &node : m_nodes)
        names.append(node.nodeName.value_or(QString()));
    return names;
}

int LiveSettingsModel::chosenNode() const
{
    // Gives -1 both when nothing is chosen and when the chosen node is not in the list, as
    // indexOf() returns -1 then.
    return m_chosen ? int(m_nodes.indexOf(*m_chosen)) : -1;
}

void LiveSettingsModel::chooseNode(int index)
{
    // An index of -1, or one past the end, leaves the earlier choice in place.
    if (index < 0 || index >= m_nodes.size())
        return;
    m_chosen = m_nodes.at(index);
    emit chosenNodeChanged();
}

bool LiveSettingsModel::confirm()
{
    auto &settings = notifier(liveSettingsScreenControllerProvider);
    settings.setGlobalLiveStreamSource(LiveStreamSource(m_streamSource));
    // The setter's outcome is read from the controller's state. A failure here returns before the
    // node is applied, and the draft stays for another try.
    if (settings.state().isError()) {
        setError(settings.state().error());
        return false;
    }
    if (m_chosen) {
        settings.setGlobalLiveMediaServerNode(*m_chosen);
        if (settings.state().isError()) {
            setError(settings.state().error());
            return false;
        }
    }
    // Clears the message of an earlier failed attempt.
    setError({});
    return true;
}

QString LiveSettingsModel::nodesError() const
{
    return state::errorText(m_nodesError);
}

QString LiveSettingsModel::errorText() const
{
    return state::errorText(m_error);
}

void LiveSettingsModel::setError(std::exception_ptr error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    emit errorTextChanged();
}

} // namespace tolvex::live
