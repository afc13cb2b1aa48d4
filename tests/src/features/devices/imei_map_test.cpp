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
    edited.insertOrAssign("B", {"B", "b2"});
    EXPECT_EQ(shown(edited), (QStringList {"B=b2", "D=d1"}));
    EXPECT_EQ(shown(map), (QStringList {"A=a2", "B=b1"}));
    EXPECT_EQ(edited, ImeiMap<Report>::fromList({{"B", "b2"}, {"D", "d1"}}, imeiOf));
    EXPECT_FALSE(edited == map);
}

} // namespace
