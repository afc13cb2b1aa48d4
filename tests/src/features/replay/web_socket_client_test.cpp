/*
 * Runs the WebSocket client against a hub created for each test and checks what happens to
 * messages, failures and closing. A test first sets how the hub's replay streams behave, then
 * constructs the client, which connects without a further call. Messages that come early are kept
 * for firstMessage and for the first listener; later listeners only hear what follows.
 */
#include "features/replay/application/web_socket_client.h"

#include "core/exceptions/text_exception.h"
#include "core/state/errors.h"
#include "support/replay_hub.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSslConfiguration>
#include <QWebSocket>

namespace {

using tolvex::replay::WebSocketClient;
using tolvex::replay::WebSocketMessage;
using tolvex::testing::ReplayFixture;
using tolvex::testing::runTask;
using tolvex::testing::waitUntil;

// Replaces the list of accepted authorities with the fixture's own, so the hub's certificate
// passes. The configuration has to be set before the client opens the socket, as the TLS handshake
// uses it.
std::unique_ptr<QWebSocket> trustingTestAuthority()
{
    auto socket = std::make_unique<QWebSocket>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({ReplayFixture::get().authority->authority});
    socket->setSslConfiguration(tls);
    return socket;
}

// Wraps the wait in a Task for runTask. It holds the client by reference, so the client must
// outlive the task.
tolvex::state::Task<WebSocketMessage> firstOf(WebSocketClient &client)
{
    co_return co_await client.firstMessage();
}

class WebSocketClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub = tolvex::testing::replayHub();
        // A fatal failure here makes the framework skip the test body, so no test uses a null hub.
        ASSERT_TRUE(hub) << "the replay fixture could not be made";
    }

    void configure(testhub::ReplaySettings settings) { hub->replayStreams().setSettings(std::move(settings)); }

    QUrl keepAlive(bool tls) const
    {
        // Origin and scheme are switched together, because the port comes with the origin.
        QUrl address = tls ? hub->tlsOrigin() : hub->origin();
        address.setScheme(tls ? QStringLiteral("wss") : QStringLiteral("ws"));
        address.setPath(QStringLiteral("/replay/ist-replay-1/862030000041024_1_20260307080000/keepalive"));
        return address;
    }

    std::unique_ptr<testhub::TestHub> hub;
};

TEST_F(WebSocketClientTest, firstMessage_arrivedBeforeTheWait_isKeptForItAndForTheFirstListener)
{
    testhub::ReplaySettings fast;
    fast.messageIntervalMs = 50;
    configure(fast);
    WebSocketClient client(trustingTestAuthority(), keepAlive(true));
    // The first message comes in before anything listens or waits.
    QSignalSpy settled(&client, &WebSocketClient::settled);
    // Runs the event loop until the first message is in, with nobody listening yet.
    ASSERT_TRUE(settled.wait(10000));
    EXPECT_EQ(runTask(firstOf(client)).text, QStringLiteral("keepalive 1"));

    QList<WebSocketMessage> heard;
    QList<WebSocketMessage> second;
    const int first = client.listen([&](const WebSocketMessage &message) { heard.append(message); });
    // No event loop runs between listen and this check, so the kept messages are delivered inside
    // listen itself. The earlier firstMessage did not use up "keepalive 1".
    ASSERT_FALSE(heard.isEmpty()) << "the first listener gets what came before it";
    EXPECT_EQ(heard.front().text, QStringLiteral("keepalive 1"));
    client.listen([&](const WebSocketMessage &message) { second.append(message); });
    EXPECT_TRUE(second.isEmpty());
    const qsizetype before = heard.size();
    ASSERT_TRUE(waitUntil([&] { return second.size() >= 1; }));
    EXPECT_GT(heard.size(), before) << "listeners share the stream";
    client.cancel(first);
    const qsizetype cancelled = heard.size();
    // Two more messages for the second listener show that the stream goes on while the cancelled
    // one stays silent.
    ASSERT_TRUE(waitUntil([&] { return second.size() >= 3; }));
    EXPECT_EQ(heard.size(), cancelled);
}

TEST_F(WebSocketClientTest, firstMessage_connectionEndsFirst_failsByHowItEnded)
{
    {
        SCOPED_TRACE("closed by the peer before any message: no element");
        testhub::ReplaySettings closing;
        closing.keepAliveMode = testhub::ReplaySettings::KeepAliveMode::CloseFirst;
        configure(closing);
        WebSocketClient client(trustingTestAuthority(), keepAlive(false));
        EXPECT_THROW(runTask(firstOf(client)), tolvex::state::ProgrammingError);
    }
    {
        SCOPED_TRACE("a certificate from an authority the system does not trust: a connection error");
        // Default settings undo CloseFirst, leaving the certificate as the cause of the failure.
        configure({});
        WebSocketClient client(std::make_unique<QWebSocket>(), keepAlive(true));
        EXPECT_THROW(runTask(firstOf(client)), tolvex::PlainException);
    }
}

TEST_F(WebSocketClientTest, close_endsTheConnectionAtTheHub)
{
    testhub::ReplaySettings silent;
    silent.keepAliveMode = testhub::ReplaySettings::KeepAliveMode::Silent;
    configure(silent);
    WebSocketClient client(trustingTestAuthority(), keepAlive(true));
    // Waits for the connection first; otherwise a count of 0 could be met before the client had
    // connected.
    ASSERT_TRUE(waitUntil([&] { return hub->replayStreams().connectionCount() == 1; }));
    client.close();
    EXPECT_TRUE(waitUntil([&] { return hub->replayStreams().connectionCount() == 0; }));
}

} // namespace
