// The single-child decorators: alignments, aspect frames, event boxes,
// expanders, frames, overlays, revealers and viewports. Labels that may be
// absent, label widgets, values kept unsigned, the overlay's placement signal
// writing into GTK's own rectangle, and the windows that exist only while a
// widget is realized.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "LayoutFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Layouts;

TEST(Alignment, AlignmentScaleAndPadding) {
  // Every number in this test is exact in binary, so floats can be compared with EXPECT_EQ and
  // need no tolerance.
  const Gtk::Alignment alignment = Gtk::alignmentNew(0.5f, 0.25f, 1.0f, 0.0f);
  EXPECT_EQ(refCount(cOf(alignment)), 1u);
  EXPECT_EQ(getAlignmentXalign(alignment), 0.5f);
  EXPECT_EQ(getAlignmentYalign(alignment), 0.25f);
  EXPECT_EQ(getAlignmentXscale(alignment), 1.0f);
  EXPECT_EQ(getAlignmentYscale(alignment), 0.0f);
  // Replaces all four values at once. The first and the last argument are checked, and both differ
  // from what the constructor was given.
  Gtk::alignmentSet(alignment, 1.0f, 0.0f, 0.5f, 0.75f);
  EXPECT_EQ(getAlignmentXalign(alignment), 1.0f);
  EXPECT_EQ(getAlignmentYscale(alignment), 0.75f);

  // Four different numbers, so that two paddings exchanged on the way in or out would show in the
  // tuple.
  Gtk::alignmentSetPadding(alignment, 1, 2, 3, 4);
  EXPECT_EQ(Gtk::alignmentGetPadding(alignment), std::make_tuple(1u, 2u, 3u, 4u));  // top, bottom, left, right
  EXPECT_EQ(getAlignmentLeftPadding(alignment), 3u);
  // Changes one side through its property; the tuple's element 1 is the bottom, so it must go from
  // 2 to 9.
  setAlignmentBottomPadding(alignment, 9);
  EXPECT_EQ(std::get<1>(Gtk::alignmentGetPadding(alignment)), 9u);
}

TEST(AspectFrame, LabelRatioAndObeyChild) {
  const Gtk::AspectFrame plain = Gtk::aspectFrameNew(std::nullopt, 0.5f, 0.25f, 2.0f, true);
  EXPECT_EQ(Gtk::frameGetLabel(plain), std::nullopt);
  EXPECT_EQ(getAspectFrameRatio(plain), 2.0f);
  EXPECT_TRUE(getAspectFrameObeyChild(plain));
  // Every value here differs from the constructor's. They are read through properties, while the
  // label comes from the getter of Frame, the class this one derives from.
  Gtk::aspectFrameSet(plain, 0.0f, 1.0f, 1.5f, false);
  EXPECT_EQ(getAspectFrameXalign(plain), 0.0f);
  EXPECT_EQ(getAspectFrameYalign(plain), 1.0f);
  EXPECT_EQ(getAspectFrameRatio(plain), 1.5f);
  EXPECT_FALSE(getAspectFrameObeyChild(plain));

  EXPECT_EQ(Gtk::frameGetLabel(Gtk::aspectFrameNew("", 0, 0, 1, false)), "");  // empty, not absent
  EXPECT_EQ(Gtk::frameGetLabel(Gtk::aspectFrameNew("Größe", 0, 0, 1, false)), "Größe");
}

TEST(EventBox, WindowAndPlacementFlags) {
  const Gtk::EventBox box = Gtk::eventBoxNew();
  // The defaults are read before any setter runs, and each flag is then set to the opposite, so a
  // setter without effect would be noticed.
  EXPECT_TRUE(Gtk::eventBoxGetVisibleWindow(box));  // GTK's defaults
  EXPECT_FALSE(Gtk::eventBoxGetAboveChild(box));
  Gtk::eventBoxSetVisibleWindow(box, false);
  Gtk::eventBoxSetAboveChild(box, true);
  EXPECT_FALSE(getEventBoxVisibleWindow(box));
  EXPECT_TRUE(getEventBoxAboveChild(box));
  setEventBoxAboveChild(box, false);
  EXPECT_FALSE(Gtk::eventBoxGetAboveChild(box));
}

