// Families whose GTK side loses memory of its own on every use, the same
// from C: each status icon three small blocks, the application chooser
// GIO's index of desktop files, the page setup the values it copies from its
// paper size's variant, each font selection an accessible relation. LeakSanitizer cannot tell those from ours, so these
// tests run unsanitized only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChoosersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Choosers;

TEST(AppChooser, ButtonKeepsItsContentTypeAndCustomItems) {
  const Gtk::AppChooserButton button = Gtk::appChooserButtonNew("text/plain");
  EXPECT_EQ(Gtk::appChooserGetContentType(button), "text/plain");
  const Lumo::Gio::Icon icon = lb::wrapObject<Lumo::Gio::Icon>(g_themed_icon_new("text-x-generic"));
  // The item has to be appended under the name "custom" before the call two lines down can select
  // it by that same name.
  Gtk::appChooserButtonAppendCustomItem(button, "custom", "Custom", icon);
  Gtk::appChooserButtonAppendSeparator(button);
  Gtk::appChooserButtonSetActiveCustomItem(button, "custom");
  Gtk::appChooserButtonSetHeading(button, "Open with");
  EXPECT_EQ(Gtk::appChooserButtonGetHeading(button), "Open with");
  Gtk::appChooserRefresh(button);

  // A widget without a default text fails naming the getter, as GTK gives NULL.
  const Gtk::AppChooserWidget widget = Gtk::appChooserWidgetNew("text/plain");
  // This check has to run before the setter below: once a text is set, the getter returns it
  // instead of failing.
  expectEachFails<lb::NullResultError>(
      {{"appChooserWidgetGetDefaultText", [&] { Gtk::appChooserWidgetGetDefaultText(widget); }}});
  Gtk::appChooserWidgetSetDefaultText(widget, "Nothing found");
  EXPECT_EQ(Gtk::appChooserWidgetGetDefaultText(widget), "Nothing found");
}

// Two emissions go to two handlers, one connected without a detail and one for "mine", and the two
// vectors record which handler heard which name.
TEST(AppChooser, CustomItemHandlersServeTheirDetailOnly) {
  const Gtk::AppChooserButton button = Gtk::appChooserButtonNew("text/plain");
  std::vector<std::string> every;
  std::vector<std::string> mine;
  // With std::nullopt as the detail the handler is connected to the plain signal, so both
  // emissions below reach it.
  Gtk::onAppChooserButtonCustomItemActivated(button, std::nullopt, [&](const std::string& name) { every.push_back(name); });
  // This handler runs only for emissions with the detail "mine". It also takes the emitting
  // button, which must compare equal to the wrapper it was connected through.
  Gtk::afterAppChooserButtonCustomItemActivated(button, "mine", [&](const Gtk::AppChooserButton& self, const std::string& name) {
    EXPECT_EQ(self, button);
    mine.push_back(name);
  });
  // The part after "::" picks the handlers, while the last argument is the string they receive.
  // This emission runs both handlers, so each vector gets "mine".
  g_signal_emit_by_name(cOf(button), "custom-item-activated::mine", "mine");
  // The detail "other" matches only the handler without a detail. The empty name must arrive as an
  // empty string, which is why the first vector ends as {"mine", ""} and the second stays
  // {"mine"}.
  g_signal_emit_by_name(cOf(button), "custom-item-activated::other", "");
  EXPECT_EQ(every, (std::vector<std::string>{"mine", ""}));
  EXPECT_EQ(mine, std::vector<std::string>{"mine"});
}

TEST(StatusIcon, ConstructorsAndTexts) {
  const Gtk::StatusIcon icon = Gtk::statusIconNewFromIconName("dialog-information");
  // One reference means that the wrapper is the sole owner of the new icon.
  EXPECT_EQ(refCount(cOf(icon)), 1u);
  EXPECT_EQ(Gtk::statusIconGetStorageType(icon), Gtk::ImageTypeIconName);
  EXPECT_EQ(Gtk::statusIconGetIconName(icon), "dialog-information");
  Gtk::statusIconSetTitle(icon, "Lumo");
  EXPECT_EQ(Gtk::statusIconGetTitle(icon), "Lumo");
  Gtk::statusIconSetTooltipText(icon, "tip");
  EXPECT_EQ(Gtk::statusIconGetTooltipText(icon), "tip");
  Gtk::statusIconSetVisible(icon, false);
  EXPECT_FALSE(Gtk::statusIconGetVisible(icon));
  // A missing file still gives an icon (GTK shows the broken image).
  EXPECT_EQ(refCount(cOf(Gtk::statusIconNewFromFile("/nonexistent/lumo.png"))), 1u);
}

