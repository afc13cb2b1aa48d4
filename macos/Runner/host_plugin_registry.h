#pragma once

#include <tolvex/host_api.h>

#include <QList>
#include <QPointer>

/// The host's registry of native plug-ins, kept in registration order.
class HostPluginRegistry final : public tolvex::PluginRegistry
{
public:
    /// Registers plugin under name; a second registration of a name replaces the first.
    void add(const QString &name, QObject *plugin);

    QObject *plugin(const QString &name) const override;
    QStringList names() const override;

private:
    struct Entry
    {
        QString name;
        QPointer<QObject> plugin;
    };
    QList<Entry> m_entries;
};
