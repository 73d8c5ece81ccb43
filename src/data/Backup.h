#pragma once
// Backup and restore of a SQLite dossier file. A backup of the open dossier is the
// engine's online copy; a restore keeps the file it replaces as a dated copy beside it.
#include <QDateTime>
#include <QString>

namespace tomelia {

class Engine;

// File names compared after trimming blanks and ignoring letter case.
bool sameDossierFile(const QString& a, const QString& b);
// Copies the open dossier to target (replacing it) without closing it.
bool BackupDossier(Engine& open, const QString& target, QString* error);
// The databases folder followed by the chosen file's name.
QString restoreTarget(const QString& databasesDir, const QString& chosen);
// Name of the dated copy kept of a file that a restore replaces.
QString datedCopyName(const QString& file, const QDateTime& when);
// Copies chosen onto target; an existing target is first kept as a dated copy (its name in
// keptCopy). Returns false, and touches nothing, when the copy cannot be made.
bool RestoreDossierFile(const QString& chosen, const QString& target, QString* keptCopy, QString* error);

} // namespace tomelia
