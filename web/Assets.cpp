#include "web/Assets.h"

namespace web {

namespace {

const Asset* Find(const Asset* table, std::size_t count, std::string_view path) {
  for (std::size_t i = 0; i < count; ++i)
    if (table[i].path == path) return &table[i];
  return nullptr;
}

// The manual's pages, /manual/LANG/ and /manual/LANG/NAME.md (and /manual itself), are one page
// that shows the Markdown of /manual/raw/LANG/NAME.md; the figures are served as they are.
bool ManualPage(std::string_view path) {
  if (path == "/manual" || path == "/manual/") return true;
  for (std::string_view lang : {"/manual/es/", "/manual/en/"}) {
    if (!path.starts_with(lang)) continue;
    const std::string_view name = path.substr(lang.size());
    if (name.empty()) return true;
    return name.ends_with(".md") && name.find('/') == std::string_view::npos &&
           Find(kManualAssets, kManualAssetCount, "/manual/raw/" + std::string(lang.substr(8)) + std::string(name));
  }
  return false;
}

}  // namespace

const Asset* FindAsset(std::string_view path) {
  if (path == "/") path = "/index.html";
  if (ManualPage(path)) path = "/manual.html";
  if (const Asset* a = Find(kAssets, kAssetCount, path)) return a;
  return Find(kManualAssets, kManualAssetCount, path);
}

}  // namespace web
