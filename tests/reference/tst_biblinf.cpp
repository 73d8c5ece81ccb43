// The reference-data cache on both engines: what it loads, the labels and picker lines it
// builds, what its deletions do to the other tables, and what happens when the database
// refuses a write.
#include "ProfileFixture.h"
#include "RefFixture.h"
#include "data/SampleLibrary.h"
#include "reference/UBiblType2011.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"

using namespace tomelia;
using testing::count;
using testing::exec;

namespace {

// The Arabic label used by several fixtures; comparisons expect it back unchanged from both
// engines.
const QString kAr = QStringLiteral("رواية");

// The lists, by the name the data rows use.
struct ListInfo {
    const char* table;
    const char* key;
    const char* cascadeTable;    // null: the deletion touches no other table
    // The column of cascadeTable that holds this list's code; null whenever cascadeTable is.
    const char* cascadeColumn;
    // Compared with the box text, followed by the fixed warning the test appends.
    const char* question;
};

// A function-local static built on the first call. The keys use the TBiblInf member names, which
// the data rows and onList match by string; Responsables is the one list whose deletion touches no
// other table.
const QMap<QString, ListInfo>& lists()
{
    static const QMap<QString, ListInfo> m = {
        {"Editeurs", {"qv_editeurs", "code_editeur", "qv_ouvrages", "code_editeur",
                      "Voulez-vous vraiment supprimer l'Editeur sélectionné ? "}},
        {"Auteurs", {"qv_auteurs", "code_auteur", "qv_ouvrages", "code_auteur",
                     "Voulez-vous vraiment supprimer l'Auteur sélectionné ? "}},
        {"Type_ouvrages", {"qv_type_ouvrages", "type_ouvrage", "qv_ouvrages", "type_ouvrage",
                           "Voulez-vous vraiment supprimer le Type d'ouvrage sélectionné ? "}},
        {"Type_adherents", {"qv_type_adherents", "type_adherent", "qv_adherents", "type_adherent",
                            "Voulez-vous vraiment supprimer le Type d'adhérent sélectionné ? "}},
        {"Affectations", {"qv_affectations", "code_affectation", "qv_ouvrages_exp", "code_affectation",
                          "Voulez-vous vraiment supprimer l'Affectation sélectionnée ? "}},
        {"Responsables", {"qv_responsables", "code_responsable", nullptr, nullptr,
                          "Voulez-vous vraiment supprimer le Responsable sélectionné ? "}},
        {"Provenances", {"qv_provenances", "code_provenance", "qv_ouvrages_exp", "code_provenance",
                         "Voulez-vous vraiment supprimer la Provenance sélectionnée ? "}},
        {"Etats", {"qv_etats", "code_etat", "qv_ouvrages_exp", "code_etat",
                   "Voulez-vous vraiment supprimer l'état d'ouvrage sélectionné ? "}},
    };
    return m;
}

// Reads the items in cache order through Count and GetItem, so the result shows the order the
// cache keeps.
template <class L, class F>
QList<int> codesIn(const L& list, F codeOf)
{
    QList<int> codes;
    for (int i = 0; i < list.Count(); ++i) codes << codeOf(*list.GetItem(i));
    return codes;
}

// Deletes the first item with the code and answers the list's own Delete result; with no such item
// it answers false and asks nothing.
template <class L, class F>
bool deleteIn(L& list, F codeOf, int code)
{
    for (int i = 0; i < list.Count(); ++i)
        if (codeOf(*list.GetItem(i)) == code) return list.Delete(list.GetItem(i));
    return false;
}

// Calls f(list, codeOf) on the list of that name.
template <class F>
auto onList(TBiblInf& c, const QString& name, F f)
{
    if (name == "Editeurs") return f(*c.Editeurs, [](const TEditeurInf& r) { return r.code_editeur; });
    if (name == "Auteurs") return f(*c.Auteurs, [](const TAuteurInf& r) { return r.code_Auteur; });
    if (name == "Type_ouvrages") return f(*c.Type_ouvrages, [](const TType_ouvrageInf& r) { return r.Type_ouvrage; });
    if (name == "Type_adherents") return f(*c.Type_adherents, [](const TType_AdherentInf& r) { return r.Type_Adherent; });
    if (name == "Affectations") return f(*c.Affectations, [](const TAffectationInf& r) { return r.code_Affectation; });
    if (name == "Responsables") return f(*c.Responsables, [](const TResponsableInf& r) { return r.code_Responsable; });
    if (name == "Provenances") return f(*c.Provenances, [](const TProvenanceInf& r) { return r.code_Provenance; });
    return f(*c.Etats, [](const TEtatInf& r) { return r.code_Etat; });
}

QList<int> codesOf(TBiblInf& c, const QString& name)
{
    return onList(c, name, [](auto& list, auto codeOf) { return codesIn(list, codeOf); });
}

bool deleteCode(TBiblInf& c, const QString& name, int code)
{
    return onList(c, name, [code](auto& list, auto codeOf) { return deleteIn(list, codeOf, code); });
}

// Responsables has no branch here, so its name yields an empty list, as any unknown name does;
// onlyCodeZero leaves it out for that reason.
QStringList linesOf(TBiblInf& c, const QString& name)
{
    QStringList lines;
    if (name == "Editeurs") c.Editeurs->FillStrings(lines);
    else if (name == "Auteurs") c.Auteurs->FillStrings(lines);
    else if (name == "Type_ouvrages") c.Type_ouvrages->FillStrings(lines);
    else if (name == "Type_adherents") c.Type_adherents->FillStrings(lines);
    else if (name == "Affectations") c.Affectations->FillStrings(lines);
    else if (name == "Provenances") c.Provenances->FillStrings(lines);
    else if (name == "Etats") c.Etats->FillStrings(lines);
    return lines;
}

// A failed query gives an empty list instead of failing the test.
QList<int> column(Engine& e, const QString& sql)
{
    QList<int> values;
    auto q = e.query(sql);
    while (q && q->next()) values << q->value(0).toInt();
    return values;
}

// Fills the dossier through fillSampleLibrary, sized by works; on failure the error is logged as a
// warning and false is returned for the caller's QVERIFY.
bool fillSample(Engine& e, int works)
{
    QString error;
    SampleSize size;
    size.works = works;
    const bool ok = fillSampleLibrary(e, size, nullptr, &error);
    if (!ok) qWarning("%s", qPrintable(error));
    return ok;
}

} // namespace

