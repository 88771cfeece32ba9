// Conversions of game values into dump JSON.
#pragma once

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "content/value.h"
#include "platform/assets.h"
#include "runtime/world.h"

namespace gloam::replay {

// Whole numbers as JSON integers (1, not 1.0), so dumps read the way content writes them.
inline nlohmann::json num(double n) {
  if (!std::isfinite(n)) return nullptr;
  if (n == std::floor(n) && std::fabs(n) < 9007199254740992.0) return static_cast<long long>(n);
  return n;
}

inline nlohmann::json value_json(const Value& v) {
  if (v.is_number()) return num(v.number());
  if (v.is_text()) return v.text();
  return nullptr;
}

template <class T, size_t N>
nlohmann::json numbers_json(const std::array<T, N>& a) {
  nlohmann::json out = nlohmann::json::array();
  for (const T& n : a) out.push_back(num(static_cast<double>(n)));
  return out;
}

inline nlohmann::json sprite_json(const platform::Assets* assets, int sprite) {
  std::string name = assets ? assets->sprite_name(sprite) : "";
  return name.empty() ? nlohmann::json(-1) : nlohmann::json(name);
}

// A sound channel by the name of the sound it holds, or -1 when it holds none.
inline nlohmann::json sound_json(const platform::Assets* assets, int sound) {
  std::string name = assets && sound >= 0 ? assets->sound_name(sound) : "";
  return name.empty() ? nlohmann::json(-1) : nlohmann::json(name);
}

// The kind name of an instance id, or -1 when it names no live instance.
inline nlohmann::json kind_of(const rt::World& w, rt::InstanceId id) {
  rt::Instance* inst = id == rt::NO_INSTANCE ? nullptr : w.get(id);
  return inst ? nlohmann::json(std::string(inst->kind_name())) : nlohmann::json(-1);
}

}  // namespace gloam::replay
