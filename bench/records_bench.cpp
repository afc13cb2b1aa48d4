// The cost of the record layer over the JSON parser: the device list answer of 10,000 devices
// (about 5 MB) parsed alone, against parsed, decoded into records and encoded again.
#include "tolvex/hub/records.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace tolvex::hub;

namespace {

constexpr int deviceCount = 10000;

std::string deviceListAnswer()
{
    // Values vary with the index so that records differ. Index 1234 gets id 860000000001234, Bölge
    // 34, plate number 434, 3 cameras and a tripValue starting 45658.5. The Turkish letters put
    // multi-byte UTF-8 into the text.
    Json devices = Json::array();
    for (int index = 0; index < deviceCount; ++index) {
        const std::string number = std::to_string(860000000000000LL + index);
        // A braced list whose entries are all pairs starting with a string becomes a JSON object,
        // so an entry of another shape would turn the device into an array.
        devices.push_back({
            {"id", number},
            {"customerName", "Anadolu Lojistik ve Taşımacılık A.Ş. – Bölge " + std::to_string(index % 40)},
            {"deviceName", "Araç " + std::to_string(index) + " / 34 ABC " + std::to_string(100 + index % 900)},
            {"deviceType", "JC450-PRO-4CH-DASHCAM"},
            {"deviceTypeNickName", "Dual lens 4G video telematics recorder with ADAS and DMS"},
            {"camCount", 1 + index % 4},
            {"timezone", "Europe/Istanbul"},
            {"activeTime", "2025-03-14 08:21:09"},
            {"expirationTime", "2027-03-14 08:21:09"},
            {"iccid", "8990011916181234" + std::to_string(1000 + index % 9000)},
            {"tripType", "mileage"},
            {"tripValue", std::to_string(index * 37 % 100000) + ".5 km since the last maintenance"},
            {"createTime", "2025-03-14 08:20:00"},
        });
    }
    return Json{{"code", 0}, {"data", devices}, {"msg", "success"}}.dump();
}

const std::string &answerText()
{
    // Built on the first call and kept until the program ends. The benchmarks fetch it ahead of
    // their loops, so building it is not timed.
    static const std::string text = deviceListAnswer();
    return text;
}

void BM_ParseOnly(benchmark::State &state)
{
    const std::string &text = answerText();
    // The parsed tree is a temporary, so freeing it is part of the measured time.
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// `encode` receives the decoded answer and returns what is to be kept from being optimized away,
// so the two benchmarks below differ only in how far they encode.
template <class Encode>
void decodeAndEncode(benchmark::State &state, Encode encode)
{
    const std::string &text = answerText();
    for (auto _ : state) {
        // The view refers to the static text without copying it; fromJson starts from raw text, so
        // parsing is included here.
        const auto answer = CommonResultListApiDeviceInfoVo::fromJson(QByteArrayView(text.data(), qsizetype(text.size())));
        benchmark::DoNotOptimize(encode(answer));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

void BM_DecodeAndEncode(benchmark::State &state)
{
    decodeAndEncode(state, [](const auto &answer) { return answer.toJson(); });
}
BENCHMARK(BM_DecodeAndEncode)->Unit(benchmark::kMillisecond);

void BM_DecodeAndEncodeToText(benchmark::State &state)
{
    decodeAndEncode(state, [](const auto &answer) { return compactJsonText(answer.toJson()); });
}
BENCHMARK(BM_DecodeAndEncodeToText)->Unit(benchmark::kMillisecond);

// The three runs alternate within each iteration, so that a changing load on the machine weighs
// on all of them alike; the counters are the ratios to the parser alone.
void BM_RatioToParser(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const std::string &text = answerText();
    const QByteArrayView body(text.data(), qsizetype(text.size()));
    Clock::duration parse{}, decodeEncode{}, decodeEncodeText{};
    for (auto _ : state) {
        // Each reading ends one span and starts the next, and a span includes freeing its own
        // temporaries. The third repeats the whole decode and encode, so its ratio covers
        // everything up to the text, not just the writing.
        const auto start = Clock::now();
        benchmark::DoNotOptimize(Json::parse(text));
        const auto parsed = Clock::now();
        benchmark::DoNotOptimize(CommonResultListApiDeviceInfoVo::fromJson(body).toJson());
        const auto encoded = Clock::now();
        benchmark::DoNotOptimize(compactJsonText(CommonResultListApiDeviceInfoVo::fromJson(body).toJson()));
        const auto written = Clock::now();
        parse += parsed - start;
        decodeEncode += encoded - parsed;
        decodeEncodeText += written - encoded;
    }
    // Divides sums over all iterations: 300 ms of parsing and 360 ms of decoding and encoding give
    // 1.2.
    state.counters["decodeEncode/parse"] = double(decodeEncode.count()) / double(parse.count());
    state.counters["decodeEncodeText/parse"] = double(decodeEncodeText.count()) / double(parse.count());
}
// The time reported for this benchmark is the three runs together; the counters carry the
// comparison.
BENCHMARK(BM_RatioToParser)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
