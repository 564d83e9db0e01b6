// Text views over their buffers: which buffer a view holds and the
// references on it, the settings the view keeps, positions in a shown view,
// and child widgets at anchors in the text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TextFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Text;

// Views are tested against the buffer they show: what they hold, which settings they keep, and how
// they translate between lines, pixels and iterators. Pixel positions exist once the view has been
// laid out, so that test puts it in a shown window and calls this function first. It runs the main
// loop until no event is pending, which lets GTK realize and size the widgets. Reference counts
// are read after a view has let go, to show that it kept nothing.
void drainEvents() {
  while (gtk_events_pending()) gtk_main_iteration();
}

TEST(TextView, TheViewHoldsItsBuffer) {
  const Gtk::TextBuffer buffer = bufferWith("text");
  const Gtk::TextView view = Gtk::textViewNewWithBuffer(buffer);
  EXPECT_EQ(Gtk::textViewGetBuffer(view), buffer);

  const Gtk::TextBuffer other = bufferWith("other");
  Gtk::textViewSetBuffer(view, other);
  // A count of 1 is our own reference: the view released the old buffer when it took the new one.
  EXPECT_EQ(refCount(cOf(buffer)), 1u);
  EXPECT_EQ(Gtk::textViewGetBuffer(view), other);

  // Without one the view makes a buffer of its own.
  Gtk::textViewSetBuffer(view, std::nullopt);
  EXPECT_EQ(refCount(cOf(other)), 1u);
  // A view made without a buffer still answers with one, and that one is empty.
  EXPECT_EQ(allText(Gtk::textViewGetBuffer(Gtk::textViewNew())), "");
}

