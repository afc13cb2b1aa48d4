/*
 * Feeds a dialog that picks one node from a list and applies it on request. In setUp() one watched
 * provider seeds the choice and another fills the list, the phase and the error. chooseNode()
 * changes the local choice only; confirm() hands it to the global notifier.
 */
#include "replay_settings_model.h"

#include "core/constant/localization/language_follow.h"
#include "core/state/errors.h"

namespace tolvex::replay {

ReplaySettingsModel::ReplaySettingsModel(QObject *parent)
    : state::ViewModel(parent)
{
    // A held failure is the only state here that is worded, so without one a language switch needs
    // no signal.
    l10n::followLanguage(this, [this] {
        if (m_nodesError)
            emit nodesChanged();
    });
}

QString ReplaySettingsModel::errorText() const
{
    return state::errorLabel(m_nodesError);
}

void ReplaySettingsModel::setUp()
{
    // The dialog may open before the global node is known: it takes the node when it comes,
    // unless the operator chose one already. A failed global node leaves nothing chosen.
    watch(globalReplayMediaServerNodeProvider, [this](const state::AsyncValue<MediaServerNode> &global) {
        if (m_chosenByOperator || !global.isData())
            return;
        m_chosen = global.value();
        emit chosenNodeChanged();
    });
    watch(replayMediaServerNodesProvider, [this](const state::AsyncValue<MediaServerNodes> &nodes) {
        m_nodes = nodes.hasValue() ? nodes.value() : MediaServerNodes{};
        m_nodesError = nullptr;
        // A load that still holds earlier nodes does not count as loading, so the list stays up
        // meanwhile.
        if (nodes.isLoading() && !nodes.hasValue()) {
            m_phase = QStringLiteral("loading");
        } else if (nodes.isError()) {
            m_phase = QStringLiteral("error");
            m_nodesError = nodes.error();
        } else {
            m_phase = m_nodes.isEmpty() ? QStringLiteral("empty") : QStringLiteral("data");
        }
        emit nodesChanged();
        // chosenNode() is looked up in m_nodes, so a new list can change the index while the
        // choice stays.
        emit chosenNodeChanged();
    });
}

QStringList ReplaySettingsModel::nodeNames() const
{
    QStringList names;
    names.reserve(m_nodes.size());
    for (const MediaServerNode &node : m_nodes)
        names.append(node.nodeName.value_or(QString()));
    return names;
}

int ReplaySettingsModel::chosenNode() const
{
    return m_chosen ? int(m_nodes.indexOf(*m_chosen)) : -1;
}

void ReplaySettingsModel::chooseNode(int index)
{
    // An index outside the list, such as -1, leaves the choice as it was.
    if (index < 0 || index >= m_nodes.size())
        return;
    m_chosen = m_nodes.at(index);
    // From here on the watcher in setUp() no longer overwrites the choice.
    m_chosenByOperator = true;
    emit chosenNodeChanged();
}

bool ReplaySettingsModel::confirm()
{
    if (!m_chosen)
        return false;
    auto &global = notifier(globalReplayMediaServerNodeProvider);
    // isData() comes first because value() is read only when there is one; a global node still
    // loading or failed is replaced by the choice.
    if (!global.state().isData() || global.state().value() != *m_chosen)
        global.select(*m_chosen);
    return true;
}

} // namespace tolvex::replay
