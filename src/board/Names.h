#pragma once
// Players' names as the board takes them: sent percent-encoded in a header, UTF-8 once decoded,
// 1 to 16 characters, each printable: no control characters and none that turn the direction
// of the text (a name must never reorder or hide the rows around it).
#include <optional>
#include <string>
#include <string_view>

namespace qmx::board {

inline constexpr size_t k_MaxNameCharacters = 16;

// The decoded name, or nothing when the header is not such a name.
std::optional<std::string> DecodeName(std::string_view header);
// True when the UTF-8 text is such a name. (cpp-httplib hands header values over already
// percent-decoded: the server checks those with this.)
bool IsName(std::string_view text);
// True for a 32-character lowercase hex device key.
bool IsDeviceKey(std::string_view key);

}  // namespace qmx::board
