// The views the library holds for other holders, looked at again until
// they go (LookAgain.cpp).
#pragma once

#include <cstddef>

namespace Lumo::Gtk {

// Called on GTK's thread as the library begins to hold a view for another
// holder, which may let go without the library's hearing: from then on,
// while any is held, the held views are looked at again at every turn of
// GTK's main context and after every release of a wrapper.
void lookAgainUntilLetGo() noexcept;

// The held views a look asks, the next ones in turn from where the last
// asking ended, of the loose views and of those in a container: a few at
// each release and at each turn of the main context, so that neither costs
// more however many are held. A loose view, which a C part's plain unref
// lets go, is asked more often than one in a container, which leaves it
// unrealized by a C part's removal alone: a program holds few of the
// first and its windows many of the second, whose leaving a realized
// window tells at once.
struct Asked {
  std::size_t loose;
  std::size_t parented;
};
inline constexpr Asked askedAtRelease{8, 1};
inline constexpr Asked askedAtTurn{2, 2};

// Whether a look may let a held view go, told by a comparison a view, of at
// most `most` views of each kind, the next ones in turn; and the look at as
// many, which lets go what it can and tells whether any is still held
// (SelfHeldViews.cpp).
bool heldViewMayGo(Asked most) noexcept;
bool lookAtHeldViews(Asked most) noexcept;

}  // namespace Lumo::Gtk
