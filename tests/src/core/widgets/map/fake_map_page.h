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

    std::vector<Json> commands;

private:
    tolvex::map::MapBridge &m_bridge;
};
