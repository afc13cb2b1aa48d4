/*
 * Checks ImeiMap as a map by IMEI that keeps list order: how it is built from a list with repeats
 * and gaps, how copies are edited, and how subsets taken with where() behave. shown() flattens a
 * map into "imei=text" strings, so that one comparison covers order, keys and values.
 */
#include "features/devices/domain/imei_map.h"

#include <gtest/gtest.h>

#include <QStringList>

using tolvex::devices::ImeiMap;

namespace {

struct Report
{
    std::optional<QString> imei;
    QString text;
    bool operator==(const Report &) const = default;
};

const std::optional<QString> &imeiOf(const Report &report)
{
    return report.imei;
}

QStringList shown(const ImeiMap<Report> &map)
{
    QStringList result;
    for (const auto &entry : map.entries())
        result.append(entry.imei + u'=' + entry.value.text);
    return result;
}

TEST(ImeiMapTest, fromList_repeatsGapsAndLeftOut_laterValueInTheFirstPlace)
{
    // A takes the first place with a1 and keeps it when a2 replaces the value. The report without
    // IMEI is skipped and the filter turns c1 down, so five reports leave two entries.
    const QList<Report> list {{"A", "a1"}, {"B", "b1"}, {std::nullopt, "none"}, {"C", "c1"}, {"A", "a2"}};
    const auto map = ImeiMap<Report>::fromList(list, imeiOf, [](const Report &r) { return r.text != "c1"; });
    EXPECT_EQ(shown(map), (QStringList {"A=a2", "B=b1"}));
    EXPECT_EQ(map.size(), 2);
    EXPECT_FALSE(map.contains("C"));
    ASSERT_TRUE(map.find("A"));
    EXPECT_EQ(map.find("A")->text, "a2");

    // Edits after sharing the list change this map only, and removal closes the gap it leaves.
    ImeiMap<Report> edited = map;
    edited.insertOrAssign("D", {"D", "d1"});
    edited.remove("A");
    // B exists already, so it gets its new value in place: A, B, D without A is B, D, and stays in
    // that order.
    edited.insertOrAssign("B", {"B", "b2"});
    EXPECT_EQ(shown(edited), (QStringList {"B=b2", "D=d1"}));
    EXPECT_EQ(shown(map), (QStringList {"A=a2", "B=b1"}));
    EXPECT_EQ(edited, ImeiMap<Report>::fromList({{"B", "b2"}, {"D", "d1"}}, imeiOf));
    EXPECT_FALSE(edited == map);
}

TEST(ImeiMapTest, where_sharesTheTable_andActsAsAMapOfItsOwnEntries)
{
    const QList<Report> list {{"A", "on"}, {"B", "off"}, {"C", "on"}, {"D", "off"}};
    const auto all = ImeiMap<Report>::fromList(list, imeiOf);
    EXPECT_FALSE(all.repeatsImei());
    const auto on = all.where([](const Report &r) { return r.text == "on"; });
    EXPECT_EQ(shown(on), (QStringList {"A=on", "C=on"}));
    EXPECT_EQ(on.size(), 2);
    EXPECT_TRUE(on.contains("C"));
    EXPECT_FALSE(on.contains("B"));
    EXPECT_EQ(on.find("B"), nullptr);
    EXPECT_EQ(on.find("A"), all.find("A")) << "the values of the map it was taken from";
    EXPECT_EQ(on, ImeiMap<Report>::fromList({{"A", "on"}, {"C", "on"}}, imeiOf));
    EXPECT_FALSE(on == all);
    EXPECT_TRUE(all.where([](const Report &) { return false; }).isEmpty());
    EXPECT_EQ(shown(on.where([](const Report &r) { return r.imei != "A"; })), (QStringList {"C=on"}));

    // Edited, a subset holds its own entries only.
    ImeiMap<Report> edited = on;
    // B was filtered out of this subset, so it counts as new and goes to the end: A, C becomes A,
    // C, B and then C, B.
    edited.insertOrAssign("B", {"B", "b2"});
    edited.remove("A");
    EXPECT_EQ(shown(edited), (QStringList {"C=on", "B=b2"}));
    EXPECT_EQ(shown(on), (QStringList {"A=on", "C=on"}));
    EXPECT_EQ(shown(all), (QStringList {"A=on", "B=off", "C=on", "D=off"}));

    // Only one entry for A remains, but the map still tells that its list named A twice.
    EXPECT_TRUE(ImeiMap<Report>::fromList({{"A", "1"}, {"A", "2"}}, imeiOf).repeatsImei());
}

} // namespace
