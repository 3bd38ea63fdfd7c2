#pragma once
// Given names and their common short forms (KEN for KENNETH, BILL for
// WILLIAM), a small table like the company forms: what tells a given name
// from a place, a trade or a surname when an initial or a short form is
// weighed.

#include <cstdint>
#include <string_view>

namespace palverin::suggest {

// The names `word` (upper case) may stand for, packed so that a word is
// looked up once: 0 for a word that is no given name of the table nor a
// short form of one.
using GivenNameKey = std::uint32_t;
[[nodiscard]] GivenNameKey givenNameKey(std::string_view word);
// Whether the words of two keys may be one given name: a short form and its
// name (BILL, WILLIAM), or two short forms of one name (BILL, WILL). A short
// form of several names (AL) is each of them.
[[nodiscard]] bool shareAName(GivenNameKey a, GivenNameKey b);

}  // namespace palverin::suggest
