// Status bars (messages pushed, popped and removed by context and id, with
// the signals that report the top message), separators, calendars (dates,
// marks, display options and the detail function's life) and drawing areas
// (the draw signal's context is the one GTK draws on).
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "WidgetsFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace Cairo = Lumo::Cairo;
using namespace Widgets;

// A drawing context over an image surface of its own, for drawing a widget
// synchronously and reading the pixels back.
class Canvas {
 public:
  // The surface is initialized before the context made from it, because members are built in the
  // order they are declared; putting context_ first would hand cairo_create an unset pointer.
  Canvas(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        context_(Lumo::Base::wrapBoxed<Cairo::Context>(cairo_create(surface_))) {}
  // Gives up only this object's reference. The context is still alive while this body runs, and
  // cairo keeps a surface alive as long as a context draws on it.
  ~Canvas() { cairo_surface_destroy(surface_); }
  // A copy would drop the same surface reference a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const Cairo::Context& context() const { return context_; }
  // Reads one pixel as a native 32-bit value with alpha in the top byte, then red, green and blue.
  // Rows lie stride bytes apart, so y moves in bytes and x in whole pixels: on a 20-wide canvas
  // with a stride of 80, pixel (10, 10) starts at byte 840. The coordinates are not checked and
  // must lie inside the surface.
  std::uint32_t pixel(int x, int y) const {
    // Cairo may hold back drawing, so it has to be flushed before the memory is read directly.
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  }

 private:
  cairo_surface_t* surface_;
  Cairo::Context context_;
};

TEST(Statusbar, MessagesStackPerContextAndTheTopOneIsReported) {
  const Gtk::Statusbar bar = Gtk::statusbarNew();
  const std::uint32_t files = Gtk::statusbarGetContextId(bar, "files");
  const std::uint32_t network = Gtk::statusbarGetContextId(bar, "");
  EXPECT_NE(files, network);
  // Asking again with the same description gives the same id, not a fresh one.
  EXPECT_EQ(Gtk::statusbarGetContextId(bar, "files"), files);

  std::vector<std::pair<std::uint32_t, std::string>> pushed;
  std::vector<std::pair<std::uint32_t, std::optional<std::string>>> popped;
  Gtk::onStatusbarTextPushed(bar, [&](std::uint32_t context, const std::string& text) {
    pushed.emplace_back(context, text);
  });
  // The text is optional because popping the last message leaves nothing on top to report.
  Gtk::onStatusbarTextPopped(bar, [&](const Gtk::Statusbar& emitter, std::uint32_t context,
                                      const std::optional<std::string>& text) {
    EXPECT_EQ(emitter, bar);
    popped.emplace_back(context, text);
  });

  // After these three pushes the stack, from the top, is "saved", offline, opened, with messages
  // of both contexts in one pile.
  const std::uint32_t opened = Gtk::statusbarPush(bar, files, "opened ✓");
  const std::uint32_t offline = Gtk::statusbarPush(bar, network, "");
  Gtk::statusbarPush(bar, files, "saved");
  EXPECT_NE(opened, offline);
  EXPECT_EQ(pushed, (std::vector<std::pair<std::uint32_t, std::string>>{
                        {files, "opened ✓"}, {network, ""}, {files, "saved"}}));

  Gtk::statusbarRemove(bar, network, offline);  // below the top: removed without a report
  EXPECT_TRUE(popped.empty());
  // Takes off "saved", the topmost message of this context. With offline already gone, opened is
  // the new top and is what the signal carries.
  Gtk::statusbarPop(bar, files);
  Gtk::statusbarRemove(bar, files, opened);  // the top: reported as a pop
  Gtk::statusbarPush(bar, network, "later");
  // "later" is the only message and sits on top, so removing its whole context is reported as a
  // pop too.
  Gtk::statusbarRemoveAll(bar, network);
  // The stack is empty here, yet a pop still emits the signal.
  Gtk::statusbarPop(bar, 0);
  // Each entry is the message left on top, not the one taken off. The first comes from popping
  // "saved"; the other three, from the removal of opened, the removal of all and the pop on the
  // empty stack, leave no message and so carry context 0 and no text.
  EXPECT_EQ(popped, (std::vector<std::pair<std::uint32_t, std::optional<std::string>>>{
                        {files, "opened ✓"}, {0, std::nullopt}, {0, std::nullopt}, {0, std::nullopt}}));

  // A context id past the signed range reaches the handler unsigned.
  g_signal_emit_by_name(cOf(bar), "text-pushed", 0x80000001u, "high");
  // Read as a signed 32-bit number this id would be -2147483647.
  EXPECT_EQ(pushed.back(), std::make_pair(0x80000001u, std::string("high")));
}

TEST(Statusbar, MessageAreaIsHandedOutWithAReferenceOfItsOwn) {
  const Gtk::Statusbar bar = Gtk::statusbarNew();
  // The C getter lends its pointer without adding a reference, so the count taken next is the
  // bar's own baseline.
  GtkWidget* const box = gtk_statusbar_get_message_area(GTK_STATUSBAR(cOf(bar)));
  const unsigned before = refCount(box);
  {
    // The inner scope ends this wrapper before the last check, which then shows that its reference
    // was given back. The temporary in the comparison below must return its own as well.
    const Gtk::Box area = Gtk::statusbarGetMessageArea(bar);
    EXPECT_EQ(countOf(area), before + 1);
    EXPECT_EQ(Gtk::statusbarGetMessageArea(bar), area);
  }
  EXPECT_EQ(refCount(box), before);
}

TEST(Separator, OrientationIsTheOneAskedFor) {
  EXPECT_EQ(Gtk::orientableGetOrientation(Gtk::separatorNew(Gtk::OrientationVertical)), Gtk::OrientationVertical);
  EXPECT_EQ(Gtk::orientableGetOrientation(Gtk::separatorNew(Gtk::OrientationHorizontal)), Gtk::OrientationHorizontal);
  // These two constructors take no orientation, so each has to set its own.
  EXPECT_EQ(Gtk::orientableGetOrientation(Gtk::hSeparatorNew()), Gtk::OrientationHorizontal);
  EXPECT_EQ(Gtk::orientableGetOrientation(Gtk::vSeparatorNew()), Gtk::OrientationVertical);
}

TEST(Calendar, SelectedDateComesBackYearFirst) {
  const Gtk::Calendar calendar = Gtk::calendarNew();
  int selected = 0;
  int monthChanged = 0;
  Gtk::onCalendarDaySelected(calendar, [&] { ++selected; });
  Gtk::onCalendarMonthChanged(calendar, [&](const Gtk::Calendar& emitter) {
    EXPECT_EQ(emitter, calendar);
    ++monthChanged;
  });
  // Months count from 0, so 1 is February, and 2024 is a leap year, which makes the 29th a real
  // day. The month goes in before the year here, while the date comes back year first.
  Gtk::calendarSelectMonth(calendar, 1, 2024);
  Gtk::calendarSelectDay(calendar, 29);
  EXPECT_EQ(Gtk::calendarGetDate(calendar), std::make_tuple(2024u, 1u, 29u));
  // The property getters return signed values where calendarGetDate returns unsigned ones, hence
  // the separate tuple.
  EXPECT_EQ(std::make_tuple(Gtk::getCalendarYear(calendar), Gtk::getCalendarMonth(calendar), Gtk::getCalendarDay(calendar)),
            std::make_tuple(2024, 1, 29));
  // At least one, not exactly one, so extra emissions by GTK do not fail the test.
  EXPECT_GE(selected, 1);
  EXPECT_GE(monthChanged, 1);

  Gtk::setCalendarDay(calendar, 0);  // no day selected
  EXPECT_EQ(std::get<2>(Gtk::calendarGetDate(calendar)), 0u);
}

TEST(Calendar, MarksAreKeptPerDayAndDaysOutsideTheMonthAreNone) {
  const Gtk::Calendar calendar = Gtk::calendarNew();
  Gtk::calendarMarkDay(calendar, 5);
  Gtk::calendarMarkDay(calendar, 31);
  // Just below and just above the valid days 1 to 31, and a value that would turn negative if it
  // were narrowed to a signed int. Marking them must be ignored and asking about them must answer
  // false.
  for (const std::uint32_t day : {0u, 32u, 4000000000u}) {
    Gtk::calendarMarkDay(calendar, day);
    EXPECT_FALSE(Gtk::calendarGetDayIsMarked(calendar, day));
  }
  EXPECT_TRUE(Gtk::calendarGetDayIsMarked(calendar, 5));
  EXPECT_FALSE(Gtk::calendarGetDayIsMarked(calendar, 6));
  // Day 31 stays marked through this, which shows that unmarking touches one day and leaves
  // clearing the marks something to do.
  Gtk::calendarUnmarkDay(calendar, 5);
  EXPECT_FALSE(Gtk::calendarGetDayIsMarked(calendar, 5));
  EXPECT_TRUE(Gtk::calendarGetDayIsMarked(calendar, 31));
  Gtk::calendarClearMarks(calendar);
  EXPECT_FALSE(Gtk::calendarGetDayIsMarked(calendar, 31));
}

TEST(Calendar, DisplayOptionsAreAListOfFlags) {
  const Gtk::Calendar calendar = Gtk::calendarNew();
  // An empty list turns every flag off, including the heading, which a new calendar shows by
  // default.
  Gtk::calendarSetDisplayOptions(calendar, {});
  EXPECT_TRUE(Gtk::calendarGetDisplayOptions(calendar).empty());
  EXPECT_FALSE(Gtk::getCalendarShowHeading(calendar));
  Gtk::calendarSetDisplayOptions(calendar,
                                 {Gtk::CalendarDisplayOptionsShowHeading, Gtk::CalendarDisplayOptionsShowDetails});
  // The heading is bit 0 and the details are bit 5, so the combined value is 1 + 32 = 33.
  EXPECT_EQ(static_cast<int>(gtk_calendar_get_display_options(GTK_CALENDAR(cOf(calendar)))), 33);
  EXPECT_EQ(Gtk::calendarGetDisplayOptions(calendar),
            (std::vector<Gtk::CalendarDisplayOptions>{Gtk::CalendarDisplayOptionsShowHeading,
                                                      Gtk::CalendarDisplayOptionsShowDetails}));
  // Setting the property adds its flag to the two already set and does not replace them.
  Gtk::setCalendarShowWeekNumbers(calendar, true);
  EXPECT_EQ(Gtk::calendarGetDisplayOptions(calendar).size(), 3u);

  // The negative row count has to come back as it went in, with its sign.
  Gtk::calendarSetDetailHeightRows(calendar, -2);
  Gtk::calendarSetDetailWidthChars(calendar, 4);
  EXPECT_EQ(std::make_tuple(Gtk::calendarGetDetailHeightRows(calendar), Gtk::getCalendarDetailWidthChars(calendar)),
            std::make_tuple(-2, 4));
}

// GTK asks the detail function for every day it draws; the calendar each run
// gets may be kept, and a function replaced is released then.
TEST(Calendar, DetailFunctionServesEveryDrawUntilReplaced) {
  const Gtk::Calendar calendar = Gtk::calendarNew();
  Gtk::calendarSelectMonth(calendar, 0, 2025);
  Gtk::calendarSetDisplayOptions(calendar, {Gtk::CalendarDisplayOptionsShowHeading,
                                            Gtk::CalendarDisplayOptionsShowDayNames,
                                            Gtk::CalendarDisplayOptionsShowDetails});
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> asked;
  std::optional<Gtk::Calendar> kept;
  // Tracks the detail function's lifetime: the lambda holds a copy of the token, and the weak
  // pointer tells when the last copy is gone.
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> first = token;
  Gtk::calendarSetDetailFunc(calendar, [&asked, &kept, token](const Gtk::Calendar& shown, std::uint32_t year,
                                                              std::uint32_t month, std::uint32_t day) {
    kept = shown;
    asked.emplace_back(year, month, day);
    // Only the 5th has a detail; an empty optional means the day has none.
    return day == 5 ? std::optional<std::string>("détail") : std::nullopt;
  });
  // Drops the test's own share, so from here only the stored function keeps the token alive.
  token.reset();
  const Shown window(calendar);
  const Canvas canvas(400, 400);
  Gtk::widgetDraw(calendar, canvas.context());
  // The second draw shows that the function outlives its first run.
  Gtk::widgetDraw(calendar, canvas.context());
  ASSERT_FALSE(asked.empty());
  // January is month 0, so the 5th is asked for as (2025, 0, 5).
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_tuple(2025u, 0u, 5u)), asked.end());
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, calendar);

  EXPECT_FALSE(first.expired());
  // Replacing the function must release the old one at once, along with its references to this
  // test's locals.
  Gtk::calendarSetDetailFunc(calendar, [](const Gtk::Calendar&, std::uint32_t, std::uint32_t, std::uint32_t) {
    return std::optional<std::string>();
  });
  EXPECT_TRUE(first.expired());
  kept.reset();
}

