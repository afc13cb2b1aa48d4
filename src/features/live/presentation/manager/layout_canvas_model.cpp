/*
 * Backs the layout dialog with two models. One turns a width, pointer positions and arrow keys
 * into sizes and counts without storing a choice; the other holds the choice. That choice starts
 * as a copy of the live grid's layout, changes through choose and choosePreset, and reaches the
 * grid's controller only in confirm.
 */
#include "layout_canvas_model.h"

#include "core/widgets/arrow_step.h"
#include "features/live/application/grid_layout_controller.h"

namespace tolvex::live {

void LayoutCanvasModel::setMaxWidth(double width)
{
    if (qFuzzyCompare(m_maxWidth, width))
        return;
    m_maxWidth = width;
    m_geometry = LayoutCanvasGeometry::fit(width);
    emit geometryChanged();
}

QPoint LayoutCanvasModel::selectionAt(double x, double y) const
{
    const GridLayout layout = m_geometry.selectionAt({x, y});
    return {layout.columns, layout.rows};
}

QPoint LayoutCanvasModel::countsAfterKey(int columns, int rows, int key, int modifiers) const
{
    // Arrow keys on the numeric keypad carry the keypad modifier, so it is let through; with
    // Shift, Ctrl or another modifier the key counts as not handled.
    if (Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier)
        return {};
    const std::optional<QPoint> step = arrowStep(key);
    if (!step)
        return {};
    // At a limit the counts come back unchanged: Right at 16 by 9 gives (16, 9), which a caller
    // can tell from the (0, 0) of an unhandled key.
    const GridLayout layout = GridLayout::clamped(columns + step->x(), rows + step->y());
    return {layout.columns, layout.rows};
}

void LayoutSettingsModel::setUp()
{
    // Read once: only OK changes the live grid.
    m_chosen = read(gridLayoutControllerProvider);
    emit chosenChanged();
    // Watched only so that the layout lives while the dialog is open.
    watch(gridLayoutControllerProvider, [](const GridLayout &) {});
}

QStringList LayoutSettingsModel::presetLabels() const
{
    QStringList labels;
    for (const GridLayout &preset : gridLayoutPresets())
        labels.append(preset.label());
    return labels;
}

void LayoutSettingsModel::choose(int columns, int rows)
{
    const GridLayout chosen = GridLayout::clamped(columns, rows);
    // Compared after clamping, so a pick beyond a limit already reached announces nothing.
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    emit chosenChanged();
}

void LayoutSettingsModel::choosePreset(int index)
{
    // An index outside the list, such as the -1 of chosenPreset(), leaves the choice as it is.
    if (index >= 0 && index < gridLayoutPresets().size())
        choose(gridLayoutPresets().at(index).columns, gridLayoutPresets().at(index).rows);
}

void LayoutSettingsModel::confirm()
{
    notifier(gridLayoutControllerProvider).setLayout(m_chosen.columns, m_chosen.rows);
}

} // namespace tolvex::live
