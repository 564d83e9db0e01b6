// File, colour and font choosers, the places sidebar and the accessible
// objects, each on its main path, with the
// failures GTK reports and the references that move.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/RunUntil.hpp"
#include "ChoosersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Choosers;

// The chooser starts in save mode because a typed name exists only there. It switches to open mode
// before the file is selected, so the name has to be read back before that change.
TEST(FileChooser, FolderNameAndSelectionComeBack) {
  const ScratchFolder scratch;
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the chooser is pointed at the folder.
  std::ofstream(scratch.file("a.txt")) << "a";
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionSave);
  EXPECT_EQ(Gtk::fileChooserGetAction(chooser), Gtk::FileChooserActionSave);
  Gtk::fileChooserSetCurrentName(chooser, "new.txt");
  EXPECT_EQ(Gtk::fileChooserGetCurrentName(chooser), "new.txt");
  Gtk::fileChooserSetAction(chooser, Gtk::FileChooserActionOpen);
  EXPECT_TRUE(Gtk::fileChooserSetCurrentFolder(chooser, scratch.path()));
  EXPECT_TRUE(Gtk::fileChooserSelectFilename(chooser, scratch.file("a.txt")));
  // The chooser loads the folder in the background and selects the file
  // once it is listed.
  LumoTest::runMainLoopUntil([&] { return !Gtk::fileChooserGetFilenames(chooser).empty(); },
                             "the chooser's selection of the file");
  EXPECT_EQ(Gtk::fileChooserGetCurrentFolder(chooser), scratch.path());
  EXPECT_EQ(Gtk::fileChooserGetFilenames(chooser), std::vector<std::string>{scratch.file("a.txt")});
  // The getter's result may be absent, as it is for a chooser with nothing chosen. An absent value
  // never equals a string, so this also fails when no file came back.
  EXPECT_EQ(Gtk::fileChooserGetFilename(chooser), scratch.file("a.txt"));
}

TEST(FileChooser, ShortcutFoldersAreAddedAndRemoved) {
  const ScratchFolder scratch;
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
  Gtk::fileChooserAddShortcutFolder(chooser, scratch.path());
  // Comparing the whole list, not looking for one entry, also shows that a new chooser brings no
  // shortcut folders of its own.
  EXPECT_EQ(Gtk::fileChooserListShortcutFolders(chooser), std::vector<std::string>{scratch.path()});
  Gtk::fileChooserRemoveShortcutFolder(chooser, scratch.path());
  EXPECT_TRUE(Gtk::fileChooserListShortcutFolders(chooser).empty());
}

// Ownership is checked by counting references on the C object: once as the wrapper goes out of
// scope, and once as the chooser gives the filter up.
TEST(FileChooser, AddedFiltersBelongToTheChooser) {
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
  GtkFileFilter* raw = nullptr;
  unsigned heldWithWrapper = 0;
  {
    const Gtk::FileFilter filter = Gtk::fileFilterNew();
    raw = cOf(filter);
    // This reference is the test's own. It keeps the object alive after the wrapper is gone and
    // the chooser has let go, so that the count can still be read. The unref at the end of the
    // test balances it.
    g_object_ref(raw);
    Gtk::fileFilterSetName(filter, "Texts");
    Gtk::fileFilterAddPattern(filter, "*.txt");
    Gtk::fileChooserAddFilter(chooser, filter);
    // Counted while the test, the wrapper and the chooser all hold the filter, so that leaving the
    // block should lower it by exactly one.
    heldWithWrapper = refCount(raw);
  }
  // The wrapper's own reference goes with it; the chooser's stay.
  EXPECT_EQ(refCount(raw), heldWithWrapper - 1);
  // A new baseline without any wrapper. If the chooser holds one reference, this is 2 with the
  // test's own; the listed wrapper makes it 3, and removal brings it back to 2, which is below
  // held + 1. The comparison is an inequality, so the test does not depend on how many references
  // the chooser keeps.
  const unsigned held = refCount(raw);
  const std::vector<Gtk::FileFilter> filters = Gtk::fileChooserListFilters(chooser);
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(cOf(filters[0]), raw);
  EXPECT_EQ(Gtk::fileFilterGetName(filters[0]), "Texts");
  Gtk::fileChooserRemoveFilter(chooser, filters[0]);
  EXPECT_TRUE(Gtk::fileChooserListFilters(chooser).empty());
  EXPECT_LT(refCount(raw), held + 1);  // the chooser let go; the listed wrapper holds one
  g_object_unref(raw);
}

