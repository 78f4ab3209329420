// The front end's files, compiled into the program so that it runs from any directory.
#pragma once

#include <cstddef>
#include <string_view>

namespace web {

struct Asset {
  std::string_view path;  // URL path, e.g. "/app.js"
  std::string_view mime;  // content type
  std::string_view body;
};

extern const Asset kAssets[];
extern const std::size_t kAssetCount;

// The asset served at `path` ("/" is index.html), or nullptr.
const Asset* FindAsset(std::string_view path);

}  // namespace web
