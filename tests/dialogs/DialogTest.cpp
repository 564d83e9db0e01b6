// Dialogs, message dialogs and info bars: buttons under response ids, the
// "response" signal, a run ended by a response, and the areas GTK lends.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "Lumo/Gtk.hpp"
#include "RefCount.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

// Response ids pass as plain C ints over the whole range, GTK's own negative
// ones included.
const std::int32_t kResponseIds[] = {INT32_MIN, Gtk::ResponseTypeOk.fromEnum(), -1, 0, 42, INT32_MAX};

GtkWidget* widgetOf(const Gtk::Widget& widget) { return GTK_WIDGET(widget.managedPtr().peek()); }

std::vector<std::string> buttonLabels(const Gtk::Box& area) {
  std::vector<std::string> labels;
  GList* children = gtk_container_get_children(GTK_CONTAINER(area.managedPtr().peek()));
  for (GList* child = children; child != nullptr; child = child->next) {
    labels.emplace_back(gtk_button_get_label(GTK_BUTTON(child->data)));
  }
  g_list_free(children);
  return labels;
}

}  // namespace

TEST(DialogTest, ButtonsAnswerTheirResponseIdsBothWays) {
  Gtk::Dialog dialog = Gtk::dialogNew();
  for (std::int32_t id : kResponseIds) {
    SCOPED_TRACE(id);
    Gtk::Widget button = Gtk::dialogAddButton(dialog, "Ünïcode " + std::to_string(id), id);
    EXPECT_TRUE(GTK_IS_BUTTON(widgetOf(button)));
    EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(widgetOf(button))), "Ünïcode " + std::to_string(id));
    EXPECT_EQ(Gtk::dialogGetResponseForWidget(dialog, button), id);
    auto found = Gtk::dialogGetWidgetForResponse(dialog, id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->managedPtr().peek(), button.managedPtr().peek());
  }
  // A widget the caller made, given as a Button, and one with an empty label.
  Gtk::Button own = Gtk::buttonNewWithLabel("Own");
  Gtk::dialogAddActionWidget(dialog, own, 7);
  EXPECT_EQ(Gtk::dialogGetResponseForWidget(dialog, own), 7);
  Gtk::Widget empty = Gtk::dialogAddButton(dialog, "", 8);
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(widgetOf(empty))), "");
  // No widget for an id, and no id for a widget outside the dialog.
  EXPECT_FALSE(Gtk::dialogGetWidgetForResponse(dialog, 9).has_value());
  EXPECT_EQ(Gtk::dialogGetResponseForWidget(dialog, Gtk::labelNew("outside")), Gtk::ResponseTypeNone.fromEnum());
  Gtk::widgetDestroy(dialog);
}

TEST(DialogTest, ButtonWrappersHoldTheirOwnReferences) {
  Gtk::Dialog dialog = Gtk::dialogNew();
  EXPECT_EQ(refCount(dialog), 2u);  // GTK's list of toplevels and the wrapper
  EXPECT_FALSE(g_object_is_floating(dialog.managedPtr().peek()));
  Gtk::Widget button = Gtk::dialogAddButton(dialog, "OK", 1);
  const unsigned held = refCount(button);
  {
    auto again = Gtk::dialogGetWidgetForResponse(dialog, 1);
    EXPECT_EQ(refCount(button), held + 1);
  }
  EXPECT_EQ(refCount(button), held);
  Gtk::widgetDestroy(dialog);
  // The dialog gave its reference back; the wrapper's own remains.
  EXPECT_EQ(refCount(button), 1u);
  EXPECT_TRUE(GTK_IS_BUTTON(widgetOf(button)));
}

TEST(DialogTest, ResponseReachesHandlersBeforeTheCallReturns) {
  Gtk::Dialog dialog = Gtk::dialogNew();
  std::vector<std::int32_t> seen;
  Gtk::onDialogResponse(dialog, [&](std::int32_t id) { seen.push_back(id); });
  Gtk::afterDialogResponse(dialog, [&](std::int32_t id) { seen.push_back(-id); });
  for (std::int32_t id : {5, -5, 0}) {
    Gtk::dialogResponse(dialog, id);
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{5, -5, -5, 5, 0, 0}));
  // A click on an action button answers with its id.
  seen.clear();
  Gtk::Widget button = Gtk::dialogAddButton(dialog, "Apply", Gtk::ResponseTypeApply.fromEnum());
  gtk_button_clicked(GTK_BUTTON(widgetOf(button)));
  EXPECT_EQ(seen, (std::vector<std::int32_t>{-10, 10}));
  Gtk::widgetDestroy(dialog);
}

