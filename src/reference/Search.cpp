/*
 * Turns candidate lines and typed queries into comparable keys and matches them. Lines and queries
 * both pass through UpperLatin, trimBlanks and NormalizeSearch, so the same folding applies on
 * both sides. SearchQuery cuts the folded query into QStringMatcher terms once, and SearchLines
 * keeps each line beside its precomputed key, so a search only scans. FindItemLines builds the
 * finder's candidate lines from the reference cache as a padded code, " - " and a label, and
 * CodeOfLine reads the code back from a chosen line.
 */
#include "reference/Search.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"

namespace tomelia {

namespace {

constexpr char16_t AlefMadda = 0x0622;
constexpr char16_t AlefHamzaAbove = 0x0623;
constexpr char16_t AlefHamzaBelow = 0x0625;
constexpr char16_t Alef = 0x0627;
constexpr char16_t Tatweel = 0x0640;
constexpr char16_t AlefMaksura = 0x0649;
constexpr char16_t Yeh = 0x064A;

} // namespace

// Each input character gives at most one output character, so the reserve covers the result.
// Example: alef with hamza above, lam, tatweel, yeh gives alef, lam, alef maksura; "A   B" with
// three spaces gives "A B".
QString NormalizeSearch(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const QChar* in = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        switch (c) {
        case AlefMadda:
        case AlefHamzaAbove:
        case AlefHamzaBelow:
            out += QChar(Alef);
            break;
        case Tatweel:
            break;
        case Yeh:
            out += QChar(AlefMaksura);
            break;
        case u' ':
            // The previous character of the input decides, so a tatweel between two spaces
            // leaves both of them.
            if (i == 0 || in[i - 1] != u' ')
                out += QChar(c);
            break;
        default:
            out += QChar(c);
        }
    }
    return out;
}

// Works on the raw code units, so "Café" becomes "CAFé"; only the 26 ASCII letters change.
QString UpperLatin(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return out;
}

// The same chain as the query's, so a line and a query that differ only in case of a to z, outer
// blanks or the folded letters give equal keys. Example: " ab  c " gives "AB C".
QString SearchKey(const QString& line)
{
    return NormalizeSearch(trimBlanks(UpperLatin(line)));
}

SearchQuery::SearchQuery(const QString& typed)
{
    QString rest = NormalizeSearch(trimBlanks(UpperLatin(typed)));
    // Every line made by FindItemLines holds " - " after its code, so this default lists them all.
    if (rest.isEmpty() || rest == u"*")
        rest = QStringLiteral("-");
    // Each term keeps the spaces typed before its ";" and loses those after it; the query
    // ends when nothing is left, so a final ";" adds no term.
    do {
        // Example: "dupont;jean" gives the terms "DUPONT" and "JEAN"; "a;;b" gives "A", "" and
        // "B", and the empty term marks the query as never found.
        const QString term = SplitFirst(rest, u';');
        // An empty term is never found, as with a plain substring position of "".
        if (term.isEmpty())
            m_neverFound = true;
        // Each matcher is built once here and reused for every key the query is tested against.
        m_terms.append(QStringMatcher(term));
    } while (!rest.isEmpty());
}

QStringList SearchQuery::terms() const
{
    QStringList out;
    for (const QStringMatcher& m : m_terms)
        out << m.pattern();
    return out;
}

// Terms are tested independently and may overlap: the terms "AB" and "B" both match the key "AB".
bool SearchQuery::matches(const QString& key) const
{
    if (m_neverFound)
        return false;
    for (const QStringMatcher& m : m_terms) {
        if (m.indexIn(key) < 0)
            return false;
    }
    return true;
}

// Folds both sides and builds a fresh query on each call.
bool MatchLine(const QString& line, const QString& typed)
{
    return SearchQuery(typed).matches(SearchKey(line));
}

void SearchLines::clear()
{
    m_lines.clear();
    m_keys.clear();
}

// m_lines and m_keys stay parallel by index; matching() relies on key i belonging to line i.
void SearchLines::append(const QString& line)
{
    m_lines.append(line);
    m_keys.append(SearchKey(line));
}

