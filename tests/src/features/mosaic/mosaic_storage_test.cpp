// The mosaic of a device as read from its expand information, and saving and duplicating it
// through the local hub.
#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"
#include "features/devices/application/device_records.h"
#include "features/mosaic/application/mosaic_config.h"
#include "features/mosaic/application/mosaic_settings_screen_controller.h"
#include "src/features/devices/fleet_fixture.h"
#include "support/failure_rules.h"

#include <nlohmann/json.hpp>

using namespace tolvex;
using namespace tolvex::mosaic;
using tolvex::testing::failure;

namespace {

using ExpandInfo = std::optional<hub::ApiDeviceExpandConfigVo>;

/// A device of model TVX-MDVR4 with a stored mosaic of channels 2 and 3, and two more of that
/// model without one.
const QString kMosaicDevice = QStringLiteral("862030000041123");
const QString kSameModelA = QStringLiteral("862030000041032");
const QString kSameModelB = QStringLiteral("862030000041057");
const QString kSavePath = QStringLiteral("/gps/v2/openapi/device/expand/save/channel/mosaic");
const QString kSyncPath = QStringLiteral("/gps/v2/openapi/device/expand/sync/channel/mosaic");

TEST(MosaicConfig, value_followsTheStoredText)
{
    // One count byte, then one record of 289 bytes: the channel number and 288 bytes of cells.
    // Here the count is 1, the channel is 4, and 0x80 sets just the cell in column 0 of row 0.
    QByteArray oneGrid(1 + 289, '\0');
    oneGrid[0] = 1;
    oneGrid[1] = 4;
    oneGrid[2] = char(0x80);
    struct Case
    {
        const char *what;
        hub::Json stored;
        bool error;
        QList<int> channels;
    };
    // A stored value that is null, empty or not text reads as a mosaic without grids, not as an
    // error. "AA==" decodes to a single zero byte, a count of 0, and so gives no grids either.
    // Only text that cannot be decoded fails.
    const Case cases[] = {
        {"null", nullptr, false, {}},
        {"empty text", "", false, {}},
        {"a number", 7, false, {}},
        {"the single byte 0", "AA==", false, {}},
        {"one grid", oneGrid.toBase64().toStdString(), false, {4}},
        {"not Base64", "@@not base64@@", true, {}},
    };
    for (const Case &c : cases) {
        state::Container container;
        container.overrideWith(devices::deviceExpandInfoProvider,
                               state::Family<state::AsyncProvider<ExpandInfo>, QString>(
                                   [stored = c.stored](state::Ref &, QString imei) -> state::Task<ExpandInfo> {
                                       hub::ApiDeviceExpandConfigVo info;
                                       info.id = imei;
                                       info.channelMosaic = stored;
                                       co_return info;
                                   }));
        // The override runs the provider's own create function and changes nothing but the retry
        // setting, so the case that fails settles in its error instead of being tried again.
        container.overrideWith(mosaicConfigProvider,
                               state::Family<state::AsyncProvider<DeviceMosaicConfig>, QString>(
                                   [](state::Ref &ref, QString imei) {
                                       return mosaicConfigProvider(imei).create()(ref);
                                   },
                                   {.retry = state::noRetry}));
        const auto recorded = tolvex::testing::record(container, mosaicConfigProvider(QStringLiteral("D")));
        ASSERT_TRUE(tolvex::testing::waitUntil([&] { return !recorded->last().isLoading(); })) << c.what;
        const auto &value = recorded->last();
        EXPECT_EQ(value.isError(), c.error) << c.what;
        // An error carries no configuration, so value() below may be read only for the cases that
        // succeed.
        if (c.error)
            continue;
        QList<int> channels;
        for (const MosaicGrid &grid : value.value().grids())
            channels.append(grid.channelId());
        EXPECT_EQ(channels, c.channels) << c.what;
        EXPECT_EQ(value.value().imei(), QStringLiteral("D")) << c.what;
        // Channel 4 is the only channel stored by any case, so it has a mosaic exactly when the
        // expected list is not empty.
        EXPECT_EQ(value.value().channelHasMosaic(4), !c.channels.isEmpty()) << c.what;
    }
}

// Drives the settings screen's controller against the fleet fixture's hub and container. Call
// controller() before finished() or outcome(), because both read the recorder that it creates.
class MosaicStorage : public tolvex::testing::FleetFixture
{
protected:
    MosaicSettingsScreenController &controller()
    {
        // The recorder keeps the controller watched between calls, so its state is still there
        // when outcome() reads it. After dropController() the next call starts a new watch.
        if (!m_controllerWatch)
            m_controllerWatch = tolvex::testing::record(container, mosaicSettingsScreenControllerProvider);
        return container.notifier(mosaicSettingsScreenControllerProvider);
    }
    // Call this after starting an action. save() has already put the controller into loading when
    // it returns, so the result of an earlier action cannot be taken for the new one.
    bool finished()
    {
        return settle([&] { return !m_controllerWatch->last().isLoading(); });
    }
    const state::AsyncValue<std::monostate> &outcome() const { return m_controllerWatch->last(); }
    // Ends the only watch this class holds on the controller. outcome() and finished() must not be
    // used afterwards until controller() has made a new recorder.
    void dropController() { m_controllerWatch.reset(); }