TEST(Expander, LabelLabelWidgetAndActivation) {
  const Gtk::Expander bare = Gtk::expanderNew(std::nullopt);
  EXPECT_EQ(Gtk::expanderGetLabel(bare), std::nullopt);
  EXPECT_EQ(getExpanderLabel(bare), std::nullopt);
  EXPECT_EQ(Gtk::expanderGetLabelWidget(bare), std::nullopt);

  const Gtk::Expander expander = Gtk::expanderNewWithMnemonic("_More");
  // The text comes back with its underscore, as it was given; that the underscore marks a mnemonic
  // is a separate flag, checked on the next line.
  EXPECT_EQ(Gtk::expanderGetLabel(expander), "_More");
  EXPECT_TRUE(Gtk::expanderGetUseUnderline(expander));
  Gtk::expanderSetLabel(expander, "Mehr…");
  EXPECT_EQ(getExpanderLabel(expander), "Mehr…");
  // Clearing the property must leave the label absent and not empty, so the getter gives nullopt
  // and not "".
  clearExpanderLabel(expander);
  EXPECT_EQ(Gtk::expanderGetLabel(expander), std::nullopt);

  const Gtk::Label label = Gtk::labelNew("own label");
  Gtk::expanderSetLabelWidget(expander, label);
  EXPECT_EQ(Gtk::expanderGetLabelWidget(expander), std::optional<Gtk::Widget>(label));
  clearExpanderLabelWidget(expander);
  EXPECT_EQ(getExpanderLabelWidget(expander), std::nullopt);
  EXPECT_EQ(refCount(cOf(label)), 1u);  // ours again

  Gtk::expanderSetSpacing(expander, 6);
  EXPECT_EQ(Gtk::expanderGetSpacing(expander), 6);
  setExpanderSpacing(expander, 2);
  EXPECT_EQ(getExpanderSpacing(expander), 2);

  int activations = 0;
  Gtk::onExpanderActivate(expander, [&] { ++activations; });
  EXPECT_FALSE(Gtk::expanderGetExpanded(expander));
  // Emitting the signal does what a user's activation does: our handler counts it, then GTK's own
  // handler flips the expander, which was checked to be collapsed just before.
  g_signal_emit_by_name(cOf(expander), "activate");
  EXPECT_EQ(activations, 1);
  EXPECT_TRUE(getExpanderExpanded(expander));  // the class handler ran after ours
  Gtk::expanderSetExpanded(expander, false);
  EXPECT_FALSE(Gtk::expanderGetExpanded(expander));
}

TEST(Frame, LabelAlignmentAndShadow) {
  const Gtk::Frame frame = Gtk::frameNew(std::nullopt);
  EXPECT_EQ(Gtk::frameGetLabel(frame), std::nullopt);
  EXPECT_EQ(Gtk::frameGetLabelWidget(frame), std::nullopt);
  // An empty text is still a label, so GTK makes a label widget for it. Setting nullopt further
  // down removes both the text and that widget.
  Gtk::frameSetLabel(frame, "");
  EXPECT_EQ(getFrameLabel(frame), "");
  EXPECT_TRUE(Gtk::frameGetLabelWidget(frame));  // GTK made a label for it
  setFrameLabel(frame, "Rahmen");
  EXPECT_EQ(Gtk::frameGetLabel(frame), "Rahmen");
  Gtk::frameSetLabel(frame, std::nullopt);
  EXPECT_EQ(Gtk::frameGetLabel(frame), std::nullopt);
  EXPECT_EQ(Gtk::frameGetLabelWidget(frame), std::nullopt);

  const Gtk::Label label = Gtk::labelNew("widget");
  setFrameLabelWidget(frame, label);
  EXPECT_EQ(getFrameLabelWidget(frame), std::optional<Gtk::Widget>(label));
  clearFrameLabelWidget(frame);
  EXPECT_EQ(Gtk::frameGetLabelWidget(frame), std::nullopt);

  Gtk::frameSetLabelAlign(frame, 0.25f, 0.75f);
  EXPECT_EQ(Gtk::frameGetLabelAlign(frame), std::make_tuple(0.25f, 0.75f));  // x first
  EXPECT_EQ(getFrameLabelYalign(frame), 0.75f);

  for (const Gtk::ShadowType shadow : {Gtk::ShadowTypeNone, Gtk::ShadowTypeIn, Gtk::ShadowTypeOut,
                                       Gtk::ShadowTypeEtchedIn, Gtk::ShadowTypeEtchedOut}) {
    Gtk::frameSetShadowType(frame, shadow);
    EXPECT_EQ(Gtk::frameGetShadowType(frame), shadow);
    // Compared with C's own number as well: a wrong number used alike by the setter and the getter
    // would pass the check above and fail here.
    EXPECT_EQ(gtk_frame_get_shadow_type(cOf(frame)), shadow.fromEnum());
  }
  setFrameShadowType(frame, Gtk::ShadowTypeIn);
  EXPECT_EQ(getFrameShadowType(frame), Gtk::ShadowTypeIn);
}

