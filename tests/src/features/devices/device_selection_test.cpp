/*
 * Checks the global device selection and the row view models that follow it, on a container with a
 * virtual clock for turns and a wall clock for timestamps. The tests write through select(), which
 * moves the wall clock first, and read back the whole state or the flags derived for one device or
 * channel. The controller's state is read straight after a write, whereas a flag that follows a
 * new selection is read after clock->runNextTurn().
 */
#include "features/devices/application/device_selection.h"
#include "features/devices/application/wall_clock.h"
#include "features/devices/presentation/manager/row_view_model.h"
#include "fleet_fixture.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::devices;

namespace {

/// The global selection on a container of its own, with a wall clock the test moves.
class DeviceSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The override is in place before the first listen, so the controller cannot start on
        // another wall clock.
        container.overrideWithValue(wallClockProvider, std::shared_ptr<const WallClock>(wallClock));
        // The callback does nothing; holding the watch keeps the controller in use between a
        // select() and the next read.
        watch = container.listen(globalDeviceSelectedControllerProvider, [](const DeviceSelectedState &) {});
    }
    void select(std::optional<qint64> channelId, std::optional<QString> imei)
    {
        // Gives each selection a time of its own: the first is at 1'765'000'001'000, the second
        // 1000 later. A state that kept an old timestamp would then fail the comparison.
        wallClock->now += 1000;
        container.notifier(globalDeviceSelectedControllerProvider).select(channelId, std::move(imei));
    }
    DeviceSelectedState selection() { return container.read(globalDeviceSelectedControllerProvider); }

    std::shared_ptr<state::VirtualClock> clock = std::make_shared<state::VirtualClock>();
    std::shared_ptr<tolvex::testing::FixedWallClock> wallClock = std::make_shared<tolvex::testing::FixedWallClock>();
    state::Container container{clock};
    // Declared after container and so destroyed before it: the watch ends while its container
    // still exists.
    state::Subscription watch;
};

/// A device row that shows whether its device is the selected one.
class SelectedDeviceRow : public RowViewModel
{
public:
    SelectedDeviceRow()
        : RowViewModel(Inputs::Device)
    {
    }
    // Empty means that there is no answer, which is not the same as false.
    std::optional<bool> selected;
    int bindings = 0;

protected:
    void bindRow() override
    {
        ++bindings;
        watchRow(isGlobalDeviceSelectedProvider(imei()), [this](bool value) { selected = value; });
    }
    void clearRow() override { selected.reset(); }
};

/// A channel row that shows whether its channel is the selected one.
class SelectedChannelRow : public RowViewModel
{
public:
    SelectedChannelRow()
        : RowViewModel(Inputs::Channel)
    {
    }
    std::optional<bool> selected;

protected:
    void bindRow() override
    {
        // The dereference relies on Inputs::Channel, which keeps the row unbound until it has a
        // channel.
        watchRow(isGlobalChannelSelectedProvider({*channelId(), imei()}), [this](bool value) { selected = value; });
    }
    void clearRow() override { selected.reset(); }
};

} // namespace

TEST_F(DeviceSelectionTest, select_sequence_recordsTimeAndPreviousDevice)
{
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    EXPECT_EQ(selection(), DeviceSelectedState{});

    select(std::nullopt, a);
    EXPECT_EQ(selection(), (DeviceSelectedState{a, std::nullopt, wallClock->now, std::nullopt}));
    // The device stays A, yet the previous device becomes A as well: it is the one of the state
    // before, not the last different one.
    select(2, a);
    EXPECT_EQ(selection(), (DeviceSelectedState{a, 2, wallClock->now, a}));
    select(1, b);
    EXPECT_EQ(selection(), (DeviceSelectedState{b, 1, wallClock->now, a}));
    select(std::nullopt, std::nullopt);
    EXPECT_EQ(selection(), (DeviceSelectedState{std::nullopt, std::nullopt, wallClock->now, b}));
    EXPECT_EQ(selection().toString(),
              QStringLiteral("DeviceSelectedState(imei: null, channelId: null, timestamp: %1, previousImei: B)")
                  .arg(wallClock->now));
}

