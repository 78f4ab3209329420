/*
 * Finds an embedded file by exact, case-sensitive path, scanning the table in order.
 */
#include "web/Assets.h"

namespace web {

const Asset* FindAsset(std::string_view path) {
  if (path == "/") path = "/index.html";
  for (std::size_t i = 0; i < kAssetCount; ++i)
    if (kAssets[i].path == path) return &kAssets[i];
  return nullptr;
}

}  // namespace web
