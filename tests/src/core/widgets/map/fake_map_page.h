#pragma once

#include "core/widgets/map/map_bridge.h"

#include <QObject>

#include <nlohmann/json.hpp>

#include <vector>

/// Stands in for the map page: records the commands the bridge sends and reports as the page
/// would.
class FakeMapPage
{
public:
    using Json = nlohmann::ordered_json;

    explicit FakeMapPage(tolvex::map::MapBridge &bridge)
        : m_bridge(bridge)
    {
        QObject::connect(&bridge, &tolvex::map::MapBridge::command, &bridge,
            [this](const QString &text) { commands.push_back(Json::parse(text.toStdString())); });
    }

    void report(const Json &message) { m_bridge.report(QString::fromStdString(message.dump())); }
    void reportCamera(double rotation, double zoom = 10, double width = 1280, double height = 800)
    {
        report({{"type", "camera"}, {"lat", 41.0}, {"lon", 29.0}, {"zoom", zoom}, {"bearing", -rotation},
            {"width", width}, {"height", height}});
    }
    /// The commands of one type, oldest first.
    std::vector<Json> ofType(const char *type) const
    {
        std::vector<Json> found;
        for (const Json &command : commands)
            if (command["type"] == type)
                found.push_back(command);
        return found;
    }

    /// The clustered markers the page holds after every whole list and every change it was
    /// sent, in the order they came.
    Json markers() const
    {
        Json byKey = Json::object();
        for (const Json &command : commands) {
            if (command["type"] == "markers") {
                byKey = Json::object();
                for (const Json &feature : command["features"])
                    byKey[feature["properties"]["key"].get<std::string>()] = feature;
            } else if (command["type"] == "markerChanges") {
                for (const Json &key : command["remove"])
                    byKey.erase(key.get<std::string>());
                for (const Json &feature : command["add"])
                    byKey[feature["properties"]["key"].get<std::string>()] = feature;
                for (const Json &moved : command["moved"])
                    byKey[moved[0].get<std::string>()]["geometry"]["coordinates"] = Json::array({moved[1], moved[2]});
            }
        }
        Json features = Json::array();
        for (const auto &entry : byKey.items())
            features.push_back(entry.value());
        return features;
    }
    /// How often the page's marker source was updated.
    size_t markerUpdates() const { return ofType("markers").size() + ofType("markerChanges").size(); }

    std::vector<Json> commands;

private:
    tolvex::map::MapBridge &m_bridge;
};
