# The generated headers say which operations throw a GError, and name the
# exception, where the operation is declared: those whose C function takes
# a GError**, the CSS loaders (which throw the first error even where a
# "parsing-error" handler is connected) and the builder's constructors; an
# operation that raises none says nothing.
#   cmake -DHEADERS=generated/include -P ErrorNotes.cmake
set(plain "// Throws Lumo::Base::GError when GTK reports an error (the C function's GError**).\n")
set(expected
    "Lumo/Gtk/Objects/Builder.hpp|// gtk_builder_add_from_string\n${plain}"
    "Lumo/Gtk/Objects/IconTheme.hpp|// gtk_icon_theme_load_icon\n${plain}"
    "Lumo/Gtk/Interfaces/FileChooser.hpp|// gtk_file_chooser_add_shortcut_folder\n${plain}"
    "Lumo/Gtk/Objects/CssProvider.hpp|// gtk_css_provider_load_from_data\n// Throws Lumo::Base::GError on the sheet's first error, even where a handler of the provider's\n// \"parsing-error\" is connected"
    "Lumo/Gtk/Objects/CssProvider.hpp|// gtk_css_provider_load_from_path\n// Throws Lumo::Base::GError on the sheet's first error"
    "Lumo/Gtk/Objects/Builder.hpp|// gtk_builder_new_from_string\n// Throws Lumo::Base::GError for a description GTK cannot read, where GTK would end the program.\n"
    "Lumo/Gtk/Objects/Builder.hpp|// gtk_builder_get_object\nstd::optional")
include(${CMAKE_CURRENT_LIST_DIR}/HeaderLines.cmake)
expect_header_lines(${expected})
