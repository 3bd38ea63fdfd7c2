// Writes a full ledger index (32,767 records) of people or of companies with
// planted duplicates and near misses, and the truth: which records are one
// account.
//
//   bench_suggest_index_generator people|companies|names LEDGER.NDX TRUTH
//
// TRUTH has one line per account with two or more records that are not
// blanked: their numbers, separated by blanks. An account is a set of fields
// (a person: surname, given name, street number, street, suburb; a company:
// name, trade, company form, street number, street, suburb), written the way a
// bookkeeper types it ("SURNAME GIVEN NUMBER STREET SUBURB", or the short
// "SURNAME GIVEN SUBURB"; an index of names has only the short texts) and
// cut at 40 columns. A duplicate is the account
// typed again with one or two of the errors typists and scanners make, made
// before the cut, so that a slip early in a full text moves where the cut
// falls: typing slips (insert, delete, substitute, transpose), scanner
// confusions (O/0, I/1, RN/M, CL/D), sound-alike spellings, a missing field,
// words swapped, a split or joined word, case and punctuation, accents,
// company forms, shortened words; and the harder kinds: a slip in the surname
// and another in the given name, three edits in a long word, a hyphenated
// surname typed as one of its halves, a given name's short form (KEN for
// KENNETH), an ordinal written out or as a numeral (SEVENTH, 7TH), location
// words added on one side (a cross street, a neighbourhood, a city in
// parentheses), the street number left out.
// Near misses are other accounts that must stay apart: members of one
// household (same surname and address, another given name), neighbours (the
// same name at another street number), common names a letter apart (MORRIS /
// NORRIS), a field wholly different (another street, another suburb, another
// surname), and for companies the same name in another trade or at another
// number, and a partner's initial (ASHCOMBE F DAIRY beside ASHCOMBE FIELD
// DAIRY, MERRILL T JOINERY beside TOWNSEND & MERRILL JOINERY).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

