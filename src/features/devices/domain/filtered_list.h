#pragma once

#include <QList>

#include <optional>

namespace tolvex::devices {

/// The elements of a list that a filter kept, in the list's order, as places in that list: the
/// list itself is shared, not copied. A filter change over ten thousand device records then
/// copies none of them, and every kept element stays the same object as in the whole list, so a
/// reader that holds the list can tell an unchanged element by its address.
template<class T>
class FilteredList
{
public:
    class Iterator
    {
    public:
        Iterator(const FilteredList *list, qsizetype index) : m_list(list), m_index(index) { }
        const T &operator*() const { return m_list->at(m_index); }
        const T *operator->() const { return &m_list->at(m_index); }
        Iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const Iterator &) const = default;

    private:
        const FilteredList *m_list;
        qsizetype m_index;
    };

    FilteredList() = default;
    /// Every element of source.
    static FilteredList whole(QList<T> source) { return FilteredList(std::move(source), std::nullopt); }
    /// The elements of source at places, which ascend.
    static FilteredList of(QList<T> source, QList<qsizetype> places)
    {
        return FilteredList(std::move(source), std::move(places));
    }

    qsizetype size() const { return m_places ? m_places->size() : m_source.size(); }
    bool isEmpty() const { return size() == 0; }
    const T &at(qsizetype index) const { return m_source.at(placeAt(index)); }
    const T &operator[](qsizetype index) const { return at(index); }
    /// Where the element at index lies in the whole list.
    qsizetype placeAt(qsizetype index) const { return m_places ? m_places->at(index) : index; }
    /// The size of the whole list.
    qsizetype sourceSize() const { return m_source.size(); }
    /// Both keep elements of the very same whole list (not merely an equal one).
    bool sharesSource(const FilteredList &other) const
    {
        return m_source.constData() == other.m_source.constData() && m_source.size() == other.m_source.size();
    }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    /// The kept elements as a list of their own (the whole list is shared, not copied).
    QList<T> toList() const
    {
        if (!m_places)
            return m_source;
        QList<T> list;
        list.reserve(m_places->size());
        for (qsizetype place : *m_places)
            list.append(m_source.at(place));
        return list;
    }

    bool operator==(const FilteredList &other) const
    {
        if (size() != other.size())
            return false;
        if (sharesSource(other) && m_places == other.m_places)
            return true;
        for (qsizetype i = 0; i < size(); ++i) {
            if (!(at(i) == other.at(i)))
                return false;
        }
        return true;
    }

private:
    FilteredList(QList<T> source, std::optional<QList<qsizetype>> places)
        : m_source(std::move(source)), m_places(std::move(places))
    {
    }

    QList<T> m_source;
    /// None: the whole list.
    std::optional<QList<qsizetype>> m_places;
};

} // namespace tolvex::devices
