// Toggle, check and radio buttons, link, lock, scale, volume, menu and model
// buttons, and switches: state read back as written, handlers' results
// reaching GTK, objects the buttons hold handed out with references of their
// own, and getters that fail naming their operation when GTK holds nothing.
#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "WidgetsFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace Gio = Lumo::Gio;
using namespace Widgets;

// Writes by method are read back through the property and the other way round, so a fault in one
// path cannot hide behind the same fault in the other.
TEST(ToggleButtons, ActiveStateIsSharedByMethodsPropertiesAndTheToggledSignal) {
  // A check button is stored as a ToggleButton here, so the loop runs the same calls on the base
  // type and on a derived one.
  const std::vector<Gtk::ToggleButton> buttons = {Gtk::toggleButtonNewWithLabel("Bold"),
                                                  Gtk::checkButtonNewWithMnemonic("_Italic")};
  for (const Gtk::ToggleButton& button : buttons) {
    // Counted afresh for each button, so the expected 2 stands for one button's changes: false to
    // true, then true to false.
    int toggled = 0;
    Gtk::onToggleButtonToggled(button, [&] { ++toggled; });
    Gtk::toggleButtonSetActive(button, true);
    EXPECT_TRUE(Gtk::getToggleButtonActive(button));
    Gtk::setToggleButtonActive(button, false);
    EXPECT_FALSE(Gtk::toggleButtonGetActive(button));
    Gtk::toggleButtonSetActive(button, false);  // unchanged: no signal
    EXPECT_EQ(toggled, 2);

    // Inconsistent and mode are stored apart from the active state, so they are checked after the
    // signal count is settled.
    Gtk::toggleButtonSetInconsistent(button, true);
    EXPECT_TRUE(Gtk::getToggleButtonInconsistent(button));
    Gtk::toggleButtonSetMode(button, false);
    EXPECT_FALSE(Gtk::toggleButtonGetMode(button));
  }
}

TEST(RadioButtons, MembersOfOneGroupExcludeEachOther) {
  // An empty group starts a new one. The next two buttons join it by the two possible routes: by a
  // member widget, and by the list read from a member.
  const Gtk::RadioButton first = Gtk::radioButtonNewWithLabel({}, "first");
  const Gtk::RadioButton second = Gtk::radioButtonNewWithLabelFromWidget(first, "second");
  const Gtk::RadioButton third = Gtk::radioButtonNewWithMnemonic(Gtk::radioButtonGetGroup(first), "_third");
  // Asked through the second button, the group still lists all three: membership is shared, not
  // kept per button.
  EXPECT_EQ(Gtk::radioButtonGetGroup(second).size(), 3u);
  // GTK makes the first button of a group active, which gives the next step something to switch
  // off.
  EXPECT_TRUE(Gtk::toggleButtonGetActive(first));

  Gtk::toggleButtonSetActive(third, true);
  EXPECT_FALSE(Gtk::toggleButtonGetActive(first));
  EXPECT_FALSE(Gtk::toggleButtonGetActive(second));

  int changed = 0;
  // Connected after the group is built, so that joins made during construction are not counted.
  Gtk::onRadioButtonGroupChanged(third, [&] { ++changed; });
  // Joining nothing takes the button out of its group.
  Gtk::radioButtonJoinGroup(third, std::nullopt);
  EXPECT_EQ(changed, 1);
  // A button on its own is a group of one: the list holds the button itself and is not empty.
  EXPECT_EQ(Gtk::radioButtonGetGroup(third), std::vector<Gtk::RadioButton>{third});
  EXPECT_EQ(Gtk::radioButtonGetGroup(first).size(), 2u);
  // The lists read above wrapped this button several times. A count of 1, the wrapper held here,
  // shows that those references were all given back.
  EXPECT_EQ(countOf(first), 1u);
}