// Each slot builds its own dossier and a TBiblInf over it, reads the boxes shown from
// m_messages.asked, and answers them from m_messages.answers.
class TstBiblInf : public testing::ProfileCase {
    Q_OBJECT

private slots:
    void initTestCase() { startSession(); }
    void cleanupTestCase() { endSession(); }
    void init() { openProfile(); }
    void cleanup() { closeProfile(); }

    // Every list holds its table's rows in ascending code, texts trimmed, Null as empty;
    // the classification leaves the reserved CLIPBOARD row out.
    void loadsEveryList_data() { testing::addEngineRows(); }
    void loadsEveryList()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(testing::openDossier(db, location));
        Engine& e = db.connection();
        // 60 works are enough that every list holds more than one row, which is checked per table
        // below.
        QVERIFY(fillSample(e, 60));
        // The result is not checked, but the catalog count below assumes exactly one CLIPBOARD row
        // in the table and expects the cache to hold all the others.
        e.exec("insert into qv_catalog values('CLIPBOARD','CLIPBOARD','CLIPBOARD',NULL,NULL)");
        // Padding, a tab and an inner CRLF test trimming: only the ends are trimmed, so the CRLF
        // stays. The NULL name and the NULL French label test that nulls read as empty.
        exec(e, "insert into qv_auteurs(code_auteur,nom_auteur) values(9001,?)", {QString("  Hugo Victor \t")});
        exec(e, "insert into qv_editeurs(code_editeur,nom_editeur,maison_edition) values(9001,NULL,?)",
             {QString(" Alger\r\nOran ")});
        exec(e, "insert into qv_type_ouvrages(type_ouvrage,libelle_fr,libelle_ar) values(9001,NULL,?)", {kAr});

