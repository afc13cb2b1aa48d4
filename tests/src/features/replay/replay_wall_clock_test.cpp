/*
 * Checks that replay times are handled as wall-clock text and not as instants, so a time the local
 * zone skips survives unchanged. Dates become query bounds, service texts are parsed by
 * wallClockTime and written back by Format::apiStandard, and a segment's two times become a title
 * and a duration. The expected values are the same in whichever zone TZ names.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/utils/format.h"
#include "features/replay/application/replay_segments.h"
#include "features/replay/application/replay_upload_tasks.h"
#include "features/replay/domain/wall_clock.h"
#include "features/replay/presentation/manager/replay_segment_rows.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tolvex;
using namespace tolvex::replay;

namespace {

// Registered once per time zone (TZ): America/Santiago starts 2025-09-07 at a midnight its clock
// skips; Europe/Berlin skips 02:00 to 03:00 on 2025-03-30.
class ReplayWallClockTest : public ::testing::Test
{
protected:
    // Once for the suite is enough, since no test here changes the language; the "10 min" expected
    // below depends on it.
    static void SetUpTestSuite() { S::load(LocaleId{"en", std::nullopt, "US"}); }
};

TEST_F(ReplayWallClockTest, theZoneSkipsTheTimesTheTestsUse)
{
    const QString zone = qEnvironmentVariable("TZ");
    // These are times the tests below use. Were they valid here, the zone data would hold no gap
    // and those tests would prove nothing about skipped times.
    if (zone == u"America/Santiago")
        EXPECT_FALSE(QDateTime(QDate(2025, 9, 7), QTime(0, 0)).isValid());
    else if (zone == u"Europe/Berlin")
        EXPECT_FALSE(QDateTime(QDate(2025, 3, 30), QTime(2, 30)).isValid());
    else
        GTEST_SKIP() << "run with TZ set to one of the zones";
}

TEST_F(ReplayWallClockTest, dayBounds_writtenFromTheDateEvenWhenMidnightIsSkipped)
{
    // The first date has the skipped midnight of America/Santiago, the second the skipped hour of
    // Europe/Berlin.
    for (const QDate day : {QDate(2025, 9, 7), QDate(2025, 3, 30)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const QString date = day.toString(Qt::ISODate);
        const hub::ApiVideoHistoryQuery segments = replaysQuery({1, QStringLiteral("862030000041024")}, day);
        EXPECT_EQ(segments.startTime, date + " 00:00:00");
        EXPECT_EQ(segments.endTime, date + " 23:59:59");
        const hub::ApiVideoHistoryPageQuery tasks = uploadTaskQuery({day, QStringLiteral("862030000041024")});
        EXPECT_EQ(tasks.fileStartTime, date + " 00:00:00");
        EXPECT_EQ(tasks.fileEndTime, date + " 23:59:59");
    }
}

TEST_F(ReplayWallClockTest, serviceTimes_readAndWrittenBackAsReceived)
{
    for (const QString &text : {QStringLiteral("2025-03-30 02:30:00"), QStringLiteral("2025-09-07 00:00:00"),
                               QStringLiteral("2025-09-06 23:59:59")}) {
        SCOPED_TRACE(text.toStdString());
        const std::optional<QDateTime> time = wallClockTime(text);
        ASSERT_TRUE(time && time->isValid());
        EXPECT_EQ(Format::apiStandard(*time), text) << "what the upload and replay requests send back";
    }
    hub::ApiVideoHistoryVo segment;
    segment.startTime = QStringLiteral("2025-03-30 02:30:00");
    segment.endTime = QStringLiteral("2025-03-30 02:40:00");
    const ReplaySegmentTexts texts = replaySegmentTexts(segment);
    EXPECT_EQ(texts.title, "02:30:00 - 02:40:00");
    EXPECT_EQ(texts.duration, "10 min") << "wall-clock times are ten minutes apart whatever the zone did";
}

} // namespace
