// Labels: texts with markup and mnemonics, the mnemonic widget, selections
// (offsets beyond the text are refused before GTK walks past it), links and
// their signals, attributes and the layout, and the alignment and padding
// every label has as a Misc.
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "WidgetsFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace Pango = Lumo::Pango;
using namespace Widgets;

TEST(Label, TextsMarkupAndMnemonicsReachGtkAsWritten) {
  // A label made without text reads as an empty string, as this getter has no absent value. The
  // label is a temporary, so the string must not point into it.
  EXPECT_EQ(Gtk::labelGetText(Gtk::labelNew(std::nullopt)), "");
  EXPECT_EQ(Gtk::labelGetText(Gtk::labelNew("héllo ✓")), "héllo ✓");

  // The plain constructor gives an underscore no meaning: it stays in the text, and the key is
  // GDK's symbol for no key.
  const Gtk::Label plain = Gtk::labelNew("_Save");
  EXPECT_EQ(Gtk::labelGetText(plain), "_Save");
  EXPECT_EQ(Gtk::labelGetMnemonicKeyval(plain), static_cast<std::uint32_t>(GDK_KEY_VoidSymbol));
  const Gtk::Label mnemonic = Gtk::labelNewWithMnemonic("_Save");
  // The text is what is shown and has lost the underscore; the label property keeps the source as
  // it was written.
  EXPECT_EQ(Gtk::labelGetText(mnemonic), "Save");
  EXPECT_EQ(Gtk::labelGetLabel(mnemonic), "_Save");
  // The key is the lower-case one although the text has a capital S.
  EXPECT_EQ(Gtk::getLabelMnemonicKeyval(mnemonic), static_cast<std::uint32_t>(GDK_KEY_s));

  const Gtk::Label marked = Gtk::labelNew(std::nullopt);
  Gtk::labelSetMarkup(marked, "<b>bold</b> &amp; <i>x</i>");
  // Tags are gone and the entity has become a plain ampersand, while the label property below
  // still has the markup.
  EXPECT_EQ(Gtk::labelGetText(marked), "bold & x");
  EXPECT_EQ(Gtk::getLabelLabel(marked), "<b>bold</b> &amp; <i>x</i>");
  EXPECT_TRUE(Gtk::labelGetUseMarkup(marked));
  // Both interpretations apply at once: the tags and the underscore disappear, and o becomes the
  // key.
  Gtk::labelSetMarkupWithMnemonic(marked, "<b>_Open</b>");
  EXPECT_EQ(Gtk::labelGetText(marked), "Open");
  EXPECT_EQ(Gtk::labelGetMnemonicKeyval(marked), static_cast<std::uint32_t>(GDK_KEY_o));

  // Text set as plain text keeps its angle brackets and ampersands.
  Gtk::labelSetText(marked, "<b> & </b>");
  EXPECT_EQ(Gtk::labelGetText(marked), "<b> & </b>");
  Gtk::labelSetLabel(marked, "");
  EXPECT_EQ(Gtk::getLabelLabel(marked), "");
}

TEST(Label, MnemonicWidgetIsHandedOutWithAReferenceOfItsOwn) {
  const Gtk::Label label = Gtk::labelNewWithMnemonic("_Name");
  EXPECT_FALSE(Gtk::labelGetMnemonicWidget(label).has_value());
  EXPECT_FALSE(Gtk::getLabelMnemonicWidget(label).has_value());

  const Gtk::Entry entry = Gtk::entryNew();
  Gtk::labelSetMnemonicWidget(label, entry);
  // Measured after the widget was set, so that the checks inside the block count just what the
  // getter adds.
  const unsigned held = countOf(entry);
  {
    const std::optional<Gtk::Widget> target = Gtk::labelGetMnemonicWidget(label);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, entry);
    // The wrapper handed out holds one reference, which is given back at the end of the block.
    EXPECT_EQ(countOf(entry), held + 1);
  }
  EXPECT_EQ(countOf(entry), held);
  EXPECT_EQ(Gtk::getLabelMnemonicWidget(label), std::optional<Gtk::Widget>(entry));

  // The widget is removed twice, once by the property and once by the method with nullopt, and the
  // other interface confirms each removal.
  Gtk::clearLabelMnemonicWidget(label);
  EXPECT_FALSE(Gtk::labelGetMnemonicWidget(label).has_value());
  Gtk::setLabelMnemonicWidget(label, entry);
  Gtk::labelSetMnemonicWidget(label, std::nullopt);
  EXPECT_FALSE(Gtk::getLabelMnemonicWidget(label).has_value());
  // Neither the label nor the wrappers handed out have left a reference behind.
  EXPECT_EQ(countOf(entry), 1u);
}

