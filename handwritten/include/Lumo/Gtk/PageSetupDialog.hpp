// The page setup dialog run without blocking: its handler runs once.
#pragma once

#include <optional>

#include "Lumo/Gtk/Callbacks/PageSetupDoneFunc.hpp"

namespace Lumo::Gtk { inline namespace Objects { class PageSetup; } }
namespace Lumo::Gtk { inline namespace Objects { class PrintSettings; } }
namespace Lumo::Gtk { inline namespace Objects { class Window; } }

namespace Lumo::Gtk {
inline namespace Functions {

// Shows the dialog and returns; `doneCb` runs once, when the dialog ends.
// gtk_print_run_page_setup_dialog_async
void printRunPageSetupDialogAsync(const std::optional<Window>& parent, const std::optional<PageSetup>& pageSetup,
                                  const PrintSettings& settings, PageSetupDoneFunc doneCb);

}  // namespace Functions
}  // namespace Lumo::Gtk
