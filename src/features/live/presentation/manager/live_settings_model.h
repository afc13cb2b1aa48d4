#pragma once

#include "core/state/view_model.h"
#include "tolvex/hub/records.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <exception>

#include <optional>

namespace tolvex::live {

/// The live settings dialog: the stream source and the media-server node chosen in it,
/// taken from the global ones when it opens and applied only by confirm().
class LiveSettingsModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// 0: main stream, 1: sub stream.
    Q_PROPERTY(int streamSource READ streamSource WRITE setStreamSource NOTIFY streamSourceChanged)
    Q_PROPERTY(bool nodesLoading READ nodesLoading NOTIFY nodesChanged)
    Q_PROPERTY(QString nodesError READ nodesError NOTIFY nodesChanged)
    /// The live nodes' names, in list order (empty text for a node without one).
    Q_PROPERTY(QStringList nodeNames READ nodeNames NOTIFY nodesChanged)
    /// The index of the chosen node in the list, -1 when none of them.
    Q_PROPERTY(int chosenNode READ chosenNode NOTIFY chosenNodeChanged)
    /// Why the last confirm() could not apply everything; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    explicit LiveSettingsModel(QObject *parent = nullptr);
    ~LiveSettingsModel() override;

    int streamSource() const { return m_streamSource; }
    void setStreamSource(int source);
    bool nodesLoading() const { return m_nodesLoading; }
    QString nodesError() const;
    QStringList nodeNames() const;
    int chosenNode() const;
    QString errorText() const;

    Q_INVOKABLE void chooseNode(int index);
    /// Applies the stream source, then the chosen node when there is one; true when both were
    /// taken, so the dialog may close.
    Q_INVOKABLE bool confirm();

signals:
    void streamSourceChanged();
    void nodesChanged();
    void chosenNodeChanged();
    void errorTextChanged();

protected:
    void setUp() override;

private:
    void setError(std::exception_ptr error);

    int m_streamSource = 1;
    bool m_nodesLoading = true;
    // Failures are kept and worded when read, so that their texts follow a language switch.
    std::exception_ptr m_nodesError;
    QList<hub::ApiNodesVo> m_nodes;
    std::optional<hub::ApiNodesVo> m_chosen;
    std::exception_ptr m_error;
};

} // namespace tolvex::live