// Without a window GTK has made no GL context: the area's settings are kept,
// and asking for the context fails naming the operation.
TEST(GLArea, SettingsRoundTripAndAMissingContextFails) {
  const Gtk::GLArea area = Gtk::gLAreaNew();
  // Going through both values keeps a setting from passing merely because its default matches.
  for (const bool on : {false, true}) {
    Gtk::gLAreaSetHasAlpha(area, on);
    Gtk::gLAreaSetHasDepthBuffer(area, on);
    Gtk::setGLAreaHasStencilBuffer(area, on);
    Gtk::gLAreaSetAutoRender(area, on);
    Gtk::gLAreaSetUseEs(area, on);
    EXPECT_EQ(std::make_tuple(Gtk::getGLAreaHasAlpha(area), Gtk::gLAreaGetHasDepthBuffer(area),
                              Gtk::gLAreaGetHasStencilBuffer(area), Gtk::getGLAreaAutoRender(area),
                              Gtk::gLAreaGetUseEs(area)),
              std::make_tuple(on, on, on, on, on));
  }
  Gtk::gLAreaSetRequiredVersion(area, 4, 1);
  EXPECT_EQ(Gtk::gLAreaGetRequiredVersion(area), std::make_tuple(4, 1));

  EXPECT_FALSE(Gtk::gLAreaGetError(area).has_value());
  const Lumo::Base::GError error = Lumo::Base::GError::make("lumo-widgets-test", 3, "no GL here");
  Gtk::gLAreaSetError(area, error);
  // Taken before the area's error is cleared and read afterwards, so it has to be a copy that does
  // not depend on the area.
  const std::optional<Lumo::Base::GError> copy = Gtk::gLAreaGetError(area);
  Gtk::gLAreaSetError(area, std::nullopt);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->gerrorMessage(), "no GL here");
  EXPECT_EQ(copy->code(), 3);
  EXPECT_EQ(error.gerrorMessage(), "no GL here");  // still the caller's
  EXPECT_FALSE(Gtk::gLAreaGetError(area).has_value());

  Gtk::gLAreaQueueRender(area);
  expectEachFails<Lumo::Base::NullResultError>({
      {"gLAreaGetContext", [&] { Gtk::gLAreaGetContext(area); }},
      {"getGLAreaContext", [&] { Gtk::getGLAreaContext(area); }},
  });
}

