#pragma once
// The workstation's settings: Profile.txt in the program's home, an ordered list of
// "key=value" lines held in memory for the whole run. Reads and writes touch only the
// list; the file is rewritten by Save (options window accepted, program end).
#include <QString>
#include <QStringList>

namespace tomelia {

class TQVProfile {
public:
    // Loads profilePath(), or the given file; a missing or unreadable file leaves the store empty.
    TQVProfile();
    explicit TQVProfile(const QString& path);
    ~TQVProfile();

    TQVProfile(const TQVProfile&) = delete;
    TQVProfile& operator=(const TQVProfile&) = delete;

    // Value of the first line whose key matches (case-insensitive, key not trimmed),
    // trimmed of blanks and control characters, with each "$" turned into CR LF.
    // Empty when no line matches.
    QString GetValue(const QString& key) const;
    // GetValue as a decimal integer; missing or not an integer gives the fallback.
    int GetInt(const QString& key, int fallback) const;
    // CR LF in the value becomes "$". A non-empty value rewrites the first matching line
    // (with the key spelt as given here) or appends one; an empty value deletes that line.
    void SetValue(const QString& key, const QString& value);
    // Writes the whole list as UTF-8 lines ended by CR LF, replacing the file. Does
    // nothing when the list is empty and there is no file. False when the write failed;
    // callers other than tests ignore it.
    bool Save() const;

    const QString& path() const { return m_path; }
    const QStringList& lines() const { return m_lines; }

    // When set, the destructor saves first (for an owner that has no explicit end-of-run step).
    void setSaveOnDestroy(bool on) { m_saveOnDestroy = on; }
    bool saveOnDestroy() const { return m_saveOnDestroy; }

private:
    qsizetype findLine(const QString& key) const;

    QString m_path;
    QStringList m_lines;
    bool m_saveOnDestroy = false;
};

// The process-wide store. Created on first use from profilePath() unless one was installed.
TQVProfile& profile();
// Installs a store (not owned) in place of the process-wide one; nullptr goes back to it.
void setProfile(TQVProfile* store);

} // namespace tomelia
