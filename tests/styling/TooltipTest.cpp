// Tooltips: a query-tooltip handler receives GTK's tooltip lent for the call
// (a wrapper it keeps holds a reference of its own), fills it with a custom
// widget, icons, text or markup, and a widget's own tooltip text and markup
// read back as GTK keeps them.
#include "StylingFixture.hpp"

namespace Gtk = Lumo::Gtk;
using Styling::cOf;
using Styling::refCount;

namespace {

// A tooltip made as GTK makes its own, and the emission that GTK runs when
// the pointer rests over a widget.
class QueryTooltip : public ::testing::Test {
 protected:
  void TearDown() override { g_object_unref(tooltip_); }

  bool query(const Gtk::Widget& widget, int x, int y) {
    gboolean shown = FALSE;
    g_signal_emit_by_name(cOf(widget), "query-tooltip", x, y, FALSE, tooltip_, &shown);
    return shown != FALSE;
  }

  GtkTooltip* const tooltip_ = GTK_TOOLTIP(g_object_new(GTK_TYPE_TOOLTIP, nullptr));
  const Gtk::Label label_ = Gtk::labelNew("target");
};

TEST_F(QueryTooltip, HandlerGetsItsArgumentsAndGtkKeepsTheCustomWidget) {
  const Gtk::Label custom = Gtk::labelNew("custom");
  const unsigned customBefore = refCount(cOf(custom));
  std::vector<std::tuple<int, int, bool>> seen;
  Gtk::widgetSetHasTooltip(label_, true);
  Gtk::onWidgetQueryTooltip(label_, [&](std::int32_t x, std::int32_t y, bool keyboard, const Gtk::Tooltip& tooltip) {
    seen.emplace_back(x, y, keyboard);
    EXPECT_EQ(cOf(tooltip), tooltip_);
    EXPECT_EQ(refCount(tooltip_), 2u);  // GTK's and the emission's: the handler's wrapper takes none
    Gtk::tooltipSetCustom(tooltip, custom);
    return true;
  });

  EXPECT_TRUE(query(label_, 3, 4));
  EXPECT_EQ(seen, (std::vector<std::tuple<int, int, bool>>{{3, 4, false}}));
  EXPECT_EQ(refCount(tooltip_), 1u);
  EXPECT_GT(refCount(cOf(custom)), customBefore);  // the tooltip holds its custom widget

  gtk_tooltip_set_custom(tooltip_, nullptr);
  EXPECT_EQ(refCount(cOf(custom)), customBefore);
}

TEST_F(QueryTooltip, AWrapperKeptAfterTheEmissionHoldsItsOwnReference) {
  std::optional<Gtk::Tooltip> kept;
  Gtk::onWidgetQueryTooltip(label_, [&](std::int32_t, std::int32_t, bool, const Gtk::Tooltip& tooltip) {
    kept = tooltip;
    return false;
  });
  EXPECT_FALSE(query(label_, 0, 0));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(refCount(tooltip_), 2u);
  Gtk::tooltipSetText(*kept, "still usable");
  kept.reset();
  EXPECT_EQ(refCount(tooltip_), 1u);
}

TEST_F(QueryTooltip, AHandlerReturningFalseLeavesGtksOwnTooltip) {
  Gtk::widgetSetTooltipText(label_, "text");
  EXPECT_TRUE(query(label_, 0, 0));  // GTK's own handler shows the text
  Gtk::onWidgetQueryTooltip(label_, [](std::int32_t, std::int32_t, bool, const Gtk::Tooltip&) { return false; });
  // Handlers run before the class handler and stop the emission on true only.
  EXPECT_TRUE(query(label_, 0, 0));
}

TEST_F(QueryTooltip, ContentSettersTakeAbsentEmptyAndOutOfRangeValues) {
  const Gtk::Tooltip tooltip = Lumo::Base::newObject<Gtk::Tooltip>(tooltip_);
  EXPECT_EQ(Gtk::toTooltip(tooltip), tooltip);
  Gtk::tooltipSetText(tooltip, "plain ü");
  Gtk::tooltipSetText(tooltip, "");
  Gtk::tooltipSetText(tooltip, std::nullopt);
  Gtk::tooltipSetMarkup(tooltip, "<b>bold</b>");
  Gtk::tooltipSetMarkup(tooltip, std::nullopt);
  for (const std::int32_t size : {-1, 0, 100}) {
    Gtk::tooltipSetIconFromIconName(tooltip, "edit-copy", size);
    Gtk::tooltipSetIconFromStock(tooltip, "gtk-ok", size);
  }
  Gtk::tooltipSetIconFromIconName(tooltip, "", 1);
  Gtk::tooltipSetIconFromIconName(tooltip, std::nullopt, 1);
  Gtk::tooltipSetIconFromStock(tooltip, std::nullopt, 1);
  Gtk::tooltipSetIconFromGicon(tooltip, std::nullopt, 1);

  const Lumo::Gio::Icon icon = Lumo::Base::wrapObject<Lumo::Gio::Icon>(g_themed_icon_new("edit-paste"));
  Gtk::tooltipSetIconFromGicon(tooltip, icon, 2);
  EXPECT_EQ(refCount(cOf(icon)), 2u);  // GTK's image keeps the icon, the wrapper keeps its own

  const Lumo::GdkPixbuf::Pixbuf pixbuf = Lumo::Base::wrapObject<Lumo::GdkPixbuf::Pixbuf>(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4));
  Gtk::tooltipSetIcon(tooltip, pixbuf);
  EXPECT_EQ(refCount(cOf(pixbuf)), 2u);
  Gtk::tooltipSetIcon(tooltip, std::nullopt);

