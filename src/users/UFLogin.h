#pragma once
// Plugs the login dialogs into the opening of a dossier.

namespace tomelia {

// From now on OpenDatabase logs in with the password prompt and the user-choice dialog.
void installLoginDialogs();

} // namespace tomelia
