/*
 * Compares a new marker list with the kept one by key and returns the difference as removals,
 * additions and moves. The new list is first reduced to one feature per key, then compared, and
 * only then replaces the old list and its index, so each call builds on the one before.
 */
#include "core/widgets/map/map_marker_set.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMapBridge)

namespace tolvex::map {

namespace {

using Json = nlohmann::ordered_json;

// The pointer leads into the feature itself and is valid only until that feature is moved from or
// changed.
const std::string *keyOf(const Json &feature)
{
    if (!feature.is_object())
        return nullptr;
    const auto properties = feature.find("properties");
    if (properties == feature.end() || !properties->is_object())
        return nullptr;
    const auto key = properties->find("key");
    return key != properties->end() && key->is_string() ? &key->get_ref<const std::string &>() : nullptr;
}

/// The coordinates of a point feature, or null for any other geometry.
const Json *pointOf(const Json &feature)
{
    const auto geometry = feature.find("geometry");
    if (geometry == feature.end() || !geometry->is_object() || geometry->value("type", "") != "Point")
        return nullptr;
    const auto coordinates = geometry->find("coordinates");
    return coordinates != geometry->end() && coordinates->is_array() && coordinates->size() == 2
            && (*coordinates)[0].is_number() && (*coordinates)[1].is_number()
        ? &*coordinates
        : nullptr;
}

} // namespace

MapMarkerSet::Changes MapMarkerSet::replace(Json features)
{
    Json kept = Json::array();
    std::unordered_map<std::string, size_t> index;
    index.reserve(features.size());
    int unkeyed = 0;
    for (Json &feature : features) {
        const std::string *key = keyOf(feature);
        if (!key) {
            ++unkeyed;
            continue;
        }
        // try_emplace copies the key before the feature it lives in is moved away below. For a
        // repeated key it leaves the first position in place, and the later feature overwrites
        // that slot.
        const auto [slot, inserted] = index.try_emplace(*key, kept.size());
        if (inserted)
            kept.push_back(std::move(feature));
        else
            kept[slot->second] = std::move(feature);
    }
    if (unkeyed > 0)
        qCWarning(lcMapBridge).noquote() << "MapMarkerSet:" << unkeyed << "markers without a key left out";

    Changes changes;
    for (const auto &[key, at] : m_index)
        if (!index.contains(key))
            changes.remove.push_back(key);
    for (const Json &feature : kept) {
        const std::string &key = *keyOf(feature);
        const auto before = m_index.find(key);
        if (before == m_index.end()) {
            changes.add.push_back(feature);
            continue;
        }
        // Members are compared in order too, so the same feature with its members rearranged
        // counts as changed.
        const Json &old = m_features[before->second];
        if (old == feature)
            continue;
        const Json *from = pointOf(old);
        const Json *to = pointOf(feature);
        // From A, B to a shifted B and a new C, the result removes A, moves B and adds C. Had B's
        // properties changed as well, it would be added whole.
        if (from && to && old["properties"] == feature["properties"])
            changes.moved.push_back(Json::array({key, (*to)[0], (*to)[1]}));
        else
            changes.add.push_back(feature);
    }
    // List and index are replaced together, since the index holds positions in this very list.
    m_features = std::move(kept);
    m_index = std::move(index);
    return changes;
}

} // namespace tolvex::map
