/*
 * Checks that one process owns a socket path and receives the arguments of later launches. Some
 * tests start the helper program as real processes, while others write raw bytes to the socket to
 * test the limits of the message format. A guard must acquire() the path before anything can
 * connect, and a signal spy then records each delivered list. Guards in the test process work on
 * its event loop, so results are awaited with qWaitFor. Each test has a temporary folder of its
 * own.
 */
#include "core/instance/single_instance_guard.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tolvex::instance::MessageLimits;
using tolvex::instance::SingleInstanceGuard;
using Outcome = SingleInstanceGuard::Outcome;

class SingleInstanceGuardTest : public ::testing::Test
{
protected:
    // The "docs" folder does not exist at first. acquire() has to create it, and tests that put a
    // file at this path beforehand must make the folder themselves.
    QString socketPath() const { return m_folder.filePath(QStringLiteral("docs/socket")); }

    /// Connects to the running instance, sends bytes and closes unless told to stay connected.
    std::unique_ptr<QLocalSocket> send(const QByteArray &bytes, bool close = true)
    {
        // The caller owns the socket, and destroying it ends the connection. A caller that passes
        // close = false must therefore keep the returned pointer for as long as the peer should
        // stay connected.
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(socketPath());
        EXPECT_TRUE(socket->waitForConnected(5000));
        // With nothing to write, waitForBytesWritten() would return false and fail the check.
        // Empty bytes thus stand for a peer that connects and leaves without a word.
        if (!bytes.isEmpty()) {
            socket->write(bytes);
            EXPECT_TRUE(socket->waitForBytesWritten(5000));
        }
        if (close)
            socket->disconnectFromServer();
        return socket;
    }

    /// Runs the event loop until the guard has delivered or dropped the message of one peer,
    /// then answers what it delivered.
    QList<QStringList> deliveredAfter(QSignalSpy &spy, const QByteArray &bytes)
    {
        send(bytes);
        // A well-formed message sent afterwards on a new connection marks the end.
        send(QByteArrayLiteral("[\"end\"]\n"));
        // Waits for the marker to be the last delivery. A spy that still holds the marker of an
        // earlier call would end this wait at once, so callers clear the spy between two calls.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !spy.isEmpty() && spy.last().at(0).toStringList() == QStringList {QStringLiteral("end")};
        }));
        QList<QStringList> delivered;
        for (const QList<QVariant> &call : spy)
            delivered.append(call.at(0).toStringList());
        // Removes the marker, so an empty list means that the message under test was dropped.
        delivered.removeLast();
        return delivered;
    }

    QTemporaryDir m_folder;
};

TEST_F(SingleInstanceGuardTest, acquire_secondProcess_handsArgumentsOverAndExitsZero)
{
    SingleInstanceGuard running(socketPath());
    ASSERT_EQ(running.acquire({}), Outcome::Listening);
    // The spy is attached before the second process starts, so it cannot miss the signal.
    QSignalSpy launched(&running, &SingleInstanceGuard::secondInstanceLaunched);

    QProcess second;
    // The last argument holds a blank and a non-ASCII letter, which must arrive as one unchanged
    // argument.
    second.start(QStringLiteral(TOLVEX_SECOND_LAUNCH),
        {socketPath(), QStringLiteral("--open"), QStringLiteral("ä b")});
    // qWaitFor keeps this thread's event loop turning while the process runs, so the guard can
    // take the connection in the meantime. QProcess::waitForFinished() would block it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();

    // The process may end before the guard has read its message, so the delivery needs a wait of
    // its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched.first().at(0).toStringList(),
        (QStringList {QStringLiteral("--open"), QStringLiteral("ä b")}));
}