    /// Watches the device's mosaic until it has one.
    std::unique_ptr<tolvex::testing::Recorded<state::AsyncValue<DeviceMosaicConfig>>> watchMosaic(const QString &imei)
    {
        // The caller has to keep the returned recorder, since it is what goes on watching the
        // mosaic. A failed wait is reported with EXPECT because ASSERT cannot return from a
        // function with a result.
        auto recorded = tolvex::testing::record(container, mosaicConfigProvider(imei));
        EXPECT_TRUE(settle([&] { return recorded->last().isData(); }));
        return recorded;
    }
    // Counts over the hub's whole request log, so a test compares a number taken before an action
    // with one taken after it.
    int expandRequestsFor(const QString &imei) const
    {
        int count = 0;
        for (const auto &request : hub.requests()) {
            // The path is compared first, so only bodies of expand requests are parsed as JSON;
            // parsing throws on text that is not JSON.
            if (request.path == tolvex::testing::fleet::kExpandInfo
                && nlohmann::json::parse(request.body.toStdString()).value("deviceId", "") == imei.toStdString())
                ++count;
        }
        return count;
    }

private:
    std::unique_ptr<tolvex::testing::Recorded<state::AsyncValue<std::monostate>>> m_controllerWatch;
};

TEST_F(MosaicStorage, save_success_sendsEveryChannelAndRefreshesOnlyThatDevice)
{
    const auto edited = watchMosaic(kMosaicDevice);
    // A second device is watched as well, so that an invalidation reaching too far would show up
    // as another request for it.
    const auto other = watchMosaic(kSameModelA);
    QList<MosaicGrid> grids = edited->last().value().grids();
    grids.append(MosaicGrid::full(1));
    const DeviceMosaicConfig config(kMosaicDevice, grids);
    // Both counts are taken after the first fetches have ended, so those are not mistaken for a
    // refresh.
    const int editedBefore = expandRequestsFor(kMosaicDevice);
    const int otherBefore = expandRequestsFor(kSameModelA);

    controller().save(config);
    // Nothing is awaited between save() and this check: the loading state has to be set before
    // save() returns.
    EXPECT_TRUE(outcome().isLoading());
    ASSERT_TRUE(finished());
    EXPECT_TRUE(outcome().isData());

    const auto requests = hub.requests();
    // Searching from the back finds the latest save. The iterator points into the local list,
    // which must outlive it.
    const auto save = std::find_if(requests.rbegin(), requests.rend(), [](const auto &r) { return r.path == kSavePath; });
    ASSERT_NE(save, requests.rend());
    const auto body = nlohmann::json::parse(save->body.toStdString());
    EXPECT_EQ(body.at("deviceId"), kMosaicDevice.toStdString());
    // A save sends the encoded form as a JSON array of numbers, whereas the stored mosaic is read
    // back as Base64 text. The copy to std::vector gives both sides a type that the JSON library
    // converts.
    const QList<int> encoded = config.encode();
    EXPECT_EQ(body.at("channelMosaic").get<std::vector<int>>(), std::vector<int>(encoded.cbegin(), encoded.cend()));

    // The edited configuration can reach this watcher only through a new fetch, and the counts
    // below show that it took exactly one.
    ASSERT_TRUE(settle([&] { return edited->last().isData() && edited->last().value() == config; }));
    EXPECT_EQ(expandRequestsFor(kMosaicDevice), editedBefore + 1);
    EXPECT_EQ(expandRequestsFor(kSameModelA), otherBefore);
}

TEST_F(MosaicStorage, save_refused_givesTheDetailsAndRefreshesNothing)
{
    struct Case
    {
        const char *what;
        testhub::FailureRule rule;
        QString details;
    };
    // The service's message is appended to the localized prefix. With an empty body there is
    // nothing to append, so the details end after the colon and space.
    const Case cases[] = {
        {"code 1", failure(kSavePath, testhub::FailureMode::BodyCode, [](auto &r) { r.message = "denied"; }),
         QStringLiteral("Failed to save: denied")},
        {"500 without body", failure(kSavePath, testhub::FailureMode::Status, [](auto &r) { r.body = ""; }),
         QStringLiteral("Failed to save: ")},
    };
    const auto edited = watchMosaic(kMosaicDevice);
    for (const Case &c : cases) {
        hub.addFailure(c.rule);
        // Taken anew in each round, as the one watcher of the mosaic lives through the whole loop
        // and a refused save must not make it fetch.
        const int before = expandRequestsFor(kMosaicDevice);
        controller().save(DeviceMosaicConfig(kMosaicDevice, {MosaicGrid::full(2)}));
        ASSERT_TRUE(finished()) << c.what;
        ASSERT_TRUE(outcome().isError()) << c.what;
        EXPECT_EQ(storeFailureDetails(outcome().error()), c.details) << c.what;
        EXPECT_EQ(expandRequestsFor(kMosaicDevice), before) << c.what;
    }
}

// A channel outside the byte form is refused before anything is sent, in the words of the
// language current when the failure is read.
TEST_F(MosaicStorage, save_channelOutsideTheByteForm_sendsNothingAndFollowsALanguageSwitch)
{
    const auto edited = watchMosaic(kMosaicDevice);
    const auto savesSent = [&] {
        const auto requests = hub.requests();
        return std::count_if(
            requests.cbegin(), requests.cend(), [](const auto &r) { return r.path == kSavePath; });
    };
    // Channel 300 is above 255, the largest number one byte holds. The refusal arrives as the
    // controller's error state and is not thrown out of save().
    controller().save(DeviceMosaicConfig(kMosaicDevice, {MosaicGrid::full(300)}));
    ASSERT_TRUE(finished());
    ASSERT_TRUE(outcome().isError());
    EXPECT_EQ(savesSent(), 0);
    // Each call rethrows the same stored exception, so a text that changes between two calls must
    // have been built when message() was read.
    const auto message = [&] {
        try {
            std::rethrow_exception(outcome().error());
        } catch (const AppException &refused) {
            return refused.message().value_or(QString()).toStdString();
        }
    };
    EXPECT_EQ(message(), "Failed to save: a device keeps at most 255 channel mosaics, numbered 0 to 255");
    // Loading a language also makes it the current one, which is why the second reading of the
    // same failure comes out in Turkish.
    const S *turkish = S::load(LocaleId {QStringLiteral("tr"), std::nullopt, std::nullopt});
    EXPECT_EQ(message(), turkish->mosaicFailedToSave(turkish->mosaicOutOfByteRange()).toStdString());
    // The current language is shared state that outlasts this test, so English is put back for
    // later ones. The two message checks use EXPECT, which goes on to this line even when they
    // fail.
    S::load(LocaleId {QStringLiteral("en"), std::nullopt, QStringLiteral("US")});
}

TEST_F(MosaicStorage, duplicate_success_invalidatesEveryExpandInformationThatExists)
{
    const auto source = watchMosaic(kMosaicDevice);
    const auto watchedA = watchMosaic(kSameModelA);
    // Kept after its fetch without any watcher, as after a burn-in read it.
    {
        const auto readOnce = tolvex::testing::record(container, devices::deviceExpandInfoProvider(kSameModelB));
        ASSERT_TRUE(settle([&] { return readOnce->last().isData(); }));
    }
    ASSERT_TRUE(settle([&] { return true; }));
    // The entry must still exist without a watcher. Otherwise the last check would pass even if
    // duplicating had invalidated nothing.
    ASSERT_TRUE(container.contains(devices::deviceExpandInfoProvider(kSameModelB)));

    controller().duplicateToSameModel(kMosaicDevice);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(outcome().isData());
    // The target device is still being watched, so its invalidated information is fetched again
    // and ends up with the source's grids.
    ASSERT_TRUE(settle([&] {
        return watchedA->last().isData() && watchedA->last().value().grids() == source->last().value().grids();
    }));
    // Invalidated while nothing watched it: gone, so the next reader fetches the copy.
    EXPECT_FALSE(container.contains(devices::deviceExpandInfoProvider(kSameModelB)));
}

TEST_F(MosaicStorage, duplicate_refused_givesTheDetails)
{
    hub.addFailure(failure(kSyncPath, testhub::FailureMode::BodyCode, [](auto &r) { r.message = "busy"; }));
    controller().duplicateToSameModel(kMosaicDevice);
    ASSERT_TRUE(finished());
    ASSERT_TRUE(outcome().isError());
    EXPECT_EQ(storeFailureDetails(outcome().error()), QStringLiteral("Failed to duplicate: busy"));
}

TEST_F(MosaicStorage, save_answerAfterTheEditorClosed_stillRefreshes)
{
    const auto edited = watchMosaic(kMosaicDevice);
    // The delay of 200 ms leaves time to drop the controller while the save is still unanswered.
    hub.addFailure(failure(kSavePath, testhub::FailureMode::Delay, [](auto &r) { r.delayMs = 200; }));
    // One grid for channel 3 differs from the stored mosaic of channels 2 and 3, so the final
    // comparison cannot succeed on the old value.
    const DeviceMosaicConfig config(kMosaicDevice, {MosaicGrid::full(3)});
    controller().save(config);
    dropController();
    // Waiting until the container has let go of the controller proves that the refresh does not
    // need it to be alive.
    ASSERT_TRUE(settle([&] { return !container.contains(mosaicSettingsScreenControllerProvider); }));
    ASSERT_TRUE(settle([&] { return edited->last().isData() && edited->last().value() == config; }));
}

} // namespace
