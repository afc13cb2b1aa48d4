#include "core/state/view_model.h"
#include "input_notifier.h"

#include <gtest/gtest.h>

#include <QQmlEngine>

using namespace tolvex::state;

namespace {

const NotifierProvider<InputNotifier> countProvider;
const Provider<int> doubledProvider([](Ref &ref) { return ref.watch(countProvider) * 2; });

class DoubledModel : public ViewModel
{
public:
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

} // namespace
