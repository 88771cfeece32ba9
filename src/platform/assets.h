// The game's assets by name: sprites (frames, origin, collision box), background pictures, sounds,
// fonts and shaders, read from the asset folder's manifest. Lookups give -1 for a missing name.
// Only metadata and CPU-side facts live here; backends load pixels and samples themselves.
#pragma once

#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>
#include <vector>

namespace gloam::platform {

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;  // inclusive pixel edges
};

struct SpriteAsset {
  std::string name, file;  // file relative to the asset folder: a horizontal strip of frames
  int frames = 1;
  int width = 0, height = 0;  // of one frame
  double xorigin = 0, yorigin = 0;
  Box bbox;  // collision box relative to the frame's top-left, from the manifest or the pixels
  // The scale the strip's pixels are stored at: 0.5 holds each frame at half its width and height.
  // Frame size, origin and box stay in drawn pixels, so a sprite kept at the size it is drawn at
  // places, collides and moves exactly as it would at full size.
  double stored = 1;
};

struct PictureAsset {
  std::string name, file;
  int width = 0, height = 0;
};

struct SoundAsset {
  std::string name, file;
  double gain = 1;
  double seconds = 0;  // length, for backends that play nothing (the recording audio)
};

struct FontAsset {
  std::string name, file;
  int size = 32;  // pixels
};

struct ShaderAsset {
  std::string name, vertex_file, fragment_file;
};

// Asset index by name, searchable with a string_view.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

class Assets {
 public:
  // Reads "<dir>/manifest.json". Missing or broken entries are left out with a line on the log;
  // a missing manifest leaves the set empty. Returns false when the manifest could not be read.
  bool load(const std::string& dir);
  const std::string& dir() const { return dir_; }

  int sprite(std::string_view name) const;
  int picture(std::string_view name) const;
  int sound(std::string_view name) const;
  int font(std::string_view name) const;
  int shader(std::string_view name) const;

  // Adds a record (tools, tests and the manifest reader); returns its index. A name that exists
  // already is replaced in place and keeps its index.
  int add_sprite(SpriteAsset a);
  int add_picture(PictureAsset a);
  int add_sound(SoundAsset a);
  int add_font(FontAsset a);
  int add_shader(ShaderAsset a);

  // Records by index; callers check the index is valid (>= 0) first.
  const SpriteAsset& sprite_at(int i) const { return sprites_[i]; }
  const PictureAsset& picture_at(int i) const { return pictures_[i]; }
  const SoundAsset& sound_at(int i) const { return sounds_[i]; }
  const FontAsset& font_at(int i) const { return fonts_[i]; }
  const ShaderAsset& shader_at(int i) const { return shaders_[i]; }
  int sprite_count() const { return static_cast<int>(sprites_.size()); }
  int picture_count() const { return static_cast<int>(pictures_.size()); }
  int sound_count() const { return static_cast<int>(sounds_.size()); }
  int font_count() const { return static_cast<int>(fonts_.size()); }
  int shader_count() const { return static_cast<int>(shaders_.size()); }

  // Name of a sprite/picture/sound index, or "" for -1 or out of range; the reference lasts as
  // long as no asset is added.
  const std::string& sprite_name(int i) const;
  const std::string& picture_name(int i) const;
  const std::string& sound_name(int i) const;

  // Full path of an asset file.
  std::string path(const std::string& file) const { return dir_ + "/" + file; }

 private:
  std::string dir_;
  std::vector<SpriteAsset> sprites_;
  std::vector<PictureAsset> pictures_;
  std::vector<SoundAsset> sounds_;
  std::vector<FontAsset> fonts_;
  std::vector<ShaderAsset> shaders_;
  NameIndex sprite_ix_, picture_ix_, sound_ix_, font_ix_, shader_ix_;
};

}  // namespace gloam::platform
