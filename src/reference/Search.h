#pragma once
// Text matching of the reference item finder: the Arabic folding, the search key of a
// candidate line and the ";"-separated query. Nothing here touches widgets, so the finder's
// rules can be checked and measured without a window.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringMatcher>

namespace tomelia {

class TBiblInf;

// Folds the written variants of Arabic letters: alef with madda, hamza above or hamza below
// becomes a bare alef, tatweel is dropped, yeh becomes alef maksura, and a space that follows
// a space in the input is dropped. Every other character is kept.
QString NormalizeSearch(const QString& text);

// Upper-cases the letters a to z and nothing else: accented letters stay as they are.
QString UpperLatin(const QString& text);

// The text a candidate line is searched in: UpperLatin, trimmed, NormalizeSearch.
QString SearchKey(const QString& line);

// A typed query, folded like the keys and cut at ";" into the terms that must all occur.
// An empty query or "*" becomes "-", which every candidate line holds.
class SearchQuery {
public:
    explicit SearchQuery(const QString& typed);

    // The terms in the order they are tested. An empty term (two ";" in a row) is kept:
    // it is never found, so the query matches nothing.
    QStringList terms() const;
    // True when every term occurs in the key (a key made by SearchKey).
    bool matches(const QString& key) const;

private:
    QList<QStringMatcher> m_terms;
    bool m_neverFound = false;
};

// Whether the candidate line matches the query as typed in the search box. The finder keeps
// its keys and builds the query once per search; this form is for a single line.
bool MatchLine(const QString& line, const QString& typed);

// Candidate lines with their keys, made once when a list is loaded so that each search only
// folds the query.
class SearchLines {
public:
    void clear();
    void append(const QString& line);
    qsizetype count() const { return m_lines.size(); }
    const QString& line(qsizetype i) const { return m_lines.at(i); }

    // The lines that match, as they were appended (neither upper-cased nor folded), in order.
    QStringList matching(const QString& typed) const;
    QStringList matching(const SearchQuery& query) const;

private:
    QStringList m_lines;
    QStringList m_keys;
};

// ---- what the finder searches ----------------------------------------------------------

// The kinds of record the finder offers, as the editors pass them.
enum FindKind {
    FindType_ouvrage = 1,
    FindAuteur = 3,
    FindEditeur = 4,
    FindType_adherent = 5,
    FindProvenance = 6,
    FindAffectation = 7,
    FindEtat = 8,
};

// The title of the finder's strip for a kind; empty for any other kind.
QString FindItemTitle(int kind);

// One candidate line per record of the kind's list, in list order: the code on five
// zero-padded digits, " - ", the label (both labels of a type of work, whatever LANGUE says;
// the shown label for the others). Empty for any other kind.
QStringList FindItemLines(const TBiblInf& cache, int kind);

// The code at the start of a candidate line: the text before the first "-", trimmed, as an
// integer; 0 when it is not one. Labels may hold "-", the code never does.
int CodeOfLine(const QString& line);

} // namespace tomelia