TEST(LinkButton, UriAndVisitedStateRoundTrip) {
  // Without a label GTK shows the URI itself as the button's text.
  const Gtk::LinkButton plain = Gtk::linkButtonNewWithLabel("https://example.org/a", std::nullopt);
  EXPECT_EQ(Gtk::buttonGetLabel(plain), "https://example.org/a");
  const Gtk::LinkButton labelled = Gtk::linkButtonNewWithLabel("https://example.org/b", "Example");
  EXPECT_EQ(Gtk::buttonGetLabel(labelled), "Example");

  // Has to be a copy of the text: the URI is replaced on the next line, and the old value is still
  // compared after that.
  const std::string before = Gtk::linkButtonGetUri(plain);
  Gtk::linkButtonSetUri(plain, "");
  EXPECT_EQ(before, "https://example.org/a");
  EXPECT_EQ(Gtk::getLinkButtonUri(plain), "");
  Gtk::setLinkButtonUri(plain, "https://example.org/c");
  EXPECT_EQ(Gtk::linkButtonGetUri(plain), "https://example.org/c");

  // Over the two passes each setter writes both true and false, and each write is read back
  // through the other interface.
  for (const bool visited : {true, false}) {
    Gtk::linkButtonSetVisited(plain, visited);
    EXPECT_EQ(Gtk::getLinkButtonVisited(plain), visited);
    Gtk::setLinkButtonVisited(plain, !visited);
    EXPECT_EQ(Gtk::linkButtonGetVisited(plain), !visited);
  }
}

// A handler that answers true has handled the link: GTK's own handler, which
// would open the URI and mark the button visited, does not run.
TEST(LinkButton, HandledActivationStopsGtksOwnHandler) {
  const Gtk::LinkButton button = Gtk::linkButtonNew("https://example.org/");
  int activated = 0;
  // This handler takes the emitter as its first argument. The bool it returns is the signal's
  // result, which GTK reads to decide whether to go on.
  Gtk::onLinkButtonActivateLink(button, [&](const Gtk::LinkButton& emitter) {
    EXPECT_EQ(emitter, button);
    ++activated;
    return true;
  });
  // A click makes a link button emit activate-link, so the handler is reached the way a user would
  // reach it.
  Gtk::buttonClicked(button);
  EXPECT_EQ(activated, 1);
  EXPECT_FALSE(Gtk::linkButtonGetVisited(button));
}

TEST(LockButton, PermissionIsHandedOutWithAReferenceOfItsOwn) {
  // g_simple_permission_new returns a new reference, which passes to the wrapper. The count of 1
  // further down relies on there being no second one.
  const Gio::Permission permission = Lumo::Base::wrapObject<Gio::Permission>(g_simple_permission_new(TRUE));
  const Gtk::LockButton button = Gtk::lockButtonNew(permission);
  // Measured once the button has the permission, because the button's own share is part of the
  // count. The checks below are relative to it.
  const unsigned held = countOf(permission);
  {
    // Lives in a block of its own, so its reference is given back before the count is compared
    // with the starting value again.
    const Gio::Permission got = Gtk::lockButtonGetPermission(button);
    EXPECT_EQ(got, permission);
    EXPECT_EQ(Gtk::getLockButtonPermission(button), permission);
    // One more than before and not two: the wrapper made for the property comparison was a
    // temporary and is gone by now.
    EXPECT_EQ(countOf(permission), held + 1);
  }
  EXPECT_EQ(countOf(permission), held);

  // With no permission the button drops its hold, and the 1 that remains is the wrapper in this
  // test.
  Gtk::lockButtonSetPermission(button, std::nullopt);
  EXPECT_EQ(countOf(permission), 1u);
  const Gtk::LockButton without = Gtk::lockButtonNew(std::nullopt);
  // Each entry pairs the operation name expected in the error with the call that must fail. One
  // button was emptied by a setter and the other was built empty, and the method and the property
  // getter are both tried.
  expectEachFails<Lumo::Base::NullResultError>({
      {"lockButtonGetPermission", [&] { Gtk::lockButtonGetPermission(button); }},
      {"getLockButtonPermission", [&] { Gtk::getLockButtonPermission(without); }},
  });
  Gtk::setLockButtonPermission(without, permission);
  EXPECT_EQ(Gtk::lockButtonGetPermission(without), permission);
  // The clear function is the property's way to store null, and it must lead to the same failure
  // as a button built without a permission.
  Gtk::clearLockButtonPermission(without);
  expectEachFails<Lumo::Base::NullResultError>(
      {{"getLockButtonPermission", [&] { Gtk::getLockButtonPermission(without); }}});

  // An empty tooltip and no tooltip are different values: the first reads back as a present empty
  // string, the second as an empty optional.
  Gtk::setLockButtonTooltipNotAuthorized(button, "");
  EXPECT_EQ(Gtk::getLockButtonTooltipNotAuthorized(button), std::optional<std::string>(""));
  Gtk::clearLockButtonTooltipNotAuthorized(button);
  EXPECT_FALSE(Gtk::getLockButtonTooltipNotAuthorized(button).has_value());
}

