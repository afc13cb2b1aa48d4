#pragma once

#include "core/state/container.h"
#include "core/state/view_model.h"
#include "core/theme/bundled_fonts.h"
#include "features/settings/application/preference_store.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tolvex::harness {

/// The first of item and the visible items below it that shows text, or null.
inline QQuickItem *itemShowingText(QQuickItem *item, const QString &text)
{
    if (item->isVisible() && item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = child->isVisible() ? itemShowingText(child, text) : nullptr)
            return found;
    }
    return nullptr;
}

/// Whether item or a visible item below it shows text.
inline bool showsText(QQuickItem *item, const QString &text)
{
    return itemShowingText(item, text) != nullptr;
}

/// A container for the root view whose preferences live in a directory of the test's own.
class RootViewContainer
{
public:
    RootViewContainer()
    {
        registerBundledFonts();
        container->overrideWithValue(settings::preferenceStoreProvider,
                                     std::shared_ptr<settings::PreferenceStore>(
                                         std::make_shared<settings::SettingsPreferenceStore>(
                                             m_preferences.filePath("preferences.ini"))));
    }

    std::shared_ptr<state::Container> container = std::make_shared<state::Container>();

private:
    QTemporaryDir m_preferences;
};

/// Loads the root view at rootView into window with container, at size, and shows it.
inline ::testing::AssertionResult showRootView(QQuickView &window, const std::shared_ptr<state::Container> &container,
                                               const QString &rootView, QSize size)
{
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    state::installContainer(*window.engine(), container);
    window.setSource(QUrl::fromLocalFile(rootView));
    if (window.status() != QQuickView::Ready)
        return ::testing::AssertionFailure() << qPrintable(window.errors().value(0).toString());
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return ::testing::AssertionFailure() << "the window was never exposed";
    return ::testing::AssertionSuccess();
}

} // namespace tolvex::harness
