#include "core/state/page_visibility.h"
#include "core/state/view_model.h"
#include "input_notifier.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>

// Made by qt_add_qml_module; the application's engine calls it when a view imports the module.
void qml_register_types_Tolvex_Core_State();

using namespace tolvex::state;

namespace {

const NotifierProvider<InputNotifier> countProvider;
const Provider<int> doubledProvider([](Ref &ref) { return ref.watch(countProvider) * 2; });

class DoubledModel : public ViewModel
{
public:
    using ViewModel::ViewModel;
    int doubled = -1;

protected:
    void setUp() override
    {
        watch(doubledProvider, [this](int value) { doubled = value; });
    }
};

TEST(ViewModelTest, active_false_pausesWatchesUntilTrueAgain)
{
    auto clock = std::make_shared<VirtualClock>();
    Container container(clock);
    DoubledModel model;
    model.attach(container);
    EXPECT_EQ(model.doubled, 0);

    model.setActive(false);
    container.notifier(countProvider).set(2);
    clock->runNextTurn();
    EXPECT_EQ(model.doubled, 0);

    model.setActive(true);
    EXPECT_EQ(model.doubled, 4);
}

TEST(ViewModelTest, setUpWhileInactive_readsNothingUntilActive)
{
    auto clock = std::make_shared<VirtualClock>();
    Container container(clock);
    // Held, so that the count outlives the turn: nothing computed watches it yet.
    Subscription count = container.listen(countProvider, [](int) {});
    DoubledModel model;
    model.setActive(false);
    model.attach(container);
    container.notifier(countProvider).set(3);
    clock->runNextTurn();
    EXPECT_EQ(model.doubled, -1) << "a paused watch read its holder";
    EXPECT_TRUE(container.contains(doubledProvider));

    model.setActive(true);
    EXPECT_EQ(model.doubled, 6);
}

TEST(ViewModelTest, componentComplete_engineWithContainer_usesThatContainer)
{
    auto container = std::make_shared<Container>(std::make_shared<VirtualClock>());
    QQmlEngine engine;
    installContainer(engine, container);
    DoubledModel model;
    QQmlEngine::setContextForObject(&model, engine.rootContext());
    model.componentComplete();
    EXPECT_EQ(model.container(), container.get());
    EXPECT_EQ(model.doubled, 0);
}

TEST(ViewModelTest, destroyed_lastWatcher_holderDiscardedOnNextTurn)
{
    auto clock = std::make_shared<VirtualClock>();
    Container container(clock);
    {
        DoubledModel model;
        model.attach(container);
        clock->runNextTurn();
        EXPECT_TRUE(container.contains(doubledProvider));
    }
    clock->runNextTurn();
    EXPECT_FALSE(container.contains(doubledProvider));
}

class PageVisibilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { qml_register_types_Tolvex_Core_State(); }

    static PageVisibility &of(QObject &object) { return *PageVisibility::of(&object); }

    // window > page host > section host > view, as the router and the branch stack nest them.
    QQuickItem window;
    QQuickItem page{&window};
    QQuickItem section{&page};
    QQuickItem view{&section};
};

TEST_F(PageVisibilityTest, shown_falseWhileAnyHostAroundIsHidden_andFollowsAMove)
{
    EXPECT_TRUE(of(view).shown());
    of(section).setHidden(true);
    EXPECT_FALSE(of(view).shown());
    of(page).setHidden(true);
    of(section).setHidden(false);
    EXPECT_FALSE(of(view).shown()) << "the covered page still hides the current section";
    EXPECT_TRUE(of(window).shown());

    // An item moved out of the hidden page is shown; moved back, it is not.
    view.setParentItem(&window);
    EXPECT_TRUE(of(view).shown());
    view.setParentItem(&section);
    EXPECT_FALSE(of(view).shown());
    of(page).setHidden(false);
    EXPECT_TRUE(of(view).shown());
}

// A view model in a hidden page pauses its watches: its holder is kept (not discarded) and stays
// as it was, and catches up once the page shows again; a view's own `active` still counts.
TEST_F(PageVisibilityTest, viewModel_hiddenPage_pausesWatchesKeepsHolders)
{
    auto clock = std::make_shared<VirtualClock>();
    Container container(clock);
    DoubledModel model(&view);
    model.attach(container);
    model.componentComplete();
    EXPECT_TRUE(model.active());
    EXPECT_EQ(model.doubled, 0);

    of(section).setHidden(true);
    EXPECT_FALSE(model.active());
    container.notifier(countProvider).set(2);
    for (int turn = 0; turn < 3; ++turn)
        clock->runNextTurn();
    EXPECT_TRUE(container.contains(doubledProvider)) << "a paused watch let its holder go";
    EXPECT_EQ(model.doubled, 0);

    of(section).setHidden(false);
    EXPECT_TRUE(model.active());
    EXPECT_EQ(model.doubled, 4);

    model.setActive(false);
    EXPECT_FALSE(model.active());
    of(page).setHidden(true);
    of(page).setHidden(false);
    EXPECT_FALSE(model.active()) << "the page showing again overrode the view's own choice";
}

} // namespace
