/*
 * Registers a login hook that calls Login with the single-password prompt and the user-choice
 * dialog.
 */
#include "users/UFLogin.h"
#include "data/Dossier.h"
#include "users/UFCHECKPWD.h"
#include "users/UFPWD.h"
#include "users/Users.h"

namespace tomelia {

void installLoginDialogs()
{
    setLoginHook([](Engine& connection) { return Login(connection, AskPassword, ChooseUser); });
}

} // namespace tomelia
