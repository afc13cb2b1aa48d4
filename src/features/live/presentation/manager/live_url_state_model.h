#pragma once

#include "features/devices/presentation/manager/row_view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace tolvex::live {

/// The live address of one channel as its permission wrapper shows it: loading, failed with the
/// failure view's two lines, or there.
class LiveUrlStateModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    /// The failure view's first line: a refusal's description, else the failure's text.
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)

public:
    explicit LiveUrlStateModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool failed() const { return m_error != nullptr; }
    QString errorTitle() const;
    QString errorMessage() const;

signals:
    void changed();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void update(bool loading, std::exception_ptr error);

    bool m_loading = true;
    // Worded when read, so that the texts follow a language switch.
    std::exception_ptr m_error;
};

} // namespace tolvex::live