TEST(PageSetup, TheVariantFormKeepsThePaper) {
  const Gtk::PageSetup setup = Gtk::pageSetupNew();
  // A5 is not a paper GTK picks as its default, so a paper lost on the way through the variant
  // would show up as another name at the end.
  Gtk::pageSetupSetPaperSize(setup, Gtk::paperSizeNew("iso_a5"));
  const Gtk::PageSetup back = Gtk::pageSetupNewFromGvariant(Gtk::pageSetupToGvariant(setup));
  EXPECT_EQ(refCount(cOf(back)), 1u);
  EXPECT_EQ(Gtk::paperSizeGetName(Gtk::pageSetupGetPaperSize(back)), "iso_a5");
}

TEST(FontSelection, ReadingsWithoutASelectedFontAreAbsent) {
  const Gtk::FontSelection selection = Gtk::fontSelectionNew();
  // value_or turns an absent name into "", so this one check rules out both an absent and an empty
  // font name.
  EXPECT_FALSE(Gtk::fontSelectionGetFontName(selection).value_or("").empty());
  // An absent face or family comes back as std::nullopt here, unlike the default text of the
  // application chooser widget, whose getter throws.
  EXPECT_EQ(Gtk::fontSelectionGetFace(selection), std::nullopt);
  EXPECT_EQ(Gtk::fontSelectionGetFamily(selection), std::nullopt);
}

TEST(FontSelection, TheDialogsChildrenNameAndPreview) {
  const Gtk::FontSelectionDialog dialog = Gtk::fontSelectionDialogNew("");
  const Gtk::Widget selection = Gtk::fontSelectionDialogGetFontSelection(dialog);
  // The getter's result is held as a plain Gtk::Widget, so the real type is checked on the C
  // object.
  EXPECT_TRUE(GTK_IS_FONT_SELECTION(cOf(selection)));
  EXPECT_NE(Gtk::fontSelectionDialogGetOkButton(dialog), Gtk::fontSelectionDialogGetCancelButton(dialog));
  EXPECT_TRUE(Gtk::fontSelectionDialogSetFontName(dialog, "Monospace 11"));
  EXPECT_EQ(Gtk::fontSelectionDialogGetFontName(dialog), "Monospace 11");
  // An empty preview text is a value of its own and must read back as "".
  Gtk::fontSelectionDialogSetPreviewText(dialog, "");
  EXPECT_EQ(Gtk::fontSelectionDialogGetPreviewText(dialog), "");
  // GTK keeps its own reference to a toplevel window until it is destroyed, so letting the wrapper
  // go would not end the dialog. It comes last because the checks above still need the children.
  gtk_widget_destroy(GTK_WIDGET(cOf(dialog)));
}

TEST(AppChooser, TheDialogsHeadingAndWidget) {
  const Gtk::AppChooserDialog dialog = Gtk::appChooserDialogNewForContentType(std::nullopt, {}, "text/plain");
  // A heading never set reads as std::nullopt, while the empty one set next reads as "": the two
  // states must stay apart.
  EXPECT_EQ(Gtk::appChooserDialogGetHeading(dialog), std::nullopt);
  Gtk::appChooserDialogSetHeading(dialog, "");
  EXPECT_EQ(Gtk::getAppChooserDialogHeading(dialog), "");
  const Gtk::Widget widget = Gtk::appChooserDialogGetWidget(dialog);
  EXPECT_TRUE(GTK_IS_APP_CHOOSER_WIDGET(cOf(widget)));
  EXPECT_EQ(Gtk::appChooserGetContentType(dialog), "text/plain");
  // The dialog was made from a content type, not from a file, so its file property is absent.
  EXPECT_EQ(Gtk::getAppChooserDialogGfile(dialog), std::nullopt);
  gtk_widget_destroy(GTK_WIDGET(cOf(dialog)));
}

}  // namespace
