// The hub's live streams over real sockets: each channel and stream source has a picture of its
// own, the control endpoint counts each address's connections, and its knobs refuse opens with
// HTTP 503 and stall the streams.
#include "hub_client.h"
#include "src/features/live/live_media.h"

#include "testhub/hub_service.h"
#include "testhub/test_hub.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using Json = nlohmann::ordered_json;

namespace {

// The last two numbers are the channel and the stream source: both paths name one device and
// source, on channels 1 and 2.
const QString kPathA = QStringLiteral("/live/default/862030000041024_1_1.flv");
const QString kPathB = QStringLiteral("/live/default/862030000041024_2_1.flv");

/// A raw stream request that keeps what arrives.
struct StreamClient
{
    // Connecting is asynchronous; the request is buffered and goes out once the socket is
    // connected. The handler captures this object's address, so a StreamClient has to stay where
    // it was made.
    StreamClient(quint16 port, const QString &path)
    {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        socket.write("GET " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    }
    // The blank line ends the HTTP header, so the status line is complete from then on.
    bool answered() const { return received.contains("\r\n\r\n"); }
    // "HTTP/1.1 " is 9 characters long, so the status is the 3 after it. Before anything has
    // arrived this gives 0.
    int status() const { return received.mid(9, 3).toInt(); }

    QTcpSocket socket;
    QByteArray received;
};

/// Runs ffmpeg (or ffprobe) on the hub's stream while the hub serves it; its standard output.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // qWaitFor keeps handling events, so a hub living in this thread can go on serving; a blocking
    // wait for the process would stall it. A program that cannot be started also ends the wait,
    // with empty output.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60'000))
        process.kill();
    return process.readAllStandardOutput();
}

class LiveStreamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        client.emplace(hub.origin());
    }
    QString url(const QString &path) const { return hub.origin().toString() + path; }
    Json connections() { return client->get(QStringLiteral("/__control/live/connections")).json(); }
    // An assertion that fails here leaves only this function, and the test calling it runs on,
    // marked as failed.
    void configure(const QByteArray &settings)
    {
        ASSERT_EQ(client->post(QStringLiteral("/__control/live"), settings).status, 200);
    }

    testhub::TestHub hub;
    std::optional<HubClient> client;
};

TEST_F(LiveStreamsTest, pictures_ownSizePerSourceAndOwnPicturePerChannel)
{
    // The output format leaves out the section name, so what remains is just "width,height" and a
    // line end, which is trimmed off.
    const auto size = [&](const QString &path) {
        return run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                   QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"),
                   QStringLiteral("-of"), QStringLiteral("csv=p=0"), url(path)})
            .trimmed();
    };
    // Source 1 is the small picture and source 0 the large one, on the same channel.
    EXPECT_EQ(size(QStringLiteral("/live/default/862030000041024_3_1.flv")), "640,360");
    EXPECT_EQ(size(QStringLiteral("/live/default/862030000041024_3_0.flv")), "1280,720");

    // The first frame, small and grey: the channel number drawn in tells the channels apart,
    // and other devices' streams of the same channel show the same picture.
    const auto frame = [&](const QString &path) {
        // The stream does not end by itself, so ffmpeg is told to stop after one picture. Raw grey
        // takes one byte for each pixel: 160 * 90 = 14,400 bytes.
        return run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), url(path),
            QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"), QStringLiteral("scale=160:90"),
            QStringLiteral("-pix_fmt"), QStringLiteral("gray"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
    };
    const QByteArray third = frame(QStringLiteral("/live/a/862030000041024_3_1.flv"));
    // The sizes are asserted first, as a failed run gives empty output, which would also differ
    // from a real picture.
    ASSERT_EQ(third.size(), 160 * 90);
    const QByteArray fourth = frame(QStringLiteral("/live/a/862030000041024_4_1.flv"));
    ASSERT_EQ(fourth.size(), 160 * 90);
    EXPECT_NE(third, fourth);
}

TEST_F(LiveStreamsTest, control_countsPerAddress_refusesTheNextOpensAndStalls)
{
    ASSERT_FALSE(tolvex::live::testing::liveMediaPath().isEmpty());
    ASSERT_TRUE(hub.setLiveMedia(tolvex::live::testing::liveMediaPath()));
    configure(R"({"failOpens": 2})");
    // Holds the clients until the end of the test, because a destroyed client would close its
    // connection and lower the count of open ones.
    std::vector<std::unique_ptr<StreamClient>> streams;
    std::vector<int> statuses;
    // The opens run one after another, each waiting for its answer, so that it is certain which
    // two are refused.
    for (const QString &path : {kPathA, kPathA, kPathA, kPathA, kPathB}) {
        streams.push_back(std::make_unique<StreamClient>(hub.port(), path));
        ASSERT_TRUE(QTest::qWaitFor([&] { return streams.back()->answered(); }, 10'000));
        statuses.push_back(streams.back()->status());
    }
    EXPECT_EQ(statuses, (std::vector<int>{503, 503, 200, 200, 200}));
    // Refused opens are not counted: four requests went to the first path, but two of them got
    // 503, which leaves 2 opened and 2 open.
    EXPECT_EQ(connections(), (Json {{kPathA.toStdString(), {{"opened", 2}, {"open", 2}}},
                                 {kPathB.toStdString(), {{"opened", 1}, {"open", 1}}}}));

    // This is the second of the two accepted streams on the first path. Dropping it lowers "open"
    // to 1 once the hub notices, while "opened" is a running total and stays 2.
    streams[3]->socket.abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return connections()[kPathA.toStdString()]["open"] == 1; }, 5000));
    EXPECT_EQ(connections()[kPathA.toStdString()]["opened"], 2);

    // Stalled, nothing more comes; afterwards the stream goes on.
    configure(R"({"stall": true})");
    // Gives bytes already under way time to arrive before the size is taken; otherwise they would
    // look like a stream that is not stalled.
    QTest::qWait(100);
    const qsizetype stalledAt = streams[2]->received.size();
    QTest::qWait(600);
    EXPECT_EQ(streams[2]->received.size(), stalledAt);
    // Settings left out fall back to their defaults, so an empty object ends the stall.
    configure("{}");
    EXPECT_TRUE(QTest::qWaitFor([&] { return streams[2]->received.size() > stalledAt; }, 5000));

    EXPECT_EQ(client->post(QStringLiteral("/__control/live"), R"({"stall": 1})").status, 400);
    EXPECT_EQ(client->post(QStringLiteral("/__control/live"), R"({"failOpens": -1})").status, 400);
    ASSERT_EQ(client->post(QStringLiteral("/__control/reset"), QByteArray()).status, 200);
    // A missing entry would read as null, which is not equal to 0, so the reset has to keep the
    // address listed while clearing its total.
    EXPECT_EQ(connections()[kPathA.toStdString()]["opened"], 0);
}

TEST(LiveFixtureTest, customerC0003_has250Channels)
{
    // Adds up the cameras of the customer's devices, each camera counting as one channel.
    int channels = 0;
    for (const auto &device : testhub::HubService::builtInFixture()["devices"]) {
        if (device["customerId"] == "C0003")
            channels += device["info"]["camCount"].get<int>();
    }
    EXPECT_EQ(channels, 250);
}

} // namespace