TEST_F(SingleInstanceGuardTest, acquire_launchesStartedTogether_oneRunsAndReceivesEveryOthersArguments)
{
    constexpr int kLaunches = 6;
    // Every round but the first also finds the socket that the killed instance of the round
    // before left behind.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> launches;
        // Reading a process's output empties its buffer, so the pieces are collected here for the
        // whole round.
        std::vector<QByteArray> output(kLaunches);
        for (int i = 0; i < kLaunches; ++i) {
            launches.push_back(std::make_unique<QProcess>());
            launches.back()->start(QStringLiteral(TOLVEX_SECOND_LAUNCH),
                {socketPath(), QStringLiteral("round%1-launch%2").arg(round).arg(i)});
        }
        // Appends whatever has arrived before it looks at the start, since "listening" may come in
        // several pieces.
        const auto listening = [&](int i) {
            output[i] += launches[i]->readAllStandardOutput();
            return output[i].startsWith("listening\n");
        };
        // Each launch either hands over and ends, or announces that it listens and runs on.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (int i = 0; i < kLaunches; ++i) {
                    if (launches[i]->state() != QProcess::NotRunning && !listening(i))
                        return false;
                }
                return true;
            },
            60000))
            << "round " << round;

        // Stays -1 until a launch is found still running. A second one fails the check below, and
        // none at all fails the assertion after the loop.
        int instance = -1;
        for (int i = 0; i < kLaunches; ++i) {
            if (launches[i]->state() != QProcess::NotRunning) {
                EXPECT_EQ(instance, -1)
                    << "round " << round << ": launches " << instance << " and " << i << " both run";
                instance = i;
            } else {
                EXPECT_EQ(launches[i]->exitCode(), 0) << launches[i]->readAllStandardError().constData();
            }
        }
        ASSERT_NE(instance, -1) << "round " << round;

        // With six launches this holds five texts. They are built in rising order, which matches
        // the sorted lines only while the launch numbers have one digit: "launch10" would sort
        // before "launch2".
        QStringList expected;
        for (int i = 0; i < kLaunches; ++i) {
            if (i != instance)
                expected.append(QStringLiteral("round%1-launch%2").arg(round).arg(i));
        }
        const auto received = [&] {
            // Called only to collect new output; its answer is not needed here.
            listening(instance);
            // mid(1) skips the "listening" line, so only the received arguments are left.
            QStringList lines = QString::fromUtf8(output[instance]).split(u'\n', Qt::SkipEmptyParts).mid(1);
            // The launches race each other, so the order in which their arguments arrive means
            // nothing.
            lines.sort();
            return lines;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return received() == expected; }, 10000))
            << "round " << round << " received " << qPrintable(received().join(u','));
        // A killed process cannot tidy up, so its socket file stays for the next round. Waiting
        // for its end matters too, as launches of the next round could otherwise still reach it.
        launches[instance]->kill();
        launches[instance]->waitForFinished();
    }
}

TEST_F(SingleInstanceGuardTest, acquire_secondProcessWithoutArguments_sendsEmptyArray)
{
    SingleInstanceGuard running(socketPath());
    ASSERT_EQ(running.acquire({}), Outcome::Listening);
    QSignalSpy launched(&running, &SingleInstanceGuard::secondInstanceLaunched);

    // execute() blocks without running this thread's event loop, so the guard gets its turn in the
    // wait that follows.
    EXPECT_EQ(QProcess::execute(QStringLiteral(TOLVEX_SECOND_LAUNCH), {socketPath()}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !launched.isEmpty(); }));
    // A launch without arguments must still raise the signal, with an empty list, so that the
    // running instance learns of it.
    EXPECT_EQ(launched.first().at(0).toStringList(), QStringList {});
}

TEST_F(SingleInstanceGuardTest, acquire_missingFolder_createsItAndListensForUserOnly)
{
    SingleInstanceGuard guard(socketPath());
    ASSERT_EQ(guard.acquire({}), Outcome::Listening);
    EXPECT_TRUE(QFileInfo(socketPath()).exists());
    // Neither group nor others may connect.
    EXPECT_EQ(QFile::permissions(socketPath())
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions {});
}