TEST(FileChooser, ChoicesKeepTheirSelectedOption) {
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionSave);
  Gtk::fileChooserAddChoice(chooser, "encoding", "Encoding", std::vector<std::string>{"utf8", "latin1"},
                            std::vector<std::string>{"UTF-8", "Latin-1"});
  // A choice is set and read by the option's id, "latin1", and not by the label "Latin-1" that the
  // user sees.
  Gtk::fileChooserSetChoice(chooser, "encoding", "latin1");
  EXPECT_EQ(Gtk::fileChooserGetChoice(chooser, "encoding"), "latin1");
  // Without options or labels GTK makes a check box of the choice. Its state still travels as
  // text, "true" or "false", which is why the next line sets a string.
  Gtk::fileChooserAddChoice(chooser, "open", "Open after saving", std::nullopt, std::nullopt);
  Gtk::fileChooserSetChoice(chooser, "open", "true");
  EXPECT_EQ(Gtk::fileChooserGetChoice(chooser, "open"), "true");
  Gtk::fileChooserRemoveChoice(chooser, "open");
}

TEST(FileChooser, OptionsWithoutEnoughLabelsAreRefused) {
  // GTK reads one label per option: through NULL, or past the labels' end.
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionSave);
  // Three options need three labels. The first call below gives none and the second gives one,
  // which would leave the options "b" and "c" without a label to read.
  const std::vector<std::string> options{"a", "b", "c"};
  expectEachFails<lb::Error>({
      {"fileChooserAddChoice", [&] { Gtk::fileChooserAddChoice(chooser, "x", "X", options, std::nullopt); }},
      {"fileChooserAddChoice",
       [&] { Gtk::fileChooserAddChoice(chooser, "y", "Y", options, std::vector<std::string>{"A"}); }},
  });
  // A refused call must leave nothing behind: had "x" been added in spite of the error, the
  // chooser would know a choice of that name. GTK answers an unknown name with NULL, which the
  // getter reports as an error.
  expectEachFails<lb::NullResultError>({{"fileChooserGetChoice", [&] { Gtk::fileChooserGetChoice(chooser, "x"); }}});
}

TEST(FileChooser, AChoiceWithAnEmptyListOfOptionsNeedsNoLabels) {
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionSave);
  // An empty list is not the same as an absent one, which would make a check box. With zero
  // options, one label per option means zero labels, so leaving the labels out is accepted here
  // although it is refused for a list with entries.
  Gtk::fileChooserAddChoice(chooser, "empty", "Nothing to pick", std::vector<std::string>{}, std::nullopt);
  // GTK made a list to pick from, with nothing in it.
  expectEachFails<lb::NullResultError>(
      {{"fileChooserGetChoice", [&] { Gtk::fileChooserGetChoice(chooser, "empty"); }}});
  Gtk::fileChooserRemoveChoice(chooser, "empty");
}

// Three ways of saying "nothing" are kept apart: a single value that may be missing is absent, a
// list is empty, and a getter whose result has no absent form throws an error that names it.
TEST(FileChooser, NothingChosenIsAbsentOrFailsNamingTheGetter) {
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
  EXPECT_EQ(Gtk::fileChooserGetFilename(chooser), std::nullopt);
  EXPECT_EQ(Gtk::fileChooserGetUri(chooser), std::nullopt);
  EXPECT_EQ(Gtk::fileChooserGetPreviewFile(chooser), std::nullopt);
  EXPECT_EQ(Gtk::fileChooserGetExtraWidget(chooser), std::nullopt);
  EXPECT_EQ(Gtk::fileChooserGetFilter(chooser), std::nullopt);
  EXPECT_TRUE(Gtk::fileChooserGetFiles(chooser).empty());
  EXPECT_TRUE(Gtk::fileChooserGetUris(chooser).empty());
  EXPECT_TRUE(Gtk::fileChooserListFilters(chooser).empty());
  // GTK has no name to give outside saving, no file without a selection, and
  // no button that saves or that opens through a dialog other than a chooser.
  expectEachFails<lb::NullResultError>({
      {"fileChooserGetCurrentName", [&] { Gtk::fileChooserGetCurrentName(chooser); }},
      {"fileChooserGetFile", [&] { Gtk::fileChooserGetFile(chooser); }},
      {"fileChooserButtonNew", [] { Gtk::fileChooserButtonNew("Save", Gtk::FileChooserActionSave); }},
      {"fileChooserButtonNewWithDialog", [] { Gtk::fileChooserButtonNewWithDialog(Gtk::dialogNew()); }},
  });
}

