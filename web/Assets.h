// The front end's files, compiled into the program so that it runs from any directory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace web {

struct Asset {
  std::string_view path;  // URL path, e.g. "/app.js"
  std::string_view mime;  // content type
  std::string_view body;
};

extern const Asset kAssets[];
extern const std::size_t kAssetCount;
// the manual: /manual/raw/LANG/NAME.md and /manual/figures/NAME
extern const Asset kManualAssets[];
extern const std::size_t kManualAssetCount;

// The asset served at `path` ("/" is index.html; a page of the manual is manual.html, which shows
// it), or nullptr.
const Asset* FindAsset(std::string_view path);

}  // namespace web
