/*
 * Backs up and restores dossier files through a temporary file beside the target, which replaces
 * the target by rename only once the copy has succeeded. A backup uses the engine's online copy of
 * the open connection. A restore copies a chosen file, first renaming any existing target, with
 * its -wal and -shm files, to a dated copy.
 */
#include "data/Backup.h"
#include "data/Engine.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tomelia {

bool sameDossierFile(const QString& a, const QString& b)
{
    // Either the trimmed names match ignoring case, or a exists and both resolve to the same
    // canonical file, so a relative path or link to the same dossier also counts as equal.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0
        || (QFileInfo::exists(a.trimmed()) && QFileInfo(a.trimmed()).canonicalFilePath() == QFileInfo(b.trimmed()).canonicalFilePath());
}

bool BackupDossier(Engine& open, const QString& target, QString* error)
{
    // The online copy cannot write over an existing file: copy beside it, then swap.
    const QString tmp = target + ".tmp-copie";
    QFile::remove(tmp);
    if (!open.backupTo(tmp, error)) {
        QFile::remove(tmp);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(tmp, target)) {
        if (error) *error = QStringLiteral("Impossible d'écrire %1").arg(target);
        QFile::remove(tmp);
        return false;
    }
    return true;
}

QString restoreTarget(const QString& databasesDir, const QString& chosen)
{
    // Only the file name is kept: "D:/save/lib.db" becomes "<databasesDir>/lib.db".
    return QDir(databasesDir).filePath(QFileInfo(chosen.trimmed()).fileName());
}

QString datedCopyName(const QString& file, const QDateTime& when)
{
    const QFileInfo fi(file);
    // completeBaseName drops only the last suffix: "a.b.db" becomes
    // "a.b_avant_restauration_yyyyMMdd_HHmmss.db" in the same folder.
    return fi.dir().filePath(fi.completeBaseName() + "_avant_restauration_" + when.toString("yyyyMMdd_HHmmss") + "."
                             + fi.suffix());
}

bool RestoreDossierFile(const QString& chosen, const QString& target, QString* keptCopy, QString* error)
{
    if (keptCopy) keptCopy->clear();
    if (sameDossierFile(chosen, target)) return true;   // already in place: nothing to copy
    if (!QFileInfo(chosen).isFile()) {
        if (error) *error = QStringLiteral("Fichier introuvable : %1").arg(chosen);
        return false;
    }
    const QString tmp = target + ".tmp-restauration";
    QFile::remove(tmp);
    if (!QFile::copy(chosen, tmp)) {
        if (error) *error = QStringLiteral("Impossible de copier %1 vers %2").arg(chosen, target);
        return false;
    }
    // A read-only source would otherwise give a read-only dossier.
    QFile::setPermissions(tmp, QFile::permissions(tmp) | QFileDevice::WriteOwner);
    if (QFileInfo::exists(target)) {
        const QString kept = datedCopyName(target, QDateTime::currentDateTime());
        if (!QFile::rename(target, kept)) {
            QFile::remove(tmp);
            if (error) *error = QStringLiteral("Impossible de garder une copie de %1").arg(target);
            return false;
        }
        // Journal files of the replaced dossier belong to it, not to the restored one.
        for (const char* ext : {"-wal", "-shm"})
            if (QFileInfo::exists(target + ext)) QFile::rename(target + ext, kept + ext);
        if (keptCopy) *keptCopy = kept;
    }
    if (!QFile::rename(tmp, target)) {
        if (error) *error = QStringLiteral("Impossible d'écrire %1").arg(target);
        return false;
    }
    return true;
}

} // namespace tomelia
