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

namespace {

using namespace std::chrono_literals;
using tolvex::instance::MessageLimits;
using tolvex::instance::SingleInstanceGuard;
using Outcome = SingleInstanceGuard::Outcome;

class SingleInstanceGuardTest : public ::testing::Test
{
protected:
    QString socketPath() const { return m_folder.filePath(QStringLiteral("docs/socket")); }

    /// Connects to the running instance, sends bytes and closes unless told to stay connected.
    std::unique_ptr<QLocalSocket> send(const QByteArray &bytes, bool close = true)
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(socketPath());
        EXPECT_TRUE(socket->waitForConnected(5000));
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
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !spy.isEmpty() && spy.last().at(0).toStringList() == QStringList {QStringLiteral("end")};
        }));
        QList<QStringList> delivered;
        for (const QList<QVariant> &call : spy)
            delivered.append(call.at(0).toStringList());
        delivered.removeLast();
        return delivered;
    }

    QTemporaryDir m_folder;
};

TEST_F(SingleInstanceGuardTest, acquire_secondProcess_handsArgumentsOverAndExitsZero)
{
    SingleInstanceGuard running(socketPath());
    ASSERT_EQ(running.acquire({}), Outcome::Listening);
    QSignalSpy launched(&running, &SingleInstanceGuard::secondInstanceLaunched);

    QProcess second;
    second.start(QStringLiteral(TOLVEX_SECOND_LAUNCH),
        {socketPath(), QStringLiteral("--open"), QStringLiteral("ä b")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched.first().at(0).toStringList(),
        (QStringList {QStringLiteral("--open"), QStringLiteral("ä b")}));
}

TEST_F(SingleInstanceGuardTest, acquire_secondProcessWithoutArguments_sendsEmptyArray)
{
    SingleInstanceGuard running(socketPath());
    ASSERT_EQ(running.acquire({}), Outcome::Listening);
    QSignalSpy launched(&running, &SingleInstanceGuard::secondInstanceLaunched);

    EXPECT_EQ(QProcess::execute(QStringLiteral(TOLVEX_SECOND_LAUNCH), {socketPath()}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !launched.isEmpty(); }));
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
    ASSERT_TRUE(QDir().mkpath(QFileInfo(socketPath()).absolutePath()));
    // A socket bound and closed without unlinking, as a crashed run leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    std::memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);

    SingleInstanceGuard guard(socketPath());
    EXPECT_EQ(guard.acquire({}), Outcome::Listening) << qPrintable(guard.errorString());
    QSignalSpy launched(&guard, &SingleInstanceGuard::secondInstanceLaunched);
    send(QByteArrayLiteral("[]\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !launched.isEmpty(); }));
}

TEST_F(SingleInstanceGuardTest, acquire_regularFileAtPath_failsAndKeepsFile)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(socketPath()).absolutePath()));
    QFile file(socketPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();

    SingleInstanceGuard guard(socketPath());
    EXPECT_EQ(guard.acquire({}), Outcome::Failed);
    EXPECT_TRUE(guard.errorString().contains(QLatin1String("not a socket")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("keep me"));
}

TEST_F(SingleInstanceGuardTest, acquire_pathOver107Bytes_fails)
{
    const QString longPath = m_folder.filePath(QString(120, u'x') + QStringLiteral("/socket"));
    SingleInstanceGuard guard(longPath);
    EXPECT_EQ(guard.acquire({}), Outcome::Failed);
    EXPECT_TRUE(guard.errorString().contains(QLatin1String("107 bytes")));
}

TEST_F(SingleInstanceGuardTest, receive_messagesNotArraysOfTexts_dropsThem)
{
    SingleInstanceGuard guard(socketPath());
    ASSERT_EQ(guard.acquire({}), Outcome::Listening);
    QSignalSpy launched(&guard, &SingleInstanceGuard::secondInstanceLaunched);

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
    const QByteArray atLimit = "[\"" + QByteArray(limit - 5, 'x') + "\"]\n";
    const QByteArray overLimit = "[\"" + QByteArray(limit - 4, 'x') + "\"]\n";

    EXPECT_EQ(deliveredAfter(launched, atLimit).size(), 1);
    launched.clear();
    EXPECT_TRUE(deliveredAfter(launched, overLimit).isEmpty());
}

TEST_F(SingleInstanceGuardTest, receive_peerThatNeverCloses_isDroppedAtDeadline)
{
    SingleInstanceGuard guard(socketPath(), MessageLimits {.maxDuration = 100ms});
    ASSERT_EQ(guard.acquire({}), Outcome::Listening);
    QSignalSpy launched(&guard, &SingleInstanceGuard::secondInstanceLaunched);

    const std::unique_ptr<QLocalSocket> slow = send(QByteArrayLiteral("[\"slow\"]\n"), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return slow->state() == QLocalSocket::UnconnectedState; }, 10000));
    EXPECT_TRUE(launched.isEmpty());

    send(QByteArrayLiteral("[\"next\"]\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched.first().at(0).toStringList(), QStringList {QStringLiteral("next")});
}

} // namespace
