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

    void insertOrAssign(const QString &imei, V value)
    {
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
        return found == m_slots.cend() ? nullptr : &m_values.at(m_places.at(*found));
    }
    bool contains(const QString &imei) const { return m_slots.contains(imei); }
    qsizetype size() const { return m_places.size(); }
    bool isEmpty() const { return m_places.isEmpty(); }
    Entries entries() const { return Entries(this); }
    void reserve(qsizetype size)
    {
        m_imeis.reserve(size);
        m_places.reserve(size);
        m_values.reserve(size);
        m_slots.reserve(size);
    }

    bool operator==(const ImeiMap &other) const
    {
        if (m_imeis != other.m_imeis)
            return false;
        for (qsizetype slot = 0; slot < size(); ++slot) {
            if (!(entryAt(slot).value == other.entryAt(slot).value))
                return false;
        }
        return true;
    }

private:
    Entry entryAt(qsizetype slot) const { return {m_imeis.at(slot), m_values.at(m_places.at(slot))}; }

    /// The IMEIs in order, and where each one's value is among the values.
    QList<QString> m_imeis;
    QList<qsizetype> m_places;
    /// The values, shared with the list the map was made from; only those of places count.
    QList<V> m_values;
    /// The place of each IMEI in m_imeis.
    QHash<QString, qsizetype> m_slots;
};

} // namespace tolvex::devices
