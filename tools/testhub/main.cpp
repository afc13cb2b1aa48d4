// The local test hub: serves the service API from the fixture until it is stopped.

#include "testhub/large_fleet.h"
#include "testhub/replay_clock.h"
#include "testhub/test_authority.h"
#include "testhub/test_hub.h"
#include "testhub/upload_clip.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

// Turns the command line into a configured TestHub and runs it in the Qt event loop until the
// application quits. Option values are checked first, then the hub is built and given its settings
// and media, and only then does it listen, so the first request already meets the complete setup.
// A rejected port, seed, fleet size, date or live file ends with code 2, a failure to listen with
// 1. Missing replay media or a missing upload clip is only reported on stderr, and the hub starts
// without it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("testhub"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the TolvexIoT service."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("Port on 127.0.0.1, 0 for any free port."), QStringLiteral("N"),
        QStringLiteral("18080"));
    const QCommandLineOption requiredVersion(QStringLiteral("required-version"),
        QStringLiteral("required_version of the update manifest."), QStringLiteral("VERSION"),
        QStringLiteral("1.0.0"));
    const QCommandLineOption recordingsDate(QStringLiteral("recordings-date"),
        QStringLiteral("Last day of the recordings (yyyy-MM-dd), default today."), QStringLiteral("DATE"));
    const QCommandLineOption tlsPort(QStringLiteral("tls-port"),
        QStringLiteral("Also listen with TLS on this port (0: any free one), with a certificate from a test "
                       "authority made at start."),
        QStringLiteral("N"));
    const QCommandLineOption liveMedia(QStringLiteral("live-media"),
        QStringLiteral("FLV file that every live stream loops; default: each channel's own picture, made with "
                       "ffmpeg when first asked for."),
        QStringLiteral("FILE"));
    const QCommandLineOption largeFleet(QStringLiteral("large-fleet"),
        QStringLiteral("Add a dealer with one customer of N devices and 300 customers of 20 to 60 devices."),
        QStringLiteral("N"));
    const QCommandLineOption seed(QStringLiteral("seed"),
        QStringLiteral("Seed of the large fleet and of the shadow steps (default 1)."), QStringLiteral("SEED"),
        QStringLiteral("1"));
    const QCommandLineOption stepShadows(QStringLiteral("step-shadows"),
        QStringLiteral("Move one device in twenty a seeded step at every fetch of the shadows."));
    parser.addOptions({port, requiredVersion, recordingsDate, liveMedia, tlsPort, largeFleet, seed, stepShadows});
    // Ends the program itself for --help or an unknown option, so the code below sees only known
    // options.
    parser.process(app);

    bool portValid = false;
    // toUInt already refuses signs below zero and text, so only the upper bound is left to test.
    // It matters because the port is narrowed to quint16 later: 65536 would become 0 and silently
    // mean any free port.
    const uint portNumber = parser.value(port).toUInt(&portValid);
    if (!portValid || portNumber > 65535) {
        std::fprintf(stderr, "testhub: --port takes a number from 0 to 65535\n");
        return 2;
    }
    bool seedValid = false;
    const quint32 seedNumber = parser.value(seed).toUInt(&seedValid);
    if (!seedValid) {
        std::fprintf(stderr, "testhub: --seed takes a whole number from 0\n");
        return 2;
    }
    // Zero stands for "no large fleet" and selects the plain fixture below, which is why the
    // option itself accepts nothing under 1.
    int fleetSize = 0;
    if (parser.isSet(largeFleet)) {
        bool sizeValid = false;
        fleetSize = parser.value(largeFleet).toInt(&sizeValid);
        if (!sizeValid || fleetSize < 1 || fleetSize > 100000) {
            std::fprintf(stderr, "testhub: --large-fleet takes a number from 1 to 100000\n");
            return 2;
        }
    }
    testhub::TestHub hub(fleetSize > 0
            ? testhub::withLargeFleet(testhub::HubService::builtInFixture(), fleetSize, seedNumber)
            : testhub::HubService::builtInFixture());
    // The same seed also went into withLargeFleet, so one number fixes both the fleet and the
    // shadow steps.
    hub.service().setShadowSeed(seedNumber);
    hub.service().setShadowStepOnFetch(parser.isSet(stepShadows));
    hub.setRequiredVersion(parser.value(requiredVersion));
    // Run by hand, upload tasks move in real time as a device's would: a few seconds waiting
    // for the device, then a steady upload.
    hub.setUploadSteps({.pendingMs = 5'000, .uploadingMs = 20'000, .failMidway = false});
    if (parser.isSet(recordingsDate)) {
        // A well-formed text that names no real day, such as 2023-02-30, also gives an invalid
        // QDate and is refused.
        const QDate day = QDate::fromString(parser.value(recordingsDate), Qt::ISODate);
        if (!day.isValid()) {
            std::fprintf(stderr, "testhub: --recordings-date takes a date yyyy-MM-dd\n");
            return 2;
        }
        hub.setRecordingsDate(day);
    }
    // The file is loaded inside the condition: without the option the value is empty, setLiveMedia
    // is not called and the channels keep their own pictures.
    if (const QString mediaPath = parser.value(liveMedia); !mediaPath.isEmpty() && !hub.setLiveMedia(mediaPath)) {
        std::fprintf(stderr, "testhub: %s is not an FLV file\n", qPrintable(mediaPath));
        return 2;
    }
    // Holds the upload clip and the TLS authority's files. It deletes itself when main returns, so
    // it has to stay in this scope, alive for as long as app.exec() runs.
    QTemporaryDir workFolder;
    QString replayFailure;
    // This can run ffmpeg when no cached recording is readable, and it blocks. The port therefore
    // opens only once the recording is made or has failed.
    if (auto media = testhub::cachedClockRecording(&replayFailure))
        hub.setReplayMedia(std::move(*media));
    else
        std::fprintf(stderr, "testhub: no replay media: %s\n", qPrintable(replayFailure));
    const QString clipPath = workFolder.filePath(QStringLiteral("upload.mp4"));
    if (const QString failure = testhub::makeUploadClip(clipPath); !failure.isEmpty())
        std::fprintf(stderr, "testhub: uploaded tasks have no file: %s\n", qPrintable(failure));
    else
        hub.setClip(clipPath);
    if (!hub.listen(quint16(portNumber))) {
        std::fprintf(stderr, "testhub: cannot listen on 127.0.0.1:%u\n", portNumber);
        return 1;
    }
    // The origin is read after listen, because with --port 0 the system picks the number only
    // then.
    std::printf("testhub listening on %s\n", qPrintable(hub.origin().toString()));
    if (parser.isSet(tlsPort)) {
        const uint tlsNumber = parser.value(tlsPort).toUInt(&portValid);
        const QString authorityFolder = workFolder.filePath(QStringLiteral("authority"));
        QString failure;
        // The checks run left to right, so no authority is made for an unusable port number or
        // when its folder cannot be created; the empty optional then leads to the exit below.
        const auto authority = portValid && tlsNumber <= 65535 && QDir().mkpath(authorityFolder)
            ? testhub::TestAuthority::make(authorityFolder, &failure)
            : std::nullopt;
        if (!authority || !hub.listenTls(authority->certificate, authority->key, quint16(tlsNumber))) {
            std::fprintf(stderr, "testhub: no TLS listener: %s\n", qPrintable(failure));
            return 1;
        }
        std::printf("testhub TLS on %s, authority %s\n", qPrintable(hub.tlsOrigin().toString()),
            qPrintable(authority->authorityPath));
    }
    // Stdout is usually block-buffered when it goes to a pipe. Without the flush, a program that
    // waits for these lines to learn the address could wait as long as the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