TEST(FileChooser, ObjectResultsHoldOneReferenceEach) {
  const ScratchFolder scratch;
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
  const Gtk::Label extra = Gtk::labelNew(std::string_view("extra"));
  Gtk::fileChooserSetExtraWidget(chooser, extra);
  // The baseline is taken after the chooser has the widget, so whatever references the chooser
  // took are already in it and only the wrappers made below can change the count.
  const unsigned extraHeld = refCount(cOf(extra));
  {
    const std::optional<Gtk::Widget> got = Gtk::fileChooserGetExtraWidget(chooser);
    ASSERT_TRUE(got);
    // The pointers are compared to show that the getter returns the very label that was set. The
    // cast is needed because one wrapper is typed as a widget and the other as a label.
    EXPECT_EQ(cOf(*got), GTK_WIDGET(cOf(extra)));
    EXPECT_EQ(refCount(cOf(extra)), extraHeld + 1);
  }
  EXPECT_EQ(refCount(cOf(extra)), extraHeld);

  // The folder comes as a new object of GTK's: the wrapper adopts it.
  ASSERT_TRUE(Gtk::fileChooserSetCurrentFolder(chooser, scratch.path()));
  // The getter is polled while the main loop runs, because the folder that was just set may not be
  // reported until the loop has done its work.
  LumoTest::runMainLoopUntil([&] { return Gtk::fileChooserGetCurrentFolderFile(chooser).has_value(); },
                             "the chooser's folder");
  GFile* raw = nullptr;
  unsigned heldWithWrapper = 0;
  {
    const std::optional<Lumo::Gio::File> folder = Gtk::fileChooserGetCurrentFolderFile(chooser);
    ASSERT_TRUE(folder);
    raw = cOf(*folder);
    // As with the filter above, an extra reference lets the count be read after the wrapper is
    // gone. Only the difference is checked, so references held elsewhere do not matter.
    g_object_ref(raw);
    heldWithWrapper = refCount(raw);
  }
  EXPECT_EQ(refCount(raw), heldWithWrapper - 1);
  g_object_unref(raw);
}

TEST(FileChooser, NativeLabelsAreSetAndCleared) {
  const Gtk::FileChooserNative native =
      Gtk::fileChooserNativeNew(std::nullopt, std::nullopt, Gtk::FileChooserActionOpen, std::nullopt, "");
  // The accept label was given as absent and the cancel label as an empty text. Both must come
  // back as they were given, since NULL and "" are different values to GTK.
  EXPECT_EQ(Gtk::fileChooserNativeGetAcceptLabel(native), std::nullopt);
  EXPECT_EQ(Gtk::fileChooserNativeGetCancelLabel(native), "");
  // The literal is split on purpose. A hex escape in C++ takes every hex digit that follows, so
  // without the break the two letters "ff" would be read as part of \x96. The two escaped bytes
  // are one UTF-8 letter.
  Gtk::fileChooserNativeSetAcceptLabel(native, "_\xc3\x96" "ffnen");
  EXPECT_EQ(Gtk::fileChooserNativeGetAcceptLabel(native), "_\xc3\x96" "ffnen");
  Gtk::fileChooserNativeSetCancelLabel(native, std::nullopt);
  EXPECT_EQ(Gtk::getFileChooserNativeCancelLabel(native), std::nullopt);
  // Set, read and clear go through two families of accessors here, the chooser's own functions and
  // the ones named after the property. A change made through one must be visible through the
  // other.
  Gtk::clearFileChooserNativeAcceptLabel(native);
  EXPECT_EQ(Gtk::fileChooserNativeGetAcceptLabel(native), std::nullopt);
}