const Words kSurnames = {
    "SMITH", "JONES", "TAYLOR", "BROWN", "WILLIAMS", "WILSON", "JOHNSON", "DAVIES", "DAVIS", "ROBINSON",
    "WRIGHT", "THOMPSON", "EVANS", "WALKER", "WHITE", "ROBERTS", "GREEN", "HALL", "WOOD", "JACKSON",
    "CLARKE", "CLARK", "PATEL", "HARRIS", "LEWIS", "MORRIS", "NORRIS", "COOPER", "KING", "BAKER",
    "HARRISON", "MARTIN", "MORGAN", "ALLEN", "ALLAN", "JAMES", "SCOTT", "PHILLIPS", "WATSON", "YOUNG",
    "PARKER", "PRICE", "BENNETT", "GRIFFITHS", "HUGHES", "EDWARDS", "TURNER", "COLLINS", "STEWART",
    "MURPHY", "MILLER", "REED", "REID", "GRAY", "GREY", "HANSON", "HANSEN", "BROWNE", "PETERS",
    "CARTER", "MITCHELL", "SHAW", "ANDERSON", "COOK", "ELLIS", "RICHARDSON", "MARSHALL", "HUNT",
    "BAILEY", "WEBB", "MASON", "KNIGHT", "PALMER", "HOLMES", "MILLS", "LLOYD", "BUTLER", "BARNES",
    "FISHER", "HENDERSON", "FLETCHER", "RUSSELL", "DIXON", "HARVEY", "GRAHAM", "PEARSON", "FOSTER",
    "CAMPBELL", "HAMILTON", "OWEN", "OWENS", "ROSS", "ROSE", "WARD", "GIBSON", "HOWARD", "HAYES",
    "HAYNES", "MOORE", "MOOR", "CHAPMAN", "ELLIOTT", "ELLIOT", "HILL", "HILLS", "POWELL", "POWEL",
};
// Common names one letter apart: different people.
const std::vector<std::pair<std::string, std::string>> kNearNames = {
    {"MORRIS", "NORRIS"}, {"DAVIS", "DAVIES"}, {"REED", "REID"},     {"GRAY", "GREY"},
    {"HANSON", "HANSEN"}, {"BROWN", "BROWNE"}, {"ALLEN", "ALLAN"},   {"CLARK", "CLARKE"},
    {"OWEN", "OWENS"},    {"ROSS", "ROSE"},    {"HAYES", "HAYNES"},  {"MOORE", "MOOR"},
    {"ELLIOTT", "ELLIOT"}, {"HILL", "HILLS"},  {"POWELL", "POWEL"},
};
const Words kGivenNames = {
    "JOHN",   "MARY",    "WILLIAM", "ELIZABETH", "JAMES",  "MARGARET", "GEORGE", "SARAH",   "THOMAS",  "ANNE",
    "HENRY",  "JANE",    "ARTHUR",  "EDITH",     "WALTER", "HARRIET",  "SAMUEL", "CLARA",   "JOSEPH",  "LYDIA",
    "FREDERICK", "GRACE", "CHARLES", "ROSE",     "ALBERT", "ALICE",    "EDWARD", "FLORENCE", "RICHARD", "EMILY",
    "AMBER",  "SARSHA",  "JOSHUA",  "CHLOE",     "LACHLAN", "JESSICA", "MATTHEW", "REBECCA", "BENJAMIN", "HANNAH",
    "DANIEL", "OLIVIA",  "NICHOLAS", "CAITLIN",  "LIAM",   "ISABELLA", "RYAN",   "MADISON", "JACK",    "ZOE",
    "KENNETH", "ROBERT", "RONALD",  "MICHAEL",   "PATRICIA", "DOROTHY", "PETER",  "SUSAN",   "ANTHONY", "MARTHA",
};
// Short forms a clerk writes for a given name.
const std::vector<std::pair<std::string, Words>> kShortForms = {
    {"WILLIAM", {"BILL", "WILL", "BILLY"}}, {"KENNETH", {"KEN", "KENNY"}},  {"ROBERT", {"BOB", "ROB", "BOBBY"}},
    {"ELIZABETH", {"LIZ", "BETH", "BETTY"}}, {"MARGARET", {"MAGGIE", "PEGGY"}}, {"THOMAS", {"TOM", "TOMMY"}},
    {"JAMES", {"JIM", "JIMMY"}},             {"JOSEPH", {"JOE"}},              {"SAMUEL", {"SAM"}},
    {"FREDERICK", {"FRED"}},                 {"CHARLES", {"CHARLIE"}},         {"EDWARD", {"TED", "EDDIE"}},
    {"RICHARD", {"DICK", "RICK"}},           {"MATTHEW", {"MATT"}},            {"DANIEL", {"DAN"}},
    {"NICHOLAS", {"NICK"}},                  {"BENJAMIN", {"BEN"}},            {"RONALD", {"RON", "RONNIE"}},
    {"MICHAEL", {"MIKE", "MICK"}},           {"PATRICIA", {"PAT"}},            {"DOROTHY", {"DOT"}},
    {"PETER", {"PETE"}},                     {"SUSAN", {"SUE"}},               {"ANTHONY", {"TONY"}},
};
// Ordinal street names, as a numeral and written out.
const std::vector<std::pair<std::string, std::string>> kOrdinals = {
    {"1ST", "FIRST"}, {"2ND", "SECOND"}, {"3RD", "THIRD"}, {"4TH", "FOURTH"}, {"5TH", "FIFTH"},
    {"6TH", "SIXTH"}, {"7TH", "SEVENTH"}, {"8TH", "EIGHTH"}, {"9TH", "NINTH"}, {"10TH", "TENTH"},
};
// Words a company's name joins to a surname that a partner's initial could be
// taken for (ASHCOMBE FIELD).
const Words kPlaceWords = {"FIELD", "BROOK", "HILL", "MEAD", "GROVE", "WELL", "MOOR", "DALE", "CROFT", "BANK"};
const Words kStreetNames = {
    "HIGH",    "MILL",     "CHURCH",  "ELM",      "MARKET",  "STATION", "KING",     "PARK",    "BRIDGE",  "WATER",
    "CURRONG", "WARNER",   "MACQUARIE", "BANKSIA", "WATTLE", "LYGON",   "FLINDERS", "COLLINS", "DARLING", "ONSLOW",
    "KENNEDY", "BOUNDARY", "RAILWAY", "OCEAN",    "GREVILLE", "CARRINGTON", "BEATTY", "DRUMMOND", "KESTREL", "MERINO",
    "1ST",     "2ND",      "3RD",     "4TH",      "5TH",     "7TH",     "8TH",      "10TH",
};
const Words kStreetTypes = {"STREET", "ROAD", "AVENUE", "LANE", "PLACE", "CRESCENT", "DRIVE", "COURT", "CIRCUIT"};
const Words kSuburbs = {
    "ASHFORD",  "BRADLEY",  "CROMWELL", "DORSET",   "EASTGATE", "FAIRFIELD", "GLENDALE", "HIGHFIELD",
    "KINGSWAY", "LAKESIDE", "MEADOW",   "NORTHGATE", "OAKWOOD", "PARKSIDE",  "QUEENSWAY", "RIVERSIDE",
    "SOUTHEND", "THORNTON", "UPLANDS",  "VALLEY",   "WESTFIELD", "YARDLEY",  "BRIDGEND", "CASTLETON",
    "GLENS",    "ABERFELDY", "BURNSIDE", "CAMDEN",  "DUBBO",    "ECHUCA",    "FORBES",   "GOULBURN",
};
const Words kTrades = {
    "HARDWARE", "BAKERY", "MOTORS", "GARAGE", "DRAPERY", "BREWERY", "TANNERY", "MILLING", "CARRIERS",
    "ROPEWORKS", "SADDLERY", "CHANDLERS", "COOPERAGE", "PLUMBING", "ELECTRICAL", "BUILDERS", "JOINERY",
    "PRINTERS", "STATIONERS", "OUTFITTERS", "BUTCHERS", "GROCERS", "FLORISTS", "NURSERIES", "TIMBER",
    "HAULAGE", "ENGINEERING", "TEXTILES", "FOUNDRY", "POTTERY", "DAIRY", "FARMS", "STORES", "SUPPLIES",
    "INTERNATIONAL", "MANUFACTURING", "SERVICES", "ASSOCIATES", "BROTHERS", "TRADING", "PRODUCTS",
};
const Words kForms = {"CO", "LTD", "INC", "& SONS", "& CO", "COMPANY", "LIMITED", "PTY LTD"};
const char* const kSyllables[] = {"BAR", "TON", "WICK", "HAM", "LEY", "MER", "DEN", "FORD", "COT", "STAN",
                                  "BRO", "KEL", "VIN", "DAL", "ROW", "PEN", "GAR", "TH", "SEL", "WIN",
                                  "NOR", "FEL", "MAR", "LOW", "BUR", "CAS", "HOL", "TRE", "VAN", "ZEL"};
