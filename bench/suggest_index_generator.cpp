// Writes a full ledger index (32,767 records) with planted duplicates and near
// misses, and the truth: which records are one account.
//
//   bench_suggest_index_generator LEDGER.NDX TRUTH
//
// TRUTH has one line per account with two or more records that are not
// blanked: their numbers, separated by blanks. Duplicates are copies of an
// account's text changed the ways a ledger clerk changes them: word order,
// company forms, one or two slipped letters in a word of four letters or
// more, accented letters, blanks, punctuation and case, shortened words.
// Near misses are different accounts whose texts differ in one letter of a
// name that is common in the index (MORRIS / NORRIS, DAVIS / DAVIES), in an
// initial (SMITH J / SMITH K) or in a number (UNIT 4 / UNIT 5).

#include <algorithm>
#include <cstdio>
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
// Pairs of common names one letter apart: different customers.
const std::vector<std::pair<std::string, std::string>> kNearNames = {
    {"MORRIS", "NORRIS"}, {"DAVIS", "DAVIES"}, {"REED", "REID"},     {"GRAY", "GREY"},
    {"HANSON", "HANSEN"}, {"BROWN", "BROWNE"}, {"ALLEN", "ALLAN"},   {"CLARK", "CLARKE"},
    {"OWEN", "OWENS"},    {"ROSS", "ROSE"},    {"HAYES", "HAYNES"},  {"MOORE", "MOOR"},
    {"ELLIOTT", "ELLIOT"}, {"HILL", "HILLS"},  {"POWELL", "POWEL"},
};
const Words kFirstNames = {
    "JOHN", "MARY", "WILLIAM", "ELIZABETH", "JAMES", "MARGARET", "GEORGE", "SARAH", "THOMAS", "ANNE",
    "HENRY", "JANE", "ARTHUR", "EDITH", "WALTER", "HARRIET", "SAMUEL", "CLARA", "JOSEPH", "LYDIA",
    "FREDERICK", "GRACE", "CHARLES", "ROSE", "ALBERT", "ALICE", "EDWARD", "FLORENCE", "RICHARD", "EMILY",
};
const Words kTrades = {
    "HARDWARE", "BAKERY", "MOTORS", "GARAGE", "DRAPERY", "BREWERY", "TANNERY", "MILLING", "CARRIERS",
    "ROPEWORKS", "SADDLERY", "CHANDLERS", "COOPERAGE", "PLUMBING", "ELECTRICAL", "BUILDERS", "JOINERY",
    "PRINTERS", "STATIONERS", "OUTFITTERS", "BUTCHERS", "GROCERS", "FLORISTS", "NURSERIES", "TIMBER",
    "HAULAGE", "ENGINEERING", "TEXTILES", "FOUNDRY", "POTTERY", "DAIRY", "FARMS", "STORES", "SUPPLIES",
    "INTERNATIONAL", "MANUFACTURING", "SERVICES", "ASSOCIATES", "BROTHERS", "TRADING", "PRODUCTS",
};
const Words kPlaces = {
    "ASHFORD", "BRADLEY", "CROMWELL", "DORSET", "EASTGATE", "FAIRFIELD", "GLENDALE", "HIGHFIELD",
    "KINGSWAY", "LAKESIDE", "MEADOW", "NORTHGATE", "OAKWOOD", "PARKSIDE", "QUEENSWAY", "RIVERSIDE",
    "SOUTHEND", "THORNTON", "UPLANDS", "VALLEY", "WESTFIELD", "YARDLEY", "BRIDGEND", "CASTLETON",
};
const Words kStreets = {"HIGH STREET", "MILL LANE", "CHURCH ROAD", "ELM ROW", "MARKET SQUARE", "STATION ROAD",
                        "KING STREET", "PARK AVENUE", "BRIDGE END", "WATER LANE"};
const Words kForms = {"CO", "LTD", "INC", "& SONS", "& CO", "COMPANY", "LIMITED", "& DAUGHTERS"};
const char* const kSyllables[] = {"BAR", "TON", "WICK", "HAM", "LEY", "MER", "DEN", "FORD", "COT", "STAN",
                                  "BRO", "KEL", "VIN", "DAL", "ROW", "PEN", "GAR", "TH", "SEL", "WIN",
                                  "NOR", "FEL", "MAR", "LOW", "BUR", "CAS", "HOL", "TRE", "VAN", "ZEL"};

