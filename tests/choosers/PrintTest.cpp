// Print settings, page setups and paper sizes as pure data, saved to and
// loaded from a scratch folder, and a print operation exported to a PDF
// there: nothing reaches a printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ChoosersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Choosers;

TEST(PrintSettings, KeysReadBackAsTheirKinds) {
  const Gtk::PrintSettings settings = Gtk::printSettingsNew();
  Gtk::printSettingsSet(settings, "lumo-text", "value");
  Gtk::printSettingsSetInt(settings, "lumo-int", -7);
  Gtk::printSettingsSetDouble(settings, "lumo-double", 2.5);
  Gtk::printSettingsSetBool(settings, "lumo-bool", true);
  // 25.4 mm is exactly one inch. Writing in millimetres and reading in inches below makes the
  // check cover the unit conversion as well as the storage, hence the small tolerance there.
  Gtk::printSettingsSetLength(settings, "lumo-length", 25.4, Gtk::UnitMm);
  EXPECT_EQ(Gtk::printSettingsGet(settings, "lumo-text"), "value");
  EXPECT_EQ(Gtk::printSettingsGetInt(settings, "lumo-int"), -7);
  // The fallback is returned only because the key is missing, and the lookup must hand back -1
  // unchanged.
  EXPECT_EQ(Gtk::printSettingsGetIntWithDefault(settings, "absent", -1), -1);
  EXPECT_DOUBLE_EQ(Gtk::printSettingsGetDouble(settings, "lumo-double"), 2.5);
  EXPECT_DOUBLE_EQ(Gtk::printSettingsGetDoubleWithDefault(settings, "absent", 1e300), 1e300);
  EXPECT_TRUE(Gtk::printSettingsGetBool(settings, "lumo-bool"));
  EXPECT_NEAR(Gtk::printSettingsGetLength(settings, "lumo-length", Gtk::UnitInch), 1.0, 1e-9);
  Gtk::printSettingsSetNCopies(settings, 3);
  EXPECT_EQ(Gtk::printSettingsGetNCopies(settings), 3);
  Gtk::printSettingsSetOrientation(settings, Gtk::PageOrientationLandscape);
  EXPECT_EQ(Gtk::printSettingsGetOrientation(settings), Gtk::PageOrientationLandscape);

  // Setting std::nullopt removes the key instead of storing an empty text, the same outcome as the
  // unset call below.
  Gtk::printSettingsSet(settings, "lumo-text", std::nullopt);
  EXPECT_FALSE(Gtk::printSettingsHasKey(settings, "lumo-text"));
  Gtk::printSettingsUnset(settings, "lumo-int");
  EXPECT_FALSE(Gtk::printSettingsHasKey(settings, "lumo-int"));
  // A key GTK does not hold reads as NULL: the getter fails naming itself.
  expectEachFails<lb::NullResultError>({{"printSettingsGet", [&] { Gtk::printSettingsGet(settings, "absent"); }}});

  // The copy is a separate C object with a single reference of its own, and it carries the values
  // over, here the 3 copies set earlier.
  const Gtk::PrintSettings copy = Gtk::printSettingsCopy(settings);
  EXPECT_NE(cOf(copy), cOf(settings));
  EXPECT_EQ(refCount(cOf(copy)), 1u);
  EXPECT_EQ(Gtk::printSettingsGetNCopies(copy), 3);
}

TEST(PrintSettings, FilesRoundTripAndBadFilesRaiseGtksError) {
  const ScratchFolder scratch;
  const Gtk::PrintSettings settings = Gtk::printSettingsNew();
  // GTK reports one copy when the key is missing, so 4 proves that the value came out of the file.
  Gtk::printSettingsSetNCopies(settings, 4);
  Gtk::printSettingsSetPaperSize(settings, Gtk::paperSizeNew("iso_a5"));
  Gtk::printSettingsToFile(settings, scratch.file("print.ini"));
  const Gtk::PrintSettings loaded = Gtk::printSettingsNewFromFile(scratch.file("print.ini"));
  EXPECT_EQ(Gtk::printSettingsGetNCopies(loaded), 4);
  EXPECT_EQ(Gtk::paperSizeGetName(Gtk::printSettingsGetPaperSize(loaded)), "iso_a5");
  EXPECT_THROW(Gtk::printSettingsNewFromFile(scratch.file("missing.ini")), lb::GError);
  // The parent folder "no/such" does not exist in the scratch folder, so the write fails and GTK's
  // error arrives as an exception, as it does for the missing file on reading.
  EXPECT_THROW(Gtk::printSettingsToFile(settings, scratch.file("no/such/folder.ini")), lb::GError);
  EXPECT_THROW(Gtk::pageSetupNewFromFile(scratch.file("missing.ini")), lb::GError);
}

