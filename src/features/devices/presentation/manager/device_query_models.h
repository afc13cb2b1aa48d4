#pragma once

#include "core/state/view_model.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tolvex::devices {

/// The status filter's chip and menu: the current choice and the names of all choices in their
/// order (all, offline, online, inactivated), which views word through the catalogue.
class DeviceStatusFilterModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// Index of the current choice in `names`.
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    Q_PROPERTY(QStringList names READ names CONSTANT)

public:
    using ViewModel::ViewModel;

    int current() const { return m_current; }
    QStringList names() const;
    Q_INVOKABLE void choose(int index);

signals:
    void currentChanged();

protected:
    void setUp() override;

private:
    int m_current = 0;
};

/// The device search text: writing it sets the search's query, exactly as typed. Watching it
/// keeps the query for as long as the dialog lives; the next dialog starts empty.
class DeviceQueryModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

public:
    using ViewModel::ViewModel;

    QString query() const { return m_query; }
    void setQuery(const QString &query);

signals:
    void queryChanged();

protected:
    void setUp() override;

private:
    QString m_query;
};

} // namespace tolvex::devices