QStringList SearchLines::matching(const QString& typed) const
{
    return matching(SearchQuery(typed));
}

QStringList SearchLines::matching(const SearchQuery& query) const
{
    QStringList out;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (query.matches(m_keys.at(i)))
            out.append(m_lines.at(i));
    }
    return out;
}

QString FindItemTitle(int kind)
{
    switch (kind) {
    case FindType_ouvrage: return QStringLiteral(" Chercher un Type d'Ouvrage بحث عن نوع الكتاب");
    case FindAuteur: return QStringLiteral(" Chercher un Auteur بحث عن مألف");
    case FindEditeur: return QStringLiteral(" Chercher un Editeur بحث عن ناشر");
    case FindType_adherent: return QStringLiteral(" Chercher un Type d'Adhérent بحث عن نوع المسجل");
    case FindProvenance: return QStringLiteral(" Chercher une provenance ou un fournisseur بحث عن مصدر");
    case FindAffectation: return QStringLiteral(" Chercher une Affectation بحث عن تخصيص");
    case FindEtat: return QStringLiteral(" Chercher un état d'ouvrage بحث عن حالة كتاب");
    default: return QString();
    }
}

namespace {

// Example: 42 gives "00042 - ".
QString codeText(int code)
{
    return PadLeft(QString::number(code), 5, QStringLiteral("0")) + QStringLiteral(" - ");
}

// A null list gives no lines, and a null item is skipped rather than ending the list.
template <class List, class LineOf>
QStringList linesOf(const List* list, LineOf lineOf)
{
    QStringList out;
    if (!list)
        return out;
    out.reserve(list->Count());
    for (int i = 0; i < list->Count(); ++i) {
        if (const auto* r = list->GetItem(i))
            out << lineOf(*r);
    }
    return out;
}

} // namespace

QStringList FindItemLines(const TBiblInf& cache, int kind)
{
    const QString sep = QStringLiteral("/");
    switch (kind) {
    case FindType_ouvrage:
        // A type of work is searched in both languages, so both labels are always there.
        return linesOf(cache.Type_ouvrages.get(), [&](const TType_ouvrageInf& r) {
            return codeText(r.Type_ouvrage) + r.libelle_fr + sep + r.libelle_ar;
        });
    case FindAuteur:
        return linesOf(cache.Auteurs.get(), [](const TAuteurInf& r) {
            return codeText(r.code_Auteur) + r.nom_Auteur;
        });
    case FindEditeur:
        return linesOf(cache.Editeurs.get(), [&](const TEditeurInf& r) {
            return codeText(r.code_editeur) + GetLibelle(r.nom_editeur, r.maison_edition, sep);
        });
    case FindType_adherent:
        return linesOf(cache.Type_adherents.get(), [&](const TType_AdherentInf& r) {
            return codeText(r.Type_Adherent) + GetLibelle(r.libelle_fr, r.libelle_ar, sep);
        });
    case FindProvenance:
        return linesOf(cache.Provenances.get(), [&](const TProvenanceInf& r) {
            return codeText(r.code_Provenance) + GetLibelle(r.lib_fr, r.lib_ar, sep);
        });
    case FindAffectation:
        return linesOf(cache.Affectations.get(), [&](const TAffectationInf& r) {
            return codeText(r.code_Affectation) + GetLibelle(r.lib_fr, r.lib_ar, sep);
        });
    case FindEtat:
        return linesOf(cache.Etats.get(), [&](const TEtatInf& r) {
            return codeText(r.code_Etat) + GetLibelle(r.lib_fr, r.lib_ar, sep);
        });
    default:
        return {};
    }
}

// Example: "00042 - Dupont" yields "00042 ", trimmed to 42; "abc" gives 0, as does a line whose
// code is 0.
int CodeOfLine(const QString& line)
{
    QString rest = line;
    bool ok = false;
    const int code = trimBlanks(SplitFirst(rest, u'-')).toInt(&ok);
    return ok ? code : 0;
}

} // namespace tomelia
