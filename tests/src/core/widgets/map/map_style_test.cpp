/*
 * Checks how a downloaded map style becomes the document given to the page. MapStyle::parse fills
 * the key into the addresses, reads the start position, takes out source attributions and turns
 * away documents that are no style. Each test builds a small JSON document, passes it through
 * parse as bytes and looks at the resulting fields or at the document itself.
 */
#include "core/widgets/map/map_style.h"

#include <gtest/gtest.h>

#include <optional>

using tolvex::map::MapStyle;
using Json = nlohmann::ordered_json;

namespace {

// One style with the key placeholder in a single place, so that a failure points to the address
// form that was missed.
struct AddressCase
{
    const char *name;
    Json style;
    /// JSON pointer to the address and what it must read after parsing.
    const char *pointer;
    const char *expected;
};

TEST(MapStyleTest, parse_keyPlaceholderInEveryAddressForm_filledUrlEncoded)
{
    const AddressCase cases[] = {
        {"tile list", {{"sources", {{"s", {{"tiles", {"https://t/{z}/{x}/{y}.pbf?key={key}"}}}}}}},
            "/sources/s/tiles/0", "https://t/{z}/{x}/{y}.pbf?key=a%2Fb%20c"},
        {"TileJSON url", {{"sources", {{"s", {{"url", "https://t/tiles.json?key={key}"}}}}}}, "/sources/s/url",
            "https://t/tiles.json?key=a%2Fb%20c"},
        {"sprite text", {{"sources", Json::object()}, {"sprite", "https://s/sprite?key={key}"}}, "/sprite",
            "https://s/sprite?key=a%2Fb%20c"},
        {"sprite list", {{"sources", Json::object()}, {"sprite", {{{"id", "x"}, {"url", "https://s/{key}/x"}}}}},
            "/sprite/0/url", "https://s/a%2Fb%20c/x"},
    };
    for (const AddressCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The slash and the space in the key show whether it is encoded: they must arrive as %2F
        // and %20, or the key would break up the address. The {z}, {x} and {y} placeholders have
        // to survive, since they are not filled here.
        const auto style = MapStyle::parse(QByteArray::fromStdString(c.style.dump()), QStringLiteral("a/b c"), nullptr);
        ASSERT_TRUE(style);
        EXPECT_EQ(style->document.at(Json::json_pointer(c.pointer)), c.expected);
    }
}

TEST(MapStyleTest, parse_noKey_placeholderBecomesEmpty)
{
    // Without a key only the placeholder goes. The parameter name before it and {z} stay as they
    // are.
    const Json document {{"sources", {{"s", {{"tiles", {"https://t/{z}?key={key}"}}}}}}};
    const auto style = MapStyle::parse(QByteArray::fromStdString(document.dump()), QString(), nullptr);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->document["sources"]["s"]["tiles"][0], "https://t/{z}?key=");
    EXPECT_EQ(MapStyle::withKey(QStringLiteral("https://x/styles/liberty?key={key}"), QString()),
        QStringLiteral("https://x/styles/liberty?key="));
}

TEST(MapStyleTest, parse_centreAndZoom_keptOrDroppedBelowTwo)
{
    struct Case
    {
        const char *name;
        Json extra;
        std::optional<double> latitude;
        std::optional<double> zoom;
    };
    // The centre is written longitude first, so 41.0 is the latitude. The limit of 2 is inclusive:
    // 2 keeps both values, while 1.99 drops the centre along with the zoom. A centre that cannot
    // be read leaves a valid zoom alone.
    const Case cases[] = {
        {"both", {{"center", {28.9, 41.0}}, {"zoom", 9}}, 41.0, 9.0},
        {"zoom 2 kept", {{"center", {28.9, 41.0}}, {"zoom", 2}}, 41.0, 2.0},
        {"zoom below 2 drops both", {{"center", {28.9, 41.0}}, {"zoom", 1.99}}, std::nullopt, std::nullopt},
        {"centre alone", {{"center", {28.9, 41.0}}}, 41.0, std::nullopt},
        {"centre not numbers", {{"center", {"a", "b"}}, {"zoom", 5}}, std::nullopt, 5.0},
        {"neither", Json::object(), std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json document = c.extra;
        // Added to every case because parse rejects a document that has no sources object.
        document["sources"] = Json::object();
        const auto style = MapStyle::parse(QByteArray::fromStdString(document.dump()), QString(), nullptr);
        ASSERT_TRUE(style);
        // Both sides are optional: they are equal if both are empty or if both hold the same
        // number.
        EXPECT_EQ(style->centerLatitude, c.latitude);
        EXPECT_EQ(style->zoom, c.zoom);
        if (c.latitude) {
            EXPECT_EQ(style->centerLongitude, 28.9);
        }
    }
}

TEST(MapStyleTest, parse_notAStyle_failsAsInvalid)
{
    // These are, in order, an array, text that is no JSON, an object lacking sources, sources of
    // the wrong type, and a bare string. Each must return nothing and also fill in the error text.
    const char *documents[] = {"[1, 2]", "not json", "{\"layers\": []}", "{\"sources\": []}", "\"text\""};
    for (const char *document : documents) {
        SCOPED_TRACE(document);
        QString error;
        EXPECT_FALSE(MapStyle::parse(document, QString(), &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("invalid map style")));
    }
}

TEST(MapStyleTest, parse_sourceAttribution_removedSoOnlyTheFixedCreditShows)
{
    // The attribution is markup supplied by whoever serves the style, so it is taken out of the
    // document before the page can draw it.
    const Json document {{"sources", {{"s", {{"url", "https://t"}, {"attribution", "<img src=x onerror=1>"}}}}}};
    const auto style = MapStyle::parse(QByteArray::fromStdString(document.dump()), QString(), nullptr);
    ASSERT_TRUE(style);
    EXPECT_FALSE(style->document["sources"]["s"].contains("attribution"));
}

} // namespace