TEST(ScaleButton, IconsValueAndAdjustment) {
  // The range is 0 to 10 with a step of 1. The second icon name has a character outside ASCII, to
  // show that names pass as UTF-8 in both directions.
  const Gtk::ScaleButton button =
      Gtk::scaleButtonNew(GTK_ICON_SIZE_BUTTON, 0, 10, 1, std::vector<std::string>{"audio-volume-muted", "é-icon"});
  EXPECT_EQ(Gtk::getScaleButtonIcons(button), (std::vector<std::string>{"audio-volume-muted", "é-icon"}));
  Gtk::scaleButtonSetIcons(button, {"audio-volume-high"});
  EXPECT_EQ(Gtk::getScaleButtonIcons(button), std::vector<std::string>{"audio-volume-high"});
  // The constructor took the size as a C number, while the property gives it back as the wrapped
  // enum member.
  EXPECT_EQ(Gtk::getScaleButtonSize(button), Gtk::IconSizeButton);

  std::vector<double> changes;
  Gtk::onScaleButtonValueChanged(button, [&](double value) { changes.push_back(value); });
  Gtk::scaleButtonSetValue(button, 2.5);
  Gtk::setScaleButtonValue(button, 10);
  // Both setters emit the signal, each with the new value. 10 is the upper end of the range and
  // arrives without being cut.
  EXPECT_EQ(changes, (std::vector<double>{2.5, 10}));
  EXPECT_EQ(Gtk::scaleButtonGetValue(button), 10);

  // The arguments are value, lower, upper, step, page step and page size. The value 3 differs from
  // the button's present 10, so the last check proves that the button now reads from this
  // adjustment.
  const Gtk::Adjustment adjustment = Gtk::adjustmentNew(3, 0, 50, 1, 5, 0);
  Gtk::scaleButtonSetAdjustment(button, adjustment);
  EXPECT_EQ(Gtk::scaleButtonGetAdjustment(button), adjustment);
  EXPECT_EQ(Gtk::getScaleButtonAdjustment(button), adjustment);
  EXPECT_EQ(Gtk::getScaleButtonValue(button), 3);
}

TEST(ScaleButton, ChildrenOutliveTheButtonsWrapper) {
  // Held in an optional so that the button can be destroyed in the middle of the test, while the
  // wrappers of its children stay in scope.
  std::optional<Gtk::ScaleButton> button = Gtk::scaleButtonNew(GTK_ICON_SIZE_MENU, 0, 1, 0.1, std::nullopt);
  EXPECT_FALSE(Gtk::getScaleButtonIcons(*button).has_value());
  const Gtk::Button plus = Gtk::scaleButtonGetPlusButton(*button);
  const Gtk::Button again = Gtk::scaleButtonGetPlusButton(*button);
  // Two separate calls give wrappers that compare equal, because both stand for the same GTK
  // object.
  EXPECT_EQ(plus, again);
  EXPECT_NE(plus, Gtk::scaleButtonGetMinusButton(*button));
  const Gtk::Widget popup = Gtk::scaleButtonGetPopup(*button);
  button.reset();
  EXPECT_EQ(countOf(popup), 1u);  // the button is gone, the popup lives on in its wrapper
}

TEST(VolumeButton, IsAScaleButtonWithSymbolicIcons) {
  const Gtk::VolumeButton button = Gtk::volumeButtonNew();
  // Written as false first because true is GTK's default; a setter that did nothing would be
  // noticed at once.
  Gtk::setVolumeButtonUseSymbolic(button, false);
  EXPECT_FALSE(Gtk::getVolumeButtonUseSymbolic(button));
  Gtk::setVolumeButtonUseSymbolic(button, true);
  EXPECT_TRUE(Gtk::getVolumeButtonUseSymbolic(button));
  Gtk::scaleButtonSetValue(button, 0.5);
  EXPECT_EQ(Gtk::scaleButtonGetValue(button), 0.5);
  // No icons were passed in: the volume button brings its own set, unlike a scale button built
  // with nullopt.
  EXPECT_TRUE(Gtk::getScaleButtonIcons(button).has_value());
}

