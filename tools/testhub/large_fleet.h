#pragma once

#include <nlohmann/json.hpp>

#include <QtGlobal>

#include <random>

namespace testhub {

/// The fixture with a large fleet added under the first user's customer: a dealer "L0000"
/// holding customer "L0001" of deviceCount devices and 300 more customers of 20 to 60 devices
/// each, all made from seed (the same seed gives the same fleet).
nlohmann::ordered_json withLargeFleet(nlohmann::ordered_json fixture, int deviceCount, quint32 seed);

/// One seeded step of a shadow as a moving fleet reports it: its status flips, its position
/// moves a little and its report time advances by a minute. Shadows without device data only
/// flip their status.
void stepShadow(nlohmann::ordered_json &shadow, std::mt19937 &random);

} // namespace testhub
