#pragma once

// What the timing programs of the fleet views share: the sample fleet served from memory to a
// signed-in session that has chosen its customer, a QML engine on that container, and frame
// timing from the window's swapped frames.
#include "core/state/view_model.h"
#include "features/authentication/application/auth_controller.h"
#include "features/customers/application/selected_customer.h"
#include "sample_fleet.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace tolvex::bench {

/// A session signed in from the start, without a service.
class SignedIn : public auth::AuthController
{
public:
    Session build(state::Ref &) override
    {
        hub::ApiCustomerVo account;
        account.id = kFleetCustomer;
        return Session::data(account);
    }
};

/// The sample fleet's customer chosen in a signed-in session, and an engine whose view models
/// use that container.
struct FleetScene : MemoryFleet
{
    explicit FleetScene(ShadowShape shape) : MemoryFleet(shape)
    {
        container.overrideWith(auth::authControllerProvider,
            state::NotifierProvider<auth::AuthController>([] { return std::make_unique<SignedIn>(); }));
        customerWatch = container.listen(customers::selectedCustomerProvider, [](const auto &) {});
        hub::ApiCustomerVo customer;
        customer.id = kFleetCustomer;
        container.notifier(customers::selectedCustomerProvider).select(customer, {kFleetCustomer});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        state::installContainer(engine, std::shared_ptr<state::Container>(&container, [](state::Container *) {}));
    }

    /// Shows scene (QML text) alone in the window; null with the errors printed when it fails.
    QQuickItem *show(const char *scene)
    {
        root.reset();
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/fleet_view_bench/Scene.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return nullptr;
        }
        window.resize(int(root->width()), int(root->height()));
        root->setParentItem(window.contentItem());
        window.show();
        return root.get();
    }
    /// Runs what is due on the virtual clock. The views' own timers may wait on it for later, so
    /// this runs a few turns rather than until nothing is pending.
    void runDue()
    {
        for (int turn = 0; turn < 8; ++turn)
            clock->runNextTurn();
    }
    /// Runs the event loop and the clock's due turns for ms.
    void pump(int ms)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < ms) {
            runDue();
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    /// Refetches the shadows (nextShadows answers) and lets the holders take them in.
    void refreshShadows()
    {
        container.invalidate(devices::deviceShadowsProvider(kFleetCustomer));
        runDue();
    }

    state::Subscription customerWatch;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

/// The first item under root (root too) whose class is className, or null.
inline QQuickItem *findItem(QQuickItem *root, const char *className)
{
    if (!root || root->inherits(className))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, className))
            return found;
    }
    return nullptr;
}

/// Waits for the window's next swapped frame (or 1 s); true when one came.
inline bool nextFrame(QQuickWindow &window)
{
    QEventLoop loop;
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    }, Qt::QueuedConnection);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    window.requestUpdate();
    loop.exec();
    QObject::disconnect(connection);
    return swapped;
}

/// The p-th percentile (0 to 100) of values, nearest rank.
inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::max(0.0, std::ceil(p / 100 * double(values.size())) - 1));
    return values[std::min(rank, values.size() - 1)];
}

} // namespace tolvex::bench
