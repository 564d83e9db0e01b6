// The assistant: pages and their numbers, page types and states, titles and
// images, navigation through the forward-page function, and "prepare".
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Lumo/GdkPixbuf/Objects/Pixbuf.hpp"
#include "Lumo/Gtk.hpp"
#include "RefCount.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// An assistant with `count` label pages, the first one current.
struct Pages {
  Gtk::Assistant assistant = Gtk::assistantNew();
  // Keeps a wrapper for each page, so tests can name pages by index and compare their addresses.
  std::vector<Gtk::Label> pages;

  explicit Pages(int count) {
    for (int i = 0; i < count; ++i) {
      pages.push_back(Gtk::labelNew("page " + std::to_string(i)));
      Gtk::widgetShow(pages.back());  // GTK skips hidden pages
      Gtk::assistantAppendPage(assistant, pages.back());
    }
  }
  // An assistant is a toplevel that GTK keeps until it is destroyed. Doing so in the destructor
  // also covers a test that stops early, and the page wrappers are still alive while this body
  // runs.
  ~Pages() { Gtk::widgetDestroy(assistant); }
};

}  // namespace

TEST(AssistantTest, PageNumbersCountAndLookup) {
  Gtk::Assistant assistant = Gtk::assistantNew();
  EXPECT_EQ(Gtk::assistantGetNPages(assistant), 0);
  // Pages are counted from 0, so -1 stands for having no current page.
  EXPECT_EQ(Gtk::assistantGetCurrentPage(assistant), -1);
  EXPECT_FALSE(Gtk::assistantGetNthPage(assistant, 0).has_value());

  std::vector<Gtk::Label> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(Gtk::labelNew(std::to_string(i)));
    EXPECT_EQ(Gtk::assistantAppendPage(assistant, pages.back()), i);
  }
  Gtk::Box first = Gtk::boxNew(Gtk::OrientationVertical, 0);
  // Prepending shifts the three labels from 0, 1, 2 to 1, 2, 3.
  EXPECT_EQ(Gtk::assistantPrependPage(assistant, first), 0);
  Gtk::Button middle = Gtk::buttonNewWithLabel("middle");
  // Inserting at 2 puts the button between the first and second label: box, label 0, button, label
  // 1, label 2. That makes five pages, so 5 is the first number out of range further down.
  EXPECT_EQ(Gtk::assistantInsertPage(assistant, middle, 2), 2);
  EXPECT_EQ(Gtk::assistantGetNPages(assistant), 5);

  // Two lookups of one page: two wrappers, each with a reference of its own.
  const unsigned held = refCount(middle);
  {
    auto a = Gtk::assistantGetNthPage(assistant, 2);
    auto b = Gtk::assistantGetNthPage(assistant, 2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->managedPtr().peek(), middle.managedPtr().peek());
    EXPECT_EQ(refCount(middle), held + 2);
  }
  EXPECT_EQ(refCount(middle), held);
  EXPECT_FALSE(Gtk::assistantGetNthPage(assistant, 5).has_value());
  // -1 asks GTK for the last page.
  auto last = Gtk::assistantGetNthPage(assistant, -1);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->managedPtr().peek(), pages.back().managedPtr().peek());

  Gtk::assistantRemovePage(assistant, 0);
  EXPECT_EQ(Gtk::assistantGetNPages(assistant), 4);
  Gtk::widgetDestroy(assistant);
  // The assistant's reference is gone as well, which leaves only the wrapper `middle`.
  EXPECT_EQ(refCount(middle), 1u);
}