// Spellings that sound alike, both ways.
const std::vector<std::pair<std::string, std::string>> kSoundAlike = {
    {"PH", "F"}, {"CK", "K"}, {"EE", "EA"}, {"IE", "Y"}, {"TH", "T"}, {"S", "Z"}, {"C", "K"}, {"OU", "OW"}, {"EY", "IE"},
};
// What a scanner reads for what was printed, both ways.
const std::vector<std::pair<std::string, std::string>> kScannerConfusions = {
    {"O", "0"}, {"I", "1"}, {"RN", "M"}, {"CL", "D"},
};

constexpr int kRecords = 32767;
constexpr std::size_t kTextWidth = 40;

int distance(const std::string& a, const std::string& b) {
  std::vector<int> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

bool farFromCommonWords(const std::string& name) {
  for (const auto* list : {&kSurnames, &kGivenNames, &kTrades, &kSuburbs, &kStreetNames})
    for (const std::string& word : *list)
      if (distance(name, word) < 3 || word.starts_with(name) || name.starts_with(word)) return false;
  return true;
}

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  template <class T>
  const T& pick(const std::vector<T>& from) { return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))]; }
  // Common names come up far more often than the rest.
  const std::string& common(const Words& from) {
    const double u = std::uniform_real_distribution<double>(0, 1)(random_);
    return from[static_cast<std::size_t>(u * u * static_cast<double>(from.size()))];
  }
  // A rare name of the index's long tail, kept at least three letters from
  // every common word and from being the start of one.
  std::string madeUpName() {
    for (;;) {
      std::string name;
      const int parts = 2 + below(2);
      for (int i = 0; i < parts; ++i) name += kSyllables[below(static_cast<int>(std::size(kSyllables)))];
      if (farFromCommonWords(name)) return name;
    }
  }
  std::string oneSurname() { return chance(0.35) ? madeUpName() : common(kSurnames); }
  // Now and then two joined by a hyphen (SMITH-JONES).
  std::string surname() { return chance(0.04) ? oneSurname() + "-" + oneSurname() : oneSurname(); }
  std::mt19937& engine() { return random_; }

 private:
  std::mt19937 random_;
};

