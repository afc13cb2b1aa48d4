#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <unordered_map>

namespace tolvex::map {

/// The clustered markers a map page holds: GeoJSON features keyed by their `properties.key`.
/// Each new list becomes the changes that take the page from the kept list to it, so what
/// crosses to the page grows with what changed, not with the number of markers.
class MapMarkerSet
{
public:
    /// What the page must do to hold the new list: drop the `remove` keys, put in the `add`
    /// features (replacing any of the same key), and move each `moved` [key, longitude,
    /// latitude] point whose drawing stayed the same.
    struct Changes
    {
        nlohmann::ordered_json remove = nlohmann::ordered_json::array();
        nlohmann::ordered_json add = nlohmann::ordered_json::array();
        nlohmann::ordered_json moved = nlohmann::ordered_json::array();

        bool empty() const { return remove.empty() && add.empty() && moved.empty(); }
    };

    /// Keeps `features` and answers how they differ from the list kept before. A feature
    /// without a text key cannot be told apart from another and is left out; of features with
    /// one key the later is kept, in the place of the first.
    Changes replace(nlohmann::ordered_json features);

    /// The kept list, for a page that starts empty.
    const nlohmann::ordered_json &features() const { return m_features; }

private:
    nlohmann::ordered_json m_features = nlohmann::ordered_json::array();
    std::unordered_map<std::string, size_t> m_index;
};

} // namespace tolvex::map