TEST(PrintSettings, PageRangesKeysAndKeyFileGroups) {
  const Gtk::PrintSettings settings = Gtk::printSettingsNew();
  // Without ranges GTK gives no array: the getter fails naming itself.
  expectEachFails<lb::NullResultError>(
      {{"printSettingsGetPageRanges", [&] { Gtk::printSettingsGetPageRanges(settings); }}});
  std::vector<Gtk::PageRange> ranges;
  // The three pairs cover an ordinary range, a reversed one and a single page.
  for (const auto& [start, end] : {std::pair{0, 2}, std::pair{9, 7}, std::pair{5, 5}}) {
    // Each pass adds a new zeroed record, and the setters then fill it through ranges.back(), so
    // the three entries do not share one record.
    ranges.push_back(Gtk::newZeroPageRange());
    Gtk::setPageRangeStart(ranges.back(), start);
    Gtk::setPageRangeEnd(ranges.back(), end);
  }
  Gtk::printSettingsSetPageRanges(settings, ranges);
  std::vector<std::pair<int, int>> back;
  for (const Gtk::PageRange& range : Gtk::printSettingsGetPageRanges(settings)) {
    // The ranges are turned into plain pairs so that the whole list can be compared at once, order
    // included.
    back.emplace_back(Gtk::getPageRangeStart(range), Gtk::getPageRangeEnd(range));
  }
  // GTK keeps them in the order given, a reversed one included.
  EXPECT_EQ(back, (std::vector<std::pair<int, int>>{{0, 2}, {9, 7}, {5, 5}}));

  Gtk::printSettingsSetNCopies(settings, 2);
  std::vector<std::string> keys;
  Gtk::printSettingsForeach(settings, [&](const std::string& key, const std::string&) { keys.push_back(key); });
  // GTK walks its settings in no promised order, so the keys are sorted before they are compared.
  std::sort(keys.begin(), keys.end());
  // All three ranges live under the single key "page-ranges", and the failed read at the start
  // left no key behind. That leaves exactly two keys.
  EXPECT_EQ(keys, (std::vector<std::string>{"n-copies", "page-ranges"}));

  const auto keyFile = lb::wrapBoxed<Lumo::GLib::KeyFile>(g_key_file_new());
  // The settings are written under the group "Lumo", and the same name has to be given to read
  // them back.
  Gtk::printSettingsToKeyFile(settings, keyFile, "Lumo");
  EXPECT_EQ(Gtk::printSettingsGetNCopies(Gtk::printSettingsNewFromKeyFile(keyFile, "Lumo")), 2);
  // Without a group GTK reads its own, which this key file lacks.
  EXPECT_THROW(Gtk::printSettingsNewFromKeyFile(keyFile, std::nullopt), lb::GError);
  // A new key file has no groups at all, so the paper size constructor must raise GTK's error too,
  // not return an empty result.
  EXPECT_THROW(Gtk::paperSizeNewFromKeyFile(lb::wrapBoxed<Lumo::GLib::KeyFile>(g_key_file_new()), std::nullopt),
               lb::GError);
}

TEST(PrintSettings, VariantsOfAnotherTypeGiveNothing) {
  // GTK turns a variant that is no dictionary away with NULL: each
  // constructor fails naming itself.
  const lb::GVariant text = lb::newGVariantFromPtr(g_variant_new_string("lumo"));
  // One string variant is given to all three constructors, and each failure must carry the name of
  // the constructor that was called.
  expectEachFails<lb::NullResultError>(
      {{"printSettingsNewFromGvariant", [&] { Gtk::printSettingsNewFromGvariant(text); }},
       {"pageSetupNewFromGvariant", [&] { Gtk::pageSetupNewFromGvariant(text); }},
       {"paperSizeNewFromGvariant", [&] { Gtk::paperSizeNewFromGvariant(text); }}});
  // An empty dictionary is a page setup of GTK's defaults.
  const Gtk::PageSetup setup = Gtk::pageSetupNewFromGvariant(lb::newGVariantFromPtr(g_variant_new("a{sv}", nullptr)));
  EXPECT_EQ(Gtk::pageSetupGetOrientation(setup), Gtk::PageOrientationPortrait);
}

