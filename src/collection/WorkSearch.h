#pragma once
// The candidate lines of the work search and their cache. A work's line shows its language,
// code and title, type, classification node, author and publisher; a search keeps the lines
// holding every typed term, folded as the reference finder folds them (reference/Search.h).
// Reading 100,000 rows and resolving their labels costs far more than scanning the folded
// lines, so the lines of a connection are built once and then kept up to date.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <memory>
#include <vector>

namespace tomelia {

class Query;
class TBiblInf;
class Tfdb;

// The six column titles of the result list.
const QStringList& WorkLineTitles();

// A work as its line needs it: the columns of one row of qv_ouvrages. A value that cannot be
// read counts as 0 or empty, a missing language as "..".
struct WorkRow {
    int code_ouvrage = 0;
    QString langue = QStringLiteral("..");
    QString titre_ouvrage;
    int type_ouvrage = 0;
    QString code_catalog;
    int code_auteur = 0;
    int code_editeur = 0;
};

// The row under the query's cursor (a query over "select * from qv_ouvrages ...").
WorkRow ReadWorkRow(const Query& q);

// The line of one work: "LG;00012-Title;00003-Type;Node;00007-Author;00002-Publisher".
class WorkLine {
public:
    static constexpr int kColumns = 6;

    // Labels are looked up in the cache (GetLibelleByCode, following LANGUE now); no cache
    // leaves them empty. The row's codes are kept so the labels can be put in again.
    static WorkLine make(const WorkRow& row, const TBiblInf* cache);

    int code() const { return m_code; }
    // The six columns joined with ";": the text that is matched.
    const QString& text() const { return m_text; }
    // Column 0 to 5 (the language first); a title holding ";" stays whole.
    QStringView column(int i) const;

private:
    friend class WorkLineSet;
    friend class WorkLabels;
    WorkRow row() const;

    int m_code = 0;
    int m_type = 0;
    int m_auteur = 0;
    int m_editeur = 0;
    QString m_catalog;
    QString m_text;
    std::array<int, kColumns - 1> m_starts{};   // where columns 2 to 6 begin in m_text
};

// A typed search, folded and cut at ";" into terms exactly as in the reference finder
// (SearchQuery), ready for the byte scan of WorkLineSet.
class WorkQuery {
public:
    explicit WorkQuery(const QString& typed);
    // The folded terms, as SearchQuery gives them.
    QStringList terms() const { return m_terms; }

private:
    friend class WorkLineSet;
    QStringList m_terms;
    std::vector<QByteArray> m_utf8;   // the longest term first: it is the one scanned for
    bool m_matchesNothing = false;
};

// The lines of every work whose code is not 0, in code order, with their folded keys packed
// end to end. A set never changes once made: a window may keep searching and showing one
// while the cache moves on to a newer one.
class WorkLineSet {
public:
    WorkLineSet() = default;
    WorkLineSet(std::vector<WorkLine> lines, int tableRows);

    qsizetype count() const { return qsizetype(m_lines.size()); }
    const WorkLine& line(qsizetype i) const { return m_lines[size_t(i)]; }
    // Position of the work's line, or -1.
    qsizetype indexOfCode(int code) const;
    // Rows of qv_ouvrages when the lines were last brought up to date, code 0 included.
    int tableRows() const { return m_tableRows; }

    // Appends to out the positions, from `from` up to `to` excluded, of the lines holding every
    // term of the query. Searching a set in slices gives what one search of all of it gives.
    void match(const WorkQuery& query, qsizetype from, qsizetype to, QList<qsizetype>& out) const;
    QList<qsizetype> matching(const QString& typed) const;

    // A set with the lines of the given works replaced, added (kept in code order) or, for
    // codes missing from `fresh`, removed; the other keys are copied, not folded again.
    std::shared_ptr<const WorkLineSet> withWorks(const QList<int>& codes, const std::vector<WorkLine>& fresh,
                                                 int tableRows) const;
    // The same works with their labels looked up again (after a label or LANGUE changed).
    std::shared_ptr<const WorkLineSet> relabelled(const TBiblInf* cache) const;

private:
    void pack();

    std::vector<WorkLine> m_lines;
    QByteArray m_keys;                  // each line's SearchKey in UTF-8, then a 0 byte
    std::vector<qsizetype> m_keyStart;  // count() + 1 offsets into m_keys
    int m_tableRows = 0;
};

// ---- the cache of a connection -----------------------------------------------------------

// The lines of db's connection, brought up to date: built on first use ("select * from
// qv_ouvrages order by code_ouvrage", labels from the reference cache of that connection),
// then kept for the life of the connection. On each call it applies the works reported
// changed, rebuilds when the table's row count or highest code moved without a report (or,
// on SQLite, when another connection wrote to the dossier), and puts the labels in again
// when a label of a type, author, publisher or node, or LANGUE, changed. Null when no
// dossier is connected or the table cannot be read (the data module has said why).
std::shared_ptr<const WorkLineSet> WorkLines(Tfdb& db);

// To be called by whoever writes works through db's connection, after the write is committed:
// the work was added, changed or deleted, and its line is read again at the next use.
void NotifyWorkChanged(Tfdb& db, int code_ouvrage);
// Many works changed at once (an import, a whole branch moved): the lines are dropped now,
// freeing their memory, and built again at the next use. The disconnect may call it too.
void NotifyWorksChanged(Tfdb& db);

} // namespace tomelia
