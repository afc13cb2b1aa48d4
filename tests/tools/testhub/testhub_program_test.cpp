/*
 * Starts the real testhub executable on a free port, reads the address from its output and checks
 * over HTTP that it serves there with the version from its command line.
 */
#include "hub_client.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

TEST(TestHubProgram, portZero_printsTheAddressItServesOn)
{
    QProcess program;
    program.setProgram(QStringLiteral(TESTHUB_EXECUTABLE));
    program.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--required-version"),
        QStringLiteral("3.1.4")});
    // Keeps error output apart, so it cannot mix into the line that is matched.
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start();
    ASSERT_TRUE(program.waitForStarted());
    // The program makes its stream media with ffmpeg before it listens, which takes a while on a
    // busy machine.
    const QDeadlineTimer deadline(60'000);
    // Waits in slices of a second so the deadline is checked in between. If it passes, the match
    // below fails.
    while (!program.canReadLine() && !deadline.hasExpired())
        program.waitForReadyRead(1000);
    const QString line = QString::fromUtf8(program.readLine()).trimmed();
    const auto match
        = QRegularExpression(QStringLiteral("^testhub listening on (http://127\\.0\\.0\\.1:(\\d+))$"))
              .match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    EXPECT_NE(match.captured(2).toInt(), 0);

    HubClient client {QUrl(match.captured(1))};
    const HubReply manifest = client.get(QStringLiteral("/ftp/ota/desktop/macos/version.json"));
    EXPECT_EQ(manifest.json()["required_version"], "3.1.4");
    EXPECT_FALSE(client.signIn().isEmpty());

    // The hub does not end by itself; waiting afterwards lets the process finish before QProcess
    // is destroyed.
    program.kill();
    program.waitForFinished();
}