        TBiblInf cache(db);
        QVERIFY(m_messages.asked.isEmpty());
        // For each of the eight lists, the cache's codes must equal the table's codes in ascending
        // order.
        for (auto it = lists().cbegin(); it != lists().cend(); ++it) {
            const QList<int> expected =
                column(e, QString("select %1 from %2 order by %1").arg(it->key, it->table));
            QVERIFY2(expected.size() > 1, it->table);
            QCOMPARE(codesOf(cache, it.key()), expected);
        }
        const QList<int> members = column(e, "select code_adherent from qv_adherents order by code_adherent");
        QVERIFY(members.size() > 1);
        // Members are compared by count and on the highest code only: the name trimmed, the type
        // as stored.
        QCOMPARE(cache.Adherents->Count(), members.size());
        const TAdherentInf* m = cache.Adherents->FindByCode(members.last());
        QVERIFY(m);
        QCOMPARE(m->nom_fr, e.scalar("select nom_fr from qv_adherents where code_adherent=?", {members.last()}).toString().trimmed());
        QCOMPARE(m->Type_Adherent, e.scalar("select type_adherent from qv_adherents where code_adherent=?", {members.last()}).toInt());
        // One less than the table, because the CLIPBOARD row is left out.
        QCOMPARE(cache.Catalogs->Count(), count(e, "select count(*) from qv_catalog") - 1);
        QVERIFY(!cache.Catalogs->FindByCode("CLIPBOARD"));

