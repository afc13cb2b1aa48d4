#pragma once

#include <QHash>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QObject>

namespace tolvex::live {

/// The live grid's column and row counts.
struct GridLayout
{
    Q_GADGET
    QML_VALUE_TYPE(gridLayout)
    Q_PROPERTY(int columns MEMBER columns)
    Q_PROPERTY(int rows MEMBER rows)
    /// "4×3".
    Q_PROPERTY(QString label READ label)

public:
    static constexpr int kMinColumns = 2;
    static constexpr int kMaxColumns = 16;
    static constexpr int kMinRows = 2;
    static constexpr int kMaxRows = 9;

    int columns = 2;
    int rows = 2;

    /// The layout of the given counts, each clamped into its limits.
    static GridLayout clamped(int columns, int rows);
    int capacity() const { return columns * rows; }
    bool canAddColumn() const { return columns < kMaxColumns; }
    bool canAddRow() const { return rows < kMaxRows; }
    QString label() const;
    /// "GridLayout(columns: 4, rows: 3)".
    Q_INVOKABLE QString toString() const;
    bool operator==(const GridLayout &) const = default;
};

inline std::size_t qHash(const GridLayout &layout, std::size_t seed = 0)
{
    return (::qHash(layout.columns, seed) ^ ::qHash(layout.rows, seed));
}

/// The presets of the layout dialog, in their order: 4×3, 8×6, 16×9.
const QList<GridLayout> &gridLayoutPresets();

} // namespace tolvex::live