  GdkRectangle area{1, 2, 3, 4};
  const Lumo::Gdk::Rectangle rectangle = Lumo::Base::newBoxed<Lumo::Gdk::Rectangle>(&area);
  Gtk::tooltipSetTipArea(tooltip, rectangle);
  EXPECT_EQ(cOf(rectangle)->width, 3);  // lent, not consumed
  Gtk::tooltipTriggerTooltipQuery(Lumo::Base::newObject<Lumo::Gdk::Display>(gdk_display_get_default()));
}

using WidgetTooltip = ::testing::Test;

TEST_F(WidgetTooltip, TextAndMarkupReadBackAsGtkKeepsThem) {
  const Gtk::Label label = Gtk::labelNew("x");
  EXPECT_FALSE(Gtk::widgetGetTooltipText(label).has_value());
  EXPECT_FALSE(Gtk::widgetGetHasTooltip(label));

  Gtk::widgetSetTooltipText(label, "a<b ü");
  EXPECT_EQ(Gtk::widgetGetTooltipText(label), "a<b ü");
  EXPECT_EQ(Gtk::widgetGetTooltipMarkup(label), "a&lt;b ü");  // text is escaped into markup
  EXPECT_TRUE(Gtk::widgetGetHasTooltip(label));

  Gtk::widgetSetTooltipMarkup(label, "<b>bold</b>");
  EXPECT_EQ(Gtk::widgetGetTooltipText(label), "bold");

  Gtk::widgetSetTooltipText(label, "");  // GTK treats empty as none
  EXPECT_FALSE(Gtk::widgetGetTooltipText(label).has_value());
  EXPECT_FALSE(Gtk::widgetGetHasTooltip(label));

  Gtk::widgetSetTooltipText(label, "again");
  Gtk::widgetSetTooltipText(label, std::nullopt);
  EXPECT_FALSE(Gtk::widgetGetTooltipMarkup(label).has_value());
}

TEST_F(WidgetTooltip, CustomTooltipWindowIsHeldByTheWidget) {
  const Gtk::Label label = Gtk::labelNew("x");
  const Gtk::Window popup = Gtk::windowNew(Gtk::WindowTypePopup);
  const unsigned before = refCount(cOf(popup));
  Gtk::widgetSetTooltipWindow(label, popup);
  EXPECT_EQ(Gtk::widgetGetTooltipWindow(label), popup);
  EXPECT_EQ(refCount(cOf(popup)), before + 1);
  EXPECT_TRUE(Gtk::widgetGetHasTooltip(label));
  Gtk::widgetSetTooltipWindow(label, std::nullopt);
  EXPECT_EQ(refCount(cOf(popup)), before);
  Gtk::widgetTriggerTooltipQuery(label);
}

}  // namespace
