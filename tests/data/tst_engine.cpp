// Every statement the system issues, run on a small populated dossier on both engines,
// with its results checked (not just that it runs).
#include "TestDossier.h"
#include "data/Schema.h"
#include <QDate>

using namespace tomelia;

namespace {

// Every relative date in the loans below and in the expected results comes from this one value, so
// delays such as 3 and -1 stay the same whatever day the suite runs.
const QDate kToday = QDate::currentDate();
// kD1 and kD2 are the two end days of the report period, 5 and 20 January 2026. Loans are placed
// at 00:30 on the first day, at 23:00 on the last day and on the day after, to check the period's
// edges.
const QDate kD1(2026, 1, 5), kD2(2026, 1, 20);

// A small library: nodes with and without works, works under CLIPBOARD and under a code
// with no node, open loans due in 3 days and late by one day, closed loans at both ends
// of a period, and a loan whose copy no longer exists.
bool populate(Engine& e, QString* error)
{
    // Each pair holds a statement and its bound values. An empty list means the values are written
    // into the SQL itself. The CLIPBOARD row fills all five catalogue columns by position.
    const QList<QPair<QString, QVariantList>> rows = {
        {"insert into qv_catalog(code_catalog,lib_fr,lib_ar) values(?,?,?)", {"00001000000000000000", "Sciences", "العلوم"}},
        {"insert into qv_catalog(code_catalog,lib_fr,lib_ar) values(?,?,?)", {"00001000010000000000", "Physique", "الفيزياء"}},
        {"insert into qv_catalog(code_catalog,lib_fr,lib_ar) values(?,?,?)", {"00002000000000000000", "Lettres", "الآداب"}},
        {"insert into qv_catalog(code_catalog,lib_fr,lib_ar) values(?,?,?)", {"00003000000000000000", "Arts", "الفنون"}},
        {"insert into qv_catalog values('CLIPBOARD','CLIPBOARD','CLIPBOARD',NULL,NULL)", {}},
        {"insert into qv_type_ouvrages values(1,'Livre','كتاب')", {}},
        {"insert into qv_type_adherents values(1,'Enseignant','أستاذ')", {}},
        {"insert into qv_type_adherents values(2,'Élève','تلميذ')", {}},
        {"insert into qv_editeurs values(1,'Dar El Kitab','Alger')", {}},
        {"insert into qv_auteurs values(1,'Ibn Khaldoun')", {}},
        {"insert into qv_affectations values(1,'Prêt','الإعارة')", {}},
        {"insert into qv_provenances values(1,'Don','هبة')", {}},
        {"insert into qv_etats values(1,'Bon','جيد')", {}},
        {"insert into qv_responsables(code_responsable,nom_fr,nom_ar,Date_creation) values(1,'Samia','سامية',?)", {kD1}},
    };
    // Stops at the first failing statement and leaves the engine's message in error. initTestCase
    // prefixes that message with the engine name.
    for (const auto& [sql, params] : rows)
        if (!e.exec(sql, params, error)) return false;
    // Bound values are code_ouvrage, code_catalog, titre_ouvrage, langue and nbr_emprunt.
    // nbr_emprunt is 1 only for works 1 and 2, whose copies 10 and 20 are the two open loans with
    // an existing copy.
    const char* work = "insert into qv_ouvrages(code_ouvrage,code_catalog,titre_ouvrage,langue,type_ouvrage,code_auteur,"
                       "code_editeur,nbr_page,nbr_volume,nbr_exemplaire,nbr_emprunt) values(?,?,?,?,1,1,1,100,1,0,?)";
    // Work 5 sits under a code with no catalogue row. Work 4 is parked under CLIPBOARD. Work 6
    // gets no copy, which gives the "6|0" row of the per-work statistics.
    const QList<QVariantList> works = {
        {1, "00001000010000000000", "Mécanique", "FR", 1}, {2, "00001000000000000000", "الجبر", "AR", 1},
        {3, "00002000000000000000", "Poèmes", "FR", 0},    {4, "CLIPBOARD", "Coupé", "EN", 0},
        {5, "99999000000000000000", "Orphelin", "AR", 0},  {6, "00002000000000000000", "Sans exemplaire", "FR", 0}};
    for (const QVariantList& w : works)
        if (!e.exec(work, w, error)) return false;
    // Bound values are num_inv, code_ouvrage, num_ord_bibl, date_entree and prix. Every copy
    // shares provenance, assignment and state 1, which the filtered inventory case relies on.
    const char* copy = "insert into qv_ouvrages_exp(num_inv,code_ouvrage,num_ord_bibl,secteur,date_entree,"
                       "code_provenance,code_affectation,code_etat,prix,code_lot,emplacement,obs) "
                       "values(?,?,?,0,?,1,1,1,?,1,'A1','')";
    // The copy counts per work are 2, 1, 3, 1, 1 and 0. Copies 30 and 31 share a date and price,
    // so the acquisitions summary groups them into a count of 2.
    const QList<QVariantList> copies = {{10, 1, 101, kD1, 120.5}, {11, 1, 102, kD1, 120.5}, {20, 2, 201, kD2, 80.0},
                                        {30, 3, 301, kD1, 50.0},  {31, 3, 302, kD1, 50.0},  {32, 3, 303, kD2, 55.0},
                                        {40, 4, 401, kD1, 10.0},  {50, 5, 501, kD1, 10.0}};
    for (const QVariantList& c : copies)
        if (!e.exec(copy, c, error)) return false;
    // Member 1 has type 1 (Enseignant) and member 2 has type 2 (Élève). The loans-per-member-type
    // case groups on these.
    const char* member = "insert into qv_adherents(code_adherent,type_adherent,nom_fr,nom_ar,date_adherence) values(?,?,?,?,?)";
    if (!e.exec(member, {1, 1, "Benali Amine", "بن علي أمين", kD1}, error)) return false;
    if (!e.exec(member, {2, 2, "Haddad Lina", "حداد لينة", kD1}, error)) return false;
    // The columns by position are num_mvt, date_op, num_inv, code_adherent, duree_emprunt and
    // num_mvt_liaison. A num_mvt_liaison of 0 marks an open loan. Any other value is the number of
    // the return that closed it.
    const char* loan = "insert into qv_mvt_emprunt values(?,?,?,?,?,?)";
    const QList<QVariantList> loans = {
        {1, kToday, 10, 1, 3, 0},                                   // due in 3 days
        {2, kToday.addDays(-4), 20, 2, 3, 0},                       // one day late
        {3, QDateTime(kD1, QTime(0, 30)), 30, 1, 7, 1},             // first day of the period, early
        {4, QDateTime(kD2, QTime(23, 0)), 31, 2, 7, 2},             // last day of the period, late at night
        {5, kD2.addDays(1), 11, 1, 7, 3},                           // the day after the period
        {6, QDate(2025, 12, 30), 99, 1, 5, 0}};                     // its copy no longer exists
    // Member 1 gets loans 1, 3, 5 and 6, and member 2 gets loans 2 and 4. That gives the counts 4
    // and 2 per member type, because that case reads qv_mvt_emprunt without joining copies.
    for (const QVariantList& l : loans)
        if (!e.exec(loan, l, error)) return false;
    // The fifth value is the number of the loan being returned: 3, 4 and 5 here. It mirrors the
    // num_mvt_liaison values set on those loans.
    const char* ret = "insert into qv_mvt_restitution values(?,?,?,?,?,?)";
    const QList<QVariantList> rets = {{1, QDate(2026, 1, 9), 30, 1, 3, "RAS"}, {2, QDate(2026, 1, 25), 31, 2, 4, ""},
                                      {3, QDate(2026, 1, 28), 11, 1, 5, ""}};
    for (const QVariantList& r : rets)
        if (!e.exec(ret, r, error)) return false;
    // Called only after every row is in, so the history and statistics cases read views rebuilt
    // over the populated tables.
    rebuildViews(e);
    return true;
}

// Dates in the expected rows use this form, for example kD1 gives "05/01/2026".
QString d(const QDate& date) { return date.toString("dd/MM/yyyy"); }

// Reads every row as "col=value" lines for compact comparisons.
QStringList rowsOf(Engine& e, const QString& sql, const QStringList& columns, QString* error)
{
    QStringList out;
    auto q = e.query(sql, {}, error);
    // A failed query yields the single row "<error>", so the comparison fails too while error
    // holds the engine's message.
    if (!q) return {"<error>"};
    while (q->next()) {
        QStringList cells;
        // Cells are trimmed and joined with '|'. A NULL cell becomes an empty field, as
        // date_retour does in the open-loan row "1|3||0".
        for (const QString& c : columns) cells << q->asString(c).trimmed();
        out << cells.join('|');
    }
    return out;
}

} // namespace

