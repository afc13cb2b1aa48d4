// The live address request against the local hub: the answer table and the retry policy.
#include "core/exceptions/app_exception.h"
#include "features/live/application/live_url.h"
#include "src/features/authentication/session_fixture.h"
#include "support/run_task.h"
#include "tolvex/hub/client/vir_ide_vodiduv.h"

using namespace std::chrono_literals;
using tolvex::testing::runTask;
using tolvex::testing::waitUntil;

namespace tolvex::live {
namespace {

// Each rule in the refusal table names this path, so the hub's failures strike the live address
// request.
const QString kLivePath = QStringLiteral("/gps/v2/openapi/video/live");
// Both parts return in the expected results: channel 2 of this device with stream type 1 gives the
// file name 862030000041024_2_1.flv.
const devices::LiveKey kKey{2, QStringLiteral("862030000041024")};

// Each test starts from a completed login, and its requests go through the hub client that the
// same container provides.
class LiveUrlTest : public tolvex::testing::SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // Kept in a member so that the subscription lasts for the whole test. The callback is
        // empty because the waits below poll the provider with read().
        m_session = container.listen(auth::authControllerProvider, [](const auth::AuthController::Session &) {});
        // The initial load has to settle first, so that the next wait judges the login and not
        // this load.
        ASSERT_TRUE(waitUntil([&] { return !container.read(auth::authControllerProvider).isLoading(); }));
        container.notifier(auth::authControllerProvider).login(QStringLiteral("demo"), QStringLiteral("demo1234"));
        // Data alone is not enough, since the value can be empty. The wait ends only once a
        // session is there.
        ASSERT_TRUE(waitUntil([&] {
            const auto session = container.read(auth::authControllerProvider);
            return session.isData() && session.value();
        }));
    }
    // Runs the request to its end and returns the address. A failure of the task leaves here as an
    // exception, which failure() depends on.
    QString fetch(LiveUrlRequest request = {kKey, 1, QStringLiteral("node-2")})
    {
        return runTask(fetchLiveUrl(*container.read(initialization::iotHubProvider), std::move(request)));
    }
    /// The failure of one fetch, as an exception pointer.
    std::exception_ptr failure()
    {
        try {
            fetch();
        } catch (...) {
            return std::current_exception();
        }
        // Reached only when the fetch succeeded. The null result then fails the caller's
        // assertion.
        return nullptr;
    }

    state::Subscription m_session;
};

TEST_F(LiveUrlTest, fetch_accepted_givesTheAddressForNodeAndSource)
{
    EXPECT_EQ(fetch(), QStringLiteral("ws://127.0.0.1:%1/live/node-2/862030000041024_2_1.flv").arg(hub.port()));
    const auto requests = hub.requests();
    // The login has already sent requests, so the last one is the one to check. The body is
    // compared as text, so field order and spacing count too.
    EXPECT_EQ(QString::fromUtf8(requests.last().body),
        QStringLiteral(R"({"deviceId":"862030000041024","channelId":2,"bitstreamType":1,"nodeValue":"node-2"})"));
}

// One row: the rule the hub applies and what the caller must see. The code field also selects the
// expected exception type.
struct Refusal
{
    const char *name;
    testhub::FailureRule rule;
    const char *code; ///< of the AppException; null: a PlainException
    const char *message;
    const char *details;
    bool permission;
    // Expected for attempt 1 only; attempt 2 is refused for all rows.
    bool retried;
};

