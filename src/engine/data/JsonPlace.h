#pragma once
// Where JSON text stops being valid: the line and the JSON pointer of the value being read, so a
// message can say which key is at fault ("line 2, at /loadDelay") even when the parser's own
// message has no place (a number past a double).
#include <string>

namespace engine {

// "line N, at /POINTER" (just "line N" at the top level), or "" when the text is valid JSON.
std::string jsonErrorPlace(const std::string& text);

// A parser message without its "[json.exception.parse_error.101] " prefix.
std::string plainJsonError(const std::string& message);

}  // namespace engine
