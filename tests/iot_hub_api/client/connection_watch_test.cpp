// The connect bound of a client's requests, driven by the signals Qt gives each reply, in the
// orders its network thread can deliver them.
#include "support/wait_until.h"

#include "tolvex/hub/client/connection_watch.h"
#include "tolvex/hub/client/reply_guard.h"

#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tolvex::hub;
using namespace std::chrono_literals;

namespace {

/// A reply that nothing transfers: the test emits its signals, and an abort finishes it.
class SilentReply : public QNetworkReply
{
public:
    SilentReply()
    {
        setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/op")));
        open(QIODevice::ReadOnly);
    }
    void abort() override
    {
        if (isFinished())
            return;
        setError(OperationCanceledError, QStringLiteral("aborted"));
        setFinished(true);
        emit finished();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

enum class Event { Waits, Connecting, Sent, Cancelled };

struct Step
{
    int request;
    Event event;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
    /// Which requests have failed for want of a connection once the bound has long passed.
    std::vector<bool> failed;
};

} // namespace

TEST(ConnectionWatchTest, requestsWaitingPastTheLimit_failOnlyWhileAConnectionIsBeingMadeForThem)
{
    constexpr auto limit = 100ms;
    const std::vector<Case> cases{
        {"nothing answered: waiting is connecting", {{0, Event::Waits}}, {true}},
        {"an attempt for a request while another is answered",
         {{0, Event::Waits}, {0, Event::Sent}, {1, Event::Waits}, {1, Event::Connecting}},
         {false, true}},
        {"behind an answered request, no attempt", {{0, Event::Waits}, {0, Event::Sent}, {1, Event::Waits}}, {false, false}},
        // Qt announces an attempt from its thread; the request may have gone out on a
        // connection that came free before the announcement arrives.
        {"attempt announced after its request went out",
         {{0, Event::Waits}, {1, Event::Waits}, {0, Event::Sent}, {0, Event::Connecting}},
         {false, false}},
        {"attempt announced to a request then cancelled",
         {{0, Event::Waits}, {0, Event::Sent}, {1, Event::Waits}, {2, Event::Waits}, {1, Event::Connecting},
          {1, Event::Cancelled}},
         {false, false, false}},
        {"a request sent ends every attempt",
         {{0, Event::Waits}, {0, Event::Sent}, {1, Event::Waits}, {2, Event::Waits}, {1, Event::Connecting},
          {2, Event::Connecting}, {1, Event::Sent}},
         {false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionWatch watch(limit);
        std::vector<std::unique_ptr<SilentReply>> replies;
        std::vector<ReplyGuard *> guards;
        for (std::size_t i = 0; i < c.failed.size(); ++i)
            replies.push_back(std::make_unique<SilentReply>());
        guards.resize(replies.size(), nullptr);
        for (const Step &step : c.steps) {
            SilentReply *reply = replies[static_cast<std::size_t>(step.request)].get();
            switch (step.event) {
            case Event::Waits:
                guards[static_cast<std::size_t>(step.request)] = new ReplyGuard(reply, watch, 10s);
                break;
            case Event::Connecting: emit reply->socketStartedConnecting(); break;
            case Event::Sent: emit reply->requestSent(); break;
            case Event::Cancelled: reply->abort(); break;
            }
        }
        // Well past the bound, so that one still running would have run out.
        tolvex::testing::waitUntil([] { return false; }, 5 * static_cast<int>(limit.count()));
        for (std::size_t i = 0; i < replies.size(); ++i) {
            const bool failed = guards[i]->failure().english()
                == QStringLiteral("No connection to the service within 100 ms");
            EXPECT_EQ(failed, c.failed[i]) << "request " << i;
        }
    }
}
