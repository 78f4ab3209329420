/*
 * Turns a page's JSON into typed values in two steps, parsing the body into an object and then
 * checking and converting its fields; bad input comes back as a Text in the variant.
 */
#include "web/Requests.h"

#include <climits>
#include <cstdint>

namespace web {

std::variant<Json, Text> ReadObject(std::string_view body) {
  // The false turns parse exceptions off, so malformed text gives a discarded value.
  Json j = Json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Tr(msg::web::request::not_object);
  return j;
}

std::variant<CommitRequest, Text> ReadCommit(const ui::Runtime& ui, const Json& j) {
  // Unsigned values are compared as unsigned: 18446744073709551615 read as int64 would become -1
  // and pass.
  auto fitsInt = [](const Json& v) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    const std::int64_t n = v.get<std::int64_t>();
    return n >= INT_MIN && n <= INT_MAX;
  };
  if (!j.contains("panel") || !j.contains("control") || !fitsInt(j["control"]))
    return Tr(msg::web::request::commit_fields);
  // Refuses 2.5 or 3000000000, so get<int>() below cannot truncate; whether the handle exists is
  // not checked here.
  if (j["panel"].is_number() && !fitsInt(j["panel"])) return Tr(msg::web::request::no_panel, j["panel"].dump());
  CommitRequest r;
  const Json& p = j["panel"];
  if (p.is_number_integer()) {
    r.panel = p.get<int>();
  } else if (p.is_string() && ui.panelHandle(p.get<std::string>()) > 0) {
    r.panel = ui.panelHandle(p.get<std::string>());
  } else {
    return Tr(msg::web::request::no_panel, p.dump());
  }
  r.control = j["control"].get<int>();
  // An absent or null value leaves r.input as default-constructed.
  if (j.contains("value") && !j["value"].is_null()) {
    const Json& v = j["value"];
    if (v.is_number()) {
      r.input = v.get<double>();
    } else if (v.is_boolean()) {
      r.input = v.get<bool>() ? 1.0 : 0.0;
    } else if (v.is_string()) {
      r.input = v.get<std::string>();
    } else {
      return Tr(msg::web::request::value_kind);
    }
  }
  return r;
}

std::variant<std::string, Text> ReadMenu(const Json& j) {
  if (!j.contains("callback") || !j["callback"].is_string()) return Tr(msg::web::request::menu_callback);
  return j["callback"].get<std::string>();
}

}  // namespace web