TEST(AssistantTest, PageTypesAndStatesRoundTrip) {
  Pages p(1);
  const Gtk::Label& page = p.pages[0];
  // The order matters: each position is also the member's numeric value in GTK, and the loop
  // compares it with what the C getter returns.
  const Gtk::AssistantPageType types[] = {Gtk::AssistantPageTypeContent, Gtk::AssistantPageTypeIntro,
                                          Gtk::AssistantPageTypeConfirm, Gtk::AssistantPageTypeSummary,
                                          Gtk::AssistantPageTypeProgress, Gtk::AssistantPageTypeCustom};
  for (std::int32_t c = 0; c < 6; ++c) {
    SCOPED_TRACE(c);
    Gtk::assistantSetPageType(p.assistant, page, types[c]);
    EXPECT_EQ(Gtk::assistantGetPageType(p.assistant, page), types[c]);
    // Reading through C as well catches a mapping that is wrong in the same way in both
    // directions, which a round trip through the binding would hide.
    EXPECT_EQ(gtk_assistant_get_page_type(GTK_ASSISTANT(p.assistant.managedPtr().peek()),
                                          GTK_WIDGET(page.managedPtr().peek())),
              c);
  }
  // The catch-all with a named member's value is that member.
  Gtk::assistantSetPageType(p.assistant, page, Gtk::AnotherAssistantPageType(3));
  // Index 3 in the table above is Summary, so the value built from the bare number must compare
  // equal to the named member.
  EXPECT_EQ(Gtk::assistantGetPageType(p.assistant, page), Gtk::AssistantPageTypeSummary);

  // Ends on false after true, so each flag is seen to change in both directions.
  for (bool setting : {true, false}) {
    Gtk::assistantSetPageComplete(p.assistant, page, setting);
    EXPECT_EQ(Gtk::assistantGetPageComplete(p.assistant, page), setting);
    Gtk::assistantSetPageHasPadding(p.assistant, page, setting);
    EXPECT_EQ(Gtk::assistantGetPageHasPadding(p.assistant, page), setting);
  }
  try {
    (void)Gtk::assistantGetPageTitle(p.assistant, page);
    ADD_FAILURE() << "a page without a title gave one";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "assistantGetPageTitle");
  }
  for (const char* title : {"Ünïcode", ""}) {
    Gtk::assistantSetPageTitle(p.assistant, page, title);
    EXPECT_EQ(Gtk::assistantGetPageTitle(p.assistant, page), title);
  }
  // This property is an integer and not a boolean, hence the comparison with 0.
  EXPECT_EQ(Gtk::getAssistantUseHeaderBar(p.assistant), 0);
}

TEST(AssistantTest, PageImagesAreErrorsUntilSet) {
  Pages p(1);
  const Gtk::Label& page = p.pages[0];
  try {
    (void)Gtk::assistantGetPageSideImage(p.assistant, page);
    ADD_FAILURE() << "a page without a side image gave one";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "assistantGetPageSideImage");
  }
  auto image = lb::wrapObject<Lumo::GdkPixbuf::Pixbuf>(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 2, 2));
  // The same pixbuf is used for both images, so both have to be cleared before the last count can
  // come down to 1.
  Gtk::assistantSetPageSideImage(p.assistant, page, image);
  Gtk::assistantSetPageHeaderImage(p.assistant, page, image);
  EXPECT_EQ(Gtk::assistantGetPageSideImage(p.assistant, page).managedPtr().peek(), image.managedPtr().peek());
  EXPECT_EQ(Gtk::assistantGetPageHeaderImage(p.assistant, page).managedPtr().peek(), image.managedPtr().peek());
  const unsigned held = refCount(image);
  (void)Gtk::assistantGetPageSideImage(p.assistant, page);
  // The wrapper returned by the discarded read ends with that statement and takes its reference
  // along, so the count has not moved.
  EXPECT_EQ(refCount(image), held);
  Gtk::assistantSetPageHeaderImage(p.assistant, page, std::nullopt);
  EXPECT_THROW((void)Gtk::assistantGetPageHeaderImage(p.assistant, page), lb::NullResultError);
  // GTK gives a page's images back only when they are replaced, not when
  // the assistant goes.
  Gtk::assistantSetPageSideImage(p.assistant, page, std::nullopt);
  EXPECT_EQ(refCount(image), 1u);
}

