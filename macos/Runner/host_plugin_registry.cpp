/*
 * Keeps named plug-ins in a short list that is searched from the front, without owning them.
 */
#include "host_plugin_registry.h"

void HostPluginRegistry::add(const QString &name, QObject *plugin)
{
    // Replacing in place keeps the name's position and leaves the former plug-in undeleted.
    for (Entry &entry : m_entries) {
        if (entry.name == name) {
            entry.plugin = plugin;
            return;
        }
    }
    m_entries.append({name, plugin});
}

// Null means an unknown name or a plug-in already destroyed, as QPointer clears itself.
QObject *HostPluginRegistry::plugin(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.name == name)
            return entry.plugin;
    }
    return nullptr;
}

// Still lists the name of a plug-in that has since been destroyed.
QStringList HostPluginRegistry::names() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.name);
    return result;
}
