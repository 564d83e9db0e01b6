// Actions, toggle and radio actions, action groups and the UI manager: what
// activation does in each state, what the groups and the manager keep alive,
// and how a UI description becomes widgets, or an error.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "Lumo/Base/GError.hpp"
#include "MenusFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
using namespace Menus;

// Each case gets a fresh action with its handler connected before prepare runs, so a count of 0
// means that the prepared state stopped the activation.
TEST(Action, ActivationFollowsSensitivityAndBlocking) {
  struct Case {
    const char* state;
    std::function<void(const Gtk::Action&)> prepare;
    int activations;
  };
  const std::vector<Case> cases = {
      {"plain", [](const Gtk::Action&) {}, 1},
      {"insensitive", [](const Gtk::Action& a) { Gtk::actionSetSensitive(a, false); }, 0},
      {"blocked", [](const Gtk::Action& a) { Gtk::actionBlockActivate(a); }, 0},
      {"unblocked",
       [](const Gtk::Action& a) {
         // The block ends before the activation below, so the single activation counts; an
         // activation asked for during a block is not covered here.
         Gtk::actionBlockActivate(a);
         Gtk::actionUnblockActivate(a);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    const Gtk::Action action = Gtk::actionNew("open", "_Open", "Open a file", std::nullopt);
    int activations = 0;
    Gtk::onActionActivate(action, [&] { ++activations; });
    c.prepare(action);
    Gtk::actionActivate(action);
    EXPECT_EQ(activations, c.activations);
  }
}

TEST(Action, TextsReadBackAndAbsentOnesFail) {
  // The underscore and the non-ASCII letter must both come back as given: the label is stored with
  // its mnemonic mark, as UTF-8.
  const Gtk::Action action = Gtk::actionNew("save", "_Säve", std::nullopt, std::nullopt);
  EXPECT_EQ(Gtk::actionGetName(action), "save");
  EXPECT_EQ(Gtk::actionGetLabel(action), "_Säve");
  // The short label differs from the label on purpose. GTK falls back to the label where no short
  // one is set, so an equal text would not show that the setter worked.
  Gtk::actionSetShortLabel(action, "Save");
  EXPECT_EQ(Gtk::actionGetShortLabel(action), "Save");
  Gtk::actionSetAccelPath(action, "<Actions>/save");
  EXPECT_EQ(Gtk::actionGetAccelPath(action), "<Actions>/save");

  // These texts were left out at creation, so GTK has NULL to give. The getters turn that into a
  // failure that carries their own name, which expectFailures compares.
  const Gtk::Action bare = Gtk::actionNew("bare", std::nullopt, std::nullopt, std::nullopt);
  expectFailures({
      {"actionGetTooltip", [&] { Gtk::actionGetTooltip(bare); }},
      {"actionGetStockId", [&] { Gtk::actionGetStockId(bare); }},
      {"actionGetAccelPath", [&] { Gtk::actionGetAccelPath(bare); }},
  });
}

// A proxy made by an action is one of its proxies while it lives.
TEST(Action, ProxiesComeAndGo) {
  const Gtk::Action action = Gtk::actionNew("quit", "_Quit", std::nullopt, std::nullopt);
  // The optional lets the test drop its reference before the scope ends, which the check on
  // finalization needs.
  std::optional<Gtk::Widget> item = Gtk::actionCreateMenuItem(action);
  const Finalized gone(*item);
  EXPECT_EQ(Gtk::actionGetProxies(action), std::vector<Gtk::Widget>{*item});
  // Destroying the widget makes its other holders let go, but the wrapper still has a reference.
  // The reset gives that up, so gone can be true no earlier than after both steps.
  Gtk::widgetDestroy(*item);
  item.reset();
  EXPECT_TRUE(gone);
  EXPECT_TRUE(Gtk::actionGetProxies(action).empty());
}

TEST(ToggleAndRadioActions, StateChangesSignalOnce) {
  const Gtk::ToggleAction toggle = Gtk::toggleActionNew("bold", "_Bold", std::nullopt, std::nullopt);
  int toggles = 0;
  Gtk::onToggleActionToggled(toggle, [&] { ++toggles; });
  Gtk::toggleActionSetActive(toggle, true);
  // Setting the state it already has emits nothing, so two calls leave the count at 1.
  Gtk::toggleActionSetActive(toggle, true);
  EXPECT_TRUE(Gtk::toggleActionGetActive(toggle));
  EXPECT_EQ(toggles, 1);

  const Gtk::RadioAction a = Gtk::radioActionNew("a", std::nullopt, std::nullopt, std::nullopt, 10);
  const Gtk::RadioAction b = Gtk::radioActionNew("b", std::nullopt, std::nullopt, std::nullopt, 20);
  const Gtk::RadioAction c = Gtk::radioActionNew("c", std::nullopt, std::nullopt, std::nullopt, 30);
  // Both join through a, which puts the three in one group; the values 10, 20 and 30 then tell the
  // members apart.
  Gtk::radioActionJoinGroup(b, a);
  Gtk::radioActionJoinGroup(c, a);
  std::vector<std::string> current;
  Gtk::onRadioActionChanged(a, [&](const Gtk::RadioAction& now) { current.push_back(Gtk::actionGetName(now)); });
  // The value picks the member: 30 is c's, so c becomes active though the call went through a. The
  // group shares its current value, so b reads 30 as well, and the handler on a hears one change,
  // with c as the new member.
  Gtk::radioActionSetCurrentValue(a, 30);
  EXPECT_EQ(Gtk::radioActionGetCurrentValue(b), 30);
  EXPECT_TRUE(Gtk::toggleActionGetActive(c));
  EXPECT_EQ(current, std::vector<std::string>{"c"});
}

// The group holds its actions: an action dropped by its wrapper lives on in
// the group, and leaves with its removal.
TEST(ActionGroup, HoldsItsActionsUntilRemoved) {
  const Gtk::ActionGroup group = Gtk::actionGroupNew("file");
  EXPECT_EQ(Gtk::actionGroupGetName(group), "file");
  std::optional<Gtk::Action> open = Gtk::actionNew("open", "_Open", std::nullopt, std::nullopt);
  const Finalized gone(*open);
  Gtk::actionGroupAddActionWithAccel(group, *open, "<Control>o");
  // The wrapper is a temporary, so after this statement the group's reference is what keeps
  // "close" alive.
  Gtk::actionGroupAddAction(group, Gtk::actionNew("close", std::nullopt, std::nullopt, std::nullopt));
  EXPECT_EQ(Gtk::actionGroupListActions(group).size(), 2u);
  open.reset();

  // The lookup gives a new wrapper with its own reference to the action, which matters for the
  // removal below.
  const std::optional<Gtk::Action> found = Gtk::actionGroupGetAction(group, "open");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(Gtk::actionGetName(*found), "open");
  EXPECT_FALSE(Gtk::actionGroupGetAction(group, "missing").has_value());

  // The group drops its reference, but found still has one, so the action is not finalized yet. As
  // found is declared after gone, it is destroyed first, while the flag that the weak reference
  // writes to still exists.
  Gtk::actionGroupRemoveAction(group, *found);
  EXPECT_FALSE(gone) << "the found wrapper still holds it";
  EXPECT_EQ(Gtk::actionGroupListActions(group).size(), 1u);
}

TEST(ActionGroup, SensitivityAndVisibilityReachTheActions) {
  const Gtk::ActionGroup group = Gtk::actionGroupNew("edit");
  const Gtk::Action cut = Gtk::actionNew("cut", std::nullopt, std::nullopt, std::nullopt);
  Gtk::actionGroupAddAction(group, cut);
  // An action's effective state is its own flag combined with its group's: true and false here, so
  // actionIsSensitive gives false while actionGetSensitive stays true. Visibility works the same
  // way.
  Gtk::actionGroupSetSensitive(group, false);
  EXPECT_TRUE(Gtk::actionGetSensitive(cut)) << "its own flag is unchanged";
  EXPECT_FALSE(Gtk::actionIsSensitive(cut));
  Gtk::actionGroupSetVisible(group, false);
  EXPECT_FALSE(Gtk::actionIsVisible(cut));
  // With no translation function set on the group, the string comes back unchanged.
  EXPECT_EQ(Gtk::actionGroupTranslateString(group, "Cut"), "Cut");
}

// The menu and its item have no name attribute, so GTK names them after their actions; that is why
// the item is found at "/bar/file/open". The same action also serves the toolbar.
constexpr const char* menubarUi =
    "<ui><menubar name='bar'><menu action='file'><menuitem action='open'/></menu></menubar>"
    "<toolbar name='tools'><toolitem action='open'/></toolbar></ui>";

// The action names must match the action attributes in menubarUi, or the description would have
// nothing to bind to. The group alone keeps both actions alive once the function returns.
Gtk::ActionGroup fileActions() {
  const Gtk::ActionGroup group = Gtk::actionGroupNew("file");
  Gtk::actionGroupAddAction(group, Gtk::actionNew("file", "_File", std::nullopt, std::nullopt));
  Gtk::actionGroupAddAction(group, Gtk::actionNew("open", "_Open", std::nullopt, std::nullopt));
  return group;
}

TEST(UIManager, DescriptionBecomesWidgetsAndLeavesWithItsMergeId) {
  const Gtk::UIManager manager = Gtk::uIManagerNew();
  const Gtk::ActionGroup group = fileActions();
  // The count is taken before the manager sees the group, so the test can show that insertion adds
  // one reference and removal gives it back.
  const unsigned before = refCount(group);
  Gtk::uIManagerInsertActionGroup(manager, group, 0);
  EXPECT_EQ(refCount(group), before + 1);
  EXPECT_EQ(Gtk::uIManagerGetActionGroups(manager), std::vector<Gtk::ActionGroup>{group});

  // A length of -1 tells GTK to read up to the terminating NUL. The returned id names everything
  // this description added, and 0 would mean failure.
  const std::uint32_t merge = Gtk::uIManagerAddUiFromString(manager, menubarUi, -1);
  EXPECT_NE(merge, 0u);
  const std::optional<Gtk::Widget> bar = Gtk::uIManagerGetWidget(manager, "/bar");
  ASSERT_TRUE(bar.has_value());
  EXPECT_TRUE(G_TYPE_CHECK_INSTANCE_TYPE(cOf(*bar), GTK_TYPE_MENU_BAR));
  EXPECT_TRUE(Gtk::uIManagerGetWidget(manager, "/bar/file/open").has_value());
  EXPECT_FALSE(Gtk::uIManagerGetWidget(manager, "/nowhere").has_value());
  EXPECT_EQ(Gtk::uIManagerGetAction(manager, "/bar/file/open"), Gtk::actionGroupGetAction(group, "open"));
  EXPECT_FALSE(Gtk::uIManagerGetAction(manager, "/nowhere").has_value());
  // The filter leaves out the menu bar, so of the two toplevels in the description one remains.
  EXPECT_EQ(Gtk::uIManagerGetToplevels(manager, {Gtk::UIManagerItemTypeToolbar}).size(), 1u);
  // GTK writes the description out anew with double quotes, though the source text used single
  // ones.
  EXPECT_NE(Gtk::uIManagerGetUi(manager).find("action=\"open\""), std::string::npos);

  Gtk::uIManagerRemoveUi(manager, merge);
  // GTK puts off rebuilding the widgets to an idle handler. This runs the pending update now, as
  // no main loop is running here.
  Gtk::uIManagerEnsureUpdate(manager);
  EXPECT_FALSE(Gtk::uIManagerGetWidget(manager, "/bar/file/open").has_value());
  Gtk::uIManagerRemoveActionGroup(manager, group);
  EXPECT_EQ(refCount(group), before);
}

TEST(UIManager, BadDescriptionsAreGErrors) {
  const Gtk::UIManager manager = Gtk::uIManagerNew();
  // The three texts fail in different ways: elements left open, an element GTK doesn't know, and
  // text that is no markup.
  for (const char* ui : {"<ui><menubar>", "<ui><bogus/></ui>", "not markup"}) {
    SCOPED_TRACE(ui);
    EXPECT_THROW(Gtk::uIManagerAddUiFromString(manager, ui, -1), Lumo::Base::GError);
  }
  EXPECT_THROW(Gtk::uIManagerAddUiFromFile(manager, "/nonexistent/ui.xml"), Lumo::Base::GError);
}

// GTK reads exactly the given number of bytes; a length beyond the text is
// refused before GTK sees it.
TEST(UIManager, DescriptionLengthsStayWithinTheText) {
  const Gtk::UIManager manager = Gtk::uIManagerNew();
  Gtk::uIManagerInsertActionGroup(manager, fileActions(), 0);
  const std::string ui = menubarUi;
  const std::string trailed = ui + "<trailing garbage";
  // The length ends the read just before the garbage, so the description parses as if the rest
  // were not there.
  EXPECT_NE(Gtk::uIManagerAddUiFromString(manager, trailed, static_cast<std::ptrdiff_t>(ui.size())), 0u);
  EXPECT_TRUE(Gtk::uIManagerGetWidget(manager, "/bar/file/open").has_value());

  // The description is kept from before the refused call, so the comparison afterwards shows that
  // nothing of it was merged. One byte more than ui.size() is already too long.
  const std::string before = Gtk::uIManagerGetUi(manager);
  expectFailures({{"uIManagerAddUiFromString",
                   [&] { Gtk::uIManagerAddUiFromString(manager, ui, static_cast<std::ptrdiff_t>(ui.size()) + 1); }}});
  EXPECT_EQ(Gtk::uIManagerGetUi(manager), before);
}

TEST(UIManager, SingleElementsByMergeId) {
  const Gtk::UIManager manager = Gtk::uIManagerNew();
  Gtk::uIManagerInsertActionGroup(manager, fileActions(), 0);
  const std::uint32_t merge = Gtk::uIManagerNewMergeId(manager);
  // The popup must come first, because the next call names "/popup" as its parent path. It needs
  // no action, while the item below binds to "open" from the group.
  Gtk::uIManagerAddUi(manager, merge, "/", "popup", std::nullopt, {Gtk::UIManagerItemTypePopup}, false);
  Gtk::uIManagerAddUi(manager, merge, "/popup", "open", "open", {Gtk::UIManagerItemTypeMenuitem}, false);
  EXPECT_TRUE(Gtk::uIManagerGetWidget(manager, "/popup/open").has_value());
  // Both elements were added under one merge id, so a single removal takes them away together.
  Gtk::uIManagerRemoveUi(manager, merge);
  Gtk::uIManagerEnsureUpdate(manager);
  EXPECT_FALSE(Gtk::uIManagerGetWidget(manager, "/popup").has_value());
}

}  // namespace