TEST(Label, SelectionBoundsFollowTheSelectedRegion) {
  // The text has 11 characters but 13 bytes in UTF-8, so an offset counted in bytes would show up
  // in the bounds.
  const Gtk::Label label = Gtk::labelNew("héllo wörld");
  EXPECT_EQ(Gtk::labelGetSelectionBounds(label), std::make_tuple(false, 0, 0));
  // GTK keeps no selection for a label that is not selectable, so this has to come before the
  // regions below.
  Gtk::labelSetSelectable(label, true);
  EXPECT_TRUE(Gtk::getLabelSelectable(label));

  struct Case {
    std::int32_t start, end;
    std::tuple<bool, std::int32_t, std::int32_t> bounds;
  };
  // A negative offset stands for the end of the text. So 0 and -1 select 0 to 11, while INT_MIN
  // and 11 both mean 11 and select nothing. With an empty selection the first part is false and
  // both bounds give the cursor's place.
  const Case cases[] = {
      {1, 4, {true, 1, 4}},
      {4, 1, {true, 1, 4}},  // GTK orders the ends; the binding swaps nothing
      {0, -1, {true, 0, 11}},
      {INT_MIN, 11, {false, 11, 11}},
      {3, 3, {false, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Gtk::labelSelectRegion(label, c.start, c.end);
    EXPECT_EQ(Gtk::labelGetSelectionBounds(label), c.bounds);
  }
}

// GTK walks an offset's count of characters into the text of a selectable
// label without looking for its end; an offset beyond the text is refused
// before GTK is called. A label that cannot select GTK leaves alone.
TEST(Label, SelectionBeyondTheTextIsRefused) {
  // Five characters in six bytes: 5 is the last offset allowed, and 6 must be refused although it
  // is within the byte length.
  const Gtk::Label selectable = Gtk::labelNew("héllo");
  Gtk::labelSetSelectable(selectable, true);
  Gtk::labelSelectRegion(selectable, 0, 5);
  const Gtk::Label inert = Gtk::labelNew("");
  // The offset is beyond this empty text, but the label is not selectable, so the call must go
  // through without an error.
  Gtk::labelSelectRegion(inert, 1, 1);
  // The offset beyond the text is tried as the end and as the start, so both arguments must be
  // checked. INT_MAX covers a far larger one.
  expectEachFails<Lumo::Base::Error>({
      {"labelSelectRegion", [&] { Gtk::labelSelectRegion(selectable, 0, 6); }},
      {"labelSelectRegion", [&] { Gtk::labelSelectRegion(selectable, 6, 0); }},
      {"labelSelectRegion", [&] { Gtk::labelSelectRegion(selectable, 0, INT_MAX); }},
  });
  // The refused calls must leave the earlier selection from 0 to 5 as it was.
  EXPECT_EQ(Gtk::labelGetSelectionBounds(selectable), std::make_tuple(true, 0, 5));
}

TEST(Label, LinksReachTheirHandlerWithTheirUri) {
  const Gtk::Label label = Gtk::labelNew(std::nullopt);
  Gtk::labelSetMarkup(label, "<a href=\"https://example.org/é\">here</a> and <a href=\"x:y\">there</a>");
  // Of the two links the first is the current one here. Its URI has a character outside ASCII and
  // comes back unchanged.
  EXPECT_EQ(Gtk::labelGetCurrentUri(label), "https://example.org/é");

  std::vector<std::string> activated;
  Gtk::onLabelActivateLink(label, [&](const Gtk::Label& emitter, const std::string& uri) {
    EXPECT_EQ(emitter, label);
    activated.push_back(uri);
    return true;  // handled: GTK opens nothing
  });
  int current = 0;
  Gtk::onLabelActivateCurrentLink(label, [&] { ++current; });
  // Emits the signal that a key press would. GTK's own handler for it then activates the current
  // link, so this single emission reaches both handlers above.
  g_signal_emit_by_name(cOf(label), "activate-current-link");
  EXPECT_EQ(current, 1);
  EXPECT_EQ(activated, std::vector<std::string>{"https://example.org/é"});

  Gtk::setLabelTrackVisitedLinks(label, false);
  EXPECT_FALSE(Gtk::labelGetTrackVisitedLinks(label));
  // A text without links has no current URI, which reads as absent and not as an empty string.
  EXPECT_EQ(Gtk::labelGetCurrentUri(Gtk::labelNew("no links")), std::nullopt);
}

TEST(Label, MoveCursorHandlersGetStepCountAndExtension) {
  const Gtk::Label label = Gtk::labelNew("one two three");
  Gtk::labelSetSelectable(label, true);
  std::vector<std::tuple<Gtk::MovementStep, std::int32_t, bool>> moves;
  Gtk::onLabelMoveCursor(label, [&](Gtk::MovementStep step, std::int32_t count, bool extend) {
    moves.emplace_back(step, count, extend);
  });
  // Emitted from C to fix the raw arguments: the negative count must keep its sign.
  g_signal_emit_by_name(cOf(label), "move-cursor", GTK_MOVEMENT_WORDS, -2, TRUE);
  // 10 is no named step and arrives as the catch-all with its number; 2 is not TRUE but counts as
  // true.
  g_signal_emit_by_name(cOf(label), "move-cursor", 10, 1, 2);
  EXPECT_EQ(moves, (std::vector<std::tuple<Gtk::MovementStep, std::int32_t, bool>>{
                       {Gtk::MovementStepWords, -2, true}, {Gtk::AnotherMovementStep(10), 1, true}}));
}

TEST(Label, PopupMenuKeptByAHandlerOutlivesTheEmission) {
  const Gtk::Label label = Gtk::labelNew("popup");
  std::optional<Gtk::Menu> kept;
  // Copying the menu out of the handler has to take a reference, because the one given to the
  // handler need not last beyond the emission.
  Gtk::onLabelPopulatePopup(label, [&](const Gtk::Menu& menu) { kept = menu; });
  // A new menu has a floating reference; sinking it makes this test the owner, so the unref below
  // gives back exactly that one.
  GtkWidget* menu = g_object_ref_sink(gtk_menu_new());
  g_signal_emit_by_name(cOf(label), "populate-popup", menu);
  g_object_unref(menu);
  ASSERT_TRUE(kept);
  // The one reference left belongs to the copy that the handler kept.
  EXPECT_EQ(countOf(*kept), 1u);
}

TEST(Label, AttributesAreAbsentUntilSet) {
  const Gtk::Label label = Gtk::labelNew("text");
  EXPECT_FALSE(Gtk::labelGetAttributes(label).has_value());
  EXPECT_FALSE(Gtk::getLabelAttributes(label).has_value());

  const Pango::AttrList list = Lumo::Base::wrapBoxed<Pango::AttrList>(pango_attr_list_new());
  // The list takes over the attribute, so it is not freed here.
  pango_attr_list_insert(cOf(list), pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  Gtk::labelSetAttributes(label, list);
  // Read while the label has the list and compared at the end by content, after the label has been
  // cleared by the property and by the method.
  const std::optional<Pango::AttrList> got = Gtk::labelGetAttributes(label);
  ASSERT_TRUE(got);
  Gtk::clearLabelAttributes(label);
  EXPECT_FALSE(Gtk::labelGetAttributes(label).has_value());
  Gtk::setLabelAttributes(label, list);
  Gtk::labelSetAttributes(label, std::nullopt);
  EXPECT_FALSE(Gtk::getLabelAttributes(label).has_value());
  // What was read stays valid once the label has dropped the list.
  EXPECT_TRUE(pango_attr_list_equal(cOf(*got), cOf(list)));
}

TEST(Label, LayoutWrapperTakesAReferenceOfItsOwn) {
  const Gtk::Label label = Gtk::labelNew("layout");
  // The wrapper made for this measurement holds a reference itself, so 1 is taken off to get the
  // count without wrappers.
  const unsigned held = countOf(Gtk::labelGetLayout(label)) - 1;
  {
    const Pango::Layout layout = Gtk::labelGetLayout(label);
    EXPECT_EQ(countOf(layout), held + 1);
    EXPECT_EQ(Gtk::labelGetLayout(label), layout);
  }
  // Asks GTK for the bare pointer, which adds no reference, so the count must be back at the
  // starting value.
  EXPECT_EQ(refCount(gtk_label_get_layout(GTK_LABEL(cOf(label)))), held);
}

TEST(Label, NumbersAndModesRoundTrip) {
  const Gtk::Label label = Gtk::labelNew("numbers");
  // -1 is GTK's value for no limit or no fixed width, so it must come through as it is.
  for (const std::int32_t n : {-1, 0, 12}) {
    Gtk::labelSetLines(label, n);
    Gtk::labelSetWidthChars(label, n);
    Gtk::labelSetMaxWidthChars(label, n);
    EXPECT_EQ(std::make_tuple(Gtk::labelGetLines(label), Gtk::getLabelWidthChars(label), Gtk::labelGetMaxWidthChars(label)),
              std::make_tuple(n, n, n));
  }
  Gtk::labelSetAngle(label, 0.1);
  EXPECT_EQ(Gtk::labelGetAngle(label), 0.1);
  // Alignments are floats, so the constants have the f suffix: 0.1 as a double is not equal to
  // 0.1f. The angle above is a double and is compared as one.
  Gtk::labelSetXalign(label, 0.1f);
  EXPECT_EQ(Gtk::labelGetXalign(label), 0.1f);
  Gtk::setLabelYalign(label, 0.25f);
  EXPECT_EQ(Gtk::labelGetYalign(label), 0.25f);

  // Left is not in the list because a new label has it already.
  for (const Gtk::Justification j : {Gtk::JustificationRight, Gtk::JustificationCenter, Gtk::JustificationFill}) {
    Gtk::labelSetJustify(label, j);
    EXPECT_EQ(Gtk::getLabelJustify(label), j);
  }
  Gtk::labelSetEllipsize(label, Pango::EllipsizeModeMiddle);
  EXPECT_EQ(Gtk::labelGetEllipsize(label), Pango::EllipsizeModeMiddle);
  // The method and the property have different names for the same setting: line wrap is written
  // and wrap is read.
  Gtk::labelSetLineWrap(label, true);
  Gtk::labelSetLineWrapMode(label, Pango::WrapModeWordChar);
  EXPECT_TRUE(Gtk::getLabelWrap(label));
  EXPECT_EQ(Gtk::labelGetLineWrapMode(label), Pango::WrapModeWordChar);
}

TEST(Misc, AlignmentAndPaddingComeBackInTheirOrder) {
  const Gtk::Label label = Gtk::labelNew("misc");
  // The two numbers of each pair differ, so swapped x and y would be noticed.
  Gtk::miscSetAlignment(label, 0.25f, 0.75f);
  EXPECT_EQ(Gtk::miscGetAlignment(label), std::make_tuple(0.25f, 0.75f));
  EXPECT_EQ(Gtk::getMiscYalign(label), 0.75f);
  Gtk::miscSetPadding(label, 3, 7);
  EXPECT_EQ(Gtk::miscGetPadding(label), std::make_tuple(3, 7));
  // Replaces the 3 set before; x is the first part of the tuple.
  Gtk::setMiscXpad(label, 5);
  EXPECT_EQ(std::get<0>(Gtk::miscGetPadding(label)), 5);
}

}  // namespace
