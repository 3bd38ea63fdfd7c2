#include "suggest/given_names.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace palverin::suggest {
namespace {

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
static_assert(std::ranges::is_sorted(kNames));

std::span<const ShortForm> rowsOf(std::string_view form) {
  const auto [from, to] = std::ranges::equal_range(kShortForms, form, {}, &ShortForm::form);
  return {from, to};
}

}  // namespace

bool isGivenName(std::string_view word) {
  return std::ranges::binary_search(kNames, word) || !rowsOf(word).empty();
}

bool sameGivenName(std::string_view a, std::string_view b) {
  if (a == b) return false;
  const std::span<const ShortForm> x = rowsOf(a);
  const std::span<const ShortForm> y = rowsOf(b);
  auto names = [](std::span<const ShortForm> rows, std::string_view name) {
    return std::ranges::find(rows, name, &ShortForm::name) != rows.end();
  };
  if (names(x, b) || names(y, a)) return true;
  return std::ranges::any_of(x, [&](const ShortForm& row) { return names(y, row.name); });
}

}  // namespace palverin::suggest
