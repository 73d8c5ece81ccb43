#pragma once
// The program's home (the "installation directory"): where Profile.txt, databases/,
// DBModele.mdl and ap.jpg live.
#include <QString>

namespace tomelia {

// Fixes the home once at start-up. Order: an explicit directory (--home), the
// TOMELIA_HOME variable, the executable's folder when writable, else the user's data folder.
void initHome(const QString& explicitHome = QString());
QString homeDir();                 // without a trailing separator
QString databasesDir();            // homeDir()/databases
QString profilePath();             // homeDir()/Profile.txt
// The model dossier: in the home, else beside the executable (read-only installs).
QString modelDossierPath();

inline constexpr const char* kModelFileName = "DBModele.mdl";

} // namespace tomelia