TEST(MenuButton, HoldsNothingUntilGiven) {
  const Gtk::MenuButton button = Gtk::menuButtonNew();
  // An unset object is an ordinary state for a menu button, so these getters give an empty
  // optional, where the lock button's permission getters raise an error.
  EXPECT_FALSE(Gtk::menuButtonGetPopover(button).has_value());
  EXPECT_FALSE(Gtk::menuButtonGetPopup(button).has_value());
  EXPECT_FALSE(Gtk::menuButtonGetMenuModel(button).has_value());
  EXPECT_FALSE(Gtk::menuButtonGetAlignWidget(button).has_value());
  EXPECT_FALSE(Gtk::getMenuButtonPopover(button).has_value());
  EXPECT_FALSE(Gtk::getMenuButtonAlignWidget(button).has_value());
}

TEST(MenuButton, PopoverPopupAndAlignmentWidgetRoundTrip) {
  const Gtk::MenuButton button = Gtk::menuButtonNew();
  const Gtk::Popover popover = Gtk::popoverNew(std::nullopt);
  Gtk::menuButtonSetPopover(button, popover);
  // Kept beyond the removal below, to show that what the getter handed out does not depend on the
  // button still having the popover.
  std::optional<Gtk::Popover> held = Gtk::menuButtonGetPopover(button);
  ASSERT_TRUE(held);
  EXPECT_EQ(*held, popover);
  EXPECT_EQ(Gtk::getMenuButtonPopover(button), held);
  Gtk::menuButtonSetPopover(button, std::nullopt);
  EXPECT_FALSE(Gtk::menuButtonGetPopover(button).has_value());
  EXPECT_GE(countOf(*held), 1u);  // the wrapper still holds its own reference

  const Gtk::Menu menu = Gtk::menuNew();
  Gtk::menuButtonSetPopup(button, menu);
  EXPECT_EQ(Gtk::menuButtonGetPopup(button), std::optional<Gtk::Menu>(menu));
  Gtk::clearMenuButtonPopup(button);
  EXPECT_FALSE(Gtk::getMenuButtonPopup(button).has_value());

  // Any container above the button would do; the box must be its parent before it is named as the
  // alignment widget.
  const Gtk::Box box = Gtk::boxNew(Gtk::OrientationHorizontal, 0);
  Gtk::containerAdd(box, button);  // GTK aligns only to an ancestor
  Gtk::menuButtonSetAlignWidget(button, box);
  EXPECT_EQ(Gtk::menuButtonGetAlignWidget(button), std::optional<Gtk::Widget>(box));
  // The property is typed as a container and the method as a plain widget, yet both must give back
  // the same box.
  EXPECT_EQ(Gtk::getMenuButtonAlignWidget(button), std::optional<Gtk::Container>(box));
  Gtk::menuButtonSetAlignWidget(button, std::nullopt);
  EXPECT_FALSE(Gtk::menuButtonGetAlignWidget(button).has_value());

  // g_menu_new returns the concrete GMenu, so it is cast to the base type that the wrapper is
  // declared for.
  const Gio::MenuModel model = Lumo::Base::wrapObject<Gio::MenuModel>(G_MENU_MODEL(g_menu_new()));
  Gtk::menuButtonSetMenuModel(button, model);
  EXPECT_EQ(Gtk::menuButtonGetMenuModel(button), std::optional<Gio::MenuModel>(model));
  Gtk::menuButtonSetMenuModel(button, std::nullopt);
  EXPECT_FALSE(Gtk::getMenuButtonMenuModel(button).has_value());

  // False comes first because a new menu button uses popovers by default.
  for (const bool use : {false, true}) {
    Gtk::menuButtonSetUsePopover(button, use);
    EXPECT_EQ(Gtk::getMenuButtonUsePopover(button), use);
  }
}

TEST(MenuButton, DirectionKeepsEveryValueGtkStores) {
  const Gtk::MenuButton button = Gtk::menuButtonNew();
  // 7 has no member and must still come through as the same number. Down is last because a new
  // button already points down, and by then another value is stored.
  for (const Gtk::ArrowType direction :
       {Gtk::ArrowTypeUp, Gtk::ArrowTypeLeft, Gtk::ArrowTypeNone, Gtk::AnotherArrowType(7), Gtk::ArrowTypeDown}) {
    Gtk::menuButtonSetDirection(button, direction);
    EXPECT_EQ(Gtk::menuButtonGetDirection(button), direction);
    // Asks GTK directly. Setter and getter could share a wrong conversion and still agree with
    // each other; the stored C number would give that away.
    EXPECT_EQ(static_cast<int>(gtk_menu_button_get_direction(GTK_MENU_BUTTON(cOf(button)))), direction.fromEnum());
  }
  // A named value is used here, since GObject checks an enum property against its registered
  // values, which the plain method does not do.
  Gtk::setMenuButtonDirection(button, Gtk::ArrowTypeRight);
  EXPECT_EQ(Gtk::getMenuButtonDirection(button), Gtk::ArrowTypeRight);
}

