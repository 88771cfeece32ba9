// Reading the asset folder's manifest. Each entry is checked on its own: a bad entry costs only
// itself (one log line, left out, so its name looks up as -1), never the rest of the set.
// Sprite and picture sizes and collision boxes the manifest leaves out are read from the PNG on
// the CPU, so this works without a window or a GPU.
#include "platform/assets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/arriving.h"
#include "platform/assets_decode.h"
#include "platform/files.h"
#include "platform/log.h"

namespace gloam::platform {
namespace {

using json = nlohmann::json;

// The alpha channel of an image, row by row.
struct AlphaImage {
  int w = 0, h = 0;
  std::vector<unsigned char> alpha;
  unsigned char at(int x, int y) const { return alpha[static_cast<size_t>(y) * w + x]; }
};

bool load_alpha(const std::string& path, AlphaImage& img) {
  const DecodedImage decoded = DecodedImage::load(path);
  if (!decoded.ok()) return false;
  img.w = decoded.width();
  img.h = decoded.height();
  img.alpha.resize(static_cast<size_t>(img.w) * img.h);
  for (int y = 0; y < img.h; ++y) {
    const unsigned char* row = decoded.pixels() + static_cast<size_t>(y) * decoded.pitch();
    for (int x = 0; x < img.w; ++x) img.alpha[static_cast<size_t>(y) * img.w + x] = row[x * 4 + 3];
  }
  return true;
}

// The box of every pixel with any opacity, over all frames laid on top of each other; a fully
// transparent sprite gets its whole frame so that it can still be pointed at.
Box opaque_box(const AlphaImage& img, int frames, int fw, int fh) {
  int l = fw, t = fh, r = -1, b = -1;
  for (int f = 0; f < frames; ++f)
    for (int y = 0; y < fh && y < img.h; ++y)
      for (int x = 0; x < fw && f * fw + x < img.w; ++x) {
        if (img.at(f * fw + x, y) == 0) continue;
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
  if (r < 0) return Box{0, 0, double(fw - 1), double(fh - 1)};
  return Box{double(l), double(t), double(r), double(b)};
}

// A box of stored pixels in drawn pixels: every drawn pixel that a stored one covers.
Box drawn_box(const Box& b, double stored) {
  if (stored == 1) return b;
  return Box{std::floor(b.left / stored), std::floor(b.top / stored),
             std::ceil((b.right + 1) / stored) - 1, std::ceil((b.bottom + 1) / stored) - 1};
}

bool number_at(const json& a, size_t i, double& out) {
  if (!a.is_array() || a.size() <= i || !a[i].is_number()) return false;
  out = a[i].get<double>();
  return std::isfinite(out);
}

// A list of n numbers under key; false when the key is there but holds anything else.
bool numbers(const json& e, const char* key, size_t n, std::vector<double>& out, bool& present) {
  present = e.contains(key);
  if (!present) return true;
  const json& a = e[key];
  if (!a.is_array() || a.size() != n) return false;
  out.resize(n);
  for (size_t i = 0; i < n; ++i)
    if (!number_at(a, i, out[i])) return false;
  return true;
}

// Frame counts, sizes in pixels and font sizes beyond this are not an asset's: they are refused
// before they become ints.
constexpr double MAX_PIXELS = 65536;
// A strip is stored between a sixteenth of its drawn size and sixteen times it.
constexpr double MIN_STORED = 1.0 / 16, MAX_STORED = 16;

bool pixel_size(const std::vector<double>& size) {
  return size[0] >= 1 && size[1] >= 1 && size[0] <= MAX_PIXELS && size[1] <= MAX_PIXELS;
}

bool number(const json& e, const char* key, double& out) {
  if (!e.contains(key)) return true;
  if (!e[key].is_number()) return false;
  out = e[key].get<double>();
  return std::isfinite(out);
}

// The entry's file, relative to the asset folder; `why` says what is wrong when false.
bool entry_file(const Assets& a, const json& e, const char* key, std::string& file,
                std::string& why) {
  if (!e.contains(key) || !e[key].is_string())
    return why = std::string("no \"") + key + "\"", false;
  file = e[key].get<std::string>();
  // A file still on its way (the browser's room packages) counts: it is there when drawn.
  if (!file_exists(a.path(file)) && !file_arriving(a.path(file), false))
    return why = "missing file " + file, false;
  return true;
}

bool read_sprite(Assets& a, const std::string& name, const json& e, std::string& why) {
  SpriteAsset s;
  s.name = name;
  if (!entry_file(a, e, "file", s.file, why)) return false;
  double frames = 1;
  std::vector<double> origin{0, 0}, size, bbox;
  bool has_origin = false, has_size = false, has_bbox = false;
  if (!number(e, "frames", frames) || frames < 1 || frames > MAX_PIXELS ||
      frames != std::floor(frames))
    return why = "bad \"frames\"", false;
  if (!numbers(e, "origin", 2, origin, has_origin)) return why = "bad \"origin\"", false;
  if (!numbers(e, "size", 2, size, has_size) || (has_size && !pixel_size(size)))
    return why = "bad \"size\"", false;
  if (!numbers(e, "bbox", 4, bbox, has_bbox)) return why = "bad \"bbox\"", false;
  if (!number(e, "stored", s.stored) || !(s.stored >= MIN_STORED && s.stored <= MAX_STORED))
    return why = "bad \"stored\"", false;
  s.frames = static_cast<int>(frames);
  s.xorigin = origin[0], s.yorigin = origin[1];
  if (has_size) s.width = static_cast<int>(size[0]), s.height = static_cast<int>(size[1]);
  if (has_bbox) s.bbox = Box{bbox[0], bbox[1], bbox[2], bbox[3]};
  if (!has_size || !has_bbox) {
    AlphaImage img;
    if (!load_alpha(a.path(s.file), img)) return why = "unreadable image " + s.file, false;
    const int fw = img.w / s.frames;
    if (fw < 1) return why = "image narrower than its frames", false;
    if (!has_size) {
      const std::vector<double> drawn{std::round(fw / s.stored), std::round(img.h / s.stored)};
      if (!pixel_size(drawn)) return why = "bad \"stored\"", false;
      s.width = static_cast<int>(drawn[0]), s.height = static_cast<int>(drawn[1]);
    }
    if (!has_bbox) {
      // the frame as stored: the drawn size at the stored scale
      const int sw = static_cast<int>(std::lround(s.width * s.stored));
      const int sh = static_cast<int>(std::lround(s.height * s.stored));
      s.bbox = drawn_box(opaque_box(img, s.frames, sw, sh), s.stored);
    }
  }
  a.add_sprite(std::move(s));
  return true;
}

bool read_picture(Assets& a, const std::string& name, const json& e, std::string& why) {
  PictureAsset p;
  p.name = name;
  if (!entry_file(a, e, "file", p.file, why)) return false;
  std::vector<double> size;
  bool has_size = false;
  if (!numbers(e, "size", 2, size, has_size) || (has_size && !pixel_size(size)))
    return why = "bad \"size\"", false;
  if (has_size) {
    p.width = static_cast<int>(size[0]), p.height = static_cast<int>(size[1]);
  } else {
    AlphaImage img;
    if (!load_alpha(a.path(p.file), img)) return why = "unreadable image " + p.file, false;
    p.width = img.w, p.height = img.h;
  }
  a.add_picture(std::move(p));
  return true;
}

// Length of a WAV file from its header, 0 for anything SDL cannot read as WAV.
double wav_seconds(const std::string& path) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return 0;
  SDL_FreeWAV(buf);
  double bytes_per_second = spec.freq * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8.0);
  return bytes_per_second > 0 ? len / bytes_per_second : 0;
}

bool read_sound(Assets& a, const std::string& name, const json& e, std::string& why) {
  SoundAsset s;
  s.name = name;
  if (!entry_file(a, e, "file", s.file, why)) return false;
  if (!number(e, "gain", s.gain) || s.gain < 0) return why = "bad \"gain\"", false;
  if (!number(e, "seconds", s.seconds) || s.seconds < 0) return why = "bad \"seconds\"", false;
  if (!e.contains("seconds")) s.seconds = wav_seconds(a.path(s.file));
  a.add_sound(std::move(s));
  return true;
}

bool read_font(Assets& a, const std::string& name, const json& e, std::string& why) {
  FontAsset f;
  f.name = name;
  if (!entry_file(a, e, "file", f.file, why)) return false;
  double size = f.size;
  if (!number(e, "size", size) || size < 1 || size > MAX_PIXELS) return why = "bad \"size\"", false;
  f.size = static_cast<int>(size);
  a.add_font(std::move(f));
  return true;
}

bool read_shader(Assets& a, const std::string& name, const json& e, std::string& why) {
  ShaderAsset s;
  s.name = name;
  if (!entry_file(a, e, "vertex", s.vertex_file, why)) return false;
  if (!entry_file(a, e, "fragment", s.fragment_file, why)) return false;
  a.add_shader(std::move(s));
  return true;
}

using EntryReader = bool (*)(Assets&, const std::string&, const json&, std::string&);

struct Section {
  const char* key;
  const char* what;  // for log lines
  EntryReader read;
};

const Section SECTIONS[] = {
    {"sprites", "sprite", read_sprite}, {"pictures", "picture", read_picture},
    {"sounds", "sound", read_sound},    {"fonts", "font", read_font},
    {"shaders", "shader", read_shader},
};

void read_section(Assets& a, const json& manifest, const Section& sec) {
  if (!manifest.contains(sec.key)) return;
  const json& entries = manifest[sec.key];
  if (!entries.is_object())
    return log_warning(std::string("assets: \"") + sec.key + "\" is not a map");
  for (const auto& [name, entry] : entries.items()) {
    std::string why = "not a map";
    if (!entry.is_object() || !sec.read(a, name, entry, why))
      log_warning(std::string("assets: ") + sec.what + " " + name + " left out: " + why);
  }
}

}  // namespace

bool Assets::load(const std::string& dir) {
  *this = Assets();
  dir_ = dir;
  const std::string path = this->path("manifest.json");
  std::string text;
  if (!read_file(path, text)) return log_warning("assets: no manifest at " + path), false;
  json manifest = json::parse(text, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object())
    return log_warning("assets: broken manifest " + path), false;
  for (const Section& sec : SECTIONS) read_section(*this, manifest, sec);
  for (const auto& item : manifest.items()) {
    const std::string key = item.key();
    bool known = std::any_of(std::begin(SECTIONS), std::end(SECTIONS),
                             [&](const Section& s) { return key == s.key; });
    if (!known) log_warning("assets: unknown manifest section \"" + key + "\" ignored");
  }
  return true;
}

}  // namespace gloam::platform