// One account's fields; empty fields are not written.
struct Account {
  std::string name;     // surname, or the company's name (one word or two)
  std::string given;    // a person's given name or initial; a company's trade
  std::string form;     // a company form
  std::string number;   // the street number
  std::string street;   // the street's name and type
  std::string suburb;
  bool comma = false;   // "SURNAME, GIVEN"
  bool shortForm = false;  // name and suburb only
  int copies = 1;
};

Words split(const std::string& text) {
  Words words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string joined(const Words& words) {
  std::string text;
  for (const std::string& w : words)
    if (!w.empty()) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The fields in the order a bookkeeper types them.
Words fieldsOf(const Account& a) {
  Words fields{a.comma && !a.given.empty() ? a.name + "," : a.name, a.given, a.form};
  if (!a.shortForm) {
    fields.push_back(a.number);
    fields.push_back(a.street);
  }
  fields.push_back(a.suburb);
  return fields;
}

std::string textOf(const Account& a) { return joined(fieldsOf(a)).substr(0, kTextWidth); }

// Under this key two accounts cannot be told apart at all.
std::string sameAccountKey(const Account& a) {
  std::string clean;
  for (char c : textOf(a)) clean += (std::isalnum(static_cast<unsigned char>(c)) ? c : ' ');
  Words words = split(clean);
  std::erase_if(words, [](const std::string& w) {
    return w == "CO" || w == "LTD" || w == "INC" || w == "SONS" || w == "COMPANY" || w == "LIMITED" || w == "PTY";
  });
  std::ranges::sort(words);
  return joined(words);
}

const char* const kKeyboardRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};

char besideOnKeyboard(Generator& g, char c) {
  for (const char* row : kKeyboardRows) {
    const std::string r(row);
    const auto at = r.find(c);
    if (at == std::string::npos) continue;
    if (at == 0) return r[1];
    if (at + 1 == r.size()) return r[at - 1];
    return g.chance(0.5) ? r[at + 1] : r[at - 1];
  }
  return c;
}

// One typing slip in `word`: a neighbouring key, a letter left out, one
// doubled, or two swapped.
std::string typingSlip(Generator& g, std::string word) {
  if (word.size() < 2) return word;
  const auto at = static_cast<std::size_t>(1 + g.below(static_cast<int>(word.size()) - 1));
  switch (g.below(4)) {
    case 0: word[at] = besideOnKeyboard(g, word[at]); break;
    case 1: word.erase(at, 1); break;
    case 2: word.insert(at, 1, word[at]); break;
    default:
      if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
      else std::swap(word[at - 1], word[at]);
  }
  return word;
}

// One of the pairs found in `word` replaced by its other side; the word
// unchanged when none is found.
std::string replacedOnce(Generator& g, std::string word, const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> found;
  for (const auto& [a, b] : pairs) {
    for (auto at = word.find(a, 1); at != std::string::npos; at = word.find(a, at + 1)) found.push_back({at, {a, b}});
    for (auto at = word.find(b, 1); at != std::string::npos; at = word.find(b, at + 1)) found.push_back({at, {b, a}});
  }
  if (found.empty()) return word;
  const auto& [at, change] = found[static_cast<std::size_t>(g.below(static_cast<int>(found.size())))];
  return word.replace(at, change.first.size(), change.second);
}

bool isLetters(const std::string& w) {
  return !w.empty() && std::ranges::all_of(w, [](char c) { return (c >= 'A' && c <= 'Z') || c == ','; });
}

// One error made to the account's words as it is typed again.
void makeError(Generator& g, Words& words, const std::set<std::string>& knownWords, bool company) {
  std::vector<std::size_t> letterWords;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (isLetters(words[i]) && words[i].size() >= 4) letterWords.push_back(i);
  auto changeAWord = [&](auto change) {
    if (letterWords.empty()) return;
    const std::size_t i = g.pick(letterWords);
    for (int attempt = 0; attempt < 10; ++attempt) {
      const std::string changed = change(words[i]);
      if (changed != words[i] && !knownWords.contains(changed)) {
        words[i] = changed;
        return;
      }
    }
  };
  auto slipped = [&](const std::string& w) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      const std::string changed = typingSlip(g, w);
      if (changed != w && !knownWords.contains(changed)) return changed;
    }
    return w;
  };
  auto slipAWord = [&] { changeAWord([&](const std::string& w) { return typingSlip(g, w); }); };
  switch (g.below(company ? 19 : 18)) {
    case 0:
    case 1:
    case 2:
      changeAWord([&](const std::string& w) { return typingSlip(g, w); });
      break;
    case 3:
      changeAWord([&](const std::string& w) { return replacedOnce(g, w, kScannerConfusions); });
      break;
    case 4:
      changeAWord([&](const std::string& w) { return replacedOnce(g, w, kSoundAlike); });
      break;
    case 5: {  // a field missing: the given name (or trade), or the street
      if (words.size() > 3 && g.chance(0.5)) {
        words[1].clear();
        if (!words[0].empty() && words[0].back() == ',') words[0].pop_back();
      } else {
        // The number, the street's name and its type.
        for (std::size_t i = 0; i + 3 < words.size(); ++i)
          if (std::isdigit(static_cast<unsigned char>(words[i][0]))) {
            words[i].clear();
            words[i + 1].clear();
            words[i + 2].clear();
            break;
          }
      }
      break;
    }
    case 6:  // the first two words swapped
      if (words.size() >= 2 && !words[1].empty()) {
        if (words[0].back() == ',') words[0].pop_back();
        std::swap(words[0], words[1]);
      }
      break;
    case 7: {  // a word split, or two words joined
      if (g.chance(0.5)) {
        changeAWord([&](const std::string& w) {
          if (w.size() < 5) return w;
          const auto at = static_cast<std::size_t>(1 + g.below(static_cast<int>(w.size()) - 1));
          return w.substr(0, at) + " " + w.substr(at);
        });
      } else {
        for (std::size_t i = 0; i + 1 < words.size(); ++i)
          if (isLetters(words[i]) && isLetters(words[i + 1]) && words[i].back() != ',' && g.chance(0.5)) {
            words[i] += words[i + 1];
            words[i + 1].clear();
            break;
          }
      }
      break;
    }
    case 8: {  // case and punctuation
      for (std::string& w : words)
        for (char& c : w) c = g.chance(0.5) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
      if (!words.empty() && !words[0].empty() && words[0].back() == ',') words[0].pop_back();
      else if (!words.empty()) words[0] += ",";
      break;
    }
    case 9:  // accented letters
      for (std::string& w : words)
        for (char& c : w) {
          if (c == 'E' && g.chance(0.5)) c = static_cast<char>(0x90);
          else if (c == 'A' && g.chance(0.3)) c = static_cast<char>(0x8E);
        }
      break;
    case 10:  // shortened or abbreviated words
      for (std::string& w : words) {
        if (w == "STREET") w = "ST";
        else if (w == "ROAD") w = "RD";
        else if (w == "AVENUE") w = "AVE";
        else if (w == "BROTHERS") w = "BROS";
        else if (w.size() >= 9 && isLetters(w) && g.chance(0.3)) w = w.substr(0, 5) + ".";
      }
      break;
    case 11: {  // a given name's short form
      for (std::string& w : words) {
        const bool comma = !w.empty() && w.back() == ',';
        const std::string bare = comma ? w.substr(0, w.size() - 1) : w;
        const auto form = std::ranges::find(kShortForms, bare, &std::pair<std::string, Words>::first);
        if (form == kShortForms.end()) continue;
        w = g.pick(form->second) + (comma ? "," : "");
        return;
      }
      slipAWord();
      break;
    }
    case 12:  // an ordinal written the other way
      for (std::string& w : words)
        for (const auto& [numeral, written] : kOrdinals)
          if (w == numeral || w == written) {
            w = w == numeral ? written : numeral;
            return;
          }
      slipAWord();
      break;
    case 13: {  // location words added: a cross street, a neighbourhood, a city in parentheses
      const int what = g.below(3);
      if (what == 0) {
        const auto number = std::ranges::find_if(words, [](const std::string& w) {
          return !w.empty() && std::isdigit(static_cast<unsigned char>(w[0]));
        });
        const auto at = number == words.end() || number + 3 > words.end() ? words.end() : number + 3;
        words.insert(at, {"CNR", g.pick(kStreetNames), "ST"});
      } else {
        words.push_back(what == 1 ? g.pick(kSuburbs) : "(" + g.pick(kSuburbs) + ")");
      }
      break;
    }
    case 14:  // the street number left out
      for (std::string& w : words)
        if (!w.empty() && std::ranges::all_of(w, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
          w.clear();
          return;
        }
      slipAWord();
      break;
    case 15: {  // three edits in a long word
      std::vector<std::size_t> long_;
      for (std::size_t i = 0; i < words.size(); ++i)
        if (isLetters(words[i]) && words[i].size() >= 10) long_.push_back(i);
      if (long_.empty()) {
        slipAWord();
        break;
      }
      std::string& w = words[g.pick(long_)];
      for (int edit = 0; edit < 3; ++edit) w = slipped(w);
      break;
    }
    case 16:  // a hyphenated surname as one of its halves
      for (std::string& w : words)
        if (const auto dash = w.find('-'); dash != std::string::npos) {
          const bool comma = w.back() == ',';
          w = g.chance(0.5) ? w.substr(0, dash) + (comma ? "," : "") : w.substr(dash + 1);
          return;
        }
      slipAWord();
      break;
    case 17:  // a slip in the surname and another in the given name
      if (!company && words.size() >= 2 && words[0].size() >= 5 && isLetters(words[1]) && words[1].size() >= 4) {
        const bool comma = words[0].back() == ',';
        const std::string surname = comma ? words[0].substr(0, words[0].size() - 1) : words[0];
        if (isLetters(surname)) words[0] = slipped(surname) + (comma ? "," : "");
        words[1] = slipped(words[1]);
        break;
      }
      slipAWord();
      break;
    default: {  // company forms
      for (std::string& w : words)
        if (w == "CO" || w == "LTD" || w == "INC" || w == "COMPANY" || w == "LIMITED") w = g.chance(0.5) ? "" : "LTD";
      if (g.chance(0.3)) words.insert(words.begin(), "THE");
      break;
    }
  }
}