TEST(PageSetup, OrientationMarginsPaperAndFiles) {
  const ScratchFolder scratch;
  const Gtk::PageSetup setup = Gtk::pageSetupNew();
  Gtk::pageSetupSetPaperSize(setup, Gtk::paperSizeNew("iso_a4"));
  // A4 is 210 by 297 mm, and in the default portrait orientation the short side is the width.
  EXPECT_NEAR(Gtk::pageSetupGetPaperWidth(setup, Gtk::UnitMm), 210, 1e-6);
  Gtk::pageSetupSetOrientation(setup, Gtk::PageOrientationLandscape);
  EXPECT_EQ(Gtk::pageSetupGetOrientation(setup), Gtk::PageOrientationLandscape);
  // The paper width follows the orientation: after the turn to landscape the same sheet is 297 mm
  // wide. The name checked below stays "iso_a4", since the paper itself has not changed.
  EXPECT_NEAR(Gtk::pageSetupGetPaperWidth(setup, Gtk::UnitMm), 297, 1e-6);
  Gtk::pageSetupSetTopMargin(setup, 10, Gtk::UnitMm);
  EXPECT_NEAR(Gtk::pageSetupGetTopMargin(setup, Gtk::UnitMm), 10, 1e-6);
  EXPECT_EQ(Gtk::paperSizeGetName(Gtk::pageSetupGetPaperSize(setup)), "iso_a4");

  Gtk::pageSetupToFile(setup, scratch.file("page.ini"));
  const Gtk::PageSetup loaded = Gtk::pageSetupNewFromFile(scratch.file("page.ini"));
  EXPECT_EQ(Gtk::pageSetupGetOrientation(loaded), Gtk::PageOrientationLandscape);
  const Gtk::PageSetup copy = Gtk::pageSetupCopy(loaded);
  EXPECT_EQ(refCount(cOf(copy)), 1u);
  // This margin has been through both the file and the copy, so 10 mm here shows that neither step
  // dropped it.
  EXPECT_NEAR(Gtk::pageSetupGetTopMargin(copy, Gtk::UnitMm), 10, 1e-6);
}

TEST(PaperSize, NamesSizesAndCustomSizes) {
  const Gtk::PaperSize a4 = Gtk::paperSizeNew("iso_a4");
  EXPECT_EQ(Gtk::paperSizeGetName(a4), "iso_a4");
  EXPECT_EQ(Gtk::paperSizeGetDisplayName(a4), "A4");
  EXPECT_NEAR(Gtk::paperSizeGetHeight(a4, Gtk::UnitMm), 297, 1e-6);
  EXPECT_FALSE(Gtk::paperSizeIsCustom(a4));
  // The copy is a record of its own, so equality has to come from what the two sizes describe and
  // not from their being the same pointer.
  EXPECT_TRUE(Gtk::paperSizeIsEqual(a4, Gtk::paperSizeCopy(a4)));
  // Passing no name asks for the default paper, whatever it is on this machine, so the expected
  // name is read from GTK and not written out.
  EXPECT_EQ(Gtk::paperSizeGetName(Gtk::paperSizeNew(std::nullopt)), Gtk::paperSizeGetDefault());

  const Gtk::PaperSize custom = Gtk::paperSizeNewCustom("lumo", "Lumo card", 100, 50, Gtk::UnitMm);
  EXPECT_TRUE(Gtk::paperSizeIsCustom(custom));
  // GTK lets only custom sizes be resized, so this uses the custom size and not the A4 above.
  Gtk::paperSizeSetSize(custom, 120, 60, Gtk::UnitMm);
  EXPECT_NEAR(Gtk::paperSizeGetWidth(custom, Gtk::UnitMm), 120, 1e-6);
  // The IPP and PPD constructors take points, 72 to the inch: 210 mm / 25.4 * 72 is about 595, and
  // 297 mm gives about 842.
  EXPECT_TRUE(Gtk::paperSizeIsIpp(Gtk::paperSizeNewFromIpp("iso_a4_210x297mm", 595, 842)));
  EXPECT_EQ(Gtk::paperSizeGetPpdName(Gtk::paperSizeNewFromPpd("A4", "A4", 595, 842)), "A4");

  // A variant without a name gives no paper size: GTK's NULL fails naming the constructor.
  expectEachFails<lb::NullResultError>({{"paperSizeNewFromGvariant", [] {
                                           Gtk::paperSizeNewFromGvariant(
                                               lb::newGVariantFromPtr(g_variant_new("a{sv}", nullptr)));
                                         }}});

  // The argument false leaves custom sizes out of the list, which the loop below confirms for each
  // entry.
  const std::vector<Gtk::PaperSize> known = Gtk::paperSizeGetPaperSizes(false);
  // Without this lower bound an empty list would pass the loop unnoticed.
  EXPECT_GT(known.size(), 10u);
  for (const Gtk::PaperSize& size : known) EXPECT_FALSE(Gtk::paperSizeIsCustom(size));
}