TEST_F(LiveUrlTest, fetch_refused_failsAsTheTableSays)
{
    // Status 2001 has its own message and drops the hub's "offline", while code 1 keeps the
    // general message and passes the hub's text on as details. An answer with code 0 but no data
    // is still a failure, without a code.
    const Refusal refusals[] = {
        {"device status", {.path = kLivePath, .mode = testhub::FailureMode::BodyCode, .code = 2001, .message = QStringLiteral("offline")},
            "2001", "Device offline", nullptr, true, false},
        {"other code", {.path = kLivePath, .mode = testhub::FailureMode::BodyCode, .code = 1, .message = QStringLiteral("Device channel not found")},
            "1", "Unable to fetch live stream url.", "Device channel not found", false, true},
        {"HTTP 503", {.path = kLivePath, .mode = testhub::FailureMode::Status, .status = 503},
            "503", "Unable to fetch live stream url.", "Please check your network connection or try again later.", false, true},
        {"code 0 without data", {.path = kLivePath, .mode = testhub::FailureMode::BodyCode, .code = 0},
            nullptr, "Unable to fetch live stream url.", nullptr, false, true},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        hub.addFailure(refusal.rule);
        const std::exception_ptr error = failure();
        // std::rethrow_exception needs a non-null pointer, so a fetch that succeeded must end the
        // test here.
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const AppException &exception) {
            ASSERT_TRUE(refusal.code);
            EXPECT_EQ(exception.code(), QString::fromLatin1(refusal.code));
            EXPECT_EQ(exception.message(), QString::fromUtf8(refusal.message));
            EXPECT_EQ(exception.details(),
                refusal.details ? std::optional(QString::fromUtf8(refusal.details)) : std::nullopt);
            // The pointer cast gives null for other types, so this checks both that 2001 is a
            // permission failure and that the other codes are not.
            EXPECT_EQ(dynamic_cast<const PermissionDeniedException *>(&exception) != nullptr, refusal.permission);
        } catch (const PlainException &exception) {
            EXPECT_FALSE(refusal.code) << exception.what();
            EXPECT_EQ(exception.message(), QString::fromUtf8(refusal.message));
        }
        // The policy sees the same exception the fetch threw. A retriable refusal such as HTTP 503
        // waits 200 ms after attempt 1 and is final at attempt 2, so it is retried once.
        EXPECT_EQ(liveUrlRetry(1, error), refusal.retried ? std::optional(200ms) : std::nullopt);
        EXPECT_EQ(liveUrlRetry(2, error), std::nullopt);
    }
}

TEST(LiveUrlRetryTest, retry_dependencyFailure_isFinal)
{
    // The cause is wrapped as a failed dependency, and that is final even at attempt 1, where an
    // HTTP 503 would still get its 200 ms.
    const auto error = std::make_exception_ptr(state::DependencyError(std::make_exception_ptr(std::runtime_error("nodes"))));
    EXPECT_EQ(liveUrlRetry(1, error), std::nullopt);
}

TEST(LivePlayerAddressTest, address_rewritesWebSocketSchemes_opensNetworkStreams_refusesLocalSources)
{
    // The refusal message below is compared as English text, so the English catalogue is loaded
    // first.
    S::load(LocaleId{"en", std::nullopt, "US"});
    // A null second part means the address must be refused. Only ws and wss change, to http and
    // https, with port, path and query kept. Besides local sources, an rtmp address without a host
    // and an address without a scheme are refused.
    const std::pair<const char *, const char *> cases[] = {
        {"ws://media.example:8080/live/a.flv", "http://media.example:8080/live/a.flv"},
        {"wss://media.example/live/a.flv?token=t", "https://media.example/live/a.flv?token=t"},
        {"https://media.example/live/a.flv", "https://media.example/live/a.flv"},
        {"http://media.example/live/a.flv", "http://media.example/live/a.flv"},
        {"rtmp://media.example/live/a", "rtmp://media.example/live/a"},
        {"rtsp://media.example:554/ch1", "rtsp://media.example:554/ch1"},
        {"file:///etc/passwd", nullptr},
        {"pipe:0", nullptr},
        {"fd://3", nullptr},
        {"concat:/tmp/a.flv|/tmp/b.flv", nullptr},
        {"rtmp:///live/a", nullptr},
        {"media.example/live/a.flv", nullptr},
    };
    for (const auto &[given, opened] : cases) {
        SCOPED_TRACE(given);
        if (opened) {
            EXPECT_EQ(livePlayerAddress(QString::fromLatin1(given)), QUrl(QString::fromLatin1(opened)));
            continue;
        }
        // A refusal arrives as an exception, so returning from the call is the failure.
        // ADD_FAILURE does not stop the loop, and the remaining addresses are still tried.
        try {
            livePlayerAddress(QString::fromLatin1(given));
            ADD_FAILURE() << "opened";
        } catch (const RefusedStreamAddress &refused) {
            EXPECT_EQ(refused.message(), "This live stream address cannot be opened.");
            // Refused for good at once: the same address would come again.
            EXPECT_EQ(livePlayerRetry(1, std::current_exception()), std::nullopt);
        }
    }
    // Other failures of the player's holder keep the default retry.
    EXPECT_EQ(livePlayerRetry(1, std::make_exception_ptr(std::runtime_error("down"))), std::chrono::milliseconds(200));
}

} // namespace
} // namespace tolvex::live
