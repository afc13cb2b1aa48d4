// The replay segment list of one channel's day, 1,440 and 10,000 segments: the answer decoded
// into records, put in display order, filled into the row model (and refreshed with the same
// answer), and the sort toggled; each against the bare floor of the same answer, a JSON parse
// plus std::sort of its start texts. Prints the median of 21 rounds of each, in milliseconds,
// and whether each stays under 16 ms and at most twice the floor.
#include "features/replay/domain/replay_sort.h"
#include "features/replay/presentation/manager/replay_segment_rows.h"
#include "tolvex/hub/envelope_records.h"
#include "tolvex/hub/json_serializable_converter.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace tolvex;
using namespace tolvex::replay;

namespace {

/// segments in the order that the rows show them newest first.
QList<hub::ApiVideoHistoryVo> newestFirst(QList<hub::ApiVideoHistoryVo> segments)
{
    std::stable_sort(segments.begin(), segments.end(), [](const auto &a, const auto &b) {
        return shownBefore(a, b, ReplaySort::descending);
    });
    return segments;
}

/// A day of count segments of one channel, oldest first as the service sends them; every
/// hundredth one repeats its predecessor, as the service sometimes does.
std::string dayAnswer(int count)
{
    hub::Json segments = hub::Json::array();
    const QDateTime midnight(QDate(2025, 3, 7), QTime(0, 0), Qt::UTC);
    const qint64 step = 86400LL * 1000 / count;
    for (int index = 0; index < count; ++index) {
        const int at = index % 100 == 99 ? index - 1 : index;
        const QDateTime start = midnight.addMSecs(at * step);
        segments.push_back({
            {"deviceName", "Taxi 34 11-RR-506"},
            {"channelId", 1},
            {"fileSize", 4.25 + at % 7},
            {"startTime", start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
            {"endTime", start.addMSecs(step - 1000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
            {"fileUrl", nullptr},
        });
    }
    return hub::Json{{"code", 0}, {"data", segments}, {"msg", "success"}}.dump();
}

double medianMs(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> rounds;
    for (int round = 0; round < 21; ++round) {
        prepare();
        const auto begin = std::chrono::steady_clock::now();
        work();
        rounds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::nth_element(rounds.begin(), rounds.begin() + 10, rounds.end());
    return rounds[10];
}

/// As the service client decodes the answer's body.
QList<hub::ApiVideoHistoryVo> decode(const hub::JsonSerializableConverter &converter, const std::string &text)
{
    const auto answer = converter.convertResponse<hub::CommonResultListApiVideoHistoryVo>(QByteArrayView(text));
    return answer ? answer->data.value_or(QList<hub::ApiVideoHistoryVo>()) : QList<hub::ApiVideoHistoryVo>();
}

bool report(const char *what, double ms, double floor)
{
    const bool fine = ms < 16 && ms <= 2 * floor;
    std::printf("  %-22s %8.3f ms  %5.2fx floor  %s\n", what, ms, ms / floor, fine ? "ok" : "TOO SLOW");
    return fine;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    hub::GeneratedMapping mapping;
    mapping.registerType<hub::CommonResultListApiVideoHistoryVo>();
    const hub::CustomJsonDecoder decoder(mapping);
    const hub::JsonSerializableConverter converter(decoder);
    bool fine = true;
    for (const int count : {1440, 10000}) {
        const std::string text = dayAnswer(count);
        std::printf("%d segments (%zu bytes)\n", count, text.size());
        const double floor = medianMs([] {}, [&] {
            const hub::Json json = hub::Json::parse(text);
            std::vector<std::string> starts;
            starts.reserve(json["data"].size());
            for (const hub::Json &segment : json["data"])
                starts.push_back(segment["startTime"].get<std::string>());
            std::sort(starts.begin(), starts.end(), std::greater<>());
        });
        std::printf("  %-22s %8.3f ms\n", "floor: parse + sort", floor);

        QList<hub::ApiVideoHistoryVo> segments;
        fine &= report("decode", medianMs([] {}, [&] { segments = decode(converter, text); }), floor);
        QList<hub::ApiVideoHistoryVo> ordered;
        fine &= report("order", medianMs([] {}, [&] {
            QList<hub::ApiVideoHistoryVo> reversed = segments;
            std::reverse(reversed.begin(), reversed.end());
            ordered = newestFirst(std::move(reversed));
        }), floor);

        std::unique_ptr<ReplaySegmentRows> rows;
        fine &= report("model fill", medianMs([&] { rows = std::make_unique<ReplaySegmentRows>(); },
                                              [&] { rows->setSegments(ordered, ReplaySort::descending); }), floor);
        // A refresh decodes the same day again: equal segments in lists and texts of their own.
        QList<hub::ApiVideoHistoryVo> again;
        fine &= report("model refresh", medianMs([&] {
            again = newestFirst(decode(converter, text));
        }, [&] { rows->setSegments(again, ReplaySort::descending); }), floor);
        ReplaySort sort = ReplaySort::descending;
        fine &= report("sort toggle", medianMs([] {}, [&] {
            sort = sort == ReplaySort::descending ? ReplaySort::ascending : ReplaySort::descending;
            rows->setSort(sort);
        }), floor);
    }
    return fine ? 0 : 1;
}
