#pragma once
// Given names and their common short forms (KEN for KENNETH, BILL for
// WILLIAM), a small table like the company forms: what tells a given name
// from a place, a trade or a surname when an initial or a short form is
// weighed.

#include <string_view>

namespace palverin::suggest {

// Whether `word` (upper case) is a given name of the table or a short form
// of one.
[[nodiscard]] bool isGivenName(std::string_view word);

// Whether two different words are one given name written two ways: a short
// form and its name (BILL, WILLIAM), or two short forms of one name (BILL,
// WILL). A short form of several names (AL) is each of them.
[[nodiscard]] bool sameGivenName(std::string_view a, std::string_view b);

}  // namespace palverin::suggest
