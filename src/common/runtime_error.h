#pragma once
// Run-time errors by number, as the program has always reported them:
// 5 invalid call, 6 overflow, 9 subscript out of range, 11 division by zero,
// 13 type mismatch, 380 invalid property value, 3xxx database errors.

#include <stdexcept>
#include <string>

namespace kelo {

namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscript = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kInvalidPropertyValue = 380;

// Database errors, numbered as the database engine of the first versions
// numbered them; the central error handler knows them by these numbers.
inline constexpr int kTableLocked = 3008;  // held by another connection
inline constexpr int kTableExists = 3010;
inline constexpr int kNoCurrentRecord = 3021;
inline constexpr int kDatabaseNotFound = 3024;
inline constexpr int kCannotOpenFile = 3051;  // no permission, read-only
inline constexpr int kTableNotFound = 3078;
inline constexpr int kInvalidName = 3125;
inline constexpr int kFieldTooSmall = 3163;  // text longer than its field
inline constexpr int kDatabaseExists = 3204;
inline constexpr int kItemNotFound = 3265;     // no field of that name
inline constexpr int kNotADatabase = 3343;     // not an SQLite database, or damaged
inline constexpr int kDatabaseLocked = 3356;   // held by another connection
inline constexpr int kConversionError = 3421;  // a text that is no number for a number field
inline constexpr int kDatabaseFailed = 3000;   // any other failure of the database
}  // namespace err

// The usual description of an error number ("Overflow", "Division by zero"
// ...), in English or in German, the interface languages.
std::string error_description(int number, bool german);
std::string error_description(int number);  // in English

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, std::string description)
      : std::runtime_error(description),
        number_(number),
        description_(std::move(description)),
        own_description_(true) {}
  explicit RuntimeError(int number) : RuntimeError(number, error_description(number)) {
    own_description_ = false;
  }
  int number() const { return number_; }
  // The error's own description (a name, a path), or the number's usual one
  // in English.
  const std::string& description() const { return description_; }
  // Whether the raiser gave the description (else it is the number's usual one).
  bool has_own_description() const { return own_description_; }

 private:
  int number_;
  std::string description_;
  bool own_description_;
};

// Division that reports a zero divisor as error 11, where a computation
// relies on that error being raised.
inline double checked_div(double a, double b) {
  if (b == 0.0) throw RuntimeError(err::kDivisionByZero);
  return a / b;
}

}  // namespace kelo