        QCOMPARE(cache.Auteurs->FindByCode(9001)->nom_Auteur, QString("Hugo Victor"));
        QCOMPARE(cache.Editeurs->FindByCode(9001)->nom_editeur, QString());
        QCOMPARE(cache.Editeurs->FindByCode(9001)->maison_edition, QString("Alger\r\nOran"));
        QCOMPARE(cache.Type_ouvrages->GetLibelleByCode(9001), kAr);   // the other language stands in
        // The responsible person at index 1 is expected to carry a creation date three years
        // before today, read from the sample data.
        QCOMPARE(cache.Responsables->GetItem(1)->Date_creation, QDate::currentDate().addYears(-3));
    }

    // A table the engine cannot read leaves its list empty after the data module's box;
    // the other lists load as usual.
    void loadFailureLeavesListEmpty_data() { testing::addEngineRows(); }
    void loadFailureLeavesListEmpty()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(testing::openDossier(db, location));
        QVERIFY(fillSample(db.connection(), 30));
        // Renaming makes the cache's select on qv_provenances fail while keeping the rows.
        exec(db.connection(), "alter table qv_provenances rename to qv_provenances_old");

        TBiblInf cache(db);
        QCOMPARE(cache.Provenances->Count(), 0);
        QCOMPARE(m_messages.asked.size(), 1);
        // The box starts with the failing statement and CRLF, as GetQuery reports it. The
        // mixed-case names still reach the same table, since both engines treat unquoted names
        // without regard to case.
        QVERIFY(m_messages.asked[0].text.startsWith("select * from qv_Provenances order by code_Provenance\r\n"));
        // Etats still loads its 5 sample rows: one unreadable table stops no other list.
        QCOMPARE(cache.Etats->Count(), 5);
        QVERIFY(cache.Auteurs->Count() > 1);
    }

    // Bilingual labels follow LANGUE at the moment they are built; a missing label gives
    // way to the other language; a publisher's name is the same in every language.
    void labels_data()
    {
        // A picker line is the code padded to five digits, "- ", then the label: type 3 gives
        // "00003- Roman". Under FR or AR one language is shown, falling back to the other when
        // missing; any other value, empty included, joins both with "/". Types 4 and 12345 have
        // one label each, so they read the same under every value.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QStringList>("typeLines");
        QTest::addColumn<QString>("member");
        for (const QString& e : testing::engines()) {
            const QByteArray n = e.toUtf8();
            QTest::addRow("%s: FR", n.constData()) << e << "FR"
                << QStringList{"00000- Non défini", "00003- Roman", "00004- قاموس", "12345- Atlas"} << "Amrani Leila";
            QTest::addRow("%s: AR", n.constData()) << e << "AR"
                << QStringList{"00000- غير محدد", "00003- " + kAr, "00004- قاموس", "12345- Atlas"} << "ليلى عمراني";
            QTest::addRow("%s: other", n.constData()) << e << "EN"
                << QStringList{"00000- Non défini/غير محدد", "00003- Roman/" + kAr, "00004- قاموس", "12345- Atlas"}
                << "Amrani Leila/ليلى عمراني";
            QTest::addRow("%s: none", n.constData()) << e << ""
                << QStringList{"00000- Non défini/غير محدد", "00003- Roman/" + kAr, "00004- قاموس", "12345- Atlas"}
                << "Amrani Leila/ليلى عمراني";
        }
    }
    void labels()
    {
        QFETCH(QString, engine);
        QFETCH(QString, langue);
        QFETCH(QStringList, typeLines);
        QFETCH(QString, member);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(testing::openDossier(db, location));
        Engine& e = db.connection();
        exec(e, "insert into qv_type_ouvrages(type_ouvrage,libelle_fr,libelle_ar) values(3,'Roman',?)", {kAr});
        exec(e, "insert into qv_type_ouvrages(type_ouvrage,libelle_fr,libelle_ar) values(4,NULL,'قاموس')");
        exec(e, "insert into qv_type_ouvrages(type_ouvrage,libelle_fr,libelle_ar) values(12345,'Atlas','')");
        exec(e, "insert into qv_adherents(code_adherent,type_adherent,nom_fr,nom_ar) values(7,0,'Amrani Leila','ليلى عمراني')");
        exec(e, "insert into qv_editeurs(code_editeur,nom_editeur,maison_edition) values(2,'Casbah',?)", {kAr});

        // The cache is built under another LANGUE: labels are made when asked, not at load.
        profile().SetValue("LANGUE", langue == "FR" ? "AR" : "FR");
        TBiblInf cache(db);
        profile().SetValue("LANGUE", langue);
        // The stray line shows that FillStrings replaces the list's contents instead of appending
        // to them.
        QStringList lines{"left over"};
        cache.Type_ouvrages->FillStrings(lines);
        QCOMPARE(lines, typeLines);
        // mid(7) drops the seven characters of "00003- ", so the label equals the picker line
        // without its code.
        QCOMPARE(cache.Type_ouvrages->GetLibelleByCode(3), typeLines[1].mid(7));
        // A code with no record gives an empty label.
        QCOMPARE(cache.Type_ouvrages->GetLibelleByCode(77), QString());
        QCOMPARE(cache.Adherents->GetLibelleByCode(7), member);
        QCOMPARE(cache.Editeurs->GetLibelleByCode(2), QString("Casbah"));
    }

    // In a new dossier every list holds code 0 alone: one picker line, and no item past it.
    void onlyCodeZero_data()
    {
        // Responsables is left out because linesOf has no branch for it.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("line");
        const QList<QPair<QString, QString>> rows = {
            {"Editeurs", "00000- Sans éditeur"},
            {"Auteurs", "00000- Anonyme"},
            {"Type_ouvrages", "00000- Non défini/غير محدد"},
            {"Type_adherents", "00000- Non défini/غير محدد"},
            {"Affectations", "00000- Non affecté/غير مخصص"},
            {"Provenances", "00000- Inconnue/غير معروف"},
            {"Etats", "00000- Non précisé/غير محدد"},
        };
        for (const QString& e : testing::engines())
            for (const auto& r : rows)
                QTest::addRow("%s: %s", qPrintable(e), qPrintable(r.first)) << e << r.first << r.second;
    }
    void onlyCodeZero()
    {
        QFETCH(QString, engine);
        QFETCH(QString, list);
        QFETCH(QString, line);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(testing::openDossier(db, location));
        TBiblInf cache(db);
        QCOMPARE(linesOf(cache, list), QStringList{line});
        QCOMPARE(codesOf(cache, list), QList<int>{0});
        // GetItem outside 0..Count-1 answers null, both past the end and below zero.
        QVERIFY(!cache.Editeurs->GetItem(1) && !cache.Editeurs->GetItem(-1));
    }

    // Yes: the cascade points the referring rows at code 0, the row goes, the record
    // leaves the cache, and nothing else changes. No: nothing changes at all.
    void deleteCascades_data()
    {
        // One Yes row per list, and two No rows: one on a list that cascades into qv_ouvrages, one
        // on a list that cascades into qv_ouvrages_exp.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("yes");
        for (const QString& e : testing::engines()) {
            for (const QString& l : lists().keys())
                QTest::addRow("%s: %s", qPrintable(e), qPrintable(l)) << e << l << true;
            QTest::addRow("%s: Editeurs answered No", qPrintable(e)) << e << "Editeurs" << false;
            QTest::addRow("%s: Etats answered No", qPrintable(e)) << e << "Etats" << false;
        }
    }
    void deleteCascades()
    {
        QFETCH(QString, engine);
        QFETCH(QString, list);
        QFETCH(bool, yes);
        const ListInfo info = lists().value(list);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(testing::openDossier(db, location));
        Engine& e = db.connection();
        QVERIFY(fillSample(e, 60));
        // Code 1 is deleted on every list; the sample must have rows referring to it, which is
        // checked below.
        const int code = 1;
        QMap<QString, QStringList> before;
        // Every schema table is dumped before the delete, so any change outside the expected ones
        // shows up.
        for (const TableDef& t : schemaTables()) before[t.name] = testing::dump(e, t.name);
        QList<int> referring;
        if (info.cascadeTable) {
            const QString key = primaryKeyOf(info.cascadeTable);
            referring = column(e, QString("select %1 from %2 where %3=%4 order by %1")
                                      .arg(key, info.cascadeTable, info.cascadeColumn).arg(code));
            QVERIFY2(!referring.isEmpty(), "the sample refers to code 1");
        }

        TBiblInf cache(db);
        QList<int> codes = codesOf(cache, list);
        QVERIFY(codes.contains(code));
        // The single queued answer decides the confirmation box.
        m_messages.answers = {yes ? MsgButton::Yes : MsgButton::No};
        QCOMPARE(deleteCode(cache, list, code), yes);

        QCOMPARE(m_messages.asked.size(), 1);
        const auto& q = m_messages.asked[0];
        // The box text is the list's question, two CRLFs and a fixed warning, with No as the
        // default button.
        QCOMPARE(q.text, QString::fromUtf8(info.question) + "\r\n\r\nVous ne pourrez plus annuler la suppression.");
        QCOMPARE(q.caption, QString("Supprimer"));
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, int(MsgButton::Yes) | int(MsgButton::No));
        QCOMPARE(q.defaultButton, MsgButton::No);

        if (yes) codes.removeOne(code);
        QCOMPARE(codesOf(cache, list), codes);
        QCOMPARE(count(e, QString("select count(*) from %1 where %2=%3").arg(info.table, info.key).arg(code)), yes ? 0 : 1);
        // On Yes, the list's own table is skipped, since its row is checked by count above; the
        // cascade table must keep no row at code 1 and show each earlier referrer at 0. Every
        // other table, and all tables on No, must dump as before.
        for (const TableDef& t : schemaTables()) {
            const QString name = t.name;
            if (yes && name == info.table) continue;
            if (yes && info.cascadeTable && name == info.cascadeTable) {
                const QString key = primaryKeyOf(name);
                QCOMPARE(column(e, QString("select %1 from %2 where %3=%4").arg(key, name, info.cascadeColumn).arg(code)),
                         QList<int>());
                const QList<int> atZero = column(e, QString("select %1 from %2 where %3=0").arg(key, name, info.cascadeColumn));
                for (int r : referring) QVERIFY(atZero.contains(r));
                continue;
            }
            QVERIFY2(testing::dump(e, name) == before[name], qPrintable(name));
        }
    }

    // The engine refuses the delete, or the cascade before it: the person sees the
    // engine's message, the cascade is undone, and the record stays in the cache.
    void refusedDelete_data()
    {
        // Either the delete of the publisher row is refused, or the update that points its works
        // at code 0 is refused first.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("refusedTable");
        QTest::addColumn<QString>("event");
        for (const QString& e : testing::engines()) {
            QTest::addRow("%s: delete refused", qPrintable(e)) << e << "qv_editeurs" << "delete";
            QTest::addRow("%s: cascade refused", qPrintable(e)) << e << "qv_ouvrages" << "update";
        }
    }
    void refusedDelete()
    {
        QFETCH(QString, engine);
        QFETCH(QString, refusedTable);
        QFETCH(QString, event);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(testing::openDossier(db, location));
        Engine& e = db.connection();
        QVERIFY(fillSample(e, 60));
        const QStringList works = testing::dump(e, "qv_ouvrages");
        QVERIFY(count(e, "select count(*) from qv_ouvrages where code_editeur=1") > 0);
        // Installs a trigger that makes the engine abort every such event on the table.
        testing::refuse(e, refusedTable, event);

        TBiblInf cache(db);
        const int before = cache.Editeurs->Count();
        m_messages.answers = {MsgButton::Yes};
        // After Yes, Delete answers false instead of throwing.
        QVERIFY(!cache.Editeurs->Delete(cache.Editeurs->FindByCode(1)));

        // Two boxes: the confirmation, then a critical one carrying the engine's refusal text.
        QCOMPARE(m_messages.asked.size(), 2);
        QCOMPARE(m_messages.asked[1].icon, MsgIcon::Critical);
        QVERIFY2(m_messages.asked[1].text.contains(testing::kRefusal), qPrintable(m_messages.asked[1].text));
        QCOMPARE(cache.Editeurs->Count(), before);
        QVERIFY(cache.Editeurs->FindByCode(1));
        QCOMPARE(count(e, "select count(*) from qv_editeurs where code_editeur=1"), 1);
        // An unchanged qv_ouvrages shows that the cascade update was undone when the delete was
        // refused, and no transaction is left open.
        QCOMPARE(testing::dump(e, "qv_ouvrages"), works);
        QVERIFY(!e.inTransaction());
    }

    // Save writes the texts as typed; Add joins the cache only when its row was written;
    // AddNew takes the number after the highest, even one another workstation just used.
    void saveAndAdd_data() { testing::addEngineRows(); }
    void saveAndAdd()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        // other stands for a second workstation on the same dossier.
        Tfdb db, other;
        QVERIFY(testing::openDossier(db, location));
        QVERIFY(testing::openDossier(other, location));
        Engine& e = db.connection();
        QVERIFY(fillSample(e, 30));
        TBiblInf cache(db);

        TEtatInf* bon = cache.Etats->FindByCode(2);
        // Save keeps the leading and trailing spaces as typed, while the load trims them.
        bon->lib_fr = " Très bon ";
        QVERIFY(cache.Etats->Save(bon));
        QCOMPARE(e.scalar("select lib_fr from qv_etats where code_etat=2").toString(), QString(" Très bon "));
        QCOMPARE(e.scalar("select lib_ar from qv_etats where code_etat=2").toString(), bon->lib_ar);

        TResponsableInf* samia = cache.Responsables->GetItem(1);
        samia->Date_creation = QDate(2010, 9, 1);
        QVERIFY(cache.Responsables->Save(samia));
        QCOMPARE(e.scalar("select Date_creation from qv_responsables where code_responsable=1").toDate(), QDate(2010, 9, 1));

        // Another workstation takes the next publisher number after the cache was loaded.
        const int next = count(e, "select max(code_editeur) from qv_editeurs") + 1;
        // The row goes in through other's connection, so the cache loaded from db does not know
        // about it.
        exec(other.connection(), "insert into qv_editeurs(code_editeur,nom_editeur) values(?,'Autre poste')", {next});
        const int before = cache.Editeurs->Count();
        auto taken = std::make_unique<TEditeurInf>();
        taken->code_editeur = next;
        taken->nom_editeur = "Barzakh";
        // Add with a code already in the table fails with one box, and the record stays out of the
        // cache; the other workstation's row keeps its name.
        QVERIFY(!cache.Editeurs->Add(std::move(taken)));
        QCOMPARE(m_messages.asked.size(), 1);
        QCOMPARE(cache.Editeurs->Count(), before);
        QVERIFY(!cache.Editeurs->FindByCode(next));
        QCOMPARE(e.scalar("select nom_editeur from qv_editeurs where code_editeur=?", {next}).toString(), QString("Autre poste"));

        auto drawn = std::make_unique<TEditeurInf>();
        drawn->nom_editeur = "Barzakh";
        drawn->maison_edition = "Alger";
        // AddNew draws the code from the database rather than the cache, so it gets next + 1, past
        // the other workstation's row. The record becomes the last item and is returned.
        TEditeurInf* added = cache.Editeurs->AddNew(std::move(drawn));
        QVERIFY(added);
        QCOMPARE(added->code_editeur, next + 1);
        QCOMPARE(cache.Editeurs->GetItem(cache.Editeurs->Count() - 1), added);
        QCOMPARE(e.scalar("select maison_edition from qv_editeurs where code_editeur=?", {next + 1}).toString(), QString("Alger"));

        auto given = std::make_unique<TAuteurInf>();
        given->code_Auteur = 5000;
        given->nom_Auteur = "Dib Mohammed";
        // Add with a free code writes the row and joins the cache, so the box count stays at 1.
        QVERIFY(cache.Auteurs->Add(std::move(given)));
        QCOMPARE(cache.Auteurs->GetLibelleByCode(5000), QString("Dib Mohammed"));
        QCOMPARE(e.scalar("select nom_auteur from qv_auteurs where code_auteur=5000").toString(), QString("Dib Mohammed"));
        QCOMPARE(m_messages.asked.size(), 1);
    }

    // A refused update is shown and reported; the record keeps what the person typed.
    void refusedSave_data() { testing::addEngineRows(); }
    void refusedSave()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(testing::openDossier(db, location));
        Engine& e = db.connection();
        testing::refuse(e, "qv_auteurs", "update");
        TBiblInf cache(db);
        TAuteurInf* anonyme = cache.Auteurs->FindByCode(0);
        anonyme->nom_Auteur = "Inconnu";
        // Save answers false with one box carrying the refusal; the in-memory record keeps the
        // typed name while the table keeps the stored one.
        QVERIFY(!cache.Auteurs->Save(anonyme));
        QCOMPARE(m_messages.asked.size(), 1);
        QVERIFY(m_messages.asked[0].text.contains(testing::kRefusal));
        QCOMPARE(cache.Auteurs->GetLibelleByCode(0), QString("Inconnu"));
        QCOMPARE(e.scalar("select nom_auteur from qv_auteurs where code_auteur=0").toString(), QString("Anonyme"));
    }

    // Once registered, the cache answers the data module's new-record rules: a type added
    // behind its back is unknown to it until it is freed and the database answers again.
    void lookupServesDataModule_data() { testing::addEngineRows(); }
    void lookupServesDataModule()
    {
        QFETCH(QString, engine);
        TEST_NEW_DOSSIER(location, engine, m_dir);
        Tfdb db;
        QVERIFY(testing::openDossier(db, location));
        Engine& e = db.connection();
        exec(e, "insert into qv_auteurs(code_auteur,nom_auteur) values(4,'Feraoun Mouloud')");
        // Default type 3 is set while no type 3 row exists yet.
        profile().SetValue("DEFAULT_TYPE_OUVRAGE", "3");

        // CreateBiblInf builds the shared cache and makes it db.references(), as the comparison
        // below checks.
        CreateBiblInf(db);
        QVERIFY(BiblInf());
        QCOMPARE(&db.references(), static_cast<ReferenceLookup*>(BiblInf()));
        // Type 3 is inserted after the cache has loaded, behind its back.
        exec(e, "insert into qv_type_ouvrages(type_ouvrage,libelle_fr,libelle_ar) values(3,'Roman','')");
        // Opens a select that returns no rows and appends to read the new work's type, then
        // cancels, so nothing is written.
        auto newWorkType = [&db] {
            db.db_ouvrages.setCommandText("select * from qv_ouvrages where code_ouvrage=0");
            db.db_ouvrages.open();
            db.db_ouvrages.append();
            const int type = db.db_ouvrages.asInt("type_ouvrage");
            db.db_ouvrages.cancel();
            return type;
        };
        // The cache, loaded before type 3 existed, does not know it, so the default falls back to
        // 0.
        QCOMPARE(newWorkType(), 0);
        bool found = false;
        QCOMPARE(db.references().auteurLabel(4, &found), QString("Feraoun Mouloud"));
        QVERIFY(found);

        // After FreeBiblInf, BiblInf() is null and the new-record rule asks the database, which
        // now holds type 3.
        FreeBiblInf(db);
        QVERIFY(!BiblInf());
        QCOMPARE(newWorkType(), 3);
    }
};

// A QCoreApplication is enough here; no display is needed.
QTEST_GUILESS_MAIN(TstBiblInf)
#include "tst_biblinf.moc"
