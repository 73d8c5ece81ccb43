/*
 * Fills a dossier that has no works yet with a generated library: reference tables, publishers and
 * authors, a four-level classification, works with their copies, members, then loans and returns.
 * All rows go in under one Transaction, so any step that returns false leaves the dossier as it
 * was. Values come from an Rng seeded by size.seed, so the same SampleSize gives the same rows,
 * except for dates, which count back from the current day. BulkInsert carries the bulk rows, and
 * the copies list built with the works is what the loan step draws from.
 */
#include "data/SampleLibrary.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include <QDate>
#include <QSet>
#include <QStringList>

namespace tomelia {

namespace {

// xorshift: the same library on every machine and compiler.
struct Rng {
    // The whole generator state; the constructor mixes the seed with a fixed constant and steps
    // once before the first draw.
    quint64 s;
    explicit Rng(quint32 seed) : s(0x9E3779B97F4A7C15ull ^ seed) { next(); }
    quint64 next()
    {
        // Only integer shifts and XORs on a 64-bit value, so the sequence is identical on every
        // platform and compiler.
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Inclusive at both ends: between(1, 4) is 1 plus the state modulo 4. hi must not be below lo.
    int between(int lo, int hi) { return lo + int(next() % quint64(hi - lo + 1)); }
    // chance(8) is true when between(1, 100) lands on 1 to 8, which is 8 of the 100 outcomes.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // The list must not be empty.
    template <typename T> const T& pick(const QList<T>& l) { return l[between(0, int(l.size()) - 1)]; }
};

// Bulk rows: one prepared statement run per row on SQLite (cheap in-process calls),
// multi-row VALUES batches on PostgreSQL (one round trip per batch).
class BulkInsert {
public:
    BulkInsert(Engine& e, QString table, QStringList columns, QString* error)
        : m_e(e), m_table(std::move(table)), m_columns(std::move(columns)), m_error(error)
    {
        // PostgreSQL batches hold about 2000 bound values per statement: 2000/16 = 125 rows for
        // works, 2000/13 = 153 for copies and 1000 for the two-column authors. SQLite uses one row
        // per call.
        m_batch = e.kind() == EngineKind::SQLite ? 1 : qMax(1, 2000 / int(m_columns.size()));
        // On SQLite the one-row statement is prepared once here and reused by every add().
        if (m_batch == 1) m_single = e.prepare(statement(1), error);
    }
    bool add(const QVariantList& row)
    {
        // SQLite rows go out at once, so m_rows stays 0 and flush() has nothing to send.
        if (m_batch == 1) return m_e.run(m_single, row, m_error);
        m_values << row;
        // Values are appended flat, row after row in column order, matching the placeholders of
        // statement(m_rows).
        if (++m_rows >= m_batch) return flush();
        return true;
    }
    bool flush()
    {
        if (m_rows == 0) return true;
        // The last partial batch is sent only when flush() is called; a 37-row remainder builds a
        // 37-row statement, which exec caches apart from the full-size one.
        const bool ok = m_e.exec(statement(m_rows), m_values, m_error);
        m_values.clear();
        m_rows = 0;
        return ok;
    }
private:
    QString statement(int rows) const
    {
        // Example: columns a,b and rows 2 give "insert into t (a,b) values (?,?),(?,?)"; table and
        // column names go in unquoted.
        const QString one = "(" + QStringList(m_columns.size(), "?").join(',') + ")";
        return QStringLiteral("insert into %1 (%2) values %3").arg(m_table, m_columns.join(','), QStringList(rows, one).join(','));
    }
    Engine& m_e;
    QString m_table;
    QStringList m_columns;
    QString* m_error;
    QSqlQuery m_single;
    QVariantList m_values;
    int m_rows = 0, m_batch = 1;
};

// Each entry pairs a French label with its Arabic one; a class's position from 1 becomes its
// top-level catalog code, and its Symbole is (position - 1) * 100.
const QList<QPair<QString, QString>> kClasses = {
    {"Généralités", "معارف عامة"}, {"Philosophie", "الفلسفة"}, {"Religion", "الديانات"},
    {"Sciences sociales", "العلوم الاجتماعية"}, {"Langues", "اللغات"}, {"Sciences pures", "العلوم البحتة"},
    {"Techniques", "التكنولوجيا"}, {"Arts et loisirs", "الفنون"}, {"Littérature", "الآداب"},
    {"Histoire et géographie", "التاريخ والجغرافيا"}};
const QList<QPair<QString, QString>> kSubjects = {
    {"Introduction", "مدخل"}, {"Méthodes", "مناهج"}, {"Dictionnaires", "معاجم"}, {"Études", "دراسات"},
    {"Ouvrages scolaires", "كتب مدرسية"}, {"Recueils", "مجموعات"}, {"Histoire", "تاريخ"}};
const QStringList kWordsFr = {"Histoire", "Algèbre", "Grammaire", "Poésie", "Géométrie", "Voyage", "Chimie",
                              "Roman", "Mémoires", "Initiation", "Économie", "Contes", "Atlas", "Physique",
                              "Lettres", "Méditerranée", "Sahara", "Éducation", "Fables", "Jardins"};
const QStringList kWordsAr = {"تاريخ", "الجبر", "النحو", "الشعر", "الهندسة", "رحلة", "الكيمياء", "رواية",
                              "مذكرات", "مبادئ", "الاقتصاد", "حكايات", "أطلس", "الفيزياء", "آداب",
                              "المتوسط", "الصحراء", "التربية", "أمثال", "حدائق"};
// The French and Arabic name lists are index-aligned and equal in length, so one index names the
// same person in both scripts, and kFirstFr.size() and kLastFr.size() bound the index for both.
const QStringList kFirstFr = {"Amine", "Sarah", "Karim", "Lina", "Yacine", "Nadia", "Mehdi", "Inès", "Rachid",
                              "Samia", "Omar", "Leïla", "Hichem", "Meriem", "Sofiane", "Yasmine"};
const QStringList kFirstAr = {"أمين", "سارة", "كريم", "لينة", "ياسين", "نادية", "مهدي", "إيناس", "رشيد",
                              "سامية", "عمر", "ليلى", "هشام", "مريم", "سفيان", "ياسمين"};
const QStringList kLastFr = {"Benali", "Haddad", "Mansouri", "Bouzid", "Cherif", "Belkacem", "Saidi",
                             "Brahimi", "Kaci", "Ziani", "Toumi", "Hamidi"};
const QStringList kLastAr = {"بن علي", "حداد", "منصوري", "بوزيد", "شريف", "بلقاسم", "سعيدي", "براهيمي",
                             "قاسي", "زياني", "تومي", "حميدي"};
const QStringList kTowns = {"Alger", "Oran", "Tunis", "Rabat", "Paris", "Beyrouth", "Le Caire", "Damas",
                            "Constantine", "Lyon"};

// Zero-pads to five digits, so code5(7) gives "00007"; catalog codes are four such groups.
QString code5(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

} // namespace

bool fillSampleLibrary(Engine& e, const SampleSize& size, SampleCounts* counts, QString* error,
                       const std::function<void(const QString&)>& onStep)
{
    auto step = [&](const QString& s) { if (onStep) onStep(s); };
    // A count that fails gives an invalid QVariant, which reads as 0.
    const QVariant existing = e.scalar("select count(*) from qv_ouvrages");
    if (existing.toLongLong() > 0) {
        if (error) *error = QStringLiteral("Le dossier contient déjà des ouvrages.");
        return false;
    }
    // Every early return false below leaves tx uncommitted, and its destructor rolls back all rows
    // written so far.
    Transaction tx(e, error);
    if (!tx.ok()) return false;
    Rng rng(size.seed);
    SampleCounts c;
    const QDate today = QDate::currentDate();

    step("références");
    const QList<QPair<QString, QString>> types = {
        {"Livre", "كتاب"}, {"Dictionnaire", "قاموس"}, {"Encyclopédie", "موسوعة"}, {"Revue", "مجلة"},
        {"Manuel scolaire", "كتاب مدرسي"}, {"Roman", "رواية"}, {"Thèse", "أطروحة"}, {"Atlas", "أطلس"}};
    // Reference codes are list positions from 1, so later between(1, size) draws always name an
    // existing code.
    for (int i = 0; i < types.size(); ++i)
        if (!e.exec("insert into qv_type_ouvrages(type_ouvrage,libelle_fr,libelle_ar) values(?,?,?)",
                    {i + 1, types[i].first, types[i].second}, error)) return false;
    const QList<QPair<QString, QString>> memberTypes = {
        {"Enseignant", "أستاذ"}, {"Élève", "تلميذ"}, {"Étudiant", "طالب"}, {"Personnel", "موظف"}, {"Visiteur", "زائر"}};
    for (int i = 0; i < memberTypes.size(); ++i)
        if (!e.exec("insert into qv_type_adherents(type_adherent,libelle_fr,libelle_ar) values(?,?,?)",
                    {i + 1, memberTypes[i].first, memberTypes[i].second}, error)) return false;
    const QList<QPair<QString, QString>> provenances = {{"Achat", "شراء"}, {"Don", "هبة"}, {"Échange", "تبادل"},
                                                       {"Ministère", "الوزارة"}};
    const QList<QPair<QString, QString>> affectations = {{"Salle de lecture", "قاعة المطالعة"}, {"Prêt", "الإعارة"},
                                                        {"Réserve", "المخزن"}};
    const QList<QPair<QString, QString>> etats = {{"Neuf", "جديد"}, {"Bon", "جيد"}, {"Usé", "مستعمل"},
                                                 {"Abîmé", "تالف"}};
    for (int i = 0; i < provenances.size(); ++i)
        e.exec("insert into qv_provenances(code_provenance,lib_fr,lib_ar) values(?,?,?)", {i + 1, provenances[i].first, provenances[i].second});
    for (int i = 0; i < affectations.size(); ++i)
        e.exec("insert into qv_affectations(code_affectation,lib_fr,lib_ar) values(?,?,?)", {i + 1, affectations[i].first, affectations[i].second});
    for (int i = 0; i < etats.size(); ++i)
        e.exec("insert into qv_etats(code_etat,lib_fr,lib_ar) values(?,?,?)", {i + 1, etats[i].first, etats[i].second});
    e.exec("insert into qv_responsables(code_responsable,nom_fr,nom_ar,Date_creation) values(1,'Samia Haddad','سامية حداد',?)",
           {today.addYears(-3)});

    // Example: 10000 works give 20 publishers (10000/500 raised to the minimum of 20) and 2000
    // authors; 200000 give 400 and 20000, the latter capped.
    const int nPublishers = qBound(20, size.works / 500, 400);
    const int nAuthors = qBound(30, size.works / 5, 20000);
    {
        BulkInsert pub(e, "qv_editeurs", {"code_editeur", "nom_editeur", "maison_edition"}, error);
        for (int i = 1; i <= nPublishers; ++i) {
            // Each name ends with its number, so names stay distinct even when the random words
            // repeat.
            const bool ar = rng.chance(50);
            const QString name = ar ? "دار " + rng.pick(kWordsAr) + " " + QString::number(i)
                                    : "Éditions " + rng.pick(kWordsFr) + " " + QString::number(i);
            if (!pub.add({i, name, rng.pick(kTowns)})) return false;
        }
        BulkInsert aut(e, "qv_auteurs", {"code_auteur", "nom_auteur"}, error);
        for (int i = 1; i <= nAuthors; ++i) {
            const bool ar = rng.chance(50);
            const int f = rng.between(0, kFirstFr.size() - 1), l = rng.between(0, kLastFr.size() - 1);
            const QString name = ar ? kFirstAr[f] + " " + kLastAr[l] + " " + QString::number(i)
                                    : kLastFr[l] + " " + kFirstFr[f] + " " + QString::number(i);
            if (!aut.add({i, name})) return false;
        }
        // Publishers and authors still waiting in a PostgreSQL batch are sent here, before the
        // catalog step.
        if (!pub.flush() || !aut.flush()) return false;
    }
    c.authors = nAuthors;

    step("classification");
    QStringList leaves;
    {
        BulkInsert cat(e, "qv_catalog", {"code_catalog", "lib_fr", "lib_ar", "Symbole"}, error);
        // Builds 10 classes, with 4 subjects each, 3 sections per subject and 2 shelves per
        // section: 41 nodes per class and 410 in all. Unused levels are zero groups, so class 2,
        // subject 3, section 1, shelf 2 is "00002000030000100002".
        for (int a = 1; a <= kClasses.size(); ++a) {
            const QString ca = code5(a);
            cat.add({ca + "000000000000000", kClasses[a - 1].first, kClasses[a - 1].second, QString::number((a - 1) * 100)});
            ++c.nodes;
            for (int b = 1; b <= 4; ++b) {
                // Subjects rotate through kSubjects by (a + b) % 7, so neighbouring classes get
                // shifted subject sets.
                const auto& sb = kSubjects[(a + b) % kSubjects.size()];
                const QString cb = ca + code5(b);
                cat.add({cb + "0000000000", sb.first + " - " + kClasses[a - 1].first, sb.second + " - " + kClasses[a - 1].second, QString()});
                ++c.nodes;
                for (int d = 1; d <= 3; ++d) {
                    const QString cd = cb + code5(d);
                    cat.add({cd + "00000", QStringLiteral("Section %1.%2.%3").arg(a).arg(b).arg(d),
                             QStringLiteral("قسم %1.%2.%3").arg(a).arg(b).arg(d), QString()});
                    ++c.nodes;
                    // Sections and shelves both count as leaves, 9 per subject and 360 in all;
                    // works are attached only to these.
                    leaves << cd + "00000";
                    for (int f = 1; f <= 2; ++f) {
                        cat.add({cd + code5(f), QStringLiteral("Rayon %1.%2.%3.%4").arg(a).arg(b).arg(d).arg(f),
                                 QStringLiteral("رف %1.%2.%3.%4").arg(a).arg(b).arg(d).arg(f), QString()});
                        ++c.nodes;
                        leaves << cd + code5(f);
                    }
                }
            }
        }
        if (!cat.flush()) return false;
    }

    step("ouvrages");
    struct Copy { int num_inv; int work; };
    QList<Copy> copies;
    // Reserves for three copies per work, the mean of between(1, 5).
    copies.reserve(size.works * 3);
    {
        BulkInsert works(e, "qv_ouvrages",
                         {"code_ouvrage", "code_catalog", "titre_ouvrage", "langue", "type_ouvrage", "code_auteur",
                          "code_editeur", "annee_edition", "lieu_edition", "nbr_page", "nom_collection", "nbr_volume",
                          "nbr_exemplaire", "nbr_emprunt", "rayonnage", "obs"}, error);
        BulkInsert exps(e, "qv_ouvrages_exp",
                        {"num_inv", "code_ouvrage", "num_ord_bibl", "secteur", "date_entree", "date_sortie",
                         "code_provenance", "code_affectation", "code_etat", "prix", "code_lot", "emplacement", "obs"}, error);
        // inv numbers copies from 1 across all works and also serves as num_ord_bibl.
        int inv = 0;
        for (int w = 1; w <= size.works; ++w) {
            const bool ar = rng.chance(45);
            const QString title = ar ? rng.pick(kWordsAr) + " " + rng.pick(kWordsAr) + " في " + rng.pick(kWordsAr) + " " + QString::number(w)
                                     : rng.pick(kWordsFr) + " et " + rng.pick(kWordsFr).toLower() + " " + QString::number(w);
            const QString lang = ar ? "AR" : (rng.chance(85) ? "FR" : "EN");
            // Every random code is bounded by the counts inserted above, so each one refers to an
            // existing row.
            if (!works.add({w, rng.pick(leaves), title, lang, rng.between(1, types.size()), rng.between(1, nAuthors),
                            rng.between(1, nPublishers), QString::number(rng.between(1960, 2025)), rng.pick(kTowns),
                            rng.between(40, 900), QString(), 1, 0, 0, QStringLiteral("R%1").arg(rng.between(1, 60)),
                            QString()})) return false;
            const int n = rng.between(1, 5);
            for (int k = 0; k < n; ++k) {
                ++inv;
                const QDate entered = today.addDays(-rng.between(30, 3650));
                // Copies have no exit date; each price is a whole amount from 300 to 9000 plus 0
                // to 99 hundredths.
                if (!exps.add({inv, w, inv, rng.between(1, 4), entered, QVariant(), rng.between(1, provenances.size()),
                               rng.between(1, affectations.size()), rng.between(1, etats.size()),
                               double(rng.between(300, 9000)) + rng.between(0, 99) / 100.0, 1,
                               QStringLiteral("E%1").arg(rng.between(1, 40)), QString()})) return false;
                // Keeps each copy's inventory number with its work so the loan step can count open
                // loans per work.
                copies.append({inv, w});
            }
        }
        if (!works.flush() || !exps.flush()) return false;
        c.works = size.works;
        c.copies = inv;
    }

    step("adhérents");
    // One member per ten works, with at least 20.
    const int nMembers = qMax(20, size.works / 10);
    {
        BulkInsert mem(e, "qv_adherents",
                       {"code_adherent", "type_adherent", "nom_fr", "nom_ar", "dn_adherent", "ln_adherent",
                        "adresse_adherent", "tel_adherent", "fax_adherent", "email_adherent", "date_adherence"}, error);
        for (int m = 1; m <= nMembers; ++m) {
            const int f = rng.between(0, kFirstFr.size() - 1), l = rng.between(0, kLastFr.size() - 1);
            // The same f and l index both name lists, so the French and Arabic names match; birth
            // dates fall 8 to 60 years back, plus up to 364 days.
            if (!mem.add({m, rng.between(1, memberTypes.size()), kLastFr[l] + " " + kFirstFr[f], kLastAr[l] + " " + kFirstAr[f],
                          today.addYears(-rng.between(8, 60)).addDays(-rng.between(0, 364)), rng.pick(kTowns),
                          QStringLiteral("%1 rue %2").arg(rng.between(1, 120)).arg(rng.pick(kWordsFr)),
                          QStringLiteral("0%1").arg(rng.between(550000000, 799999999)), QString(),
                          QString(), today.addDays(-rng.between(0, 1500))})) return false;
        }
        if (!mem.flush()) return false;
        c.members = nMembers;
    }

    step("prêts");
    {
        BulkInsert loans(e, "qv_mvt_emprunt",
                         {"num_mvt", "date_op", "num_inv", "code_adherent", "duree_emprunt", "num_mvt_liaison"}, error);
        BulkInsert rets(e, "qv_mvt_restitution",
                        {"num_mvt", "date_op", "num_inv", "code_adherent", "num_mvt_emprunt", "obs"}, error);
        QHash<int, int> openPerWork;
        // Example: 10000 works give 5010 loan movements.
        const int nLoans = size.works / 2 + 10;
        int ret = 0;
        QSet<int> onLoan;
        for (int n = 1; n <= nLoans; ++n) {
            const Copy& cp = copies[rng.between(0, int(copies.size()) - 1)];
            const int member = rng.between(1, nMembers);
            const int duration = rng.between(3, 15);
            // A copy gets at most one open loan: about 8% of draws on a free copy open one. All
            // other draws become closed loans, which may reuse any copy, even one on loan.
            const bool open = !onLoan.contains(cp.num_inv) && rng.chance(8);
            QDate when;
            if (open) {
                when = today.addDays(-rng.between(0, 25));
                onLoan.insert(cp.num_inv);
                ++openPerWork[cp.work];
                ++c.openLoans;
                // Late when the due day is before today: lent 20 days ago for 15 days is late,
                // lent 10 days ago for 15 days is not.
                if (when.addDays(duration) < today) ++c.lateLoans;
                // An open loan links to no return and stores 0 as its link.
                if (!loans.add({n, when, cp.num_inv, member, duration, 0})) return false;
            } else {
                when = today.addDays(-rng.between(30, 700));
                ++ret;
                // A closed loan and its return point at each other: num_mvt_liaison holds the
                // return number ret and num_mvt_emprunt holds the loan number n. The return falls
                // 1 to duration + 10 days after the loan, so some are past due.
                if (!loans.add({n, when, cp.num_inv, member, duration, ret})) return false;
                if (!rets.add({ret, when.addDays(rng.between(1, duration + 10)), cp.num_inv, member, n,
                               rng.chance(10) ? QStringLiteral("Rendu en retard") : QString()})) return false;
            }
        }
        if (!loans.flush() || !rets.flush()) return false;
        // Each work's count of open loans is written to nbr_emprunt after the loans exist; works
        // with no open loan keep 0.
        for (auto it = openPerWork.cbegin(); it != openPerWork.cend(); ++it)
            if (!e.exec("update qv_ouvrages set nbr_emprunt=? where code_ouvrage=?", {it.value(), it.key()}, error))
                return false;
        c.loans = nLoans;
    }
    // Counts reach the caller only after a successful commit.
    if (!tx.commit(error)) return false;
    if (counts) *counts = c;
    return true;
}

} // namespace tomelia
