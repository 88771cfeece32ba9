// Lookup and registration of asset records by name; reading the manifest is in assets.cpp.
#include "platform/assets.h"

namespace gloam::platform {
namespace {

// Keeps list and map in step: each name maps to its record's position, and records are not removed
// here, so an index once given stays good.
template <class T>
int add_named(std::vector<T>& list, NameIndex& index, T a) {
  auto it = index.find(a.name);
  if (it != index.end()) {
    // The name is the same, so the map entry needs no change.
    list[it->second] = std::move(a);
    return it->second;
  }
  // The size before the push is the new position: with 3 records held, the next gets 3.
  int i = static_cast<int>(list.size());
  // Must come before the move below, which may leave a.name empty.
  index.emplace(a.name, i);
  list.push_back(std::move(a));
  return i;
}

// Looked up without making a string of the name: draws look their assets up by name every frame.
int find_named(const NameIndex& index, std::string_view name) {
  // NameHash and std::equal_to<> are both transparent, so find accepts the view itself.
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

template <class T>
const std::string& name_at(const std::vector<T>& list, int i) {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  if (i < 0 || i >= static_cast<int>(list.size())) return none;
  return list[i].name;
}

}  // namespace

// Each list is paired with its own map; positions mean nothing in another list.
int Assets::add_sprite(SpriteAsset a) { return add_named(sprites_, sprite_ix_, std::move(a)); }
int Assets::add_picture(PictureAsset a) { return add_named(pictures_, picture_ix_, std::move(a)); }
int Assets::add_sound(SoundAsset a) { return add_named(sounds_, sound_ix_, std::move(a)); }
int Assets::add_font(FontAsset a) { return add_named(fonts_, font_ix_, std::move(a)); }
int Assets::add_shader(ShaderAsset a) { return add_named(shaders_, shader_ix_, std::move(a)); }

int Assets::sprite(std::string_view name) const { return find_named(sprite_ix_, name); }
int Assets::picture(std::string_view name) const { return find_named(picture_ix_, name); }
int Assets::sound(std::string_view name) const { return find_named(sound_ix_, name); }
int Assets::font(std::string_view name) const { return find_named(font_ix_, name); }
int Assets::shader(std::string_view name) const { return find_named(shader_ix_, name); }

// Unlike sprite_at, these accept the -1 of a failed lookup directly.
const std::string& Assets::sprite_name(int i) const { return name_at(sprites_, i); }
const std::string& Assets::picture_name(int i) const { return name_at(pictures_, i); }
const std::string& Assets::sound_name(int i) const { return name_at(sounds_, i); }

}  // namespace gloam::platform