TEST(DialogTest, RunEndsWithTheResponseGivenDuringIt) {
  for (std::int32_t id : {Gtk::ResponseTypeNo.fromEnum(), 3}) {
    SCOPED_TRACE(id);
    Gtk::Dialog dialog = Gtk::dialogNew();
    struct Answer {
      GtkDialog* dialog;
      std::int32_t id;
    } answer{GTK_DIALOG(dialog.managedPtr().peek()), id};
    g_timeout_add(
        10,
        +[](gpointer data) -> gboolean {
          auto* a = static_cast<Answer*>(data);
          gtk_dialog_response(a->dialog, a->id);
          return G_SOURCE_REMOVE;
        },
        &answer);
    EXPECT_EQ(Gtk::dialogRun(dialog), id);
    Gtk::widgetDestroy(dialog);
  }
}

TEST(DialogTest, SensitivityDefaultAndAlternativeOrder) {
  Gtk::Dialog dialog = Gtk::dialogNew();
  Gtk::Widget first = Gtk::dialogAddButton(dialog, "A", 1);
  Gtk::dialogAddButton(dialog, "B", 2);
  Gtk::dialogAddButton(dialog, "C", 3);
  Gtk::dialogSetResponseSensitive(dialog, 1, false);
  EXPECT_FALSE(gtk_widget_get_sensitive(widgetOf(first)));
  Gtk::dialogSetResponseSensitive(dialog, 1, true);
  EXPECT_TRUE(gtk_widget_get_sensitive(widgetOf(first)));
  Gtk::dialogSetDefaultResponse(dialog, 1);
  EXPECT_TRUE(gtk_widget_has_default(widgetOf(first)));

  // The order is applied only where the setting asks for it.
  GtkSettings* settings = gtk_settings_get_default();
  g_object_set(settings, "gtk-alternative-button-order", TRUE, nullptr);
  Gtk::dialogSetAlternativeButtonOrderFromArray(dialog, {3, 1, 2});
  EXPECT_EQ(buttonLabels(Gtk::dialogGetActionArea(dialog)), (std::vector<std::string>{"C", "A", "B"}));
  g_object_set(settings, "gtk-alternative-button-order", FALSE, nullptr);
  Gtk::widgetDestroy(dialog);
}

TEST(DialogTest, AreasAreLentAndAMissingHeaderBarIsAnError) {
  Gtk::Dialog dialog = Gtk::dialogNew();
  Gtk::Box content = Gtk::dialogGetContentArea(dialog);
  const unsigned held = refCount(content);
  {
    Gtk::Box again = Gtk::dialogGetContentArea(dialog);
    EXPECT_EQ(again.managedPtr().peek(), content.managedPtr().peek());
    EXPECT_EQ(refCount(content), held + 1);
  }
  EXPECT_EQ(refCount(content), held);
  try {
    (void)Gtk::dialogGetHeaderBar(dialog);
    ADD_FAILURE() << "a dialog without a header bar gave one";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "dialogGetHeaderBar");
  }
  EXPECT_EQ(Gtk::getDialogUseHeaderBar(dialog), 0);
  Gtk::widgetDestroy(dialog);

  auto withBar = lb::constructObject<Gtk::Dialog>({Gtk::constructDialogUseHeaderBar<Gtk::Dialog>(1)});
  EXPECT_EQ(Gtk::getDialogUseHeaderBar(withBar), 1);
  EXPECT_TRUE(GTK_IS_HEADER_BAR(Gtk::dialogGetHeaderBar(withBar).managedPtr().peek()));
  Gtk::widgetDestroy(withBar);
}

TEST(MessageDialogTest, ConstructionValuesKindButtonsAndTexts) {
  auto dialog = lb::constructObject<Gtk::MessageDialog>(
      {Gtk::constructMessageDialogMessageType<Gtk::MessageDialog>(Gtk::MessageTypeError),
       Gtk::constructMessageDialogButtons<Gtk::MessageDialog>(Gtk::ButtonsTypeYesNo),
       Gtk::constructMessageDialogText<Gtk::MessageDialog>("Ünïcode")});
  EXPECT_EQ(Gtk::getMessageDialogMessageType(dialog), Gtk::MessageTypeError);
  EXPECT_TRUE(Gtk::dialogGetWidgetForResponse(dialog, Gtk::ResponseTypeYes.fromEnum()).has_value());
  EXPECT_TRUE(Gtk::dialogGetWidgetForResponse(dialog, Gtk::ResponseTypeNo.fromEnum()).has_value());
  EXPECT_FALSE(Gtk::dialogGetWidgetForResponse(dialog, Gtk::ResponseTypeOk.fromEnum()).has_value());
  EXPECT_EQ(Gtk::getMessageDialogText(dialog), "Ünïcode");
  // A secondary text never set reads as absent, not as a failure.
  EXPECT_EQ(Gtk::getMessageDialogSecondaryText(dialog), std::nullopt);
  Gtk::setMessageDialogSecondaryText(dialog, "");
  EXPECT_EQ(Gtk::getMessageDialogSecondaryText(dialog), "");
  Gtk::clearMessageDialogSecondaryText(dialog);
  EXPECT_EQ(Gtk::getMessageDialogSecondaryText(dialog), std::nullopt);
  Gtk::setMessageDialogMessageType(dialog, Gtk::MessageTypeQuestion);
  EXPECT_EQ(Gtk::getMessageDialogMessageType(dialog), Gtk::MessageTypeQuestion);
  Gtk::messageDialogSetMarkup(dialog, "<b>bold</b> ü");
  EXPECT_EQ(Gtk::getMessageDialogText(dialog), "<b>bold</b> ü");
  Gtk::widgetDestroy(dialog);
}