// The handler places the overlaid child by writing GTK's own rectangle.
TEST(Overlay, TheHandlerPlacesAChildThroughGtksRectangle) {
  const Gtk::Overlay overlay = Gtk::overlayNew();
  EXPECT_EQ(refCount(cOf(overlay)), 1u);
  Gtk::containerAdd(overlay, Gtk::labelNew("below"));
  const Gtk::Label above = Gtk::labelNew("above");
  const Gtk::Label other = Gtk::labelNew("other");
  // The order of adding sets the index: this child gets 0 and the next one 1. The label added by
  // containerAdd is the main child and is not counted among them.
  Gtk::overlayAddOverlay(overlay, above);
  Gtk::overlayAddOverlay(overlay, other);
  EXPECT_EQ(refCount(cOf(above)), 2u);

  int placements = 0;
  std::optional<Lumo::Gdk::Rectangle> kept;
  Gtk::onOverlayGetChildPosition(overlay, [&](const Gtk::Widget& child, const Lumo::Gdk::Rectangle& where) {
    // False means the rectangle was not filled in, and GTK goes on to its default placement.
    // Without this check both overlaid children would land in the same place.
    if (child != Gtk::Widget(above)) return false;  // GTK places the others
    ++placements;
    // The pointer leads to the rectangle GTK passed with the signal, so writing through it is what
    // hands the position back. Writing to a copy would leave the child where it was.
    auto* rectangle = static_cast<GdkRectangle*>(cOf(where));
    *rectangle = {11, 12, 33, 24};
    kept = where;
    return true;
  });
  // Children are placed during layout, so the handler and the variables it captures must be in
  // place before the overlay is shown.
  const Shown shown(overlay, 200, 150);
  // How many layout passes GTK makes is not fixed, so the test asks for at least one.
  EXPECT_GT(placements, 0);
  // Each overlaid child has a window of its own, placed where the handler said.
  int x = 0;
  int y = 0;
  gdk_window_get_position(gtk_widget_get_parent_window(widgetOf(above)), &x, &y);
  EXPECT_EQ(x, 11);
  EXPECT_EQ(y, 12);
  EXPECT_EQ(gtk_widget_get_allocated_width(widgetOf(above)), 33);
  EXPECT_EQ(gtk_widget_get_allocated_height(widgetOf(above)), 24);
  ASSERT_TRUE(kept);  // GTK's rectangle is lent for the run only: the kept one is a copy of its own
  EXPECT_EQ(static_cast<GdkRectangle*>(cOf(*kept))->width, 33);

  // The flag belongs to one overlaid child: setting it for this one must leave the other's false.
  Gtk::overlaySetOverlayPassThrough(overlay, above, true);
  EXPECT_TRUE(Gtk::overlayGetOverlayPassThrough(overlay, above));
  EXPECT_FALSE(Gtk::overlayGetOverlayPassThrough(overlay, other));
  Gtk::overlayReorderOverlay(overlay, above, -1);  // to the top
  // Starts at a number that is no index, so a read that wrote nothing could not pass for a result.
  // Of the indices 0 and 1, the child moved to the end must now have 1.
  int index = -2;
  gtk_container_child_get(GTK_CONTAINER(cOf(overlay)), widgetOf(above), "index", &index, nullptr);
  EXPECT_EQ(index, 1);
}