TEST_F(SingleInstanceGuardTest, acquire_staleSocketFile_removesItAndListens)
{
    // bind() creates the socket file but not the folders above it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(socketPath()).absolutePath()));
    // A socket bound and closed without unlinking, as a crashed run leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed so that the path copied in below ends with a null byte.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    std::memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);

    SingleInstanceGuard guard(socketPath());
    EXPECT_EQ(guard.acquire({}), Outcome::Listening) << qPrintable(guard.errorString());
    QSignalSpy launched(&guard, &SingleInstanceGuard::secondInstanceLaunched);
    // Proves that the guard can be reached at the reclaimed path, which the outcome alone would
    // not show.
    send(QByteArrayLiteral("[]\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !launched.isEmpty(); }));
}

TEST_F(SingleInstanceGuardTest, acquire_regularFileAtPath_failsAndKeepsFile)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(socketPath()).absolutePath()));
    // An ordinary file may be the user's data, so the guard must refuse the path instead of
    // clearing it like a stale socket.
    QFile file(socketPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();

    SingleInstanceGuard guard(socketPath());
    EXPECT_EQ(guard.acquire({}), Outcome::Failed);
    EXPECT_TRUE(guard.errorString().contains(QLatin1String("not a socket")));
    // Reads the file again after the failed attempt to show that it was neither removed nor
    // emptied.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("keep me"));
}

TEST_F(SingleInstanceGuardTest, acquire_pathLongerThanTheSocketAddressHolds_failsWithItsLimit)
{
    // Qt binds at "<folder>/.XXXXXX/s" before renaming onto "<folder>/socket".
    const qsizetype limit = sizeof(sockaddr_un::sun_path) - 1;
    const QString root = m_folder.path() + u'/';
    // folderBytes is the length of the whole folder path, temporary root included, so only the
    // remainder is filled up with "x".
    const auto pathWithFolderBytes = [&](qsizetype folderBytes) {
        return root + QString(folderBytes - root.size(), u'x') + QStringLiteral("/socket");
    };
    // The name used for binding adds 10 bytes to the folder: a slash, seven for ".XXXXXX", a slash
    // and "s". On Linux the address holds 108 bytes, so the limit is 107 and the longest folder
    // has 97.
    const QString longest = pathWithFolderBytes(limit - 10);
    SingleInstanceGuard fits(longest);
    EXPECT_EQ(fits.acquire({}), Outcome::Listening) << qPrintable(fits.errorString());

    // One byte more in the folder makes the bound name 108 bytes long. With limit - 7 the final
    // path has exactly 107 bytes and would fit, but the name bound first would need 110. The third
    // path is too long by itself.
    for (const QString &tooLong : {pathWithFolderBytes(limit - 9), pathWithFolderBytes(limit - 7),
             m_folder.filePath(QString(120, u'x') + QStringLiteral("/socket"))}) {
        SingleInstanceGuard guard(tooLong);
        EXPECT_EQ(guard.acquire({}), Outcome::Failed);
        EXPECT_TRUE(guard.errorString().contains(QStringLiteral("at most %1 bytes").arg(limit)))
            << qPrintable(guard.errorString());
    }
}

TEST_F(SingleInstanceGuardTest, receive_messagesNotArraysOfTexts_dropsThem)
{
    SingleInstanceGuard guard(socketPath());
    ASSERT_EQ(guard.acquire({}), Outcome::Listening);
    QSignalSpy launched(&guard, &SingleInstanceGuard::secondInstanceLaunched);

    // In order: an object, an array with a number in it, an array that is never closed, a text
    // that is not valid UTF-8, and a connection that sends nothing.
    for (const QByteArray &message :
        {QByteArrayLiteral("{\"a\": \"b\"}\n"), QByteArrayLiteral("[1, \"a\"]\n"),
            QByteArrayLiteral("[\"a\"\n"), QByteArrayLiteral("[\"\xff\xfe\"]\n"), QByteArray()}) {
        EXPECT_TRUE(deliveredAfter(launched, message).isEmpty()) << message.toHex().constData();
        launched.clear();
    }
}