TEST(MessageDialogTest, ImageIsAnErrorUntilSetAndTheMessageAreaIsLent) {
  auto dialog = lb::constructObject<Gtk::MessageDialog>({});
  // GTK gives no image by default: both readers fail, each naming itself.
  try {
    (void)Gtk::messageDialogGetImage(dialog);
    ADD_FAILURE() << "no image, but one was read";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "messageDialogGetImage");
  }
  try {
    (void)Gtk::getMessageDialogImage(dialog);
    ADD_FAILURE() << "no image, but one was read";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "getMessageDialogImage");
  }
  Gtk::Label image = Gtk::labelNew("any widget");
  Gtk::messageDialogSetImage(dialog, image);
  EXPECT_EQ(Gtk::messageDialogGetImage(dialog).managedPtr().peek(), image.managedPtr().peek());
  EXPECT_EQ(Gtk::getMessageDialogImage(dialog).managedPtr().peek(), image.managedPtr().peek());

  Gtk::Widget area = Gtk::messageDialogGetMessageArea(dialog);
  EXPECT_TRUE(GTK_IS_BOX(widgetOf(area)));
  Gtk::widgetDestroy(dialog);
  EXPECT_EQ(refCount(area), 1u);
}

TEST(InfoBarTest, ButtonsResponsesAndMessageTypes) {
  Gtk::InfoBar bar = Gtk::infoBarNew();
  std::vector<std::int32_t> seen;
  Gtk::onInfoBarResponse(bar, [&](std::int32_t id) { seen.push_back(id); });
  Gtk::Button button = Gtk::infoBarAddButton(bar, "Ünï", INT32_MAX);
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(button.managedPtr().peek())), "Ünï");
  gtk_button_clicked(GTK_BUTTON(button.managedPtr().peek()));
  for (std::int32_t id : kResponseIds) Gtk::infoBarResponse(bar, id);
  std::vector<std::int32_t> expected{INT32_MAX};
  expected.insert(expected.end(), std::begin(kResponseIds), std::end(kResponseIds));
  EXPECT_EQ(seen, expected);

  Gtk::infoBarSetResponseSensitive(bar, INT32_MAX, false);
  EXPECT_FALSE(gtk_widget_get_sensitive(GTK_WIDGET(button.managedPtr().peek())));
  for (auto type : {Gtk::MessageTypeInfo, Gtk::MessageTypeWarning, Gtk::MessageTypeQuestion, Gtk::MessageTypeError,
                    Gtk::MessageTypeOther}) {
    Gtk::infoBarSetMessageType(bar, type);
    EXPECT_EQ(Gtk::infoBarGetMessageType(bar), type);
    EXPECT_EQ(Gtk::getInfoBarMessageType(bar), type);
  }
  // A catch-all carrying a named member's value reads back as that member.
  Gtk::infoBarSetMessageType(bar, Gtk::AnotherMessageType(2));
  EXPECT_EQ(Gtk::infoBarGetMessageType(bar), Gtk::MessageTypeQuestion);
  Gtk::infoBarSetShowCloseButton(bar, true);
  EXPECT_TRUE(Gtk::infoBarGetShowCloseButton(bar));
  Gtk::setInfoBarRevealed(bar, false);
  EXPECT_FALSE(Gtk::infoBarGetRevealed(bar));

  Gtk::Box actions = Gtk::infoBarGetActionArea(bar);
  Gtk::Box content = Gtk::infoBarGetContentArea(bar);
  Gtk::widgetDestroy(bar);
  EXPECT_EQ(refCount(actions), 1u);
  EXPECT_EQ(refCount(content), 1u);
  EXPECT_EQ(refCount(button), 1u);
}
