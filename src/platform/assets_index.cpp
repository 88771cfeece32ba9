// Lookup and registration of asset records by name; reading the manifest is in assets.cpp.
#include "platform/assets.h"

namespace gloam::platform {
namespace {

template <class T>
int add_named(std::vector<T>& list, std::unordered_map<std::string, int>& index, T a) {
  auto it = index.find(a.name);
  if (it != index.end()) {
    list[it->second] = std::move(a);
    return it->second;
  }
  int i = static_cast<int>(list.size());
  index.emplace(a.name, i);
  list.push_back(std::move(a));
  return i;
}

int find_named(const std::unordered_map<std::string, int>& index, std::string_view name) {
  auto it = index.find(std::string(name));
  return it == index.end() ? -1 : it->second;
}

template <class T>
std::string name_at(const std::vector<T>& list, int i) {
  if (i < 0 || i >= static_cast<int>(list.size())) return "";
  return list[i].name;
}

}  // namespace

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

std::string Assets::sprite_name(int i) const { return name_at(sprites_, i); }
std::string Assets::picture_name(int i) const { return name_at(pictures_, i); }
std::string Assets::sound_name(int i) const { return name_at(sounds_, i); }

}  // namespace gloam::platform