// QtTest calls each _data slot to build rows, then the matching test slot once per row. statements
// reads the shared engines populated in initTestCase. The other tests each open a fresh dossier,
// so their writes never reach those shared engines.
class TstEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void statements_data();
    void statements();
    void writes_data() { testing::addEngineRows(); }
    void writes();
    void viewsRecreatedAndDroppedAsTables_data() { testing::addEngineRows(); }
    void viewsRecreatedAndDroppedAsTables();
    void openLoanInvariant_data() { testing::addEngineRows(); }
    void openLoanInvariant();
    void transactionRollsBackEverything_data() { testing::addEngineRows(); }
    void transactionRollsBackEverything();
    void typedTextStaysData_data() { testing::addEngineRows(); }
    void typedTextStaysData();

private:
    // Returns null for a kind that has no engine, meaning initTestCase skipped that kind or never
    // stored it.
    Engine* engineFor(const QString& kind);
    // Holds the dossier files for the whole run. QTemporaryDir removes the directory when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Keyed by "sqlite" or "postgresql". An entry exists only once its dossier has opened and
    // populated without error.
    std::map<QString, std::unique_ptr<Engine>> m_engines;
};

Engine* TstEngine::engineFor(const QString& kind)
{
    auto it = m_engines.find(kind);
    return it == m_engines.end() ? nullptr : it->second.get();
}

void TstEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // newDossier returns an empty location when it cannot create a dossier. A reason of "skip"
    // (engine unavailable) lets the other kind continue, and any other reason fails the whole test
    // case.
    for (const QString kind : {"sqlite", "postgresql"}) {
        QString why;
        const QString loc = testing::newDossier(kind, m_dir, &why);
        if (loc.isEmpty()) {
            if (why != "skip") QFAIL(qPrintable(why));
            continue;
        }
        auto e = std::make_unique<Engine>();
        QVERIFY2(e->open(loc, &why), qPrintable(why));
        QVERIFY2(populate(*e, &why), qPrintable(kind + ": " + why));
        // Stored last, so a populate failure fails initTestCase before the half-filled engine can
        // be handed to statements.
        m_engines[kind] = std::move(e);
    }
}

// The engines are released here, before the temporary directory holding their files is removed
// along with the object.
void TstEngine::cleanupTestCase() { m_engines.clear(); }

void TstEngine::statements_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("expected");

    // Each case holds the row name, the statement, the columns to read, and the rows expected in
    // rowsOf's "a|b" form.
    struct Case { const char* name; QString sql; QStringList columns, expected; };
    // Turns a loan's date and time into a yyyymmdd number, so the time of day is ignored. Loan 4
    // at 23:00 on 20 January gives 20260120 and passes <=20260120, while loan 5 on 21 January
    // gives 20260121 and is left out.
    const QString k = "year(h.date_emprunt)*10000+month(h.date_emprunt)*100+day(h.date_emprunt)";
    // The reference rows with code 0 and the root node 00000000000000000000 are not added by
    // populate. Their expected rows show they come with every new dossier. In the per-node
    // statistics, nbr1 counts works and nbr2 counts copies. Node 00002 has works 3 and 6 with 3
    // copies, giving "2|3". Loan 6's expected delay comes from its due date, 30 December plus 5
    // days, counted back from today.
    const QList<Case> cases = {
        // history and statistics views
        {"hist1 open loans and their delay",
         "select num_mvt,retard,date_retour,num_mvt_retour from qv_emprunt_hist1 where num_mvt_retour=0 order by num_mvt",
         {"num_mvt", "retard", "date_retour", "num_mvt_retour"}, {"1|3||0", "2|-1||0", "6|" + QString::number(QDate(2025, 12, 30).addDays(5).daysTo(kToday) * -1) + "||0"}},
        {"hist1 closed loan", "select num_mvt,retard,date_retour,obs from qv_emprunt_hist1 where num_mvt=3",
         {"num_mvt", "retard", "date_retour", "obs"}, {"3|0|09/01/2026|RAS"}},
        {"hist2 leaves out the loan of a deleted copy", "select num_mvt,code_ouvrage from qv_emprunt_hist2 order by num_mvt",
         {"num_mvt", "code_ouvrage"}, {"1|1", "2|2", "3|3", "4|3", "5|1"}},
        {"stat per work", "select code_ouvrage,nbr from qv_stat_ouvrages_exp order by code_ouvrage", {"code_ouvrage", "nbr"},
         {"1|2", "2|1", "3|3", "4|1", "5|1", "6|0"}},
        {"stat per node without CLIPBOARD", " select * from qv_stat_ouvrages order by code_catalog", {"code_catalog", "nbr1", "nbr2"},
         {"00000000000000000000|0|0", "00001000000000000000|1|1", "00001000010000000000|1|2", "00002000000000000000|2|3",
          "00003000000000000000|0|0"}},
        // reference lists and classification
        {"publishers", "select * from qv_editeurs order by code_editeur", {"code_editeur", "nom_editeur"}, {"0|Sans éditeur", "1|Dar El Kitab"}},
        {"authors", "select * from qv_auteurs order by code_Auteur", {"code_Auteur", "nom_Auteur"}, {"0|Anonyme", "1|Ibn Khaldoun"}},
        {"types of work", "select * from qv_Type_ouvrages order by Type_ouvrage", {"Type_ouvrage", "libelle_ar"}, {"0|غير محدد", "1|كتاب"}},
        {"member types", "select * from qv_Type_Adherents order by Type_Adherent", {"Type_Adherent", "libelle_fr"}, {"0|Non défini", "1|Enseignant", "2|Élève"}},
        {"members", "select * from qv_Adherents order by Code_Adherent", {"code_Adherent", "nom_ar", "Type_Adherent"}, {"1|بن علي أمين|1", "2|حداد لينة|2"}},
        {"staff", "select * from qv_Responsables order by code_Responsable", {"code_Responsable", "Date_creation"}, {"0|", "1|05/01/2026"}},
        {"states", "select * from qv_Etats where code_Etat=1", {"code_Etat", "lib_fr"}, {"1|Bon"}},
        {"catalogue load", "select * from qv_Catalog where code_catalog<>'CLIPBOARD' order by code_Catalog", {"code_catalog"},
         {"00000000000000000000", "00001000000000000000", "00001000010000000000", "00002000000000000000", "00003000000000000000"}},
        // catalogue browser
        {"works of a node", "select * from qv_ouvrages where code_catalog='00002000000000000000' order by code_ouvrage", {"code_ouvrage"}, {"3", "6"}},
        {"branch count", "select count(*) as nbr from qv_ouvrages where left(code_catalog,5)='00001'", {"nbr"}, {"2"}},
        {"parked works", "select count(*) as nbr from qv_ouvrages where code_catalog='CLIPBOARD'", {"nbr"}, {"1"}},
        {"work by inventory number", "select * from qv_ouvrages_exp where num_inv=31", {"code_ouvrage"}, {"3"}},
        {"copies of a work", "select * from qv_ouvrages_exp where code_ouvrage=3 order by num_inv", {"num_inv", "date_entree", "prix"},
         {"30|05/01/2026|50", "31|05/01/2026|50", "32|20/01/2026|55"}},
        // loan desk
        {"member's open loans", " select count(*) as nbr from qv_ouvrages_exp o,qv_mvt_emprunt m where o.num_inv=m.num_inv and m.code_adherent=1 and m.num_mvt_liaison=0", {"nbr"}, {"1"}},
        {"open loan of a copy", "select * from qv_mvt_emprunt where num_inv=20 and num_mvt_liaison=0", {"code_adherent", "date_op"}, {"2|" + d(kToday.addDays(-4))}},
        {"same work on loan to the member", " select count(*) as nbr from qv_ouvrages_exp o,qv_mvt_emprunt m where o.num_inv=m.num_inv and o.code_ouvrage=1 and m.code_adherent=1 and m.num_mvt_liaison=0", {"nbr"}, {"1"}},
        // return desk
        {"member's open loans listed", " select p.num_mvt, o.code_ouvrage, o.titre_ouvrage, p.num_inv, p.date_op from qv_ouvrages AS o, qv_ouvrages_exp AS e, qv_mvt_emprunt AS p where o.code_ouvrage=e.code_ouvrage And e.num_inv=p.num_inv And p.code_adherent=2 And p.num_mvt_liaison=0 order by p.num_mvt",
         {"num_mvt", "titre_ouvrage", "num_inv"}, {"2|الجبر|20"}},
        // outstanding loans
        {"outstanding loans", " select p.num_mvt, o.code_ouvrage, o.titre_ouvrage, p.num_inv, p.code_adherent, p.date_op, p.date_op+p.duree_emprunt AS date_retour_prevu, p.date_op+p.duree_emprunt-Date() AS retard from qv_ouvrages AS o, qv_ouvrages_exp AS e, qv_mvt_emprunt AS p where o.code_ouvrage=e.code_ouvrage AND e.num_inv=p.num_inv AND p.num_mvt_liaison=0 order by p.num_mvt",
         {"num_mvt", "date_retour_prevu", "retard"}, {"1|" + d(kToday.addDays(3)) + "|3", "2|" + d(kToday.addDays(-1)) + "|-1"}},
        // inventory
        {"inventory of a branch with filters", " select v.num_inv as num_inv,v.date_entree as date_entree,o.titre_ouvrage as titre_ouvrage, o.nbr_volume as nbr_volume,o.nbr_page as nbr_page, o.annee_edition as annee_edition,o.lieu_edition as lieu_edition, v.prix as prix,v.obs as obs,o.type_ouvrage as type_ouvrage, v.code_provenance as code_provenance,o.code_catalog from qv_ouvrages_exp v,qv_ouvrages o where v.code_ouvrage=o.code_ouvrage and left(o.code_catalog,5)='00001' and v.code_provenance=1 and v.code_Affectation=1 and v.Code_etat=1 order by v.num_inv",
         {"num_inv", "titre_ouvrage", "code_catalog"}, {"10|Mécanique|00001000010000000000", "11|Mécanique|00001000010000000000", "20|الجبر|00001000000000000000"}},
        {"report query of the data module", "SELECT o.code_catalog, count(*) AS nbr\r\nFROM qv_ouvrages AS o, qv_ouvrages_exp AS e\r\nWHERE o.code_ouvrage=e.code_ouvrage\r\nGROUP BY o.code_catalog\r\nORDER BY o.code_catalog",
         {"code_catalog", "nbr"}, {"00001000000000000000|1", "00001000010000000000|2", "00002000000000000000|3", "99999000000000000000|1", "CLIPBOARD|1"}},
        // work card and counts
        {"acquisitions summary", " select date_entree,prix,code_affectation,count(*) as nbr from qv_ouvrages_exp where code_ouvrage=3 group by date_entree,prix,code_affectation order by date_entree,prix,code_affectation",
         {"date_entree", "prix", "nbr"}, {"05/01/2026|50|2", "20/01/2026|55|1"}},
        {"inventory and shelf numbers", " select num_inv,num_ord_bibl from qv_ouvrages_exp where code_ouvrage=1 order by num_inv", {"num_inv", "num_ord_bibl"}, {"10|101", "11|102"}},
        {"work card", " select * from qv_ouvrages where code_ouvrage=2", {"titre_ouvrage", "langue"}, {"الجبر|AR"}},
        {"counts per node", " select code_catalog,nbr2 as nbr from qv_stat_ouvrages order by code_catalog", {"nbr"}, {"0", "1", "2", "3", "0"}},
        // loan reports
        {"statement title", " select o.* from qv_ouvrages o,qv_ouvrages_exp e where o.code_ouvrage=e.code_ouvrage and e.num_inv=31", {"titre_ouvrage"}, {"Poèmes"}},
        {"statement of a copy", " select * FROM qv_emprunt_hist2 WHERE num_inv=30 order by num_mvt", {"num_mvt", "date_retour", "obs"}, {"3|09/01/2026|RAS"}},
        {"period keeps both end days whatever the time",
         " select h.*,a.nom_fr,a.nom_ar,o.titre_ouvrage from qv_emprunt_hist2 h,qv_ouvrages o,qv_adherents a where h.code_ouvrage=o.code_ouvrage and h.code_adherent=a.code_adherent and " + k + ">=20260105 and " + k + "<=20260120 order by h.num_mvt",
         {"num_mvt", "nom_fr"}, {"3|Benali Amine", "4|Haddad Lina"}},
        {"awaiting return", " select p.num_mvt,o.code_ouvrage,o.titre_ouvrage,p.num_inv,p.duree_emprunt,p.code_adherent,a.nom_fr,a.nom_ar,p.date_op, p.date_op+p.duree_emprunt AS date_retour_prevu, p.date_op+p.duree_emprunt-Date() AS retard from qv_ouvrages AS o, qv_ouvrages_exp AS e, qv_mvt_emprunt AS p, qv_adherents AS a where o.code_ouvrage=e.code_ouvrage AND e.num_inv=p.num_inv and p.code_adherent=a.code_adherent AND p.num_mvt_liaison=0 order by p.num_mvt",
         {"num_mvt", "nom_ar", "retard"}, {"1|بن علي أمين|3", "2|حداد لينة|-1"}},
        // statistics
        {"loans per member type", " SELECT a.type_adherent,ta.libelle_fr,ta.libelle_ar,count(*) AS nbr FROM qv_mvt_emprunt AS p, qv_adherents AS a,qv_type_adherents as ta WHERE p.code_adherent=a.code_adherent and a.type_adherent=ta.type_adherent GROUP BY a.type_adherent,ta.libelle_fr,ta.libelle_ar ORDER BY a.type_adherent",
         {"type_adherent", "libelle_fr", "nbr"}, {"1|Enseignant|4", "2|Élève|2"}},
        {"loans per level-1 node joined on the five-digit prefix",
         " select t.catalog5,c.lib_fr,c.lib_ar,t.nbr from qv_catalog c,( SELECT left(o.code_catalog,5) as catalog5, count(*) AS nbr FROM qv_emprunt_hist2 AS h, qv_ouvrages AS o WHERE h.code_ouvrage=o.code_ouvrage GROUP BY left(o.code_catalog,5) ORDER BY left(o.code_catalog,5)) t where c.code_catalog=t.catalog5+'000000000000000' order by t.catalog5",
         {"catalog5", "lib_fr", "nbr"}, {"00001|Sciences|3", "00002|Lettres|2"}},
        {"copies per language", " select o.langue,count(*) as nbr from qv_ouvrages o,qv_ouvrages_exp e where o.code_ouvrage=e.code_ouvrage group by o.langue order by o.langue",
         {"langue", "nbr"}, {"AR|2", "EN|1", "FR|5"}},
        // users and identifiers
        {"users", "select * from users order by username", {"username"}, {}},
        {"next identifier", "select max(num_mvt) as new from qv_mvt_emprunt", {"new"}, {"6"}},
        {"next identifier of an empty table", "select max(code_lot) as new from qv_ouvrages_exp where num_inv<0", {"new"}, {""}},
        {"version", "select * from version", {"version"}, {"BIBLIOTHEQUE-2011-08-28"}},
    };
    // Every case runs on both engines. The row name carries the engine so a failure shows which
    // one.
    for (const QString engine : {"sqlite", "postgresql"})
        for (const Case& c : cases)
            QTest::newRow(qPrintable(engine + ": " + c.name)) << engine << c.sql << c.columns << c.expected;
}