TEST(FileChooser, ButtonSettingsAndFileSet) {
  const Gtk::FileChooserButton button = Gtk::fileChooserButtonNew("", Gtk::FileChooserActionOpen);
  EXPECT_EQ(Gtk::fileChooserButtonGetTitle(button), "");
  Gtk::fileChooserButtonSetTitle(button, "Pick \xe2\x80\x9cone\xe2\x80\x9d");
  EXPECT_EQ(Gtk::getFileChooserButtonTitle(button), "Pick \xe2\x80\x9cone\xe2\x80\x9d");
  // -1 is GTK's value for no width set. It has to pass through as a signed number and stay
  // distinct from 0.
  for (const std::int32_t chars : {-1, 0, 40}) {
    Gtk::fileChooserButtonSetWidthChars(button, chars);
    EXPECT_EQ(Gtk::fileChooserButtonGetWidthChars(button), chars);
  }
  Gtk::fileChooserButtonSetFocusOnClick(button, false);
  EXPECT_FALSE(Gtk::fileChooserButtonGetFocusOnClick(button));
  // The connecting function is wrapped in a lambda because the handler is a closure made inside
  // runsOnEmission, whose type cannot be named here. A result of 1 means that the handler was
  // connected once and was given the button itself.
  EXPECT_EQ(runsOnEmission(button, [](const auto& o, auto h) { Gtk::onFileChooserButtonFileSet(o, h); }, "file-set"), 1);

  const Gtk::FileChooserWidget widget = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionOpen);
  EXPECT_EQ(Gtk::getFileChooserWidgetSubtitle(widget), std::nullopt);
  Gtk::setFileChooserWidgetSearchMode(widget, true);
  EXPECT_TRUE(Gtk::getFileChooserWidgetSearchMode(widget));
}

TEST(FileChooser, SignalsCarryTheirArgumentsAndAnswers) {
  const Gtk::FileChooserWidget chooser = Gtk::fileChooserWidgetNew(Gtk::FileChooserActionSave);
  Gtk::FileChooserConfirmation answer = Gtk::FileChooserConfirmationConfirm;
  // The handler captures the answer by reference, so this one connection serves every case of the
  // loop, which only assigns a new answer before each emission.
  Gtk::onFileChooserConfirmOverwrite(chooser, [&](const Gtk::FileChooserWidget& self) {
    EXPECT_EQ(self, chooser);
    return answer;
  });
  struct Case {
    Gtk::FileChooserConfirmation answer;
    // The number that must arrive on the C side: 0 for confirm and 2 for select again. 7 is no
    // constant of the enumeration and shows that an unknown value passes through unchanged.
    guint reaching;
  };
  for (const Case& c : {Case{Gtk::FileChooserConfirmationConfirm, 0}, Case{Gtk::FileChooserConfirmationSelectAgain, 2},
                        Case{Gtk::AnotherFileChooserConfirmation(7), 7}}) {
    answer = c.answer;
    // 99 is the answer of no case, so an emission that never wrote its result is noticed, even
    // where 0 is expected.
    guint reached = 99;
    g_signal_emit_by_name(cOf(chooser), "confirm-overwrite", &reached);
    EXPECT_EQ(reached, c.reaching);
  }

  std::vector<std::string> paths;
  std::vector<std::int32_t> bookmarks;
  // These two handlers take only the signal's argument, whereas the overwrite handler above is
  // also given the chooser.
  Gtk::onFileChooserWidgetLocationPopup(chooser, [&](const std::string& path) { paths.push_back(path); });
  Gtk::onFileChooserWidgetQuickBookmark(chooser, [&](std::int32_t index) { bookmarks.push_back(index); });
  for (const char* path : {"", "/tmp/\xc3\xa9t\xc3\xa9"}) g_signal_emit_by_name(cOf(chooser), "location-popup", path);
  // The smallest 32-bit number shows that the index keeps its sign and its full width on the way
  // to the handler.
  g_signal_emit_by_name(cOf(chooser), "quick-bookmark", G_MININT32);
  EXPECT_EQ(paths, (std::vector<std::string>{"", "/tmp/\xc3\xa9t\xc3\xa9"}));
  EXPECT_EQ(bookmarks, std::vector<std::int32_t>{G_MININT32});
}