TEST(Revealer, TransitionsAndRevealing) {
  const Gtk::Revealer revealer = Gtk::revealerNew();
  EXPECT_FALSE(Gtk::revealerGetRevealChild(revealer));
  EXPECT_FALSE(Gtk::revealerGetChildRevealed(revealer));
  // Each type differs from the one before it, so a setter that did nothing would fail on the next
  // round.
  for (const Gtk::RevealerTransitionType type :
       {Gtk::RevealerTransitionTypeNone, Gtk::RevealerTransitionTypeCrossfade, Gtk::RevealerTransitionTypeSlideRight,
        Gtk::RevealerTransitionTypeSlideLeft, Gtk::RevealerTransitionTypeSlideUp,
        Gtk::RevealerTransitionTypeSlideDown}) {
    Gtk::revealerSetTransitionType(revealer, type);
    EXPECT_EQ(Gtk::revealerGetTransitionType(revealer), type);
  }
  setRevealerTransitionType(revealer, Gtk::RevealerTransitionTypeNone);
  EXPECT_EQ(getRevealerTransitionType(revealer), Gtk::RevealerTransitionTypeNone);
  // This is 2147483648, one more than the largest 32-bit int. Passed through a signed type, it
  // would come back negative.
  Gtk::revealerSetTransitionDuration(revealer, 0x80000000u);  // stays unsigned both ways
  EXPECT_EQ(Gtk::revealerGetTransitionDuration(revealer), 0x80000000u);
  EXPECT_EQ(getRevealerTransitionDuration(revealer), 0x80000000u);
  // With no duration and the transition type set to none above, the child is revealed at once,
  // which the last check relies on.
  Gtk::revealerSetTransitionDuration(revealer, 0);

  Gtk::containerAdd(revealer, Gtk::labelNew("hidden"));
  const Shown shown(revealer);
  Gtk::revealerSetRevealChild(revealer, true);
  Shown::settle();
  // The first property tells what was asked for, the second whether the child is fully revealed,
  // so the second is read only after settling.
  EXPECT_TRUE(getRevealerRevealChild(revealer));
  EXPECT_TRUE(Gtk::revealerGetChildRevealed(revealer));  // no transition to wait for
}

TEST(Viewport, AdjustmentsShadowAndWindows) {
  const Gtk::Adjustment horizontal = Gtk::adjustmentNew(0, 0, 100, 1, 10, 10);
  // Only the horizontal adjustment is given; for the missing one GTK makes its own, which is why
  // the vertical getter has something to return.
  const Gtk::Viewport viewport = Gtk::viewportNew(horizontal, std::nullopt);
  EXPECT_EQ(refCount(cOf(viewport)), 1u);
  EXPECT_EQ(Gtk::viewportGetHadjustment(viewport), horizontal);
  const Gtk::Adjustment vertical = Gtk::viewportGetVadjustment(viewport);  // made by GTK
  EXPECT_EQ(Gtk::viewportGetVadjustment(viewport), vertical);
  Gtk::viewportSetVadjustment(viewport, horizontal);  // one adjustment may serve both
  EXPECT_EQ(Gtk::viewportGetVadjustment(viewport), horizontal);
  // Passing nullopt makes GTK replace the adjustment with a new one, so the getter returns another
  // object and does not fail. The given one still serves the vertical direction.
  Gtk::viewportSetHadjustment(viewport, std::nullopt);
  EXPECT_NE(Gtk::viewportGetHadjustment(viewport), horizontal);
  EXPECT_EQ(refCount(cOf(vertical)), 1u);  // the viewport let it go; ours keeps it

  Gtk::viewportSetShadowType(viewport, Gtk::ShadowTypeEtchedOut);
  EXPECT_EQ(Gtk::viewportGetShadowType(viewport), Gtk::ShadowTypeEtchedOut);
  setViewportShadowType(viewport, Gtk::ShadowTypeNone);
  EXPECT_EQ(getViewportShadowType(viewport), Gtk::ShadowTypeNone);

  // The windows exist only while the viewport is realized.
  expectEachFails<Lumo::Base::NullResultError>({
      {"viewportGetBinWindow", [&] { Gtk::viewportGetBinWindow(viewport); }},
      {"viewportGetViewWindow", [&] { Gtk::viewportGetViewWindow(viewport); }},
  });
  // Realizes the viewport, so it has to follow the failures checked above and precede the reads of
  // the windows below.
  const Shown shown(viewport);
  const Lumo::Gdk::Window bin = Gtk::viewportGetBinWindow(viewport);
  const Lumo::Gdk::Window view = Gtk::viewportGetViewWindow(viewport);
  EXPECT_EQ(cOf(bin), gtk_viewport_get_bin_window(cOf(viewport)));
  EXPECT_EQ(cOf(view), gtk_viewport_get_view_window(cOf(viewport)));
  // They are two windows, the bin window lying inside the view window and moving as the content
  // scrolls, so getters that returned the same one would be wrong.
  EXPECT_NE(bin, view);
}

}  // namespace