TEST(TextView, SettingsReadBackAsSet) {
  const Gtk::TextView view = Gtk::textViewNew();
  // A setting as a pair of calls: one sets it, the other tells whether the getter agrees.
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<bool()> holds;
  };
  // The cases share one view and nothing is reset between them, so later settings are made on top
  // of earlier ones. The values are chosen to differ from a fresh view's, so a setter without
  // effect would be noticed.
  const std::vector<Case> cases = {
      {"wrap mode", [&] { Gtk::textViewSetWrapMode(view, Gtk::WrapModeWord); },
       [&] { return Gtk::textViewGetWrapMode(view) == Gtk::WrapModeWord; }},
      {"justification", [&] { Gtk::textViewSetJustification(view, Gtk::JustificationCenter); },
       [&] { return Gtk::textViewGetJustification(view) == Gtk::JustificationCenter; }},
      {"left margin", [&] { Gtk::textViewSetLeftMargin(view, 7); }, [&] { return Gtk::textViewGetLeftMargin(view) == 7; }},
      {"negative indent", [&] { Gtk::textViewSetIndent(view, -4); }, [&] { return Gtk::textViewGetIndent(view) == -4; }},
      {"pixels above lines", [&] { Gtk::textViewSetPixelsAboveLines(view, 3); },
       [&] { return Gtk::textViewGetPixelsAboveLines(view) == 3; }},
      {"not editable", [&] { Gtk::textViewSetEditable(view, false); }, [&] { return !Gtk::textViewGetEditable(view); }},
      {"no cursor", [&] { Gtk::textViewSetCursorVisible(view, false); },
       [&] { return !Gtk::textViewGetCursorVisible(view); }},
      {"overwrite", [&] { Gtk::textViewSetOverwrite(view, true); }, [&] { return Gtk::textViewGetOverwrite(view); }},
      {"no tabs", [&] { Gtk::textViewSetAcceptsTab(view, false); }, [&] { return !Gtk::textViewGetAcceptsTab(view); }},
      {"monospace", [&] { Gtk::textViewSetMonospace(view, true); }, [&] { return Gtk::textViewGetMonospace(view); }},
      {"left border", [&] { Gtk::textViewSetBorderWindowSize(view, Gtk::TextWindowTypeLeft, 12); },
       [&] { return Gtk::textViewGetBorderWindowSize(view, Gtk::TextWindowTypeLeft) == 12; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_TRUE(c.holds());
  }
  // No case sets tab stops, so the getter has none to give.
  EXPECT_EQ(Gtk::textViewGetTabs(view), std::nullopt);
}

TEST(TextView, PositionsInAShownView) {
  const Gtk::TextBuffer buffer = bufferWith("first line\nsecond line\nthird line");
  const Gtk::TextView view = Gtk::textViewNewWithBuffer(buffer);
  const Gtk::Window window = Gtk::windowNew(Gtk::WindowTypeToplevel);
  Gtk::windowSetDefaultSize(window, 300, 200);
  Gtk::containerAdd(window, view);
  Gtk::widgetShowAll(window);
  // Without this the window and the view have no final size yet, and the positions asked for below
  // would not be settled.
  drainEvents();

  // Lines count from 0, so this is the start of "second line".
  const Gtk::TextIter second = Gtk::textBufferGetIterAtLine(buffer, 1);
  const Lumo::Gdk::Rectangle where = Gtk::textViewGetIterLocation(view, second);
  const auto [y, height] = Gtk::textViewGetLineYrange(view, second);
  EXPECT_GT(height, 0);
  // The line's vertical range begins where the box of its first character does; both are in buffer
  // coordinates.
  EXPECT_EQ(y, cOf(where)->y);
  // Half the height down is well inside the line, away from the edge it shares with its
  // neighbours. The answer is the line's start and its top, which must be the same y again.
  const auto [lineStart, top] = Gtk::textViewGetLineAtY(view, y + height / 2);
  EXPECT_EQ(Gtk::textIterGetLine(lineStart), 1);
  EXPECT_EQ(top, y);

  // One pixel in from the left edge of the first character, so the point falls on text and the
  // flag is true.
  const auto [inside, atPoint] = Gtk::textViewGetIterAtLocation(view, cOf(where)->x + 1, y + height / 2);
  EXPECT_TRUE(inside);
  EXPECT_EQ(Gtk::textIterGetLine(atPoint), 1);

  // Converts the point (0, y) to widget coordinates and back; the way there and the way back must
  // cancel out, whatever offset lies between the two systems.
  const auto [windowX, windowY] = Gtk::textViewBufferToWindowCoords(view, Gtk::TextWindowTypeWidget, 0, y);
  const auto [backX, backY] = Gtk::textViewWindowToBufferCoords(view, Gtk::TextWindowTypeWidget, windowX, windowY);
  EXPECT_EQ(backX, 0);
  EXPECT_EQ(backY, y);

  EXPECT_TRUE(Gtk::textViewStartsDisplayLine(view, second));
  EXPECT_TRUE(Gtk::textViewForwardDisplayLine(view, second));
  EXPECT_EQ(Gtk::textIterGetLine(second), 2);
  EXPECT_NE(Gtk::textViewGetWindow(view, Gtk::TextWindowTypeText), std::nullopt);
  EXPECT_EQ(Gtk::textViewGetWindow(view, Gtk::TextWindowTypeLeft), std::nullopt);  // no border there
  // GTK keeps a reference to a toplevel window until it is destroyed, so dropping our wrapper
  // would not be enough.
  Gtk::widgetDestroy(window);
}

TEST(TextView, ChildWidgetsSitAtAnchors) {
  const Gtk::TextBuffer buffer = bufferWith("ab");
  const Gtk::TextView view = Gtk::textViewNewWithBuffer(buffer);
  // The anchor takes a place of its own in the text, between "a" and "b".
  const Gtk::TextChildAnchor anchor = Gtk::textBufferCreateChildAnchor(buffer, Gtk::textBufferGetIterAtOffset(buffer, 1));
  const Gtk::Label label = Gtk::labelNew("child");
  Gtk::textViewAddChildAtAnchor(view, label, anchor);
  EXPECT_EQ(Gtk::textChildAnchorGetWidgets(anchor), std::vector<Gtk::Widget>{label});
  // The anchor lists the label, but its parent widget is the view.
  EXPECT_EQ(Gtk::widgetGetParent(label), view);

  Gtk::textViewAddChildInWindow(view, Gtk::labelNew("aside"), Gtk::TextWindowTypeWidget, 1, 2);
  // The anchored label and the one placed at fixed coordinates are both children of the view.
  EXPECT_EQ(Gtk::containerGetChildren(view).size(), 2u);
  // Gone with the view, the child is ours alone.
  Gtk::widgetDestroy(view);
  EXPECT_EQ(refCount(cOf(label)), 1u);
  // Our wrapper keeps the anchor itself alive, so it can still be asked; its list of widgets was
  // emptied with the view.
  EXPECT_TRUE(Gtk::textChildAnchorGetWidgets(anchor).empty());
}

// GTK crashes on an anchor that has no place in any text.
TEST(TextView, AnAnchorNoBufferHeldIsRefused) {
  const Gtk::TextView view = Gtk::textViewNew();
  const Gtk::Label label = Gtk::labelNew("child");
  // Made on its own, unlike an anchor that textBufferCreateChildAnchor has put into a text.
  const Gtk::TextChildAnchor loose = Gtk::textChildAnchorNew();
  expectEachFails<Lumo::Base::Error>(
      {{"textViewAddChildAtAnchor", [&] { Gtk::textViewAddChildAtAnchor(view, label, loose); }}});
  // The refusal must leave nothing half done: the label has no parent, and the anchor carries no
  // reference but ours.
  EXPECT_EQ(Gtk::widgetGetParent(label), std::nullopt);
  EXPECT_EQ(refCount(cOf(loose)), 1u);
}

}  // namespace