TEST(GLArea, ResizeHandlersGetTheSizeWidthFirst) {
  const Gtk::GLArea area = Gtk::gLAreaNew();
  std::vector<std::tuple<std::int32_t, std::int32_t>> sizes;
  // Handlers connected this way run before the signal's default one, so stopping the emission here
  // keeps that one from running.
  Gtk::onGLAreaResize(area, [&](const Gtk::GLArea& emitter, std::int32_t width, std::int32_t height) {
    sizes.emplace_back(width, height);
    // GTK's own handler sets the GL viewport, which needs a context.
    g_signal_stop_emission_by_name(cOf(emitter), "resize");
  });
  // Two extremes that differ, so swapped or narrowed arguments would show up in the recorded pair.
  g_signal_emit_by_name(cOf(area), "resize", -1, G_MAXINT);
  EXPECT_EQ(sizes, (std::vector<std::tuple<std::int32_t, std::int32_t>>{{-1, G_MAXINT}}));
}

TEST(DrawingArea, DrawHandlerPaintsOnTheContextGtkDrawsWith) {
  const Gtk::DrawingArea area = Gtk::drawingAreaNew();
  // Makes the area at least as large as the canvas, so the sampled middle pixel lies inside it.
  Gtk::widgetSetSizeRequest(area, 20, 20);
  int draws = 0;
  Gtk::onWidgetDraw(area, [&](const Gtk::Widget& emitter, const Cairo::Context& cr) {
    EXPECT_EQ(emitter, area);
    ++draws;
    cairo_set_source_rgb(cOf(cr), 1, 0, 0);
    cairo_paint(cOf(cr));
    return true;
  });
  const Shown window(area);
  // Showing the window may already have drawn the area any number of times, so only the difference
  // from this count is checked.
  const int shownDraws = draws;
  const Canvas canvas(20, 20);
  Gtk::widgetDraw(area, canvas.context());
  EXPECT_EQ(draws, shownDraws + 1);
  // Opaque red: alpha ff, red ff, green and blue 00. A new image surface starts fully transparent,
  // so the colour can only come from the handler painting on this canvas.
  EXPECT_EQ(canvas.pixel(10, 10), 0xffff0000u);
}

}  // namespace