void TstEngine::statements()
{
    QFETCH(QString, engine);
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, expected);
    Engine* e = engineFor(engine);
    // Applies to either kind that initTestCase did not store, although the message names only
    // PostgreSQL.
    if (!e) QSKIP("no PostgreSQL server (TOMELIA_TEST_PG)");
    QString error;
    const QStringList rows = rowsOf(*e, sql, columns, &error);
    // Both checks are needed: a failed query would otherwise show only as an "<error>" row.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows, expected);
}

void TstEngine::writes()
{
    QFETCH(QString, engine);
    TEST_NEW_DOSSIER(loc, engine, m_dir);
    Engine e;
    QString error;
    QVERIFY(e.open(loc, &error));
    // The dossier is populated the same way as the shared ones, so the expected rows below start
    // from the same data.
    QVERIFY2(populate(e, &error), qPrintable(error));
    const QString today = d(kToday);
    // The dates go in as dd/MM/yyyy text inside the literals, and quotes inside values are
    // doubled. Loan 7 lends copy 32 of work 3 to member 2 and return 4 closes it. That is why work
    // 3's nbr_emprunt goes up and then back down.
    const QStringList statements = {
        // a loan: the box texts go in as dates and numbers
        "insert into qv_mvt_emprunt values(7,'" + today + "',32,2,3,0)",
        "update qv_ouvrages set nbr_emprunt=nbr_emprunt+1 where code_ouvrage=3",
        // its return
        "insert into qv_mvt_restitution values(4,'" + today + "',32,2,7,'l''état est bon')",
        " update qv_mvt_emprunt set num_mvt_liaison=4 where num_mvt=7",
        "update qv_ouvrages set nbr_emprunt=nbr_emprunt-1 where code_ouvrage=3",
        // reference cascades and deletions
        "update qv_ouvrages set code_editeur=0 where code_editeur=1",
        "delete from qv_editeurs where code_editeur=1",
        "update qv_ouvrages_exp set code_Etat=0 where code_Etat<>0",
        "delete from qv_Etats where code_Etat<>0",
        // catalogue browser: cut, paste, delete all of a node, node deletion
        "update qv_ouvrages set code_catalog='CLIPBOARD' where code_ouvrage=6",
        "update qv_ouvrages set code_catalog='00003000000000000000' where code_catalog='CLIPBOARD'",
        "delete from qv_ouvrages where code_catalog='00002000000000000000'",
        "delete from qv_catalog where code_catalog='00001000010000000000'",
        // users rewrite
        "delete from users",
        " insert into users values('ADMIN','SECRET','A')",
        "update users set password='S''1' where username='ADMIN'",
    };
    for (const QString& s : statements)
        QVERIFY2(e.exec(s, {}, &error), qPrintable(s + "\n" + error));

    // The loan and its return share today's date, and the doubled quote comes back as a single
    // apostrophe.
    QCOMPARE(rowsOf(e, "select * from qv_emprunt_hist1 where num_mvt=7", {"date_emprunt", "date_retour", "retard", "obs"}, &error),
             QStringList{today + "|" + today + "|0|l'état est bon"});
    // Work 3 is gone with node 00002. Work 6 went through CLIPBOARD to 00003, and the paste also
    // moved work 4, which was already parked there. Work 1 keeps the code of the deleted node
    // 00001000010000000000. Every publisher is now 0.
    QCOMPARE(rowsOf(e, "select code_ouvrage,nbr_emprunt,code_editeur,code_catalog from qv_ouvrages order by code_ouvrage",
                    {"code_ouvrage", "nbr_emprunt", "code_editeur", "code_catalog"}, &error),
             (QStringList{"1|1|0|00001000010000000000", "2|1|0|00001000000000000000", "4|0|0|00003000000000000000",
                          "5|0|0|99999000000000000000", "6|0|0|00003000000000000000"}));
    // No copy is left with a state other than 0, matching the deletion of every non-zero state.
    QCOMPARE(rowsOf(e, "select count(*) as n from qv_ouvrages_exp where code_etat<>0", {"n"}, &error), QStringList{"0"});
    QCOMPARE(rowsOf(e, "select username,password,priorite from users", {"username", "password", "priorite"}, &error),
             QStringList{"ADMIN|S'1|A"});
    // Compares the width the engine reports for users.password with 8.
    QCOMPARE(e.textColumnWidth("users", "password"), 8);
}

