#include "features/authentication/application/keychain_call.h"
#include "features/authentication/application/keychain_token_store.h"
#include "features/authentication/application/token_store.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

using tolvex::auth::KeychainCall;
using tolvex::auth::KeychainTokenStore;
using tolvex::testing::runTask;

// Runs against the secrets service that with_unlocked_keyring.sh starts.
TEST(KeychainTokenStoreTest, writeReadRemove_secretsService_keepsTokenInTheStore)
{
    const QString service = QStringLiteral("TolvexIoTTest");
    KeychainTokenStore store(service);
    runTask(store.remove());
    EXPECT_FALSE(runTask(store.read()));

    runTask(store.write(QStringLiteral("t\u00f6ken 1")));
    // Another store object reads what the first wrote: it lives in the service, not in memory.
    KeychainTokenStore second(service);
    EXPECT_EQ(runTask(second.read()), QStringLiteral("t\u00f6ken 1"));

    runTask(second.remove());
    EXPECT_FALSE(runTask(KeychainTokenStore(service).read()));
}

// The credential store runs its jobs one at a time in order, so a change queued between two
// reads shows whether the second read went to the store again.
TEST(KeychainTokenStoreTest, read_severalAtOnceAndLater_readsTheServiceOnceForTheRun)
{
    const QString service = QStringLiteral("TolvexIoTTestOnce");
    KeychainTokenStore elsewhere(service);
    runTask(elsewhere.write(QStringLiteral("first")));

    KeychainTokenStore store(service);
    std::optional<QString> early;
    std::optional<QString> late;
    auto readInto = [](KeychainTokenStore &from, std::optional<QString> &into) -> tolvex::state::Task<void> {
        into = co_await from.read();
    };
    tolvex::state::Task<void> earlyRead = readInto(store, early);
    earlyRead.start([](std::exception_ptr) {});
    tolvex::state::Task<void> change = elsewhere.write(QStringLiteral("changed behind the store"));
    change.start([](std::exception_ptr) {});
    tolvex::state::Task<void> lateRead = readInto(store, late);
    lateRead.start([](std::exception_ptr) {});
    ASSERT_TRUE(tolvex::testing::waitUntil([&] { return early && late; }));
    EXPECT_EQ(early, QStringLiteral("first"));
    EXPECT_EQ(late, QStringLiteral("first"));
    EXPECT_EQ(runTask(store.read()), QStringLiteral("first"));

    // Its own writes and removes reach both the service and what it answers.
    runTask(store.write(QStringLiteral("second")));
    EXPECT_EQ(runTask(store.read()), QStringLiteral("second"));
    EXPECT_EQ(runTask(KeychainTokenStore(service).read()), QStringLiteral("second"));
    runTask(store.remove());
    EXPECT_FALSE(runTask(store.read()));
    EXPECT_FALSE(runTask(KeychainTokenStore(service).read()));
}

// A read after a prefetch answers what the prefetch found, queued before the change, rather than
// asking the service again.
TEST(KeychainTokenStoreTest, read_afterPrefetch_joinsThePrefetchedRead)
{
    const QString service = QStringLiteral("TolvexIoTTestPrefetch");
    KeychainTokenStore elsewhere(service);
    runTask(elsewhere.write(QStringLiteral("first")));

    KeychainTokenStore store(service);
    store.prefetch();
    store.prefetch();
    tolvex::state::Task<void> change = elsewhere.write(QStringLiteral("changed behind the store"));
    change.start([](std::exception_ptr) {});
    EXPECT_EQ(runTask(store.read()), QStringLiteral("first"));
    EXPECT_EQ(runTask(KeychainTokenStore(service).read()), QStringLiteral("changed behind the store"));
    runTask(store.remove());
}

// The UI thread runs no turn of its event loop here: it only takes the events queued to the call.
// The job still gets its answer from the bus, and the outcome is handed over on the UI thread.
TEST(KeychainCallTest, start_uiThreadTakesOnlyTheCallsEvents_outcomeArrivesOnTheUiThread)
{
    const QString service = QStringLiteral("TolvexIoTTestThread");
    runTask(KeychainTokenStore(service).write(QStringLiteral("threaded")));

    std::atomic<QThread *> jobThread = nullptr;
    KeychainCall call([&](QObject *parent) {
        jobThread = QThread::currentThread();
        auto *job = new QKeychain::ReadPasswordJob(service, parent);
        job->setAutoDelete(false);
        job->setKey(QString::fromLatin1(tolvex::auth::kTokenStoreKey));
        return job;
    });
    QThread *finishedOn = nullptr;
    QObject::connect(&call, &KeychainCall::finished, [&] { finishedOn = QThread::currentThread(); });
    call.start();
    const QDeadlineTimer deadline(10'000);
    while (!finishedOn && !deadline.hasExpired()) {
        QThread::msleep(5);
        QCoreApplication::sendPostedEvents(&call);
    }

    ASSERT_NE(finishedOn, nullptr);
    EXPECT_EQ(finishedOn, QThread::currentThread());
    EXPECT_NE(jobThread.load(), QThread::currentThread());
    EXPECT_EQ(call.error(), QKeychain::NoError);
    EXPECT_EQ(call.textData(), QStringLiteral("threaded"));
    runTask(KeychainTokenStore(service).remove());
}

// A store deleted while its read runs ends that read cleanly, before its job is made or while it
// talks to the bus, also with a read waiting for it; the credential store's one queue of jobs
// goes on, so the next store reads as usual.
TEST(KeychainTokenStoreTest, destroy_readUnderWay_endsItAndTheNextStoreReads)
{
    const QString service = QStringLiteral("TolvexIoTTestDestroyed");
    runTask(KeychainTokenStore(service).write(QStringLiteral("kept")));
    struct Case
    {
        const char *name;
        int runForMs;
        bool waitingRead;
    };
    for (const Case &c : {Case{"at once", -1, false}, Case{"after a turn", 0, false}, Case{"talking", 15, false},
                          Case{"with a waiting read", 15, true}}) {
        SCOPED_TRACE(c.name);
        auto store = std::make_unique<KeychainTokenStore>(service);
        store->prefetch();
        std::optional<tolvex::state::Task<std::optional<QString>>> waiting;
        if (c.waitingRead) {
            waiting.emplace(store->read());
            waiting->start([](std::exception_ptr) {});
        }
        if (c.runForMs >= 0)
            tolvex::testing::waitUntil([] { return false; }, c.runForMs);
        store.reset();
        waiting.reset();
        EXPECT_EQ(runTask(KeychainTokenStore(service).read()), QStringLiteral("kept"));
    }
    runTask(KeychainTokenStore(service).remove());
}
