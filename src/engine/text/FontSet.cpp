#include "engine/text/FontSet.h"

#include <algorithm>
#include <cstdint>

#include "engine/data/DataFile.h"

namespace engine::text {

namespace fs = std::filesystem;

namespace {

constexpr int kProbeSize = 16;  // glyph coverage does not depend on the size
constexpr int kLargestPixelSize = 2048;

// An SDL stream over an open data file, which it owns: each read copies from the file at the
// stream's position (one pread, no seek of the descriptor).
struct FileStream {
  DataFileReader file;
  Sint64 at = 0;
};

FileStream& streamOf(SDL_RWops* rw) { return *static_cast<FileStream*>(rw->hidden.unknown.data1); }

Sint64 streamSize(SDL_RWops* rw) { return static_cast<Sint64>(streamOf(rw).file.size()); }

Sint64 streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  if (whence != RW_SEEK_SET && whence != RW_SEEK_CUR && whence != RW_SEEK_END) return SDL_SetError("bad seek origin");
  FileStream& s = streamOf(rw);
  const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.at : static_cast<Sint64>(s.file.size());
  if (from + offset < 0) return SDL_SetError("seek before the start of the font");
  return s.at = from + offset;
}

size_t streamRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
  FileStream& s = streamOf(rw);
  if (size == 0 || count == 0) return 0;
  const size_t got = s.file.readAt(static_cast<std::size_t>(s.at), out, size * count);
  s.at += static_cast<Sint64>(got);
  return got / size;
}

size_t streamWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("a font is read only");
  return 0;
}

int streamClose(SDL_RWops* rw) {
  delete &streamOf(rw);
  SDL_FreeRW(rw);
  return 0;
}

SDL_RWops* rwopsOver(DataFileReader file) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = streamSize;
  rw->seek = streamSeek;
  rw->read = streamRead;
  rw->write = streamWrite;
  rw->close = streamClose;
  rw->hidden.unknown.data1 = new FileStream{std::move(file), 0};
  return rw;
}

}  // namespace

bool isCjkFace(int face) { return face >= CjkJapanese && face <= CjkHongKong; }

FaceMetrics faceMetrics(int face) {
  // Measured on the Noto faces: accented capitals and descenders for Latin, hamza and the dots
  // under yeh for Arabic, the ideographic em box for CJK.
  if (face == Arabic) return {0.92f, 0.42f, 1.2f};
  if (isCjkFace(face)) return {0.88f, 0.12f, 1.0f};
  return {0.90f, 0.25f, 1.0f};
}

FontSet::FontSet(Log& log) : log_(log) {}

FontSet::FontSet(Log& log, std::vector<fs::path> folders) : log_(log), folders_(std::move(folders)) {}

TTF_Font* FontSet::font(int face, int pixelSize, bool bold, bool italic) { return find(face, pixelSize, bold, italic, true); }

TTF_Font* FontSet::find(int face, int pixelSize, bool bold, bool italic, bool sized) {
  if (face < 0 || face >= FontFaceCount) face = Sans;
  const int px = std::clamp(pixelSize, 1, kLargestPixelSize);
  // Layout asks for the same few fonts many times: skip resolving then.
  const uint64_t request = static_cast<uint64_t>(face) << 32 | static_cast<uint64_t>(px) << 2 |
                           static_cast<uint64_t>(bold) << 1 | static_cast<uint64_t>(italic);
  if (auto known = requests_.find(request); known != requests_.end()) {
    if (auto it = fonts_.find(known->second); it != fonts_.end()) return use(it->second, sized ? px : it->second.size);
  }
  const std::optional<Resolved>& resolved = resolve(face, bold, italic);
  if (!resolved) return nullptr;
  // Every face opened of the CJK collection holds 2-3 MB of its own, so its sizes share one
  // face, sized for each use; the other fonts keep a face per size (no glyph cache flushed).
  const bool shared = isCjkFace(face);
  const std::string key = resolved->path.string() + '|' + std::to_string(resolved->index) + '|' +
                          (shared ? std::string("any") : std::to_string(px)) + '|' +
                          std::to_string(resolved->syntheticStyle);
  requests_[request] = key;
  if (auto it = fonts_.find(key); it != fonts_.end()) return use(it->second, sized ? px : it->second.size);
  TTF_Font* font = open(resolved->path, px, resolved->index, shared);
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  TTF_SetFontStyle(font, resolved->syntheticStyle);
  fonts_.emplace(key, Cached{font, ++useClock_, px});
  return font;
}

