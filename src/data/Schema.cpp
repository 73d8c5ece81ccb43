/*
 * Describes every dossier table as data (name, typed columns in stored order, key), turns each
 * description into a create-table statement for SQLite or PostgreSQL, and builds a new dossier's
 * whole schema. createSchema works inside one transaction. It creates the tables from
 * schemaTables, then the users table, the indexes and the reserved rows, and last it rebuilds the
 * views. The first failing statement makes it return false before the commit. The table list is
 * built once on first use and shared by findTable and primaryKeyOf.
 */
#include "data/Schema.h"
#include "data/Engine.h"

namespace tomelia {

namespace {
using C = ColType;

// The last field of each entry names its primary key, or null for version. A Text column without a
// width becomes VARCHAR(255) in columnTypeSql, so nom_editeur and titre_ouvrage get the same
// declared type.
QVector<TableDef> buildTables()
{
    return {
        {"qv_ouvrages",
         {{"code_ouvrage", C::Long}, {"code_catalog", C::Text, 20}, {"titre_ouvrage", C::Text, 255},
          {"langue", C::Text, 2}, {"type_ouvrage", C::Long}, {"code_auteur", C::Long},
          {"code_editeur", C::Long}, {"annee_edition", C::Text, 4}, {"lieu_edition", C::Text, 15},
          {"nbr_page", C::Short}, {"nom_collection", C::Text, 50}, {"nbr_volume", C::Short},
          {"nbr_exemplaire", C::Short}, {"nbr_emprunt", C::Short}, {"rayonnage", C::Text, 10},
          {"obs", C::Memo}},
         "code_ouvrage"},
        // Column order matters: the legacy import inserts copies by position.
        {"qv_ouvrages_exp",
         {{"num_inv", C::Long}, {"code_ouvrage", C::Long}, {"num_ord_bibl", C::Long}, {"secteur", C::Long},
          {"date_entree", C::Date}, {"date_sortie", C::Date}, {"code_provenance", C::Long},
          {"code_affectation", C::Long}, {"code_etat", C::Byte}, {"prix", C::Decimal},
          {"code_lot", C::Long}, {"emplacement", C::Text, 10}, {"obs", C::Text, 50}},
         "num_inv"},
        {"qv_adherents",
         {{"code_adherent", C::Long}, {"type_adherent", C::Long}, {"nom_fr", C::Text, 50},
          {"nom_ar", C::Text, 50}, {"dn_adherent", C::Date}, {"ln_adherent", C::Text, 20},
          {"adresse_adherent", C::Text, 70}, {"tel_adherent", C::Text, 15}, {"fax_adherent", C::Text, 15},
          {"email_adherent", C::Text, 50}, {"date_adherence", C::Date}},
         "code_adherent"},
        {"qv_mvt_emprunt",
         {{"num_mvt", C::Long}, {"date_op", C::Date}, {"num_inv", C::Long}, {"code_adherent", C::Long},
          {"duree_emprunt", C::Short}, {"num_mvt_liaison", C::Long}},
         "num_mvt"},
        {"qv_mvt_restitution",
         {{"num_mvt", C::Long}, {"date_op", C::Date}, {"num_inv", C::Long}, {"code_adherent", C::Long},
          {"num_mvt_emprunt", C::Long}, {"obs", C::Text, 50}},
         "num_mvt"},
        {"qv_catalog",
         {{"code_catalog", C::Text, 20}, {"lib_fr", C::Text, 255}, {"lib_ar", C::Text, 255},
          {"Symbole", C::Text, 10}, {"description", C::Memo}},
         "code_catalog"},
        {"qv_editeurs", {{"code_editeur", C::Long}, {"nom_editeur", C::Text}, {"maison_edition", C::Text}}, "code_editeur"},
        {"qv_auteurs", {{"code_auteur", C::Long}, {"nom_auteur", C::Text}}, "code_auteur"},
        {"qv_type_ouvrages", {{"type_ouvrage", C::Long}, {"libelle_fr", C::Text}, {"libelle_ar", C::Text}}, "type_ouvrage"},
        {"qv_type_adherents", {{"type_adherent", C::Long}, {"libelle_fr", C::Text}, {"libelle_ar", C::Text}}, "type_adherent"},
        {"qv_affectations", {{"code_affectation", C::Long}, {"lib_fr", C::Text}, {"lib_ar", C::Text}}, "code_affectation"},
        {"qv_provenances", {{"code_provenance", C::Long}, {"lib_fr", C::Text}, {"lib_ar", C::Text}}, "code_provenance"},
        {"qv_etats", {{"code_etat", C::Byte}, {"lib_fr", C::Text}, {"lib_ar", C::Text}}, "code_etat"},
        {"qv_responsables",
         {{"code_responsable", C::Long}, {"nom_fr", C::Text}, {"nom_ar", C::Text}, {"Date_creation", C::Date}},
         "code_responsable"},
        {"version", {{"version", C::Text, 50}}, nullptr},
    };
}

// Indexes the lists and views lean on, and the one invariant the engine holds for us:
// a copy has at most one open loan.
const char* const kIndexes[] = {
    "create index ix_ouvrages_catalog on qv_ouvrages(code_catalog)",
    "create index ix_exp_ouvrage on qv_ouvrages_exp(code_ouvrage)",
    "create index ix_adherents_type on qv_adherents(type_adherent)",
    "create index ix_emprunt_inv on qv_mvt_emprunt(num_inv)",
    "create index ix_emprunt_adherent on qv_mvt_emprunt(code_adherent)",
    "create unique index ux_emprunt_ouvert on qv_mvt_emprunt(num_inv) where num_mvt_liaison=0",
    "create index ix_restitution_emprunt on qv_mvt_restitution(num_mvt_emprunt)",
};

struct SeedRow { const char* sql; };
// Each reference table gets a row with code 0, and the catalog gets the root code. The new-record
// defaults in Tfdb fall back to 0 whenever a remembered type or publisher no longer exists. These
// strings hold non-Latin text, which is why createSchema reads them with fromUtf8.
const char* const kSeed[] = {
    "insert into version(version) values('BIBLIOTHEQUE-2011-08-28')",
    "insert into qv_catalog(code_catalog,lib_fr,lib_ar) values('00000000000000000000','Catalogue général','الفهرس العام')",
    "insert into qv_editeurs(code_editeur,nom_editeur,maison_edition) values(0,'Sans éditeur','بدون ناشر')",
    "insert into qv_auteurs(code_auteur,nom_auteur) values(0,'Anonyme')",
    "insert into qv_type_ouvrages(type_ouvrage,libelle_fr,libelle_ar) values(0,'Non défini','غير محدد')",
    "insert into qv_type_adherents(type_adherent,libelle_fr,libelle_ar) values(0,'Non défini','غير محدد')",
    "insert into qv_affectations(code_affectation,lib_fr,lib_ar) values(0,'Non affecté','غير مخصص')",
    "insert into qv_provenances(code_provenance,lib_fr,lib_ar) values(0,'Inconnue','غير معروف')",
    "insert into qv_etats(code_etat,lib_fr,lib_ar) values(0,'Non précisé','غير محدد')",
    "insert into qv_responsables(code_responsable,nom_fr,nom_ar) values(0,'Non désigné','غير معين')",
};
} // namespace

const QVector<TableDef>& schemaTables()
{
    // A function-local static is initialised once, on the first call, and lives to program exit.
    // Pointers handed out by findTable therefore stay valid.
    static const QVector<TableDef> tables = buildTables();
    return tables;
}

const TableDef* findTable(const QString& name)
{
    // This is a linear scan over about fifteen entries, matched without regard to letter case.
    // "QV_ETATS" finds qv_etats.
    for (const TableDef& t : schemaTables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString primaryKeyOf(const QString& table)
{
    // users is not among schemaTables, since it is created from kCreateUsersSql, so its key is
    // given here. version has a null key and yields an empty string, as an unknown name does.
    if (table.compare("users", Qt::CaseInsensitive) == 0)
        return QStringLiteral("username");
    const TableDef* t = findTable(table);
    return t && t->primaryKey ? QString::fromLatin1(t->primaryKey) : QString();
}

bool isDateColumnName(const QString& column)
{
    // The test goes by name alone, so it also covers view columns such as date_emprunt and
    // date_retour from qv_emprunt_hist1. Because case is ignored, Date_creation of qv_responsables
    // matches.
    static const QStringList names = {"date_entree", "date_sortie", "dn_adherent", "date_adherence", "date_op",
                                      "date_creation", "date_emprunt", "date_retour", "date_retour_prevu"};
    return names.contains(column, Qt::CaseInsensitive);
}

QString columnTypeSql(const ColumnDef& c, EngineKind kind)
{
    // The Byte type maps to INTEGER on SQLite and SMALLINT on PostgreSQL. createTableSql adds the
    // 0..255 range check for it on both engines.
    const bool lite = kind == EngineKind::SQLite;
    switch (c.type) {
    case C::Long: return QStringLiteral("INTEGER");
    case C::Short: return QStringLiteral("SMALLINT");
    case C::Byte: return lite ? QStringLiteral("INTEGER") : QStringLiteral("SMALLINT");
    case C::Text: return QStringLiteral("VARCHAR(%1)").arg(c.width > 0 ? c.width : 255);
    case C::Char: return QStringLiteral("CHAR(%1)").arg(c.width);
    case C::Memo: return QStringLiteral("TEXT");
    case C::Date: return QStringLiteral("DATE");
    case C::Decimal: return QStringLiteral("DECIMAL(18,2)");
    }
    // This is reached only when c.type holds a value outside the enumeration.
    return QString();
}

// The key column is recognised by an exact, case-sensitive name match with primaryKey. For
// qv_etats on SQLite the result is "create table qv_etats (code_etat INTEGER NOT NULL PRIMARY KEY
// CHECK (code_etat BETWEEN 0 AND 255), lib_fr VARCHAR(255), lib_ar VARCHAR(255))".
QString createTableSql(const TableDef& t, EngineKind kind)
{
    QStringList cols;
    for (const ColumnDef& c : t.columns) {
        QString def = QString::fromLatin1(c.name) + ' ' + columnTypeSql(c, kind);
        const bool isKey = t.primaryKey && qstrcmp(t.primaryKey, c.name) == 0;
        if (isKey)
            def += QStringLiteral(" NOT NULL PRIMARY KEY");
        if (c.type == C::Byte)
            def += QStringLiteral(" CHECK (%1 BETWEEN 0 AND 255)").arg(QLatin1String(c.name));
        cols << def;
    }
    return QStringLiteral("create table %1 (%2)").arg(QLatin1String(t.name), cols.join(", "));
}

const QStringList& dropViewStatements()
{
    // These are the drops that precede createViewStatements in rebuildViews. They are run in this
    // order, each independently.
    static const QStringList s = {" drop table qv_emprunt_hist1", " drop table qv_emprunt_hist2",
                                  " drop table qv_stat_ouvrages", " drop table qv_stat_ouvrages_exp"};
    return s;
}

const QStringList& createViewStatements()
{
    // The statements are written in the Jet dialect (IIf, Date(), [names]) that translateSql
    // rewrites. Each view comes after the view it reads: hist2 selects from hist1, and
    // stat_ouvrages joins stat_ouvrages_exp. retard is date_op + duree_emprunt - today on open
    // loans, where num_mvt_liaison is 0, and 0 otherwise. It relies on dates being day numbers: a
    // 15-day loan taken 20 days ago gives -5.
    static const QStringList s = {
        " create view qv_emprunt_hist1 as  select e.num_mvt,e.num_inv,e.code_adherent,e.date_op AS date_emprunt,"
        "e.duree_emprunt, e.num_mvt_liaison AS num_mvt_retour,r.date_op AS date_retour, "
        "IIf(e.num_mvt_liaison=0,e.date_op+e.duree_emprunt-Date(),0) AS retard, r.obs "
        "from qv_mvt_restitution AS r RIGHT JOIN qv_mvt_emprunt AS e ON r.num_mvt=e.num_mvt_liaison",
        " create view qv_emprunt_hist2 as  select e.code_ouvrage, x.* from qv_ouvrages_exp AS e, "
        "qv_emprunt_hist1 AS x where e.num_inv=x.num_inv",
        " create view qv_stat_ouvrages_exp as  select qv_ouvrages.code_catalog, qv_ouvrages.code_ouvrage, "
        "sum(iif(qv_ouvrages_exp.num_inv is null,0,1)) AS nbr from qv_ouvrages LEFT JOIN qv_ouvrages_exp "
        "ON qv_ouvrages.code_ouvrage=qv_ouvrages_exp.code_ouvrage group by qv_ouvrages.code_catalog, "
        "qv_ouvrages.code_ouvrage",
        " create view qv_stat_ouvrages as  select qv_catalog.code_catalog, "
        "sum(IIf([qv_stat_ouvrages_exp].code_ouvrage Is Null,0,1)) AS nbr1, "
        "sum(IIf([qv_stat_ouvrages_exp].code_ouvrage Is Null,0,[qv_stat_ouvrages_exp].nbr)) AS nbr2 "
        "from qv_catalog LEFT JOIN qv_stat_ouvrages_exp ON qv_catalog.code_catalog=[qv_stat_ouvrages_exp].code_catalog "
        "where qv_catalog.code_catalog<>'CLIPBOARD' group by qv_catalog.code_catalog",
    };
    return s;
}

void rebuildViews(Engine& engine)
{
    // One transaction: one disk sync for the eight statements instead of eight.
    Transaction tx(engine);
    // The drops run before the creates, so each create meets no object of the same name.
    for (const QString& s : dropViewStatements())
        engine.exec(s);
    for (const QString& s : createViewStatements())
        engine.exec(s);
    // The commit result is not checked, so a failed view never fails the caller.
    tx.commit();
}

bool createSchema(Engine& engine, QString* error)
{
    // The error pointer lets a failure to begin the transaction report the engine's message.
    Transaction tx(engine, error);
    if (!tx.ok())
        return false;
    // Tables come first because the indexes and the reserved rows refer to them.
    for (const TableDef& t : schemaTables())
        if (!engine.exec(createTableSql(t, engine.kind()), {}, error))
            return false;
    // The users table is created separately because it is not among schemaTables.
    if (!engine.exec(kCreateUsersSql, {}, error))
        return false;
    for (const char* s : kIndexes)
        if (!engine.exec(s, {}, error))
            return false;
    for (const char* s : kSeed)
        if (!engine.exec(QString::fromUtf8(s), {}, error))
            return false;
    // The views come last because they select from the tables. rebuildViews reports nothing, so
    // only the commit below can still fail.
    rebuildViews(engine);
    return tx.commit(error);
}

} // namespace tomelia
