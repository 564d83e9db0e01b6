// The about dialog: credit lists through methods and properties, texts, the
// logo it lends, licence types and the "activate-link" signal.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "Lumo/GdkPixbuf/Objects/Pixbuf.hpp"
#include "Lumo/Gtk.hpp"
#include "RefCount.hpp"

namespace Gtk = Lumo::Gtk;
namespace lb = Lumo::Base;

namespace {

using Texts = std::vector<std::string>;

// Pairs a setter with its matching getter under a label, so that one test body can run over every
// way of reaching a credit list. The label appears in the trace of a failing row.
struct CreditList {
  const char* name;
  std::function<void(const Gtk::AboutDialog&, const Texts&)> set;
  std::function<Texts(const Gtk::AboutDialog&)> get;
};

// Each kind of credit appears twice, once with the method functions and once with the property
// functions. A new pair added here is picked up by the loop without further changes.
const CreditList kCreditLists[] = {
    {"artists method", Gtk::aboutDialogSetArtists, Gtk::aboutDialogGetArtists},
    {"authors method", Gtk::aboutDialogSetAuthors, Gtk::aboutDialogGetAuthors},
    {"documenters method", Gtk::aboutDialogSetDocumenters, Gtk::aboutDialogGetDocumenters},
    {"artists property", Gtk::setAboutDialogArtists, Gtk::getAboutDialogArtists},
    {"authors property", Gtk::setAboutDialogAuthors, Gtk::getAboutDialogAuthors},
    {"documenters property", Gtk::setAboutDialogDocumenters, Gtk::getAboutDialogDocumenters},
};

}  // namespace

TEST(AboutDialogTest, CreditListsKeepOrderEmptyEntriesAndTheEmptyList) {
  for (const CreditList& list : kCreditLists) {
    SCOPED_TRACE(list.name);
    // Each row gets a fresh dialog, so a list written by the method functions cannot make the
    // property functions appear to work.
    Gtk::AboutDialog dialog = Gtk::aboutDialogNew();
    const Texts people{"Ann", "", "Zoë Ünïcode"};
    list.set(dialog, people);
    const Texts earlier = list.get(dialog);
    EXPECT_EQ(earlier, people);
    // A list read earlier is a copy of its own.
    list.set(dialog, {"Bo"});
    EXPECT_EQ(earlier, people);
    // The second list replaces the first as a whole: three entries go in, then one, and only that
    // one is read back.
    EXPECT_EQ(list.get(dialog), Texts{"Bo"});
    list.set(dialog, {});
    // A list that was set to empty reads back as empty. This differs from a list that was never
    // set, which the readers report as NullResultError in the last test of this file.
    EXPECT_EQ(list.get(dialog), Texts{});
    Gtk::widgetDestroy(dialog);
  }
}

TEST(AboutDialogTest, TextsReadBackAndCreditSectionsAreTaken) {
  Gtk::AboutDialog dialog = Gtk::aboutDialogNew();
  Gtk::aboutDialogSetProgramName(dialog, "Lümo");
  EXPECT_EQ(Gtk::aboutDialogGetProgramName(dialog), "Lümo");
  Gtk::aboutDialogSetComments(dialog, "");
  EXPECT_EQ(Gtk::aboutDialogGetComments(dialog), "");
  Gtk::aboutDialogSetCopyright(dialog, "© 2026");
  EXPECT_EQ(Gtk::aboutDialogGetCopyright(dialog), "© 2026");
  Gtk::setAboutDialogVersion(dialog, "");
  EXPECT_EQ(Gtk::getAboutDialogVersion(dialog), "");
  Gtk::aboutDialogSetWebsite(dialog, "https://example.org/ü");
  EXPECT_EQ(Gtk::aboutDialogGetWebsite(dialog), "https://example.org/ü");
  // GTK keeps a copy of the people and the section name.
  Gtk::aboutDialogAddCreditSection(dialog, "", {});
  // The section's name and people are temporaries that end with the statement. Nothing reads the
  // sections back, so the check is only that the calls go through and the dialog can still be
  // destroyed.
  Gtk::aboutDialogAddCreditSection(dialog, "Thänks", {"", "Ann <ann@example.org>"});
  Gtk::widgetDestroy(dialog);
}

TEST(AboutDialogTest, LicenceTypesAndWrapping) {
  Gtk::AboutDialog dialog = Gtk::aboutDialogNew();
  for (auto license : {Gtk::LicenseUnknown, Gtk::LicenseCustom, Gtk::LicenseGpl30, Gtk::LicenseMitX11}) {
    Gtk::aboutDialogSetLicenseType(dialog, license);
    EXPECT_EQ(Gtk::aboutDialogGetLicenseType(dialog), license);
    // The value is written once and read by both the method and the property function, which must
    // agree for each licence type.
    EXPECT_EQ(Gtk::getAboutDialogLicenseType(dialog), license);
  }
  Gtk::aboutDialogSetWrapLicense(dialog, true);
  EXPECT_TRUE(Gtk::aboutDialogGetWrapLicense(dialog));
  // The flag is written once by each kind of setter, with opposite values, so the second check
  // cannot pass on what the first setter left.
  Gtk::setAboutDialogWrapLicense(dialog, false);
  EXPECT_FALSE(Gtk::aboutDialogGetWrapLicense(dialog));
  Gtk::widgetDestroy(dialog);
}