TTF_Font* FontSet::use(Cached& cached, int pixelSize) {
  cached.lastUse = ++useClock_;
  if (cached.size != pixelSize) {
    if (TTF_SetFontSize(cached.font, pixelSize) != 0) {
      reportOnce(LogLevel::Error, std::string("text: cannot size a font to ") + std::to_string(pixelSize) + " px: " + TTF_GetError());
      return nullptr;
    }
    cached.size = pixelSize;
  }
  return cached.font;
}

bool FontSet::hasGlyph(int face, char32_t codePoint) {
  // Coverage does not depend on the size: a shared face is not resized (its glyphs stay cached).
  TTF_Font* probe = find(face, kProbeSize, false, false, false);
  return probe && TTF_GlyphIsProvided32(probe, codePoint) != 0;
}

std::vector<std::string> FontSet::openedFiles() const { return {opened_.begin(), opened_.end()}; }

void FontSet::trim(size_t keep) {
  while (fonts_.size() > keep) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
}

void FontSet::clear() {
  trim(0);  // fonts first: FreeType reads the mapped bytes until a font is closed
  requests_.clear();
  files_.clear();
}

TTF_Font* FontSet::open(const fs::path& path, int pixelSize, long index, bool streamed) {
  const MappedDataFile* file = streamed ? nullptr : mapped(path);
  SDL_RWops* rw = streamed ? stream(path) : file ? SDL_RWFromConstMem(file->data(), static_cast<int>(file->size())) : nullptr;
  if (!rw) return nullptr;
  TTF_Font* font = TTF_OpenFontIndexRW(rw, 1, pixelSize, index);
  if (!font) reportOnce(LogLevel::Error, "text: cannot open font " + path.string() + ": " + TTF_GetError());
  // Opening a face walks its tables into FreeType's own memory; the file's pages it went
  // through are not needed again.
  else if (file) file->releasePages();
  return font;
}

// Mapped rather than read whole: a font costs only the pages its glyphs touch, and the kernel
// can drop them again since they are the file's.
const MappedDataFile* FontSet::mapped(const fs::path& path) {
  if (auto it = files_.find(path.string()); it != files_.end()) return &it->second;
  MappedDataFile file;
  std::string error;
  if (!mapDataFile(path.string(), file, error) || file.size() > INT32_MAX) {
    reportOnce(LogLevel::Error, "text: cannot read font " + (error.empty() ? path.string() + ": too large" : error));
    return nullptr;
  }
  opened_.insert(path.filename().string());
  return &files_.emplace(path.string(), std::move(file)).first->second;
}

// The CJK collections are read through a stream: FreeType copies out the few bytes each glyph
// needs. Mapped, every glyph touched brought in the pages around it too (the kernel maps up to
// 64 KB about a fault from its page cache): 9-13 MB of the two collections counted as the game's
// after a level of Chinese, more the warmer the machine's page cache was.
SDL_RWops* FontSet::stream(const fs::path& path) {
  DataFileReader file;
  std::string error;
  if (!openDataFileReader(path.string(), file, error) || file.size() > INT32_MAX) {
    reportOnce(LogLevel::Error, "text: cannot read font " + (error.empty() ? path.string() + ": too large" : error));
    return nullptr;
  }
  SDL_RWops* rw = rwopsOver(std::move(file));
  if (rw) opened_.insert(path.filename().string());
  else reportOnce(LogLevel::Error, "text: cannot read font " + path.string() + ": " + SDL_GetError());
  return rw;
}

const std::optional<FontSet::Resolved>& FontSet::resolve(int face, bool bold, bool italic) {
  const int key = face * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
  if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;
  return resolved_[key] = match(face, bold, italic);
}

void FontSet::reportOnce(LogLevel level, const std::string& message) {
  if (reported_.insert(message).second) log_.write(level, message);
}

}  // namespace engine::text
