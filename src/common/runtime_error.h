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
}  // namespace err

// The usual description of an error number ("Overflow", "Division by zero" ...).
std::string error_description(int number);

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, std::string description)
      : std::runtime_error(description), number_(number), description_(std::move(description)) {}
  explicit RuntimeError(int number) : RuntimeError(number, error_description(number)) {}
  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

// Division that reports a zero divisor as error 11, where a computation
// relies on that error being raised.
inline double checked_div(double a, double b) {
  if (b == 0.0) throw RuntimeError(err::kDivisionByZero);
  return a / b;
}

}  // namespace kelo
