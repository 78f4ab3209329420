// The operator actions a page sends, read from their JSON bodies; the runtime checks them against
// the panels, once, as they are posted (nothing refused is queued). Shared by the server and its
// fuzz target.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "core/text.h"
#include "ui/Runtime.h"

namespace web {

using Json = nlohmann::json;

// A request's body as a JSON object, or the reason it is not one: every body is read here, once.
std::variant<Json, Text> ReadObject(std::string_view body);

struct CommitRequest {
  int panel = 0;
  int control = 0;
  ui::OperatorInput input;  // nothing for a button
};

// {"panel": handle or name, "control": id, "value": number | text | bool (optional)}: the action,
// or the reason the body does not describe one.
std::variant<CommitRequest, Text> ReadCommit(const ui::Runtime& ui, const Json& body);

// {"callback": name}: the menu item's callback, or the reason the body does not name one.
std::variant<std::string, Text> ReadMenu(const Json& body);

}  // namespace web