// GTK reads "text" from its label, which always has one.
TEST(ModelButton, MenuNameAndIconAreAbsentUntilSet) {
  const Gtk::ModelButton button = Gtk::modelButtonNew();
  EXPECT_EQ(Gtk::getModelButtonText(button), std::optional<std::string>(""));
  Gtk::setModelButtonText(button, "Open");
  EXPECT_EQ(Gtk::getModelButtonText(button), std::optional<std::string>("Open"));

  EXPECT_FALSE(Gtk::getModelButtonMenuName(button).has_value());
  Gtk::setModelButtonMenuName(button, "more");
  EXPECT_EQ(Gtk::getModelButtonMenuName(button), std::optional<std::string>("more"));
  // Clearing stores null and not an empty string, so the getter reports the name as absent.
  Gtk::clearModelButtonMenuName(button);
  EXPECT_FALSE(Gtk::getModelButtonMenuName(button).has_value());

  EXPECT_FALSE(Gtk::getModelButtonIcon(button).has_value());
  const Gio::Icon icon = Lumo::Base::wrapObject<Gio::Icon>(g_themed_icon_new("edit-copy"));
  Gtk::setModelButtonIcon(button, icon);
  // The comparison is by object: the icon handed out is the same one that was set, not an equal
  // one built anew.
  EXPECT_EQ(Gtk::getModelButtonIcon(button), std::optional<Gio::Icon>(icon));
  Gtk::clearModelButtonIcon(button);
  EXPECT_FALSE(Gtk::getModelButtonIcon(button).has_value());

  Gtk::setModelButtonRole(button, Gtk::ButtonRoleCheck);
  EXPECT_EQ(Gtk::getModelButtonRole(button), Gtk::ButtonRoleCheck);
}

// GTK's own state-set handler follows the active state; a handler that
// answers true has set the state itself, and GTK's does not run.
TEST(Switch, StateSetHandlersAnswerReachGtk) {
  struct Case {
    bool handled;
    bool stateAfter;
  };
  // With the answer true GTK leaves the state alone, and as this handler does not set it, it stays
  // false. With false GTK's own handler runs and the state becomes true.
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.handled);
    const Gtk::Switch toggle = Gtk::switchNew();
    std::vector<bool> requested;
    Gtk::onSwitchStateSet(toggle, [&](const Gtk::Switch& emitter, bool state) {
      EXPECT_EQ(emitter, toggle);
      requested.push_back(state);
      return c.handled;
    });
    // Changing active is what makes the switch emit state-set. Active itself turns true in both
    // cases; the answer decides only about the state.
    Gtk::switchSetActive(toggle, true);
    EXPECT_EQ(requested, std::vector<bool>{true});
    EXPECT_TRUE(Gtk::getSwitchActive(toggle));
    EXPECT_EQ(Gtk::switchGetState(toggle), c.stateAfter);
  }
}

TEST(Switch, EveryNonZeroStateArrivesAsTrue) {
  const Gtk::Switch toggle = Gtk::switchNew();
  std::vector<bool> requested;
  Gtk::onSwitchStateSet(toggle, [&](bool state) {
    requested.push_back(state);
    return true;
  });
  // A gboolean is an int, so C code may pass 2 or -1 for true. A conversion that compared with
  // TRUE, which is 1, would turn both into false.
  for (const gboolean state : {0, 1, 2, -1}) {
    // Reset on each pass, so that a TRUE left by the previous emission cannot satisfy the check.
    gboolean handled = FALSE;
    g_signal_emit_by_name(cOf(toggle), "state-set", state, &handled);
    EXPECT_TRUE(handled);
  }
  EXPECT_EQ(requested, (std::vector<bool>{false, true, true, true}));
}

TEST(Switch, StateAndActiveRoundTrip) {
  const Gtk::Switch toggle = Gtk::switchNew();
  Gtk::switchSetState(toggle, true);
  EXPECT_TRUE(Gtk::getSwitchState(toggle));
  // No handler is connected here, so GTK's own one runs and the state goes along with active.
  Gtk::setSwitchActive(toggle, false);
  EXPECT_FALSE(Gtk::switchGetActive(toggle));
  Gtk::setSwitchState(toggle, false);
  EXPECT_FALSE(Gtk::switchGetState(toggle));
}

}  // namespace