void TstEngine::viewsRecreatedAndDroppedAsTables()
{
    QFETCH(QString, engine);
    TEST_NEW_DOSSIER(loc, engine, m_dir);
    Engine e;
    // This dossier is left unpopulated, so the repaired statistics view shows only the root node.
    QVERIFY(e.open(loc));
    // The connect sequence drops views with "drop table", the view others depend on first.
    // (PostgreSQL drops the dependent view with it; the later drop then finds nothing.)
    QVERIFY(e.exec(dropViewStatements().first()));
    for (const QString& s : dropViewStatements())
        e.exec(s);
    // All four views must be gone, whichever engine dropped them.
    for (const char* v : {"qv_emprunt_hist1", "qv_emprunt_hist2", "qv_stat_ouvrages", "qv_stat_ouvrages_exp"})
        QVERIFY2(!e.viewExists(v), v);
    QVERIFY(!e.exec(" drop table qv_emprunt_hist1"));   // nothing left to drop: refused, as before
    // Each create must succeed on a dossier with no views left.
    for (const QString& s : createViewStatements())
        QVERIFY2(e.exec(s), qPrintable(s));
    // A damaged view is repaired by the next rebuild.
    QVERIFY(e.exec(" drop table qv_stat_ouvrages"));
    // Replaces the view with one of a different shape, without its real columns, so the rebuild
    // has something to repair.
    QVERIFY(e.exec("create view qv_stat_ouvrages as select 1 as x"));
    rebuildViews(e);
    // After the rebuild the real columns are back, and the only node shown is the root with zero
    // works and zero copies.
    QCOMPARE(rowsOf(e, "select * from qv_stat_ouvrages", {"code_catalog", "nbr1", "nbr2"}, nullptr),
             QStringList{"00000000000000000000|0|0"});
}

