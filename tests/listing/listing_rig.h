#pragma once
// Everything printListing works with, over a temporary ledger directory: the
// console on scripted keys, the open-file table, a fake printer, the step trail.

#include <string>
#include <string_view>

#include "listing/fake_printer_device.h"
#include "listing/listing.h"
#include "listing/printer_stream.h"
#include "support/console_rig.h"
#include "support/ledger_dir.h"

namespace palverin {

class ListingRig : public testing::ConsoleRig {
 public:
  ListingRig() { dir.files().attachStream(printer); }

  // The sorted copy's bytes, in the directory the prefix names.
  void writeSorted(std::string_view bytes) { dir.write(directory_ + "LEDGER.SRT", bytes); }

  // A prefix naming a subdirectory of drive C:'s root: "C:\NAME\".
  void usePrefixDirectory(const std::string& name) {
    dir.makeDirectory(name);
    directory_ = name + "/";
    prefix_ = "C:\\" + name + "\\";
  }
  [[nodiscard]] const std::string& prefix() const { return prefix_; }

  [[nodiscard]] Result<void> run() {
    return printListing(prefix_, console, dir.files(), printer, steps);
  }

  [[nodiscard]] const Screen& screen() const { return console.screen(); }

  // The printer outlives the directory, whose table ends the stream when it goes.
  testing::FakePrinterDevice device;
  PrinterStream printer{device};
  testing::LedgerDir dir;

 private:
  std::string directory_;
  std::string prefix_;
};

}  // namespace palverin
