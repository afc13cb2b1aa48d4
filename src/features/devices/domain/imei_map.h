#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tolvex::devices {

/// Values by IMEI in the order their IMEIs first came: a later value under the same IMEI takes
/// the earlier one's place. Look-ups are by hash; iteration is in that order.
///
/// A map made from a list shares that list's values rather than copying them: the shadows of ten
/// thousand devices are mapped at each refresh and filter change.
template<class V>
class ImeiMap
{
public:
    /// One entry as iteration yields it.
    struct Entry
    {
        const QString &imei;
        const V &value;
    };
    class Entries
    {
    public:
        struct Iterator
        {
            const ImeiMap *map;
            qsizetype slot;
            Entry operator*() const { return map->entryAt(slot); }
            Iterator &operator++()
            {
                ++slot;
                return *this;
            }
            bool operator==(const Iterator &) const = default;
        };
        Iterator begin() const { return {m_map, 0}; }
        Iterator end() const { return {m_map, m_map->size()}; }

    private:
        friend class ImeiMap;
        explicit Entries(const ImeiMap *map) : m_map(map) { }
        const ImeiMap *m_map;
    };

    /// The values of list that keep holds, under the IMEI that imeiOf gives each (values without
    /// one are left out), as if inserted in the list's order.
    template<class ImeiOf, class Keep>
    static ImeiMap fromList(const QList<V> &list, ImeiOf imeiOf, Keep keep)
    {
        ImeiMap map;
        map.m_values = list;
        map.m_slots.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!keep(list[i]))
                continue;
            const std::optional<QString> &imei = imeiOf(list[i]);
            if (!imei)
                continue;
            const qsizetype known = map.m_slots.size();
            qsizetype &slot = map.m_slots[*imei];
            if (map.m_slots.size() == known) {
                map.m_places[slot] = i;
                map.m_repeatsImei = true;
                continue;
            }
            slot = map.m_places.size();
            map.m_places.append(i);
            map.m_imeis.append(*imei);
        }
        return map;
    }
    template<class ImeiOf>
    static ImeiMap fromList(const QList<V> &list, ImeiOf imeiOf)
    {
        return fromList(list, imeiOf, [](const V &) { return true; });
    }

    /// The entries whose value keep holds, in this map's order. The result shares this map's
    /// look-up table instead of hashing the IMEIs again: the shadows that pass the status filter
    /// are taken from all of them at each filter change.
    template<class Keep> ImeiMap where(Keep keep) const
    {
        ImeiMap subset = *this;
        subset.m_isSubset = true;
        subset.m_members.clear();
        subset.m_isMember.fill(false, m_imeis.size());
        for (qsizetype i = 0; i < size(); ++i) {
            const qsizetype base = baseSlot(i);
            if (keep(m_values.at(m_places.at(base)))) {
                subset.m_members.append(base);
                subset.m_isMember[base] = true;
            }
        }
        return subset;
    }
    /// Whether the list the map was made from gave an IMEI more than once among the values kept.
    bool repeatsImei() const { return m_repeatsImei; }
    /// The list the map was made from, with the edits made since.
    const QList<V> &sourceList() const { return m_values; }

    void insertOrAssign(const QString &imei, V value)
    {
        flatten();
        const auto found = m_slots.constFind(imei);
        if (found != m_slots.cend()) {
            m_values[m_places[*found]] = std::move(value);
            return;
        }
        m_slots.insert(imei, m_places.size());
        m_places.append(m_values.size());
        m_imeis.append(imei);
        m_values.append(std::move(value));
    }
    void remove(const QString &imei)
    {
        flatten();
        const auto found = m_slots.constFind(imei);
        if (found == m_slots.cend())
            return;
        const qsizetype slot = *found;
        const qsizetype place = m_places[slot];
        m_slots.erase(found);
        m_imeis.removeAt(slot);
        m_places.removeAt(slot);
        m_values.removeAt(place);
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
            if (*it > slot)
                --*it;
        }
        for (qsizetype &other : m_places) {
            if (other > place)
                --other;
        }
    }
    /// The value of imei, or null.
    const V *find(const QString &imei) const
    {
        const auto found = m_slots.constFind(imei);
        if (found == m_slots.cend() || (m_isSubset && !m_isMember.at(*found)))
            return nullptr;
        return &m_values.at(m_places.at(*found));
    }
    bool contains(const QString &imei) const { return find(imei) != nullptr; }
    qsizetype size() const { return m_isSubset ? m_members.size() : m_places.size(); }
    bool isEmpty() const { return size() == 0; }
    Entries entries() const { return Entries(this); }
    void reserve(qsizetype size)
    {
        flatten();
        m_imeis.reserve(size);
        m_places.reserve(size);
        m_values.reserve(size);
        m_slots.reserve(size);
    }

    bool operator==(const ImeiMap &other) const
    {
        if (size() != other.size())
            return false;
        for (qsizetype slot = 0; slot < size(); ++slot) {
            const Entry mine = entryAt(slot);
            const Entry theirs = other.entryAt(slot);
            if (mine.imei != theirs.imei || !(mine.value == theirs.value))
                return false;
        }
        return true;
    }

private:
    /// The slot of the table that the entry at slot of this map stands in.
    qsizetype baseSlot(qsizetype slot) const { return m_isSubset ? m_members.at(slot) : slot; }
    Entry entryAt(qsizetype slot) const
    {
        const qsizetype base = baseSlot(slot);
        return {m_imeis.at(base), m_values.at(m_places.at(base))};
    }
    /// A subset is edited as a map of its own entries.
    void flatten()
    {
        if (!m_isSubset)
            return;
        ImeiMap own;
        own.m_imeis.reserve(size());
        own.m_places.reserve(size());
        own.m_values.reserve(size());
        own.m_slots.reserve(size());
        for (const Entry entry : entries()) {
            own.m_slots.insert(entry.imei, own.m_imeis.size());
            own.m_places.append(own.m_values.size());
            own.m_imeis.append(entry.imei);
            own.m_values.append(entry.value);
        }
        *this = std::move(own);
    }

    /// The IMEIs in order, and where each one's value is among the values.
    QList<QString> m_imeis;
    QList<qsizetype> m_places;
    /// The values, shared with the list the map was made from; only those of places count.
    QList<V> m_values;
    /// The place of each IMEI in m_imeis.
    QHash<QString, qsizetype> m_slots;
    /// A subset (where()) holds only some slots of the table it shares: these, in order.
    bool m_isSubset = false;
    QList<qsizetype> m_members;
    QList<bool> m_isMember;
    bool m_repeatsImei = false;
};

} // namespace tolvex::devices
