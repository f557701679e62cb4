// Upper case for the names the game shows in capitals, by Unicode's full case mapping: "zoë"
// shows as "ZOË" and "straße" as "STRASSE", whatever the system's locale.
#pragma once

#include <string>
#include <string_view>

namespace tilvo {

// The upper case of UTF-8 text.  Bytes that are not valid UTF-8 are kept as they are.
std::string upperCase(std::string_view utf8);

}  // namespace tilvo
