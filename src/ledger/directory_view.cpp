/*
 * Builds a directory's fixed names once, stopping at the first one refused, and makes the names
 * that depend on a file or number on request.
 */
#include "ledger/directory_view.h"

#include "ledger/ledger_files.h"

namespace palverin {
namespace {

Result<NamedFile> named(std::string text) {
  // The DOS name is made before the text is moved away.
  PALVERIN_TRY_ASSIGN(DosName name, canonicalName(text));
  return NamedFile{std::move(text), std::move(name)};
}

}  // namespace

Result<DirectoryView> DirectoryView::of(std::string_view prefix) {
  DirectoryView view;
  view.prefix_ = prefix;
  PALVERIN_TRY_ASSIGN(view.index_, named(indexFileName(prefix)));
  PALVERIN_TRY_ASSIGN(view.journal_, named(journalFileName(prefix)));
  PALVERIN_TRY_ASSIGN(view.folder_, named(folderName(prefix)));
  PALVERIN_TRY_ASSIGN(view.inFolder_, named(someFileInFolder(prefix)));
  return view;
}

Result<NamedFile> DirectoryView::folderFile(std::string_view file) const {
  // Qualified because the member inFolder() would otherwise hide the free function.
  return named(palverin::inFolder(prefix_, file));
}

Result<NamedFile> DirectoryView::dataFile(std::string_view number) const {
  PALVERIN_TRY_ASSIGN(std::string text, ledgerDataFileName(prefix_, number));
  return named(std::move(text));
}

}  // namespace palverin
