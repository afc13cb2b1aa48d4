/*
 * Checks that a map page can be fed from the hub alone: style, tiles, sprite and fonts. Every test
 * starts its own hub and reads files with plain GET requests, without signing in. Two tests then
 * change what is served, one through the control endpoint and one by adding a failure rule
 * directly to the hub object.
 */
#include "hub_client.h"

#include "testhub/test_hub.h"

#include <gtest/gtest.h>

using Json = nlohmann::ordered_json;
using testhub::TestHub;

namespace {

class MapFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        client.emplace(hub.origin());
    }

    TestHub hub;
    std::optional<HubClient> client;
};

TEST_F(MapFilesTest, style_servedFromHub_namesHubAddressesWithKeyPlaceholder)
{
    const HubReply reply = client->get(QStringLiteral("/map/styles/liberty"));
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*");
    const Json style = reply.json();
    const std::string origin = hub.origin().toString().toStdString();
    // The addresses carry the hub's own origin, which depends on the port it was given. The
    // braces, "{key}" among them, must come through unfilled.
    EXPECT_EQ(style["sources"]["openmaptiles"]["tiles"][0],
        origin + "/map/tiles/{z}/{x}/{y}.pbf?key={key}");
    EXPECT_EQ(style["sprite"], origin + "/map/sprite/sprite?key={key}");
    EXPECT_EQ(style["center"], Json::array({28.97, 41.01}));
}

TEST_F(MapFilesTest, mapFiles_insideAndOutsideRegion_answerFileOrNotFound)
{
    // A path and the answer expected for it; the type is checked for a missing file too.
    struct Case
    {
        const char *path;
        int status;
        QByteArray contentType;
    };
    // Tile 10/594/383 holds the style's centre: (28.97 + 180) / 360 * 1024 is about 594.4, and
    // latitude 41.01 falls in row 383. Tile 10/0/0 is in the far north-west corner, outside the
    // region.
    const Case cases[] = {
        {"/map/tiles/0/0/0.pbf", 200, "application/x-protobuf"},
        {"/map/tiles/10/594/383.pbf", 200, "application/x-protobuf"},
        {"/map/tiles/10/0/0.pbf", 404, "text/plain"},
        {"/map/sprite/sprite.json", 200, "application/json"},
        {"/map/sprite/sprite@2x.png", 200, "image/png"},
        {"/map/fonts/GoogleSansFlex-Regular.ttf", 200, "font/ttf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const HubReply reply = client->get(QString::fromLatin1(c.path));
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Type"), c.contentType);
        // Also required on the 404, because without this header a browser keeps the answer from a
        // page of another origin.
        EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*");
        if (c.status == 200) {
            EXPECT_FALSE(reply.body.isEmpty());
        }
    }
}

TEST_F(MapFilesTest, mapStyleControl_swapAndReset_servesBodyThenBuiltInStyle)
{
    // The posted body is served byte for byte, even though this one is no map style.
    ASSERT_EQ(client->post(QStringLiteral("/__control/map-style"), QByteArray("[1, 2]")).status, 200);
    EXPECT_EQ(client->get(QStringLiteral("/map/styles/liberty")).body, "[1, 2]");
    ASSERT_EQ(client->post(QStringLiteral("/__control/reset"), std::nullopt).status, 200);
    EXPECT_TRUE(client->get(QStringLiteral("/map/styles/liberty")).json().contains("sources"));
}

TEST_F(MapFilesTest, failureRule_onTilePath_answersStatusThatPageCanRead)
{
    // Without the rule this tile answers 200, so the 503 can only come from the rule.
    hub.addFailure({.path = QStringLiteral("/map/tiles/0/0/0.pbf"), .status = 503, .body = "down"});
    const HubReply reply = client->get(QStringLiteral("/map/tiles/0/0/0.pbf"));
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.header("Access-Control-Allow-Origin"), "*");
}

} // namespace