TEST(PaperSize, AFreedRecordFailsOnUseInsteadOfDangling) {
  const Gtk::PaperSize size = Gtk::paperSizeNew("iso_a4");
  // The record is released while its wrapper is still in scope. The next use through that wrapper
  // must throw instead of reading freed memory.
  Gtk::paperSizeFree(size);
  EXPECT_THROW(Gtk::paperSizeGetName(size), lb::Exception);
}

TEST(PrintOperation, ExportsAPdfThroughItsSignals) {
  const ScratchFolder scratch;
  const Gtk::PrintOperation operation = Gtk::printOperationNew();
  EXPECT_EQ(Gtk::printOperationGetStatus(operation), Gtk::PrintStatusInitial);
  Gtk::printOperationSetJobName(operation, "lumo");
  // The page count has to be set before the run, since it decides how often the draw handler is
  // called: 2 pages give drawn == 2.
  Gtk::printOperationSetNPages(operation, 2);
  // The export action writes to this file, so the name must also be in place before the run.
  Gtk::printOperationSetExportFilename(operation, scratch.file("out.pdf"));
  int drawn = 0;
  // The handler counts through a reference to a local variable. That works because the run below
  // returns only after the pages have been drawn.
  Gtk::onPrintOperationDrawPage(operation, [&](const Gtk::PrintContext& context, std::int32_t) {
    ++drawn;
    EXPECT_GT(Gtk::printContextGetWidth(context), 0);
  });
  const Gtk::PrintOperationResult result = Gtk::printOperationRun(operation, Gtk::PrintOperationActionExport,
                                                                  std::nullopt);
  EXPECT_EQ(result, Gtk::PrintOperationResultApply);
  EXPECT_EQ(drawn, 2);
  EXPECT_TRUE(std::filesystem::file_size(scratch.file("out.pdf")) > 0);
}

TEST(PrintOperation, SettingsAndPageSetupAreSharedNotCopied) {
  const Gtk::PrintOperation operation = Gtk::printOperationNew();
  const Gtk::PrintSettings settings = Gtk::printSettingsNew();
  Gtk::printOperationSetPrintSettings(operation, settings);
  // One reference belongs to the wrapper and the second to the operation, which holds the settings
  // object itself. A copy would have left the count at 1.
  EXPECT_EQ(refCount(cOf(settings)), 2u);
  // The getter hands back the same C object, so the pointers are compared and not the contents.
  EXPECT_EQ(cOf(Gtk::printOperationGetPrintSettings(operation)), cOf(settings));
  // Setting std::nullopt makes the operation drop its reference, which brings the count back to 1
  // and leaves the wrapper as sole owner.
  Gtk::printOperationSetPrintSettings(operation, std::nullopt);
  EXPECT_EQ(refCount(cOf(settings)), 1u);
  // Without settings or a default page setup GTK gives NULL: each getter fails naming itself.
  expectEachFails<lb::NullResultError>(
      {{"printOperationGetPrintSettings", [&] { Gtk::printOperationGetPrintSettings(operation); }},
       {"printOperationGetDefaultPageSetup", [&] { Gtk::printOperationGetDefaultPageSetup(operation); }}});
}

}  // namespace
