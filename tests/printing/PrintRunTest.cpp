// Print operations in a run: exported to a PDF in a scratch folder or
// previewed by the test itself on a surface of its own, so that nothing
// reaches a printer or a window. The calls that draw through the run's
// context are refused outside it.
#include <gtest/gtest.h>
#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../choosers/ChoosersFixture.hpp"

namespace {

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;
using namespace Choosers;

// Runs the main loop until `done` holds, or a bounded number of rounds.
template <class Done>
void iterateUntil(Done done) {
  for (int round = 0; round < 1000 && !done(); ++round) gtk_main_iteration_do(FALSE);
}

// A cairo context over an image of its own, for a preview the application
// draws itself.
Lumo::Cairo::Context imageContext() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);
  return lb::wrapBoxed<Lumo::Cairo::Context>(cr);
}

void expectRefusedOutsideARun(const Gtk::PrintOperation& operation) {
  expectEachFails<lb::Error>(
      {{"printOperationDrawPageFinish", [&] { Gtk::printOperationDrawPageFinish(operation); }},
       {"printOperationPreviewRenderPage", [&] { Gtk::printOperationPreviewRenderPage(operation, 0); }},
       {"printOperationPreviewEndPreview", [&] { Gtk::printOperationPreviewEndPreview(operation); }}});
}

TEST(PrintOperation, CallsThatDrawAreRefusedBeforeTheRun) {
  const Gtk::PrintOperation operation = Gtk::printOperationNew();
  int ended = 0;
  Gtk::onPrintOperationEndPrint(operation, [&](const Gtk::PrintContext&) { ++ended; });
  expectRefusedOutsideARun(operation);
  // Nothing reached GTK: the operation is still unused and can run.
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(Gtk::printOperationGetStatus(operation), Gtk::PrintStatusInitial);
}

TEST(PrintOperation, APreviewRendersPagesUntilItEnds) {
  const Gtk::PrintOperation operation = Gtk::printOperationNew();
  Gtk::printOperationSetNPages(operation, 3);
  std::vector<std::int32_t> drawn;
  Gtk::onPrintOperationDrawPage(operation,
                                [&](const Gtk::PrintContext&, std::int32_t page) { drawn.push_back(page); });
  std::optional<Gtk::PrintOperationResult> result;
  Gtk::onPrintOperationDone(operation, [&](Gtk::PrintOperationResult r) { result = r; });
  // The run waits for the preview to end; the preview's pages are drawn
  // once it is ready.
  std::optional<Gtk::PrintOperationPreview> kept;
  Gtk::onPrintOperationPreview(operation, [&](const Gtk::PrintOperationPreview& preview,
                                              const Gtk::PrintContext& context,
                                              const std::optional<Gtk::Window>& parent) {
    EXPECT_FALSE(parent);
    Gtk::printContextSetCairoContext(context, imageContext(), 72, 72);
    Gtk::onPrintOperationPreviewReady(preview, [](const Gtk::PrintOperationPreview& preview,
                                                 const Gtk::PrintContext&) {
      Gtk::printOperationPreviewRenderPage(preview, 2);
      Gtk::printOperationPreviewRenderPage(preview, 0);
      EXPECT_TRUE(Gtk::printOperationPreviewIsSelected(preview, 1));
      EXPECT_FALSE(Gtk::printOperationPreviewIsSelected(preview, 3));
      Gtk::printOperationPreviewEndPreview(preview);
    });
    kept = preview;
    return true;
  });
  Gtk::printOperationRun(operation, Gtk::PrintOperationActionPreview, std::nullopt);
  iterateUntil([&] { return result.has_value(); });
  ASSERT_TRUE(kept);
  EXPECT_EQ(cOf(*kept), static_cast<void*>(cOf(operation)));
  EXPECT_EQ(drawn, (std::vector<std::int32_t>{2, 0}));
  EXPECT_EQ(result, Gtk::PrintOperationResultApply);
  EXPECT_EQ(Gtk::printOperationGetStatus(operation), Gtk::PrintStatusFinished);
  // The run's context is gone: what would draw through it is refused.
  expectRefusedOutsideARun(operation);
  EXPECT_EQ(drawn.size(), 2u);
}