// A copy of the account as it was typed again: the errors made to the whole
// text, then the cut at 40 columns.
std::string variant(Generator& g, const Account& account, const std::set<std::string>& knownWords, bool company) {
  Words words;
  for (const std::string& field : fieldsOf(account))
    for (const std::string& w : split(field)) words.push_back(w);
  if (g.chance(0.1)) return joined(words).substr(0, kTextWidth);  // typed again exactly
  const int errors = g.chance(0.35) ? 2 : 1;
  for (int e = 0; e < errors; ++e) {
    makeError(g, words, knownWords, company);
    words = split(joined(words));
  }
  return joined(words).substr(0, kTextWidth);
}

std::string streetNumber(Generator& g) { return std::to_string(1 + g.below(g.chance(0.7) ? 60 : 400)); }

Account person(Generator& g, bool namesOnly) {
  Account a;
  a.name = g.surname();
  a.given = g.chance(0.15) ? std::string(1, static_cast<char>('A' + g.below(26))) : g.common(kGivenNames);
  a.number = streetNumber(g);
  a.street = g.pick(kStreetNames) + " " + g.pick(kStreetTypes);
  a.suburb = g.pick(kSuburbs);
  a.comma = g.chance(0.3);
  a.shortForm = namesOnly || g.chance(0.4);
  return a;
}

