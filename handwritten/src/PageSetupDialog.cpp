/*
 * Opens GTK's page setup dialog without waiting for its answer, and passes the resulting setup to
 * the caller's handler. The handler becomes a C function pointer made for this one call, its state
 * in the closure, so GTK's user data stays null.
 */
#include "Lumo/Gtk/PageSetupDialog.hpp"

#include <gtk/gtk.h>

#include "FunctionSupport.hpp"
#include "Lumo/Base/CallStack.hpp"
#include "Lumo/Base/Runtime.hpp"
#include "Lumo/Gtk/Objects/PageSetup.hpp"
#include "Lumo/Gtk/Objects/PrintSettings.hpp"
#include "Lumo/Gtk/Objects/Window.hpp"

namespace Lumo::Gtk::Functions {

// An empty `parent` or `pageSetup` reaches GTK as null; `settings` must always be given.
void printRunPageSetupDialogAsync(const std::optional<Window>& parent, const std::optional<PageSetup>& pageSetup,
                                  const PrintSettings& settings, PageSetupDoneFunc doneCb) {
  static constexpr auto site = Lumo::Base::CallSite::here("printRunPageSetupDialogAsync", "Lumo.Gtk.PageSetupDialog");
  const Lumo::Base::CallFrame frame(site);
  // The function releases itself after its one run, however the handler ends.
  static constexpr Lumo::Base::HandlerOrigin origin{nullptr, "printRunPageSetupDialogAsync"};
  // On the heap, as the dialog may answer after this call has returned; allocated before the
  // function is made, since the closure captures the cell's address and the pointer is written
  // there afterwards.
  auto* cell = Lumo::Base::callocMem<C_PageSetupDoneFunc>();
  *cell = Lumo::Base::nameGivenFunPtr(mk_PageSetupDoneFunc(wrap_PageSetupDoneFunc(
                                          nullptr, [cell, done = std::move(doneCb)](const PageSetup& setup, gpointer) {
                                            // Declared ahead of the handler's call, so that its
                                            // destructor runs after `done` returns or throws.
                                            const FunctionsDetail::OneShotRelease release(cell);
                                            done(setup);
                                          })),
                                      origin);
  ::gtk_print_run_page_setup_dialog_async(parent ? Lumo::Base::unsafeManagedPtrCastPtr(*parent) : nullptr,
                                          pageSetup ? Lumo::Base::unsafeManagedPtrCastPtr(*pageSetup) : nullptr,
                                          Lumo::Base::unsafeManagedPtrCastPtr(settings), *cell, nullptr);
}

}  // namespace Lumo::Gtk::Functions
