#pragma once

#include "core/state/container.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

namespace tolvex::state {

/// Makes container the one that view models created by engine use; the engine keeps it alive.
void installContainer(QQmlEngine &engine, std::shared_ptr<Container> container);
/// The container installed on engine, or null.
Container *installedContainer(const QQmlEngine *engine);

/// Base of the objects through which QML views see state holders. Created in QML as a child of
/// its view, so it lives as long as the view; on completion it takes the container installed on
/// its engine (C++ and tests call attach()) and calls setUp(), where subclasses watch holders
/// and set their properties. Its watches are paused while it is not active: while its page is
/// not shown (PageVisibility: a covered page, a hidden section) or while its view sets `active`
/// false. A paused watch keeps its holder, which stays as it was until the watch resumes, and
/// reads nothing; resumed, it gets the current value once.
///
///     void DeviceCardModel::setUp() {
///         watch(deviceProvider(m_imei), [this](const AsyncValue<Device> &device) { setDevice(device); });
///     }
class ViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    /// Whether the watches run: the page is shown and the view has not set it false. A view sets
    /// it only for a condition of its own; the page's visibility counts without it.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    QML_ANONYMOUS

public:
    explicit ViewModel(QObject *parent = nullptr);
    ~ViewModel() override;

    bool active() const { return m_active && m_pageShown; }
    void setActive(bool active);
    /// Binds to container and calls setUp(); a second call is ignored.
    void attach(Container &container);
    Container *container() const { return m_container; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void activeChanged();

protected:
    virtual void setUp() {}

    /// Calls onValue with provider's value now and on every change, while this object lives.
    template<class P, class F>
    void watch(const P &provider, F onValue)
    {
        m_subscriptions.push_back(subscribe(provider, std::move(onValue)));
    }
    /// A watch of provider that the subclass holds, and ends or replaces as its inputs change:
    /// onValue gets the value now while this view model is active; otherwise the watch starts
    /// paused and reads nothing until resumed. The subclass pauses and resumes it with active().
    template<class P, class F>
    Subscription subscribe(const P &provider, F onValue)
    {
        std::function<void(const typename P::Value &)> callback(std::move(onValue));
        Container &container = requireContainer();
        return active() ? container.listen(provider, std::move(callback), true)
                        : container.listenPaused(provider, std::move(callback));
    }
    template<class P>
    typename P::Value read(const P &provider)
    {
        return requireContainer().read(provider);
    }
    template<class N>
    N &notifier(const NotifierProvider<N> &provider)
    {
        return requireContainer().notifier(provider);
    }
    Container &requireContainer() const;

private:
    void setPageShown(bool shown);
    /// Pauses or resumes every watch and tells the subclass, when active() changed.
    void applyActive(bool wasActive);

    Container *m_container = nullptr;
    std::vector<Subscription> m_subscriptions;
    bool m_active = true;
    bool m_pageShown = true;
};

} // namespace tolvex::state
