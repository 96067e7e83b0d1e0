#pragma once
// What a query answers, how it is printed and how `expect` compares it with the wanted value:
// numbers within 0.0005, texts exactly (the wanted text as a JSON string, or a bare word), names
// as words, JSON values element by element (numbers within 0.0005 again).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriverScript.h"

namespace app {

struct QueryValue {
  enum class Kind { Numbers, Text, Name, Json };
  Kind kind = Kind::Name;
  std::vector<double> numbers;  // Numbers
  std::string text;             // Text and Name
  nlohmann::json json;          // Json
  std::string display;          // as printed after "="

  static QueryValue number(double v, std::string display);
  static QueryValue numbers3(double x, double y, double z);
  static QueryValue flag(bool on) { return number(on ? 1 : 0, on ? "1" : "0"); }
  static QueryValue quotedText(std::string s);  // printed JSON-quoted
  static QueryValue name(std::string s);        // printed as is
  static QueryValue fromJson(nlohmann::json j);  // printed as JSON (lists, objects)
};

constexpr double kExpectTolerance = 0.0005;

// How many script tokens the wanted value of this kind of query takes (positions take three).
bool matches(const QueryValue& got, const std::vector<Token>& want);
std::string joinTokens(const std::vector<Token>& tokens);

// Up to 7 significant digits, no trailing zeros ("0.3", "12", "1e+08").
std::string formatFloat(double v);
// Fixed decimals ("0.3334", "4.517").
std::string formatFixed(double v, int decimals);
// JSON text with floats to 7 significant digits.
std::string formatJson(const nlohmann::json& j);
// A JSON-quoted string with escapes.
std::string quoteJson(const std::string& s);

}  // namespace app