constexpr int kRecords = 32767;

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
  for (const auto* list : {&kSurnames, &kFirstNames, &kTrades, &kPlaces})
    for (const std::string& word : *list)
      if (distance(name, word) < 3 || word.starts_with(name) || name.starts_with(word)) return false;
  return true;
}
constexpr int kTextWidth = 40;

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  template <class T>
  const T& pick(const std::vector<T>& from) { return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))]; }
  // Common names come up far more often than the rest.
  const std::string& surname() {
    const double u = std::uniform_real_distribution<double>(0, 1)(random_);
    return kSurnames[static_cast<std::size_t>(u * u * static_cast<double>(kSurnames.size()))];
  }
  // A rare name of the index's long tail. Kept at least three letters from
  // every common word and from being the start of one: a rare word a letter
  // from a common one is, in a real ledger, usually a slip of it.
  std::string madeUpName() {
    for (;;) {
      std::string name;
      const int parts = 2 + below(2);
      for (int i = 0; i < parts; ++i) name += kSyllables[below(static_cast<int>(std::size(kSyllables)))];
      if (farFromCommonWords(name)) return name;
    }
  }
  std::mt19937& engine() { return random_; }

 private:
  std::mt19937 random_;
};

std::string joined(const Words& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

Words split(const std::string& text) {
  Words words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// An account's own text.
std::string accountText(Generator& g) {
  std::string text;
  const int kind = g.below(10);
  const std::string surname = g.chance(0.35) ? g.madeUpName() : g.surname();
  if (kind < 5) {
    text = surname + (g.chance(0.5) ? ", " + g.pick(kFirstNames) : " " + std::string(1, static_cast<char>('A' + g.below(26))));
  } else if (kind < 8) {
    text = surname + " " + g.pick(kTrades) + (g.chance(0.6) ? " " + g.pick(kForms) : "");
  } else {
    text = g.pick(kPlaces) + " " + g.pick(kTrades) + (g.chance(0.5) ? " " + g.pick(kForms) : "");
  }
  const std::string address = "  " + std::to_string(1 + g.below(99)) + " " + g.pick(kStreets);
  if (g.chance(0.4) && text.size() + address.size() <= kTextWidth) text += address;
  return text.substr(0, kTextWidth);  // an account's own text is never cut
}

// A key under which two accounts cannot be told apart at all: their words in
// any order, company forms and punctuation left out.
std::string sameAccountKey(const std::string& text) {
  std::string clean;
  for (char c : text) clean += (std::isalnum(static_cast<unsigned char>(c)) ? c : ' ');
  Words words = split(clean);
  std::erase_if(words, [](const std::string& w) {
    return w == "CO" || w == "LTD" || w == "INC" || w == "SONS" || w == "COMPANY" || w == "LIMITED" || w == "AND" ||
           w == "DAUGHTERS" || w == "THE";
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

// One slipped letter in `word`: a neighbouring key, a letter left out, one
// doubled, or two swapped.
std::string slip(Generator& g, std::string word) {
  const std::size_t at = static_cast<std::size_t>(1 + g.below(static_cast<int>(word.size()) - 1));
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

bool isLetters(const std::string& w) {
  return std::ranges::all_of(w, [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A copy of the account's text as a clerk might have typed it again.
std::string variant(Generator& g, const std::string& text, const std::set<std::string>& knownWords) {
  Words words = split(text);
  auto slippable = [&] {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < words.size(); ++i)
      if (isLetters(words[i]) && words[i].size() >= 4) at.push_back(i);
    return at;
  };
  auto slipIn = [&](std::size_t i, int times) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::string slipped = words[i];
      for (int t = 0; t < times; ++t) slipped = slip(g, slipped);
      if (slipped != words[i] && !knownWords.contains(slipped)) {
        words[i] = slipped;
        return;
      }
    }
  };
  switch (g.below(9)) {
    case 0:  // typed again exactly
      break;
    case 1: {  // case and punctuation
      std::string t = joined(words);
      for (char& c : t) c = g.chance(0.5) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
      std::erase(t, ',');
      if (g.chance(0.5)) t = t + ".";
      return t.substr(0, kTextWidth);
    }
    case 2:  // word order
      std::ranges::rotate(words, words.begin() + 1);
      break;
    case 3: {  // company forms
      std::erase_if(words, [](const std::string& w) {
        return w == "CO" || w == "LTD" || w == "INC" || w == "COMPANY" || w == "LIMITED";
      });
      const Words forms = {"CO", "LTD", "COMPANY", "INC", "LIMITED"};
      // The form goes behind the name, before an address.
      auto name = std::ranges::find_if(words, [](const std::string& w) { return std::isdigit(static_cast<unsigned char>(w[0])); });
      if (g.chance(0.7)) words.insert(name, g.pick(forms));
      if (g.chance(0.3)) words.insert(words.begin(), "THE");
      for (std::string& w : words)
        if (w == "&") w = "AND";
      break;
    }
    case 4:  // one slip
    case 5: {
      const auto at = slippable();
      if (!at.empty()) slipIn(g.pick(at), 1);
      break;
    }
    case 6: {  // two slips, in two words or in one long word
      const auto at = slippable();
      if (at.size() >= 2 && g.chance(0.5)) {
        slipIn(at[0], 1);
        slipIn(at[1], 1);
      } else if (!at.empty()) {
        std::size_t longest = at[0];
        for (std::size_t i : at) if (words[i].size() > words[longest].size()) longest = i;
        slipIn(longest, words[longest].size() >= 8 ? 2 : 1);
      }
      break;
    }
    case 7: {  // accented letters, blanks
      std::string t = joined(words);
      for (char& c : t) {
        if (c == 'E' && g.chance(0.5)) c = static_cast<char>(0x90);
        else if (c == 'A' && g.chance(0.3)) c = static_cast<char>(0x8E);
        else if (c == 'e' && g.chance(0.5)) c = static_cast<char>(0x82);
      }
      const auto blank = t.find(' ');
      if (g.chance(0.5) && blank != std::string::npos) t.insert(blank, "  ");
      return t.substr(0, kTextWidth);
    }
    default: {  // shortened or abbreviated words, a blank inside a long word
      bool done = false;
      for (std::string& w : words) {
        if (w == "BROTHERS") { w = "BROS"; done = true; }
        else if (w == "STREET") { w = "ST"; done = true; }
        else if (w == "INTERNATIONAL") { w = "INTL"; done = true; }
        else if (w == "MANUFACTURING") { w = "MFG"; done = true; }
      }
      if (done) break;
      const auto at = slippable();
      for (std::size_t i : at) {
        if (words[i].size() >= 8) {
          if (g.chance(0.5)) {
            words[i] = words[i].substr(0, 5) + ".";
          } else {
            words[i].insert(words[i].size() / 2, " ");
          }
          break;
        }
      }
      break;
    }
  }
  return joined(words).substr(0, kTextWidth);
}

struct Account {
  std::string text;
  int copies = 1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LEDGER.NDX TRUTH\n", argv[0]);
    return 2;
  }
  Generator g(20261223);
  std::vector<Account> accounts;
  std::set<std::string> keys;
  std::set<std::string> knownWords;
  auto add = [&](const std::string& text) {
    if (!keys.insert(sameAccountKey(text)).second) return false;
    for (const std::string& w : split(text)) knownWords.insert(w);
    accounts.push_back({text, 1});
    return true;
  };
  // Near misses: pairs of accounts one letter, an initial or a number apart.
  for (int pair = 0; pair < 400; ++pair) {
    const std::string initial(1, static_cast<char>('A' + g.below(26)));
    const std::string first = g.chance(0.5) ? ", " + g.pick(kFirstNames) : " " + initial;
    switch (pair % 3) {
      case 0: {
        const auto& [a, b] = g.pick(kNearNames);
        if (add(a + first)) add(b + first);
        break;
      }
      case 1: {
        const std::string name = g.surname();
        const std::string other(1, static_cast<char>('A' + (initial[0] - 'A' + 1 + g.below(25)) % 26));
        if (add(name + " " + initial)) add(name + " " + other);
        break;
      }
      default: {
        const std::string text = g.surname() + " " + g.pick(kTrades) + "  UNIT ";
        const int n = 1 + g.below(40);
        if (add(text + std::to_string(n))) add(text + std::to_string(n + 1 + g.below(3)));
      }
    }
  }
  // The other accounts, until with their duplicates they fill the index.
  const int duplicated = 2600;
  int records = static_cast<int>(accounts.size());
  while (records < kRecords - duplicated * 13 / 10) {
    if (add(accountText(g))) ++records;
  }
  std::vector<std::size_t> order(accounts.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::ranges::shuffle(order, g.engine());
  for (int i = 0; records < kRecords; ++i) {
    Account& a = accounts[order[static_cast<std::size_t>(i) % order.size()]];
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
    all.push_back({i, accounts[i].text});
    for (int c = 1; c < accounts[i].copies; ++c) all.push_back({i, variant(g, accounts[i].text, knownWords)});
  }
  std::ranges::shuffle(all, g.engine());

  std::ofstream index(argv[1], std::ios::binary);
  std::map<std::size_t, std::vector<int>> numbersOf;
  for (std::size_t r = 0; r < all.size(); ++r) {
    const int number = static_cast<int>(r) + 1;
    char head[12];
    std::snprintf(head, sizeof head, "%05d", number);
    // Some entries were blanked by earlier merges: they are no account's any more.
    const bool blanked = g.chance(0.01);
    index << head << (blanked ? std::string(kTextWidth, ' ') : all[r].text) << "\r\n";
    if (!blanked) numbersOf[all[r].account].push_back(number);
  }
  std::ofstream truth(argv[2]);
  for (const auto& [account, numbers] : numbersOf) {
    if (numbers.size() < 2) continue;
    for (std::size_t i = 0; i < numbers.size(); ++i) truth << (i ? " " : "") << numbers[i];
    truth << "\n";
  }
  return 0;
}