TEST(PrintOperation, AFailedOrCancelledExportEndsTheRun) {
  const ScratchFolder scratch;
  struct Case {
    const char* name;
    std::string file;
    bool cancelWhileDrawing;
    Gtk::PrintOperationResult result;
  };
  for (const Case& c : {Case{"unwritable", scratch.file("no/such/folder.pdf"), false, Gtk::PrintOperationResultError},
                        Case{"cancelled", scratch.file("out.pdf"), true, Gtk::PrintOperationResultCancel}}) {
    SCOPED_TRACE(c.name);
    const Gtk::PrintOperation operation = Gtk::printOperationNew();
    Gtk::printOperationSetNPages(operation, 2);
    Gtk::printOperationSetExportFilename(operation, c.file);
    Gtk::onPrintOperationDrawPage(operation, [&](const Gtk::PrintOperation& self, const Gtk::PrintContext&,
                                                 std::int32_t) {
      if (c.cancelWhileDrawing) Gtk::printOperationCancel(self);
    });
    std::optional<Gtk::PrintOperationResult> done;
    Gtk::onPrintOperationDone(operation, [&](Gtk::PrintOperationResult r) { done = r; });
    // GTK's error is raised instead of a result; a cancelled run answers.
    std::optional<Gtk::PrintOperationResult> result;
    try {
      result = Gtk::printOperationRun(operation, Gtk::PrintOperationActionExport, std::nullopt);
    } catch (const lb::GError&) {
    }
    EXPECT_EQ(result, c.cancelWhileDrawing ? std::optional(c.result) : std::nullopt);
    EXPECT_EQ(done, c.result);
    EXPECT_EQ(Gtk::printOperationGetStatus(operation), Gtk::PrintStatusFinishedAborted);
    expectRefusedOutsideARun(operation);
  }
}

TEST(PrintContext, AnExportLendsItsContextToTheDrawingHandlers) {
  const ScratchFolder scratch;
  const Gtk::PrintOperation operation = Gtk::printOperationNew();
  Gtk::printOperationSetNPages(operation, 2);
  Gtk::printOperationSetExportFilename(operation, scratch.file("out.pdf"));
  // What a handler does to the page setup it is given reaches GTK's own.
  Gtk::onPrintOperationRequestPageSetup(operation, [](const Gtk::PrintContext&, std::int32_t page,
                                                      const Gtk::PageSetup& setup) {
    if (page == 1) Gtk::pageSetupSetOrientation(setup, Gtk::PageOrientationLandscape);
  });
  std::vector<bool> wide;
  std::optional<Gtk::PrintContext> kept;
  Gtk::onPrintOperationDrawPage(operation, [&](const Gtk::PrintContext& context, std::int32_t) {
    wide.push_back(Gtk::printContextGetWidth(context) > Gtk::printContextGetHeight(context));
    EXPECT_EQ(refCount(cOf(Gtk::printContextCreatePangoLayout(context))), 1u);
    EXPECT_EQ(refCount(cOf(Gtk::printContextCreatePangoContext(context))), 1u);
    const Lumo::Pango::FontMap fonts = Gtk::printContextGetPangoFontmap(context);
    const unsigned held = refCount(cOf(fonts));
    EXPECT_EQ(refCount(cOf(Gtk::printContextGetPangoFontmap(context))), held + 1);
    EXPECT_EQ(refCount(cOf(fonts)), held);
    // A PDF has no hard margins: GTK answers false.
    EXPECT_FALSE(std::get<0>(Gtk::printContextGetHardMargins(context)));
    // The draw-page shape GTK's printing is written in: GLib copies cairo's
    // context by a reference, so the print context's own outlives the
    // temporary wrapper and draws in the statements after.
    cairo_t* cr = Lumo::Base::unsafeManagedPtrGetPtr(Gtk::printContextGetCairoContext(context));
    cairo_rectangle(cr, 10, 10, 20, 20);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    kept = context;
  });
  EXPECT_EQ(Gtk::printOperationRun(operation, Gtk::PrintOperationActionExport, std::nullopt),
            Gtk::PrintOperationResultApply);
  EXPECT_EQ(wide, (std::vector<bool>{false, true}));
  Gtk::printOperationGetError(operation);  // no error was stored
  // A context kept from a handler stays usable after the run.
  ASSERT_TRUE(kept);
  EXPECT_GT(Gtk::printContextGetWidth(*kept), 0);
  EXPECT_EQ(Gtk::pageSetupGetOrientation(Gtk::printContextGetPageSetup(*kept)), Gtk::PageOrientationLandscape);
}

}  // namespace
