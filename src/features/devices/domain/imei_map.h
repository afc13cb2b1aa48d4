#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace tolvex::devices {

/// Values by IMEI in the order their IMEIs first came: a later value under the same IMEI takes
/// the earlier one's place. Look-ups are by hash; iteration is in that order.
template<class V>
class ImeiMap
{
public:
    struct Entry
    {
        QString imei;
        V value;
        bool operator==(const Entry &) const = default;
    };

    void insertOrAssign(const QString &imei, V value)
    {
        const auto found = m_index.constFind(imei);
        if (found != m_index.cend()) {
            m_entries[*found].value = std::move(value);
            return;
        }
        m_index.insert(imei, m_entries.size());
        m_entries.append(Entry{imei, std::move(value)});
    }
    void remove(const QString &imei)
    {
        const auto found = m_index.constFind(imei);
        if (found == m_index.cend())
            return;
        const qsizetype at = *found;
        m_entries.removeAt(at);
        m_index.erase(found);
        for (auto it = m_index.begin(); it != m_index.end(); ++it) {
            if (*it > at)
                --*it;
        }
    }
    /// The value of imei, or null.
    const V *find(const QString &imei) const
    {
        const auto found = m_index.constFind(imei);
        return found == m_index.cend() ? nullptr : &m_entries.at(*found).value;
    }
    bool contains(const QString &imei) const { return m_index.contains(imei); }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }
    void reserve(qsizetype size)
    {
        m_entries.reserve(size);
        m_index.reserve(size);
    }

    bool operator==(const ImeiMap &other) const { return m_entries == other.m_entries; }

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

} // namespace tolvex::devices
