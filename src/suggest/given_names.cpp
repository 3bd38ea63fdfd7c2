/*
 * Turns a word into a small integer key for the given names it may stand for, so that two words
 * can be compared without looking at their text again. A full name gets its own place in the
 * sorted name table; a short form gets the places of the names its rows give, packed side by side;
 * any other word gets 0. Two keys agree when they have a place in common, which is how BOB meets
 * both ROBERT and ROB. The checks at compile time keep the tables in the state that the searches
 * and the packing rely on.
 */
#include "suggest/given_names.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace palverin::suggest {
namespace {

// One row pairs a form with one name; a form that stands for several names has a row for each,
// next to one another.
struct ShortForm {
  std::string_view form;
  std::string_view name;
};

// Sorted by form, for the binary search below.
constexpr ShortForm kShortForms[] = {
    {"AGGIE", "AGNES"},      {"AL", "ALAN"},          {"AL", "ALBERT"},       {"AL", "ALFRED"},
    {"ALEX", "ALEXANDER"},   {"ALF", "ALFRED"},       {"ALLY", "ALISON"},     {"ANDY", "ANDREW"},
    {"ANNIE", "ANNE"},       {"ARCHIE", "ARCHIBALD"}, {"BART", "BARTHOLOMEW"}, {"BEA", "BEATRICE"},
    {"BECKY", "REBECCA"},    {"BEN", "BENJAMIN"},     {"BERT", "ALBERT"},     {"BERT", "HERBERT"},
    {"BESS", "ELIZABETH"},   {"BETH", "ELIZABETH"},   {"BETTY", "ELIZABETH"}, {"BILL", "WILLIAM"},
    {"BILLY", "WILLIAM"},    {"BOB", "ROBERT"},       {"BOBBY", "ROBERT"},    {"CATH", "CATHERINE"},
    {"CHARLIE", "CHARLES"},  {"CHAS", "CHARLES"},     {"CHRIS", "CHRISTINE"}, {"CHRIS", "CHRISTOPHER"},
    {"CHUCK", "CHARLES"},    {"DAN", "DANIEL"},       {"DANNY", "DANIEL"},    {"DAVE", "DAVID"},
    {"DEB", "DEBORAH"},      {"DICK", "RICHARD"},     {"DOT", "DOROTHY"},     {"DOUG", "DOUGLAS"},
    {"ED", "EDWARD"},        {"EDDIE", "EDWARD"},     {"ELLIE", "ELEANOR"},   {"FLO", "FLORENCE"},
    {"FRANK", "FRANCIS"},    {"FRED", "ALFRED"},      {"FRED", "FREDERICK"},  {"FREDDIE", "FREDERICK"},
    {"GEOFF", "GEOFFREY"},   {"GERRY", "GERALD"},     {"GREG", "GREGORY"},    {"HAL", "HENRY"},
    {"HARRY", "HAROLD"},     {"HARRY", "HENRY"},      {"HATTIE", "HARRIET"},  
    {"JAKE", "JACOB"},       {"JEFF", "JEFFREY"},     {"JENNY", "JENNIFER"},  {"JIM", "JAMES"},
    {"JIMMY", "JAMES"},      {"JOE", "JOSEPH"},       {"JOSH", "JOSHUA"},     {"KATE", "CATHERINE"},
    {"KATE", "KATHERINE"},   {"KATHY", "KATHLEEN"},   {"KEN", "KENNETH"},     {"KENNY", "KENNETH"},
    {"LACHIE", "LACHLAN"},   {"LARRY", "LAWRENCE"},   {"LEN", "LEONARD"},     {"LIBBY", "ELIZABETH"},
    {"LIZ", "ELIZABETH"},    {"LIZZIE", "ELIZABETH"}, {"LOU", "LOUIS"},       {"LOU", "LOUISE"},
    {"MADDIE", "MADISON"},   {"MAGGIE", "MARGARET"},  {"MATT", "MATTHEW"},    {"MEG", "MARGARET"},
    {"MICK", "MICHAEL"},     {"MIKE", "MICHAEL"},     {"MOLLY", "MARY"},      {"NAT", "NATHAN"},
    {"NED", "EDWARD"},       {"NELL", "ELEANOR"},     {"NELLIE", "HELEN"},    {"NICK", "NICHOLAS"},
    {"PAT", "PATRICIA"},     {"PAT", "PATRICK"},      {"PEG", "MARGARET"},    {"PEGGY", "MARGARET"},
    {"PETE", "PETER"},       {"PHIL", "PHILIP"},      {"POLLY", "MARY"},      {"RAY", "RAYMOND"},
    {"REG", "REGINALD"},     {"RICK", "RICHARD"},     {"ROB", "ROBERT"},      {"ROBBIE", "ROBERT"},
    {"RON", "RONALD"},       {"RONNIE", "RONALD"},    {"RONNY", "RONALD"},    {"ROSIE", "ROSE"},
    {"SAL", "SARAH"},        {"SALLY", "SARAH"},      {"SAM", "SAMANTHA"},    {"SAM", "SAMUEL"},
    {"SANDY", "ALEXANDER"},  {"SUE", "SUSAN"},        {"TED", "EDWARD"},      {"TED", "THEODORE"},
    {"TERRY", "TERENCE"},    {"TOM", "THOMAS"},       {"TOMMY", "THOMAS"},    {"TONY", "ANTHONY"},
    {"VIC", "VICTOR"},       {"WALLY", "WALTER"},     {"WILL", "WILLIAM"},    {"WILLIE", "WILLIAM"},
};
// Equal forms may follow one another, and their rows need no order among themselves for the search
// to find them all.
static_assert(std::ranges::is_sorted(kShortForms, {}, &ShortForm::form));

// Given names besides those with a short form above, sorted.
constexpr std::string_view kNames[] = {
    "ADA", "ADAM", "AGNES", "ALAN", "ALBERT", "ALEXANDER", "ALEXANDRA", "ALFRED", "ALICE", "ALISON",
    "AMBER", "AMELIA", "AMY", "ANDREW", "ANGELA", "ANN", "ANNA", "ANNE", "ANTHONY", "ARCHIBALD",
    "ARTHUR", "BARBARA", "BARRY", "BARTHOLOMEW", "BEATRICE", "BENJAMIN", "BRIAN", "CAITLIN",
    "CAROL", "CATHERINE", "CECIL", "CECILY", "CHARLES", "CHARLOTTE", "CHLOE", "CHRISTINE",
    "CHRISTOPHER", "CLARA", "CLAUDE", "COLIN", "DANIEL", "DAVID", "DEBORAH", "DENNIS", "DONALD",
    "DORIS", "DOROTHY", "DOUGLAS", "EDGAR", "EDITH", "EDMUND", "EDWARD", "EILEEN", "ELEANOR",
    "ELIZA", "ELIZABETH", "ELLEN", "EMILY", "EMMA", "ERIC", "ERNEST", "ETHEL", "EVELYN", "FLORENCE",
    "FRANCES", "FRANCIS", "FREDERICK", "GEOFFREY", "GEORGE", "GERALD", "GLADYS", "GORDON", "GRACE",
    "GREGORY", "HANNAH", "HAROLD", "HARRIET", "HELEN", "HENRY", "HERBERT", "HILDA", "HUGH", "IAN",
    "IRENE", "ISABELLA", "IVY", "JACOB", "JAMES", "JANE", "JANET", "JEAN", "JEFFREY", "JENNIFER",
    "JESSICA", "JOAN", "JOHN", "JOSEPH", "JOSHUA", "JOYCE", "JULIA", "KATHERINE", "KATHLEEN",
    "KEITH", "KENNETH", "LACHLAN", "LAWRENCE", "LEONARD", "LESLIE", "LIAM", "LILIAN", "LOUIS",
    "LOUISE", "LUCY", "LYDIA", "MABEL", "MADISON", "MARGARET", "MARION", "MARK", "MARTHA", "MARY",
    "MATTHEW", "MAUD", "MAURICE", "MICHAEL", "MILDRED", "NANCY", "NATHAN", "NEIL", "NICHOLAS",
    "NORMAN", "OLIVE", "OLIVIA", "OSCAR", "PATRICIA", "PATRICK", "PAUL", "PERCY", "PETER", "PHILIP",
    "PHYLLIS", "RALPH", "RAYMOND", "REBECCA", "REGINALD", "RICHARD", "ROBERT", "ROGER", "RONALD",
    "ROSE", "RUTH", "RYAN", "SAMANTHA", "SAMUEL", "SARAH", "SIDNEY", "SIMON", "STANLEY", "STEPHEN",
    "SUSAN", "TERENCE", "THEODORE", "THOMAS", "VERA", "VICTOR", "VIOLET", "WALTER", "WILFRED",
    "WILLIAM", "WINIFRED", "ZOE",
};
// A name's place here is its number in a key, so inserting a name renumbers those after it: keys
// are only comparable within one build.
static_assert(std::ranges::is_sorted(kNames));
// Each short form's name is a name of the table, and no short form is one.
static_assert(std::ranges::all_of(kShortForms, [](const ShortForm& row) {
  // A row whose name were absent would add a place of 0, which ends a key early and hides the
  // names packed after it. A form that were also a name would be answered as that name, and its
  // rows never read.
  return std::ranges::binary_search(kNames, row.name) && !std::ranges::binary_search(kNames, row.form);
}));

// The rows for exactly this form, as a view into the static table; empty when there are none. The
// comparison is by bytes, so the word must already be in upper case.
std::span<const ShortForm> rowsOf(std::string_view form) {
  const auto [from, to] = std::ranges::equal_range(kShortForms, form, {}, &ShortForm::form);
  return {from, to};
}

// Up to three names a key, ten bits each (a name's place in kNames, plus one).
constexpr int kKeyBits = 10;
constexpr std::uint32_t kKeyMask = (1U << kKeyBits) - 1;
// Places run from 1 to the table's size, so this bound lets each fit its ten bits without spilling
// into the next group.
static_assert(std::size(kNames) < kKeyMask);

// Counts from 1 so that 0 can mean "not a name": ADA is 1, ALAN 4.
std::uint32_t placeOf(std::string_view name) {
  const auto* at = std::ranges::lower_bound(kNames, name);
  return at != std::end(kNames) && *at == name ? static_cast<std::uint32_t>(at - std::begin(kNames)) + 1 : 0;
}

}  // namespace

