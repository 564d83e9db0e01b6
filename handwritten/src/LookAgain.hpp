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
// asking ended: a few at each release and at each turn of the main
// context, so that neither costs more however many are held.
inline constexpr std::size_t askedAtRelease = 8;
inline constexpr std::size_t askedAtTurn = 2;

// Whether a look may let a held view go, told by a comparison a view, of at
// most `most` views, the next ones in turn; and the look at as many, which
// lets go what it can and tells whether any is still held
// (SelfHeldViews.cpp).
bool heldViewMayGo(std::size_t most) noexcept;
bool lookAtHeldViews(std::size_t most) noexcept;

}  // namespace Lumo::Gtk