TEST(FileFilter, RulesDecideAndSurviveTheVariantForm) {
  const Gtk::FileFilter filter = Gtk::fileFilterNew();
  EXPECT_EQ(Gtk::fileFilterGetName(filter), std::nullopt);
  Gtk::fileFilterSetName(filter, "Pictures");
  Gtk::fileFilterAddPattern(filter, "*.png");
  Gtk::fileFilterAddMimeType(filter, "image/jpeg");
  // The needed fields are the union of what the rules look at: the pattern needs the display name,
  // the other rule the MIME type.
  EXPECT_EQ(Gtk::fileFilterGetNeeded(filter),
            (std::vector<Gtk::FileFilterFlags>{Gtk::FileFilterFlagsDisplayName, Gtk::FileFilterFlagsMimeType}));
  // The copy is made while the filter still has its name, which is cleared below. The cases at the
  // end run against the copy, so they show that the rules survived along with the name.
  const Gtk::FileFilter back = Gtk::fileFilterNewFromGvariant(Gtk::fileFilterToGvariant(filter));
  EXPECT_EQ(Gtk::fileFilterGetName(back), "Pictures");
  Gtk::fileFilterSetName(filter, std::nullopt);
  EXPECT_EQ(Gtk::fileFilterGetName(filter), std::nullopt);
  // GTK unpacks any other variant as a filter's, and crashes.
  expectEachFails<lb::Error>({
      {"fileFilterNewFromGvariant",
       [] { Gtk::fileFilterNewFromGvariant(lb::newGVariantFromPtr(g_variant_new("a{sv}", nullptr))); }},
      {"fileFilterNewFromGvariant",
       [] { Gtk::fileFilterNewFromGvariant(lb::newGVariantFromPtr(g_variant_new_int32(1))); }},
  });

  // One matching rule is enough: a.png passes by its pattern although its type is text/plain,
  // a.jpg passes by its type alone, and a.txt meets neither rule.
  struct Case {
    const char* name;
    const char* mimeType;
    bool passes;
  };
  for (const Case& c : {Case{"a.png", "text/plain", true}, Case{"a.jpg", "image/jpeg", true},
                        Case{"a.txt", "text/plain", false}}) {
    SCOPED_TRACE(c.name);
    GtkFileFilterInfo info{};
    // GTK skips a rule whose needed fields are not announced here, so filling in the strings alone
    // would not do. The cast is there because combining C enumerators with | gives an int in C++.
    info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_MIME_TYPE);
    info.display_name = c.name;
    info.mime_type = c.mimeType;
    EXPECT_EQ(Gtk::fileFilterFilter(back, lb::viewPtr<Gtk::FileFilterInfo>(&info)), c.passes);
  }
}

TEST(FileFilter, ANamelessFilterHasNoVariantForm) {
  // GTK would write GLib's "[Invalid UTF-8]" as the name, and the filter read
  // back would carry a name it never had.
  const Gtk::FileFilter filter = Gtk::fileFilterNew();
  Gtk::fileFilterAddPattern(filter, "*.txt");
  expectEachFails<lb::Error>({{"fileFilterToGvariant", [&] { Gtk::fileFilterToGvariant(filter); }}});
  // An empty name is still a name: the conversion refused above now succeeds, and the filter read
  // back has "" and not an absent name.
  Gtk::fileFilterSetName(filter, "");
  EXPECT_EQ(Gtk::fileFilterGetName(Gtk::fileFilterNewFromGvariant(Gtk::fileFilterToGvariant(filter))), "");
}

TEST(FileFilter, ACustomRuleRunsOnACopyAndGoesWithTheFilter) {
  // The token measures the callback's lifetime: each living copy of the callback holds one share
  // of it, besides the test's own.
  const auto token = std::make_shared<int>(0);
  std::vector<std::string> seen;
  GtkFileFilterInfo info{};
  info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_URI);
  info.display_name = "a.txt";
  info.uri = "file:///a.txt";
  {
    const Gtk::FileFilter filter = Gtk::fileFilterNew();
    Gtk::fileFilterAddCustom(filter, {Gtk::FileFilterFlagsUri}, [token, &seen](const Gtk::FileFilterInfo& given) {
      seen.push_back(Gtk::getFileFilterInfoUri(given).value_or("-"));
      // The rule changes the record it is given, to find out whether the caller's record is
      // touched. The check on info.uri after the block gives the answer.
      Gtk::clearFileFilterInfoUri(given);
      return true;
    });
    EXPECT_EQ(Gtk::fileFilterGetNeeded(filter), std::vector<Gtk::FileFilterFlags>{Gtk::FileFilterFlagsUri});
    EXPECT_TRUE(Gtk::fileFilterFilter(filter, lb::viewPtr<Gtk::FileFilterInfo>(&info)));
    // One share is the test's and one belongs to the callback kept by the filter. More than 2
    // would mean that adding or running the rule left another copy behind.
    EXPECT_EQ(token.use_count(), 2);
  }
  EXPECT_EQ(seen, std::vector<std::string>{"file:///a.txt"});
  EXPECT_STREQ(info.uri, "file:///a.txt");  // the rule cleared its copy's field only
  EXPECT_EQ(token.use_count(), 1);          // released with the filter
}

