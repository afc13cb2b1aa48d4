#include "features/devices/presentation/manager/device_mini_map_place.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

using tolvex::devices::DeviceMiniMapPlace;
using tolvex::devices::DeviceScope;

namespace {

/// The "map" the place makes: a plain item.
const char kMap[] = "import QtQuick\nItem { objectName: \"map\" }\n";

DeviceScope scopeOf(const char *imei)
{
    DeviceScope scope;
    scope.imei = QString::fromLatin1(imei);
    scope.valid = true;
    return scope;
}

/// A place with three card frames in it and an item outside it.
class DeviceMiniMapPlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        delegate.setData(kMap, QUrl(QStringLiteral("qrc:/device_mini_map_place_test/Map.qml")));
        ASSERT_TRUE(delegate.isReady()) << delegate.errorString().toStdString();
        place.setDelegate(&delegate);
        place.setParentItem(&root);
        outside.setParentItem(&root);
        for (QQuickItem *frame : {&frameA, &frameB, &frameC})
            frame->setParentItem(&place);
        frameA.setSize({100, 50});
        frameB.setSize({200, 80});
    }
    QList<QQuickItem *> maps() const { return place.findChildren<QQuickItem *>(QStringLiteral("map")); }
    QString shownImei() const { return place.scope().imeiText(); }

    QQmlEngine engine;
    QQmlComponent delegate {&engine};
    QQuickItem root;
    DeviceMiniMapPlace place;
    QQuickItem outside;
    /// Held apart, so that a test may destroy it with the map in it.
    std::unique_ptr<QQuickItem> frameAOwned = std::make_unique<QQuickItem>();
    QQuickItem &frameA = *frameAOwned;
    QQuickItem frameB;
    QQuickItem frameC;
};

TEST_F(DeviceMiniMapPlaceTest, show_cardsInTurn_oneMapHeldByTheLastCardStillThere)
{
    EXPECT_TRUE(maps().isEmpty()) << "no map before a card shows";

    place.show(&frameA, scopeOf("A"));
    ASSERT_EQ(maps().size(), 1);
    QQuickItem *map = maps().constFirst();
    EXPECT_EQ(map->parentItem(), &frameA);
    EXPECT_EQ(map->size(), QSizeF(100, 50));
    EXPECT_EQ(shownImei(), QStringLiteral("A"));

    // A second card takes it; the first one's new device does not take it back.
    place.show(&frameB, scopeOf("B"));
    place.show(&frameA, scopeOf("A2"));
    EXPECT_EQ(map->parentItem(), &frameB);
    EXPECT_EQ(map->size(), QSizeF(200, 80));
    EXPECT_EQ(shownImei(), QStringLiteral("B"));
    frameB.setWidth(220);
    EXPECT_EQ(map->width(), 220) << "the map follows its frame's size";

    // The second card goes: the first one holds the map again, with its latest device.
    place.release(&frameB);
    EXPECT_EQ(map->parentItem(), &frameA);
    EXPECT_EQ(shownImei(), QStringLiteral("A2"));

    // The last card destroyed with the map in it: the map rests hidden, and the next card gets
    // the same one.
    frameAOwned.reset();
    EXPECT_EQ(place.holder(), nullptr);
    ASSERT_TRUE(map->parentItem());
    EXPECT_FALSE(map->isVisible());
    EXPECT_FALSE(place.scope().valid);
    place.show(&frameB, scopeOf("B"));
    EXPECT_EQ(maps(), QList<QQuickItem *> {map}) << "one map for the place";
    EXPECT_EQ(map->parentItem(), &frameB);
}

TEST_F(DeviceMiniMapPlaceTest, attachedPlace_nearestEnclosingPlaceFollowsReparenting)
{
    QQuickItem asker(&frameC);
    tolvex::devices::DeviceMiniMapPlaceAttached attached(&asker);
    EXPECT_EQ(attached.place(), &place);
    asker.setParentItem(&outside);
    EXPECT_EQ(attached.place(), nullptr);
    frameC.setParentItem(&outside);
    asker.setParentItem(&frameC);
    EXPECT_EQ(attached.place(), nullptr);
    frameC.setParentItem(&place);
    EXPECT_EQ(attached.place(), &place) << "an ancestor's new parent counts too";
}

} // namespace