Account company(Generator& g) {
  Account a;
  a.name = g.chance(0.3) ? g.pick(kSuburbs) : g.surname();
  if (g.chance(0.2)) a.name += (g.chance(0.3) ? " & " : " ") + g.surname();
  else if (g.chance(0.1)) a.name += " " + g.pick(kPlaceWords);
  a.given = g.pick(kTrades);
  a.form = g.chance(0.6) ? g.pick(kForms) : "";
  a.number = streetNumber(g);
  a.street = g.pick(kStreetNames) + " " + g.pick(kStreetTypes);
  a.suburb = g.pick(kSuburbs);
  a.shortForm = g.chance(0.4);
  return a;
}

// A near miss of `a`: another account that must stay apart from it.
Account nearMiss(Generator& g, const Account& a, bool isCompany, bool namesOnly) {
  Account b = a;
  b.copies = 1;
  int kind = g.below(isCompany ? 5 : 6);
  if (namesOnly && kind == 1) kind = 4;  // no number or street to differ in
  if (namesOnly && kind == 3) kind = 5;
  const Words nameWords = split(a.name);
  if (isCompany && kind == 4 && nameWords.size() < 2) kind = 0;
  switch (kind) {
    case 0:  // a household member, or a company's other trade
      b.shortForm = namesOnly;
      b.given = isCompany ? g.pick(kTrades)
                          : (a.given.size() == 1 ? std::string(1, static_cast<char>('A' + (a.given[0] - 'A' + 1) % 26))
                                                 : g.common(kGivenNames));
      break;
    case 1:  // a neighbour: the same name at another number
      b.shortForm = false;
      b.number = std::to_string(std::stoi(a.number) + 1 + g.below(9));
      break;
    case 3:  // another street, the same number
      b.shortForm = false;
      b.street = g.pick(kStreetNames) + " " + split(a.street).back();
      break;
    case 4:
      if (isCompany) {  // a partner's initial: ASHCOMBE F beside ASHCOMBE FIELD, MERRILL T beside TOWNSEND & MERRILL
        const std::string& first = nameWords.front();
        const std::string& last = nameWords.back();
        const bool place = std::ranges::find(kPlaceWords, last) != kPlaceWords.end();
        b.name = place ? first + " " + last.substr(0, 1) : last + " " + first.substr(0, 1);
      } else {  // another suburb
        b.suburb = g.pick(kSuburbs);
      }
      break;
    case 5:  // another surname at the same address
      b.name = g.surname();
      break;
    default:  // a common name a letter apart
      for (const auto& [x, y] : kNearNames) {
        if (a.name == x) b.name = y;
        else if (a.name == y) b.name = x;
      }
      if (b.name == a.name) {
        const auto& [x, y] = g.pick(kNearNames);
        b = a;
        b.name = y;
        Account c = b;
        c.name = x;
        return c;
      }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 4 ? argv[1] : "";
  if (kind != "people" && kind != "companies" && kind != "names") {
    std::fprintf(stderr, "usage: %s people|companies|names LEDGER.NDX TRUTH\n", argv[0]);
    return 2;
  }
  const bool companies = kind == "companies";
  const bool namesOnly = kind == "names";
  Generator g(companies ? 20261225 : namesOnly ? 20261227 : 20261223);
  std::vector<Account> accounts;
  std::set<std::string> keys;
  std::set<std::string> knownWords;
  auto add = [&](const Account& a) {
    if (a.name.empty() || !keys.insert(sameAccountKey(a)).second) return false;
    for (const std::string& w : split(textOf(a))) knownWords.insert(w);
    accounts.push_back(a);
    return true;
  };
  auto newAccount = [&] { return companies ? company(g) : person(g, namesOnly); };
  // Near misses: pairs of accounts that must stay apart.
  int records = 0;
  for (int pair = 0; pair < 700; ++pair) {
    const Account a = newAccount();
    if (!add(a)) continue;
    ++records;
    if (add(nearMiss(g, a, companies, namesOnly))) ++records;
  }
  // The other accounts, until with their duplicates they fill the index.
  const int duplicated = 2600;
  while (records < kRecords - duplicated * 13 / 10)
    if (add(newAccount())) ++records;
  std::vector<std::size_t> order(accounts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::ranges::shuffle(order, g.engine());
  for (std::size_t i = 0; records < kRecords; ++i) {
    Account& a = accounts[order[i % order.size()]];
    const int more = std::min(kRecords - records, g.chance(0.75) ? 1 : 2);
    a.copies += more;
    records += more;
  }

  struct Record {
    std::size_t account;
    std::string text;
  };
  std::vector<Record> all;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    all.push_back({i, textOf(accounts[i])});
    for (int c = 1; c < accounts[i].copies; ++c) all.push_back({i, variant(g, accounts[i], knownWords, companies)});
  }
  std::ranges::shuffle(all, g.engine());

  std::ofstream index(argv[2], std::ios::binary);
  std::map<std::size_t, std::vector<int>> numbersOf;
  for (std::size_t r = 0; r < all.size(); ++r) {
    const int number = static_cast<int>(r) + 1;
    char head[12];
    std::snprintf(head, sizeof head, "%05d", number);
    // Some entries were blanked by earlier merges: they are no account's any more.
    const bool blanked = g.chance(0.01);
    std::string text = all[r].text;
    text.resize(kTextWidth, ' ');
    index << head << (blanked ? std::string(kTextWidth, ' ') : text) << "\r\n";
    if (!blanked) numbersOf[all[r].account].push_back(number);
  }
  std::ofstream truth(argv[3]);
  for (const auto& [account, numbers] : numbersOf) {
    if (numbers.size() < 2) continue;
    for (std::size_t i = 0; i < numbers.size(); ++i) truth << (i ? " " : "") << numbers[i];
    truth << "\n";
  }
  return 0;
}