TEST(ColorChooser, ColourAlphaAndPalettes) {
  // These fractions are exact in binary floating point, so an exact comparison after the round
  // trip is fair.
  const GdkRGBA half{0.25, 0.5, 0.75, 0.5};
  const Gtk::ColorButton button = Gtk::colorButtonNewWithRgba(lb::newBoxed<Lumo::Gdk::RGBA>(&half));
  Gtk::colorChooserSetUseAlpha(button, true);
  const Lumo::Gdk::RGBA read = Gtk::colorChooserGetRgba(button);
  EXPECT_TRUE(gdk_rgba_equal(cOf(read), &half));
  const GdkRGBA red{1, 0, 0, 1};
  const Gtk::ColorChooserWidget widget = Gtk::colorChooserWidgetNew();
  Gtk::colorChooserSetRgba(widget, lb::newBoxed<Lumo::Gdk::RGBA>(&red));
  EXPECT_TRUE(gdk_rgba_equal(cOf(Gtk::colorChooserGetRgba(widget)), &red));
  // A palette given, then the default one taken away by an absent list.
  Gtk::colorChooserAddPalette(widget, Gtk::OrientationHorizontal, 2,
                              std::vector<Lumo::Gdk::RGBA>{lb::newBoxed<Lumo::Gdk::RGBA>(&red),
                                                           lb::newBoxed<Lumo::Gdk::RGBA>(&half)});
  // Zero colours per line is accepted here because there is no list to lay out. The same zero with
  // a single colour is refused below.
  Gtk::colorChooserAddPalette(widget, Gtk::OrientationHorizontal, 0, std::nullopt);
  // GTK divides by the colours per line: no line of colours is refused.
  expectEachFails<lb::Error>({{"colorChooserAddPalette", [&] {
                                 Gtk::colorChooserAddPalette(widget, Gtk::OrientationVertical, 0,
                                                             std::vector<Lumo::Gdk::RGBA>{
                                                                 lb::newBoxed<Lumo::Gdk::RGBA>(&red)});
                               }}});
}

TEST(ColorSelection, PaletteTextRoundTripsAndBadTextIsFalse) {
  // The first member of a GdkColor is its pixel value, then come red, green and blue with 16 bits
  // each. So the first entry is pure red, and its 0xffff is written as FF in the text.
  GdkColor colours[2] = {{0, 0xffff, 0, 0}, {0, 0, 0, 0xffff}};
  const std::string text = Gtk::colorSelectionPaletteToString(
      {lb::newBoxed<Lumo::Gdk::Color>(&colours[0]), lb::newBoxed<Lumo::Gdk::Color>(&colours[1])});
  EXPECT_EQ(text, "#FF0000:#0000FF");
  const auto [parsed, back] = Gtk::colorSelectionPaletteFromString(text);
  EXPECT_TRUE(parsed);
  ASSERT_EQ(back.size(), 2u);
  // Checking the second colour also checks the order. FF widens back to 0xffff, so nothing is lost
  // on the way through the text.
  EXPECT_TRUE(gdk_color_equal(cOf(back[1]), &colours[1]));
  const auto [failed, none] = Gtk::colorSelectionPaletteFromString("not a colour");
  EXPECT_FALSE(failed);
  EXPECT_TRUE(none.empty());
}

TEST(ColorChooser, ButtonSignalAndSelectionReadings) {
  const Gtk::ColorButton button = Gtk::colorButtonNew();
  EXPECT_EQ(runsOnEmission(button, [](const auto& o, auto h) { Gtk::onColorButtonColorSet(o, h); }, "color-set"), 1);
  // The expected title is asked of GTK itself, since its default text depends on the language the
  // test runs in.
  EXPECT_EQ(Gtk::colorButtonGetTitle(button), gtk_color_button_get_title(cOf(button)));

  const Gtk::ColorSelection selection = Gtk::colorSelectionNew();
  // 65535 is the top of the unsigned 16-bit range and would come back as -1 if it were treated as
  // signed.
  Gtk::colorSelectionSetPreviousAlpha(selection, 65535);
  EXPECT_EQ(Gtk::colorSelectionGetPreviousAlpha(selection), 65535);
  const GdkRGBA blue{0, 0, 1, 1};
  Gtk::colorSelectionSetCurrentRgba(selection, lb::newBoxed<Lumo::Gdk::RGBA>(&blue));
  const Lumo::Gdk::RGBA first = Gtk::colorSelectionGetCurrentRgba(selection);
  const Lumo::Gdk::RGBA second = Gtk::colorSelectionGetCurrentRgba(selection);
  // Each reading is a separate copy of the colour. Both wrappers are alive here, so different
  // addresses do mean different memory.
  EXPECT_NE(cOf(first), cOf(second));
  EXPECT_TRUE(gdk_rgba_equal(cOf(first), &blue));
  EXPECT_EQ(Gtk::colorSelectionPaletteToString({}), "");
}

