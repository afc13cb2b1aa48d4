#pragma once

#include "core/state/view_model.h"
#include "features/replay/application/replay_nodes.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <exception>

#include <optional>

namespace tolvex::replay {

/// The replay preferences dialog: the replay nodes and the one chosen in it, which starts at the
/// global replay node and becomes the global one only on confirm().
class ReplaySettingsModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// "loading", "error", "empty" or "data".
    Q_PROPERTY(QString phase READ phase NOTIFY nodesChanged)
    /// "Error: " and the failure, in the error phase.
    Q_PROPERTY(QString errorText READ errorText NOTIFY nodesChanged)
    /// The nodes' names in list order (empty text for a node without one).
    Q_PROPERTY(QStringList nodeNames READ nodeNames NOTIFY nodesChanged)
    /// The index of the first node equal to the choice, -1 when none.
    Q_PROPERTY(int chosenNode READ chosenNode NOTIFY chosenNodeChanged)

public:
    explicit ReplaySettingsModel(QObject *parent = nullptr);

    QString phase() const { return m_phase; }
    QString errorText() const;
    QStringList nodeNames() const;
    int chosenNode() const;

    Q_INVOKABLE void chooseNode(int index);
    /// Makes the choice the global replay node; a choice equal to it changes nothing, so the
    /// playing segment goes on. False without a choice: the dialog stays.
    Q_INVOKABLE bool confirm();

signals:
    void nodesChanged();
    void chosenNodeChanged();

protected:
    void setUp() override;

private:
    MediaServerNodes m_nodes;
    std::optional<MediaServerNode> m_chosen;
    bool m_chosenByOperator = false;
    QString m_phase = QStringLiteral("loading");
    // Worded when read, so that the text follows a language switch.
    std::exception_ptr m_nodesError;
};

} // namespace tolvex::replay
