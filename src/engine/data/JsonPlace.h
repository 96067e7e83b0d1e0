#pragma once
// Where JSON text stops being valid: the line and the JSON pointer of the value being read, so a
// message can say which key is at fault ("line 2, at /loadDelay") even when the parser's own
// message has no place (a number past a double).
#include <string>

namespace engine {

// "line N, at /POINTER" (just "line N" at the top level), or "" when the text is valid JSON. A
// pointer longer than 200 bytes keeps its last 200, after "…".
std::string jsonErrorPlace(const std::string& text);

// A parser's message on `text` with the place in front and without the parser's
// "[json.exception.parse_error.101] " prefix: "line 2, at /loadDelay: number overflow parsing
// '1e400'". A message about valid text (the nesting bound) comes back as it is.
std::string describeJsonError(const std::string& text, const std::string& message);

}  // namespace engine