TEST(AboutDialogTest, LogoIsAnErrorUntilSetAndThenLentWithAReferenceOfItsOwn) {
  Gtk::AboutDialog dialog = Gtk::aboutDialogNew();
  try {
    (void)Gtk::aboutDialogGetLogo(dialog);
    // Reached only if the read returned instead of throwing. An exception of another type is not
    // caught here and fails the test by itself.
    ADD_FAILURE() << "a dialog without a logo gave one";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "aboutDialogGetLogo");
  }
  // The wrapper takes over the reference gdk_pixbuf_new returns and adds none, which the final
  // count of 2 depends on. The 4 by 4 size gives the last check a width to recognise.
  auto logo = lb::wrapObject<Lumo::GdkPixbuf::Pixbuf>(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4));
  Gtk::aboutDialogSetLogo(dialog, logo);
  // GTK may hold the logo in more than one place, so this count is taken as a baseline and later
  // checks are relative to it.
  const unsigned held = refCount(logo);
  {
    // The inner scope ends the life of `read`. The count is one above the baseline inside it and
    // back at the baseline after it, so each read takes one reference and gives it back.
    auto read = Gtk::aboutDialogGetLogo(dialog);
    EXPECT_EQ(read.managedPtr().peek(), logo.managedPtr().peek());
    EXPECT_EQ(refCount(logo), held + 1);
  }
  EXPECT_EQ(refCount(logo), held);
  // A pixbuf logo has no icon name.
  try {
    (void)Gtk::aboutDialogGetLogoIconName(dialog);
    ADD_FAILURE() << "a dialog with a pixbuf logo gave an icon name";
  } catch (const lb::NullResultError& e) {
    EXPECT_EQ(e.operation(), "aboutDialogGetLogoIconName");
  }
  // Taken before the logo is cleared and the dialog destroyed, so that what remains afterwards
  // shows the wrapper does not depend on the dialog.
  auto kept = Gtk::aboutDialogGetLogo(dialog);
  Gtk::aboutDialogSetLogo(dialog, std::nullopt);
  Gtk::widgetDestroy(dialog);
  EXPECT_EQ(refCount(kept), 2u);  // the caller's wrapper and this one
  EXPECT_EQ(gdk_pixbuf_get_width(GDK_PIXBUF(kept.managedPtr().peek())), 4);
}

TEST(AboutDialogTest, ActivateLinkHandlersAnswerGtk) {
  // GTK stops the emission at the first handler that answers true; a later
  // handler (which also keeps GTK's own from opening the link) shows whether
  // the binding's answered false.
  for (bool handled : {true, false}) {
    // With true, the first handler ends the emission and `reachedNext` stays FALSE. With false,
    // the second handler runs, sets it to TRUE and answers TRUE itself, so `answer` is TRUE in
    // both rounds.
    SCOPED_TRACE(handled);
    Gtk::AboutDialog dialog = Gtk::aboutDialogNew();
    std::vector<std::string> uris;
    // Must be connected before the plain C handler below, because GTK runs handlers in the order
    // they were connected.
    Gtk::onAboutDialogActivateLink(dialog, [&](const std::string& uri) {
      uris.push_back(uri);
      return handled;
    });
    gboolean reachedNext = FALSE;
    // The unary plus turns the captureless lambda into a function pointer, which G_CALLBACK needs.
    // State therefore travels through the data pointer to `reachedNext`, a local that must outlive
    // the emission.
    g_signal_connect(dialog.managedPtr().peek(), "activate-link",
                     G_CALLBACK(+[](GtkAboutDialog*, gchar*, gpointer reached) -> gboolean {
                       *static_cast<gboolean*>(reached) = TRUE;
                       return TRUE;
                     }),
                     &reachedNext);
    gboolean answer = FALSE;
    // For a signal with a return value, the last argument is the address where GLib stores the
    // answer.
    g_signal_emit_by_name(dialog.managedPtr().peek(), "activate-link", "https://example.org/ü", &answer);
    EXPECT_EQ(uris, std::vector<std::string>{"https://example.org/ü"});
    EXPECT_TRUE(answer);
    EXPECT_EQ(reachedNext, !handled);
    Gtk::widgetDestroy(dialog);
  }
}

TEST(AboutDialogTest, ValuesGtkDoesNotHoldAreErrorsNamingTheReader) {
  Gtk::AboutDialog dialog = Gtk::aboutDialogNew();
  Gtk::clearAboutDialogCopyright(dialog);
  // Pairs a reader with the name its error must carry. The lambdas hold `dialog` by reference and
  // run only in the loop below, before it is destroyed.
  struct Missing {
    const char* operation;
    std::function<void()> read;
  } const missing[] = {
      {"aboutDialogGetComments", [&] { (void)Gtk::aboutDialogGetComments(dialog); }},
      {"aboutDialogGetVersion", [&] { (void)Gtk::aboutDialogGetVersion(dialog); }},
      {"aboutDialogGetCopyright", [&] { (void)Gtk::aboutDialogGetCopyright(dialog); }},
      {"aboutDialogGetDocumenters", [&] { (void)Gtk::aboutDialogGetDocumenters(dialog); }},
      {"getAboutDialogComments", [&] { (void)Gtk::getAboutDialogComments(dialog); }},
      {"getAboutDialogCopyright", [&] { (void)Gtk::getAboutDialogCopyright(dialog); }},
      {"getAboutDialogAuthors", [&] { (void)Gtk::getAboutDialogAuthors(dialog); }},
  };
  for (const Missing& m : missing) {
    SCOPED_TRACE(m.operation);
    try {
      m.read();
      ADD_FAILURE() << "GTK holds no value, but one was read";
    } catch (const lb::NullResultError& e) {
      // The method and the property reader of one value must each report their own name:
      // aboutDialogGetComments is not getAboutDialogComments.
      EXPECT_EQ(e.operation(), m.operation);
    }
  }
  Gtk::widgetDestroy(dialog);
}