TEST(AssistantTest, ForwardPageFunctionLeadsNextPageAndPrepareSeesThePage) {
  Pages p(4);
  std::vector<std::int32_t> asked;
  std::vector<void*> prepared;
  Gtk::onAssistantPrepare(p.assistant, [&](const Gtk::Widget& page) { prepared.push_back(page.managedPtr().peek()); });
  // Making page 0 current emits "prepare" for it, which is the first of the four entries checked
  // at the end.
  Gtk::assistantSetCurrentPage(p.assistant, 0);
  EXPECT_EQ(Gtk::assistantGetCurrentPage(p.assistant), 0);

  // Skips a page each time: from page 0 it answers 2, so page 1 is never prepared.
  Gtk::assistantSetForwardPageFunc(p.assistant, [&](std::int32_t current) {
    asked.push_back(current);
    return current + 2;
  });
  // GTK may already consult the function while it is being installed, to update the buttons. Those
  // calls are dropped so that the first entry belongs to the step below.
  asked.clear();
  Gtk::assistantNextPage(p.assistant);
  EXPECT_EQ(Gtk::assistantGetCurrentPage(p.assistant), 2);
  // Only the first question is checked, because GTK may ask again from page 2 once it has arrived
  // there.
  EXPECT_EQ(asked.front(), 0);

  // Without a function GTK goes to the following page again.
  Gtk::assistantSetForwardPageFunc(p.assistant, std::nullopt);
  Gtk::assistantNextPage(p.assistant);
  EXPECT_EQ(Gtk::assistantGetCurrentPage(p.assistant), 3);
  // Going back prepares page 2 a second time, so the recorded order is 0, 2, 3, 2.
  Gtk::assistantPreviousPage(p.assistant);
  EXPECT_EQ(Gtk::assistantGetCurrentPage(p.assistant), 2);
  EXPECT_EQ(prepared, (std::vector<void*>{p.pages[0].managedPtr().peek(), p.pages[2].managedPtr().peek(),
                                          p.pages[3].managedPtr().peek(), p.pages[2].managedPtr().peek()}));
}

TEST(AssistantTest, ApplyCloseAndActionWidgets) {
  Pages p(1);
  int applied = 0;
  int closed = 0;
  // One handler runs in the normal phase and one after it, so a single "apply" raises the count to
  // 2, while "close" with its one handler gives 1.
  Gtk::onAssistantApply(p.assistant, [&] { ++applied; });
  Gtk::afterAssistantApply(p.assistant, [&] { ++applied; });
  Gtk::onAssistantClose(p.assistant, [&] { ++closed; });
  // The signals are emitted directly, so the test needs neither a shown assistant nor a button
  // press.
  g_signal_emit_by_name(p.assistant.managedPtr().peek(), "apply");
  g_signal_emit_by_name(p.assistant.managedPtr().peek(), "close");
  EXPECT_EQ(applied, 2);
  EXPECT_EQ(closed, 1);

  Gtk::Button extra = Gtk::buttonNewWithLabel("Extra");
  Gtk::assistantAddActionWidget(p.assistant, extra);
  // Having a parent shows that the button was placed inside the assistant; after the removal it
  // has none, and only the wrapper's reference remains.
  EXPECT_NE(gtk_widget_get_parent(GTK_WIDGET(extra.managedPtr().peek())), nullptr);
  Gtk::assistantRemoveActionWidget(p.assistant, extra);
  EXPECT_EQ(gtk_widget_get_parent(GTK_WIDGET(extra.managedPtr().peek())), nullptr);
  EXPECT_EQ(refCount(extra), 1u);
  // Nothing is observed after these last two calls; they only have to go through on an assistant
  // that was never shown.
  Gtk::assistantCommit(p.assistant);
  Gtk::assistantUpdateButtonsState(p.assistant);
}