TEST(ColorSelection, TheDialogGivesItsSelectionWithAReferenceEachTime) {
  const Gtk::ColorSelectionDialog dialog = Gtk::colorSelectionDialogNew("");
  const Gtk::Widget first = Gtk::colorSelectionDialogGetColorSelection(dialog);
  const unsigned held = refCount(cOf(first));
  {
    const Gtk::Widget second = Gtk::getColorSelectionDialogColorSelection(dialog);
    EXPECT_EQ(second, first);
    EXPECT_EQ(refCount(cOf(first)), held + 1);
  }
  EXPECT_EQ(refCount(cOf(first)), held);
  EXPECT_TRUE(Gtk::getColorSelectionDialogOkButton(dialog));
  // GTK keeps its own reference to a toplevel window until it is destroyed, so dropping the
  // wrapper alone would leave the dialog in existence.
  gtk_widget_destroy(GTK_WIDGET(cOf(dialog)));
}

TEST(HSV, ColoursGtkRefusesComeBackAsZeros) {
  // GTK leaves the results unwritten for a colour outside 0 to 1.
  EXPECT_EQ(Gtk::hSVToRgb(2.0, 0.5, 0.5), std::make_tuple(0.0, 0.0, 0.0));
  EXPECT_EQ(Gtk::rgbToHsv(-1.0, 0.5, 0.5), std::make_tuple(0.0, 0.0, 0.0));
  // With no saturation and full value the colour is white. A permitted colour without a single
  // zero in its result cannot be confused with the refused ones above.
  EXPECT_EQ(Gtk::hSVToRgb(0.0, 0.0, 1.0), std::make_tuple(1.0, 1.0, 1.0));
  const Gtk::HSV hsv = Gtk::hSVNew();
  Gtk::hSVSetColor(hsv, 0.5, 0.25, 0.75);
  EXPECT_EQ(Gtk::hSVGetColor(hsv), std::make_tuple(0.5, 0.25, 0.75));
}

TEST(FontChooser, FontNameAndSizeComeBack) {
  const Gtk::FontButton button = Gtk::fontButtonNewWithFont("Sans Bold 14");
  EXPECT_EQ(Gtk::fontChooserGetFont(button), "Sans Bold 14");
  // Compared with what the C function gives and not with 14, so the test does not settle the unit
  // in which GTK counts the size.
  EXPECT_EQ(Gtk::fontChooserGetFontSize(button), gtk_font_chooser_get_font_size(GTK_FONT_CHOOSER(cOf(button))));
  const Gtk::FontChooserWidget widget = Gtk::fontChooserWidgetNew();
  Gtk::fontChooserSetFont(widget, "Monospace 9");
  EXPECT_EQ(Gtk::fontChooserGetFont(widget), "Monospace 9");
  Gtk::fontChooserSetPreviewText(widget, "preview");
  EXPECT_EQ(Gtk::fontChooserGetPreviewText(widget), "preview");
}

TEST(FontChooser, MissingTextsFailOrAreAbsentAsGtkGivesThem) {
  const Gtk::FontButton button = Gtk::fontButtonNew();
  const Gtk::FontChooserWidget widget = Gtk::fontChooserWidgetNew();
  EXPECT_EQ(Gtk::fontChooserGetFontMap(widget), std::nullopt);
  Gtk::fontChooserSetFontMap(button, std::nullopt);
  // No features chosen is the user's state: absent. A preview text is the
  // program's own, and its lack fails.
  EXPECT_EQ(Gtk::fontChooserGetFontFeatures(button), std::nullopt);
  expectEachFails<lb::NullResultError>(
      {{"fontChooserGetPreviewText", [&] { Gtk::fontChooserGetPreviewText(button); }}});

  std::vector<std::string> activated;
  Gtk::onFontChooserFontActivated(widget, [&](const Gtk::FontChooserWidget& self, const std::string& name) {
    EXPECT_EQ(self, widget);
    activated.push_back(name);
  });
  // The signal is emitted by hand, so no user action is needed and the name that arrives is known
  // in advance.
  g_signal_emit_by_name(cOf(widget), "font-activated", "Serif 12");
  EXPECT_EQ(activated, std::vector<std::string>{"Serif 12"});
  EXPECT_EQ(runsOnEmission(button, [](const auto& o, auto h) { Gtk::onFontButtonFontSet(o, h); }, "font-set"), 1);
}

