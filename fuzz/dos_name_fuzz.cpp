// The name rules over any text: the canonical form is a fixed point and keeps
// the rules, and a ledger number typed by the operator only ever names a file
// in the prefix's own directory.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/dos_name.h"
#include "fuzz_check.h"
#include "ledger/ledger_files.h"

namespace palverin::fuzzing {
namespace {

void canonicalFormIsAFixedPoint(std::string_view text) {
  const Result<DosName> name = canonicalName(text);
  if (!name) {
    check(name.error() == FailureKind::BadFileName, "a refused name is a bad file name");
    return;
  }
  check(name->text().size() <= kMaxNameLength, "a canonical name is at most 129 characters");
  check(upperCaseLetters(name->text()) == name->text(), "a canonical name has no small letters");
  const std::size_t dot = name->file.find('.');
  check(dot != 0 && name->file.substr(0, dot).size() <= 8, "a file name has 1 to 8 characters");
  check(dot == std::string::npos || name->file.size() - dot - 1 <= 3, "an extension has at most 3");
  const Result<DosName> again = canonicalName(name->text());
  check(again.has_value(), "a canonical name is accepted");
  check(*again == *name && again->text() == name->text(), "the canonical form is a fixed point");
}

void typedNumberStaysInThePrefixDirectory(const std::string& prefix, const std::string& number) {
  const Result<DosName> index = canonicalName(prefix + "LEDGER.NDX");
  const Result<std::string> dataName = ledgerDataFileName(prefix, number);
  if (!index || !dataName) return;
  const Result<DosName> data = canonicalName(*dataName);
  if (!data) return;
  check(data->drive == index->drive && data->absolute == index->absolute &&
            data->directories == index->directories,
        "a typed number never leaves the prefix's directory");
  // A prefix that does not end in a separator lends its last part to the name.
  check(data->file.ends_with("LED" + upperCaseLetters(number) + ".DAT"),
        "a typed number names a ledger data file");
}

}  // namespace
}  // namespace palverin::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace palverin::fuzzing;
  canonicalFormIsAFixedPoint(std::string_view(reinterpret_cast<const char*>(data), size));
  FuzzedDataProvider input(data, size);
  const std::string prefix = input.ConsumeRandomLengthString(140);
  const std::string number = input.ConsumeRemainingBytesAsString();
  canonicalFormIsAFixedPoint(prefix);
  typedNumberStaysInThePrefixDirectory(prefix, number);
  return 0;
}