void TstEngine::openLoanInvariant()
{
    QFETCH(QString, engine);
    TEST_NEW_DOSSIER(loc, engine, m_dir);
    Engine e;
    QVERIFY(e.open(loc));
    QString error;
    QVERIFY(e.exec("insert into qv_mvt_emprunt values(1,?,10,1,3,0)", {kToday}));
    // A second open loan (num_mvt_liaison 0) of copy 10 is refused, even for another member. The
    // error must be recognised as a uniqueness violation.
    QVERIFY(!e.exec("insert into qv_mvt_emprunt values(2,?,10,2,3,0)", {kToday}, &error));
    QVERIFY2(Engine::isUniqueViolation(error), qPrintable(error));
    // A non-zero num_mvt_liaison is accepted for the same copy, so only open loans are held to one
    // per copy.
    QVERIFY(e.exec("insert into qv_mvt_emprunt values(3,?,10,2,3,9)", {kToday}));   // a closed loan of the same copy
}

void TstEngine::transactionRollsBackEverything()
{
    QFETCH(QString, engine);
    TEST_NEW_DOSSIER(loc, engine, m_dir);
    Engine e;
    QVERIFY(e.open(loc));
    {
        Transaction tx(e);
        QVERIFY(tx.ok());
        // The dossier's own author 0 is already present, so count(*) is 1 before anything here.
        QVERIFY(e.exec("insert into qv_auteurs values(5,'Un')"));
        QVERIFY(!e.exec("insert into qv_auteurs values(5,'Deux')"));   // fails, the transaction goes on
        QVERIFY(e.exec("insert into qv_auteurs values(6,'Trois')"));
        // leaves without commit
    }
    // The first insert and the later third one are both gone, so the count is still 1: the default
    // author only.
    QCOMPARE(e.scalar("select count(*) from qv_auteurs").toInt(), 1);
    {
        Transaction tx(e);
        QVERIFY(e.exec("insert into qv_auteurs values(7,'Sept')"));
        // Committed before tx leaves its scope, so author 7 stays and the count becomes 2.
        QVERIFY(tx.commit());
    }
    QCOMPARE(e.scalar("select count(*) from qv_auteurs").toInt(), 2);
}

void TstEngine::typedTextStaysData()
{
    QFETCH(QString, engine);
    TEST_NEW_DOSSIER(loc, engine, m_dir);
    Engine e;
    QVERIFY(e.open(loc));
    // Text that would end the statement and add a delete if pasted into the SQL string.
    const QString typed = "x'); delete from qv_auteurs; --";
    // Passed as a bound value, so the whole text is stored as the author's name.
    QVERIFY(e.exec("insert into qv_auteurs values(?,?)", {9, typed}));
    QCOMPARE(e.scalar("select nom_auteur from qv_auteurs where code_auteur=?", {9}).toString(), typed);
    // 2 means the default author plus row 9, so no row was deleted.
    QCOMPARE(e.scalar("select count(*) from qv_auteurs").toInt(), 2);
}

// Creates a QCoreApplication and runs the slots. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstEngine)
#include "tst_engine.moc"