TEST(FontChooser, AFilterIsReleasedWhenReplaced) {
  const Gtk::FontChooserWidget widget = Gtk::fontChooserWidgetNew();
  const auto token = std::make_shared<int>(0);
  // What the filter answers plays no part here. It exists to carry the token, whose count shows
  // when the widget lets go of the function.
  Gtk::fontChooserSetFilterFunc(widget, Gtk::FontFilterFunc([token](const auto&, const auto&) { return true; }));
  EXPECT_EQ(token.use_count(), 2);
  Gtk::fontChooserSetFilterFunc(widget, std::nullopt);
  EXPECT_EQ(token.use_count(), 1);
}

TEST(PlacesSidebar, ShortcutsSwitchesAndLocation) {
  const ScratchFolder scratch;
  const Gtk::PlacesSidebar sidebar = Gtk::placesSidebarNew();
  const Lumo::Gio::File folder = lb::wrapObject<Lumo::Gio::File>(g_file_new_for_path(scratch.path().c_str()));
  Gtk::placesSidebarAddShortcut(sidebar, folder);
  const std::vector<Lumo::Gio::File> shortcuts = Gtk::placesSidebarListShortcuts(sidebar);
  ASSERT_EQ(shortcuts.size(), 1u);
  // g_file_equal compares the locations, so the sidebar is free to hand back another object for
  // the same folder.
  EXPECT_TRUE(g_file_equal(cOf(shortcuts[0]), cOf(folder)));
  // No row is selected: the location is absent.
  EXPECT_EQ(Gtk::placesSidebarGetLocation(sidebar), std::nullopt);
  Gtk::placesSidebarRemoveShortcut(sidebar, folder);
  EXPECT_TRUE(Gtk::placesSidebarListShortcuts(sidebar).empty());
  EXPECT_EQ(Gtk::placesSidebarGetNthBookmark(sidebar, 9999), std::nullopt);
  // A negative index is treated like one past the end: the bookmark is absent and no error is
  // raised.
  EXPECT_EQ(Gtk::placesSidebarGetNthBookmark(sidebar, -1), std::nullopt);

  Gtk::placesSidebarSetShowTrash(sidebar, false);
  EXPECT_FALSE(Gtk::placesSidebarGetShowTrash(sidebar));
  // The flags are given in the reverse of the order expected back. GTK stores them as bits of one
  // number, so the order of the list is lost, and the result starts with the lowest bit.
  Gtk::placesSidebarSetOpenFlags(sidebar, {Gtk::PlacesOpenFlagsNewTab, Gtk::PlacesOpenFlagsNormal});
  EXPECT_EQ(Gtk::placesSidebarGetOpenFlags(sidebar),
            (std::vector<Gtk::PlacesOpenFlags>{Gtk::PlacesOpenFlagsNormal, Gtk::PlacesOpenFlagsNewTab}));
}

TEST(Accessible, WidgetPeerAndDetachment) {
  GtkWidget* raw = gtk_button_new();
  // A new widget has only a floating reference. Sinking it makes the reference the test's own, to
  // be given back by the last line.
  g_object_ref_sink(raw);
  // GTK lends this pointer and keeps its own reference to it, whereas g_file_new_for_path in the
  // sidebar test hands its reference over. The two places accordingly use different wrapping
  // functions.
  const Gtk::Accessible accessible = lb::newObject<Gtk::Accessible>(GTK_ACCESSIBLE(gtk_widget_get_accessible(raw)));
  const std::optional<Gtk::Widget> widget = Gtk::accessibleGetWidget(accessible);
  ASSERT_TRUE(widget);
  EXPECT_EQ(cOf(*widget), raw);
  // The peer is detached while the button is still alive, so the absent widget read next comes
  // from this call and not from the button's destruction.
  Gtk::accessibleSetWidget(accessible, std::nullopt);
  EXPECT_EQ(Gtk::accessibleGetWidget(accessible), std::nullopt);
  g_object_unref(raw);
}

}  // namespace