// AL has rows for ALAN, ALBERT and ALFRED, at places 4, 5 and 8, so its key is 4 | 5 << 10 | 8 <<
// 20. ALF has one row and its key is 8.
GivenNameKey givenNameKey(std::string_view word) {
  if (const std::uint32_t own = placeOf(word)) return own;
  GivenNameKey key = 0;
  int names = 0;
  // Groups are filled from the low end without gaps. Three take 30 bits, and a fourth would not
  // fit in 32, so rows past the third are passed over; a form given a fourth name would lose it
  // without notice.
  for (const ShortForm& row : rowsOf(word))
    if (names < 3) key |= placeOf(row.name) << (kKeyBits * names++);
  return key;
}

// Compares each name of one key with each of the other, at most nine comparisons. AL and ALF agree
// on 8, the third group of one and the first of the other.
bool shareAName(GivenNameKey a, GivenNameKey b) {
  // An empty group ends the key. A key of 0 therefore matches nothing, not even another 0, so two
  // unknown words are not taken for the same name.
  for (GivenNameKey x = a; (x & kKeyMask) != 0; x >>= kKeyBits)
    for (GivenNameKey y = b; (y & kKeyMask) != 0; y >>= kKeyBits)
      if ((x & kKeyMask) == (y & kKeyMask)) return true;
  return false;
}

}  // namespace palverin::suggest