TEST_F(SingleInstanceGuardTest, receive_lineFeedOptional_deliversArray)
{
    SingleInstanceGuard guard(socketPath());
    ASSERT_EQ(guard.acquire({}), Outcome::Listening);
    QSignalSpy launched(&guard, &SingleInstanceGuard::secondInstanceLaunched);

    // No line feed is sent, so the peer closing its connection is what ends the message.
    EXPECT_EQ(deliveredAfter(launched, QByteArrayLiteral("[\"a\", \"b\"]")),
        (QList<QStringList> {{QStringLiteral("a"), QStringLiteral("b")}}));
}

TEST_F(SingleInstanceGuardTest, receive_messageOverByteLimit_dropsItButAcceptsOneAtLimit)
{
    SingleInstanceGuard guard(socketPath());
    ASSERT_EQ(guard.acquire({}), Outcome::Listening);
    QSignalSpy launched(&guard, &SingleInstanceGuard::secondInstanceLaunched);

    // ["xxx…"] and a line feed: 5 bytes around the text.
    const qsizetype limit = MessageLimits {}.maxBytes;
    // The line feed counts towards the limit: this message has exactly maxBytes bytes and the next
    // one has a single byte more.
    const QByteArray atLimit = "[\"" + QByteArray(limit - 5, 'x') + "\"]\n";
    const QByteArray overLimit = "[\"" + QByteArray(limit - 4, 'x') + "\"]\n";

    EXPECT_EQ(deliveredAfter(launched, atLimit).size(), 1);
    launched.clear();
    EXPECT_TRUE(deliveredAfter(launched, overLimit).isEmpty());
}

TEST_F(SingleInstanceGuardTest, receive_lineEndsWhilePeerStaysConnected_deliversAtOnce)
{
    SingleInstanceGuard guard(socketPath());
    ASSERT_EQ(guard.acquire({}), Outcome::Listening);
    QSignalSpy launched(&guard, &SingleInstanceGuard::secondInstanceLaunched);

    // The peer stays connected, so only the line feed can end the first message. The second array
    // would be valid on a connection of its own.
    const std::unique_ptr<QLocalSocket> open = send(QByteArrayLiteral("[\"a\"]\n[\"ignored\"]"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched.first().at(0).toStringList(), QStringList {QStringLiteral("a")});
    // One message per connection: the instance closes it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return open->state() == QLocalSocket::UnconnectedState; }));
    // Checked after the connection has closed, when nothing more can come from this peer.
    EXPECT_EQ(launched.size(), 1);
}

TEST_F(SingleInstanceGuardTest, receive_peerThatNeverEndsItsLine_isDroppedAtDeadline)
{
    // Shortens only the deadline; the byte limit keeps its default.
    SingleInstanceGuard guard(socketPath(), MessageLimits {.maxDuration = 100ms});
    ASSERT_EQ(guard.acquire({}), Outcome::Listening);
    QSignalSpy launched(&guard, &SingleInstanceGuard::secondInstanceLaunched);

    // The array is complete, but with no line feed and an open connection the guard cannot know
    // that the message has ended.
    const std::unique_ptr<QLocalSocket> slow = send(QByteArrayLiteral("[\"slow\"]"), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return slow->state() == QLocalSocket::UnconnectedState; }, 10000));
    // What had arrived by the deadline is thrown away, even though it would parse as an array.
    EXPECT_TRUE(launched.isEmpty());

    // A dropped peer must not stop the guard from serving the next one.
    send(QByteArrayLiteral("[\"next\"]\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched.first().at(0).toStringList(), QStringList {QStringLiteral("next")});
}

} // namespace
