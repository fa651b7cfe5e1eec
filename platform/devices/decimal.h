// A decimal number read as std::from_chars reads it into a double, on every
// standard library: the C++ library of the browser build has no such
// from_chars, and the number must come out bit for bit the same there.
#pragma once

#include <charconv>

namespace pc {

// [-]digits[.digits][(e|E)[+-]digits], at least one digit before the
// exponent; an exponent without digits is left unread. Rounded correctly.
// ec is invalid_argument when no number starts at first, result_out_of_range
// (value untouched) when it is beyond a double.
std::from_chars_result parse_decimal(const char* first, const char* last, double& value);

}  // namespace pc