TEST_F(DeviceSelectionTest, select_sameDeviceAgain_notifiesWatchersOfTheWholeState)
{
    int heard = 0;
    const auto counting = container.listen(globalDeviceSelectedControllerProvider, [&heard](const auto &) { ++heard; });
    select(std::nullopt, QStringLiteral("A"));
    select(std::nullopt, QStringLiteral("A"));
    // The second state differs from the first by its later timestamp and its previous device. Both
    // are heard without a turn of the clock, and the listen itself adds no call for the current
    // value.
    EXPECT_EQ(heard, 2);
}

TEST_F(DeviceSelectionTest, isSelected_flags_trueOnlyForTheirOwnDeviceOrChannel)
{
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    int heardByB = 0;
    const auto watchB = container.listen(isGlobalDeviceSelectedProvider(b), [&heardByB](bool) { ++heardByB; });
    select(std::nullopt, a);
    clock->runNextTurn();
    EXPECT_TRUE(container.read(isGlobalDeviceSelectedProvider(a)));
    EXPECT_FALSE(container.read(isGlobalChannelSelectedProvider({2, a}))) << "only the device is selected";
    select(2, a);
    clock->runNextTurn();
    EXPECT_TRUE(container.read(isGlobalChannelSelectedProvider({2, a})));
    EXPECT_FALSE(container.read(isGlobalChannelSelectedProvider({2, b})));
    // Zero means something here only because the turns above gave B's watch its chance to fire.
    EXPECT_EQ(heardByB, 0) << "B's answer never changed";
}

TEST_F(DeviceSelectionTest, rowViewModel_inputChanges_dropsTheOldRowsWatchesAndWatchesTheNew)
{
    SelectedDeviceRow row;
    row.attach(container);
    EXPECT_FALSE(row.isBound()) << "no IMEI: no global device instead";
    // On an optional this checks that there is no value; EXPECT_EQ with false, as used below,
    // needs a value that is false.
    EXPECT_FALSE(row.selected);

    row.setImei(QStringLiteral("A"));
    EXPECT_TRUE(row.isBound());
    EXPECT_EQ(row.selected, false);
    select(std::nullopt, QStringLiteral("A"));
    clock->runNextTurn();
    EXPECT_EQ(row.selected, true);

    // The delegate is reused for device B.
    row.setImei(QStringLiteral("B"));
    // Rebinding delivers B's current answer at once, so A's true does not linger until the next
    // turn.
    EXPECT_EQ(row.selected, false);
    clock->runNextTurn();
    EXPECT_FALSE(container.contains(isGlobalDeviceSelectedProvider(QStringLiteral("A")))) << "A's watch is gone";
    select(std::nullopt, QStringLiteral("B"));
    clock->runNextTurn();
    EXPECT_EQ(row.selected, true);
    row.setImei(QStringLiteral("B"));
    EXPECT_EQ(row.bindings, 2) << "an unchanged input rebinds nothing";

    // A null string counts as no IMEI: the row unbinds and its answer is emptied.
    row.setImei(QString());
    EXPECT_FALSE(row.isBound());
    EXPECT_FALSE(row.selected);
}

TEST_F(DeviceSelectionTest, rowViewModel_channelRow_needsItsChannelAndFollowsItsActiveState)
{
    SelectedChannelRow row;
    row.setImei(QStringLiteral("A"));
    row.attach(container);
    EXPECT_FALSE(row.isBound()) << "a channel row without channel stays empty";

    row.setChannelId(2);
    EXPECT_EQ(row.selected, false);
    row.setActive(false);
    select(2, QStringLiteral("A"));
    clock->runNextTurn();
    EXPECT_EQ(row.selected, false) << "a row that is not shown does not follow";
    row.setActive(true);
    // Becoming active again brings the row up to date at once, without a turn.
    EXPECT_EQ(row.selected, true);
    row.resetChannelId();
    EXPECT_FALSE(row.isBound());
}
