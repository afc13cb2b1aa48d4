#pragma once

#include "core/state/container.h"
#include "core/state/view_model.h"
#include "core/theme/bundled_fonts.h"
#include "features/dashboard/application/map_style_provider.h"
#include "features/settings/application/preference_store.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace tolvex::harness {

/// The first visible item, depth first from item in child order, for which matches holds; none
/// below no item, as a look-up repeated while rows come and go may find none for a moment.
inline QQuickItem *findItem(QQuickItem *item, const std::function<bool(QQuickItem *)> &matches)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (matches(item))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, matches))
            return found;
    }
    return nullptr;
}

/// The first visible item showing text exactly.
inline QQuickItem *findText(QQuickItem *root, const QString &text)
{
    return findItem(root, [&text](QQuickItem *item) { return item->property("text").toString() == text; });
}

/// Whether item or a visible item below it shows text.
inline bool showsText(QQuickItem *item, const QString &text)
{
    return findText(item, text) != nullptr;
}

/// Clicks the middle of item in its window; false when there is no item.
inline bool click(QQuickItem *item)
{
    if (!item)
        return false;
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, middle.toPoint());
    return true;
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

/// Loads the root view at rootView into window with container, at size, and shows it. The
/// dashboard's map style is asked of mapStyle: by default an address where nothing listens, so
/// the dashboard shows its style error and never a map, as the build's own style address is the
/// local hub's port, where a hub of another test may be listening, and a map would start Qt
/// WebEngine in this process. A test made for the map passes its own hub's style.
inline ::testing::AssertionResult showRootView(QQuickView &window,
    const std::shared_ptr<state::Container> &container, const QString &rootView, QSize size,
    const QUrl &mapStyle = QUrl(QStringLiteral("http://127.0.0.1:9/map/style")))
{
    container->overrideWithValue(
        dashboard::mapStyleClientProvider, std::make_shared<dashboard::MapStyleClient>(mapStyle));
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
