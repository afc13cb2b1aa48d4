/*
 * Connects view models to the state container of their QML engine and to the visibility of their
 * page. The container hangs on the engine inside a child QObject, where componentComplete() finds
 * it and hands it to attach(), which runs setUp() once. Page visibility is taken over before
 * attaching, so watches made in setUp() on a covered page start paused. Later changes of either
 * flag go through applyActive(), which acts only when the combined state flips.
 */
#include "core/state/view_model.h"

#include "core/state/page_visibility.h"

#include <QDebug>
#include <QQmlEngine>

namespace tolvex::state {

namespace {

/// Keeps an engine's container alive as a child of the engine.
class ContainerHolder : public QObject
{
    Q_OBJECT

public:
    ContainerHolder(std::shared_ptr<Container> container, QObject *parent)
        : QObject(parent)
        , container(std::move(container))
    {
    }
    std::shared_ptr<Container> container;
};

ContainerHolder *holderOf(const QQmlEngine *engine)
{
    return engine ? engine->findChild<ContainerHolder *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void installContainer(QQmlEngine &engine, std::shared_ptr<Container> container)
{
    // The old holder goes first, as findChild() returns a single match and could otherwise keep
    // finding it. Deleting null does nothing on the first install.
    delete holderOf(&engine);
    new ContainerHolder(std::move(container), &engine);
}

Container *installedContainer(const QQmlEngine *engine)
{
    ContainerHolder *holder = holderOf(engine);
    return holder ? holder->container.get() : nullptr;
}

ViewModel::ViewModel(QObject *parent)
    : QObject(parent)
{
}

ViewModel::~ViewModel() = default;

void ViewModel::setActive(bool active)
{
    if (m_active == active)
        return;
    // Taken before the flag changes, so that applyActive() can compare: while the page is hidden,
    // active() stays false whatever is set here, and no signal goes out.
    const bool wasActive = this->active();
    m_active = active;
    applyActive(wasActive);
}

void ViewModel::setPageShown(bool shown)
{
    if (m_pageShown == shown)
        return;
    const bool wasActive = active();
    m_pageShown = shown;
    applyActive(wasActive);
}

void ViewModel::applyActive(bool wasActive)
{
    if (active() == wasActive)
        return;
    // Watches switch before the signal, so its handlers find them already paused or resumed.
    for (Subscription &subscription : m_subscriptions)
        subscription.setPaused(!active());
    emit activeChanged();
}

void ViewModel::attach(Container &container)
{
    if (m_container)
        return;
    // Set before setUp(), whose watch() and read() calls need it through requireContainer().
    m_container = &container;
    setUp();
}

void ViewModel::componentComplete()
{
    if (PageVisibility *page = PageVisibility::of(this)) {
        // The signal reports only later changes, so the current state is read here first.
        setPageShown(page->shown());
        connect(page, &PageVisibility::shownChanged, this, [this, page] { setPageShown(page->shown()); });
    }
    if (m_container)
        return;
    // Never throw into the QML engine: an unattached view model stays empty and says why.
    Container *container = installedContainer(qmlEngine(this));
    if (!container) {
        qWarning() << "ViewModel: no state container installed on the QML engine of" << this;
        return;
    }
    attach(*container);
}

Container &ViewModel::requireContainer() const
{
    return *requireNonNull(m_container, "the view model's state container");
}

} // namespace tolvex::state

#include "view_model.moc"
