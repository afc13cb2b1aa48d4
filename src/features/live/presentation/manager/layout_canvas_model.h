#pragma once

#include "core/state/view_model.h"
#include "features/live/domain/grid_geometry.h"

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tolvex::live {

/// The picking field of the layout dialog for the width it is given: its cells' size and the
/// counts that a pointer position points at.
class LayoutCanvasModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double maxWidth READ maxWidth WRITE setMaxWidth NOTIFY geometryChanged)
    Q_PROPERTY(double cellWidth READ cellWidth NOTIFY geometryChanged)
    Q_PROPERTY(double cellHeight READ cellHeight NOTIFY geometryChanged)
    Q_PROPERTY(double areaWidth READ areaWidth NOTIFY geometryChanged)
    Q_PROPERTY(double areaHeight READ areaHeight NOTIFY geometryChanged)

public:
    using QObject::QObject;

    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width);
    double cellWidth() const { return m_geometry.cellWidth; }
    double cellHeight() const { return m_geometry.cellHeight; }
    double areaWidth() const { return m_geometry.areaWidth(); }
    double areaHeight() const { return m_geometry.areaHeight(); }

    /// Hover counts (1..16 by 1..9) at a position in the drawing area.
    Q_INVOKABLE QPoint hoverAt(double x, double y) const { return m_geometry.hoverAt({x, y}); }
    /// Chosen counts (2..16 by 2..9) at a position in the drawing area.
    Q_INVOKABLE QPoint selectionAt(double x, double y) const;
    /// The counts that an arrow key (Qt::Key, without modifiers) makes of columns by rows: Right
    /// and Left add and take a column, Down and Up a row, within the bounds pointing has;
    /// (0, 0) for any other key.
    Q_INVOKABLE QPoint countsAfterKey(int columns, int rows, int key, int modifiers) const;

signals:
    void geometryChanged();

private:
    double m_maxWidth = 0;
    LayoutCanvasGeometry m_geometry;
};

/// The layout dialog's choice: the counts picked on the field or a preset, applied by confirm().
class LayoutSettingsModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int columns READ columns NOTIFY chosenChanged)
    Q_PROPERTY(int rows READ rows NOTIFY chosenChanged)
    /// The presets' labels, in their order.
    Q_PROPERTY(QStringList presetLabels READ presetLabels CONSTANT)
    /// The index of the preset equal to the choice, -1 when none.
    Q_PROPERTY(int chosenPreset READ chosenPreset NOTIFY chosenChanged)

public:
    using ViewModel::ViewModel;

    int columns() const { return m_chosen.columns; }
    int rows() const { return m_chosen.rows; }
    QStringList presetLabels() const;
    int chosenPreset() const { return int(gridLayoutPresets().indexOf(m_chosen)); }

    Q_INVOKABLE void choose(int columns, int rows);
    Q_INVOKABLE void choosePreset(int index);
    Q_INVOKABLE void confirm();

signals:
    void chosenChanged();

protected:
    void setUp() override;

private:
    GridLayout m_chosen;
};

} // namespace tolvex::live
