/*
 * Tfdb owns the engine connection and four data sets that share it. Its constructor wires each
 * set's hooks (new-record defaults, profile updates before posting, the computed title text, key
 * allocation) to its own methods. Reference checks go through references(), which prefers an
 * injected lookup and otherwise uses DatabaseLookup on the open engine. TableCursor reads one row
 * of a table by primary key. New numbers are max + 1, and InsertWithNewIdent retries within fresh
 * transactions when another workstation takes a number first.
 */
#include "data/Udb.h"
#include "data/Schema.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QDate>

namespace tomelia {

namespace {
class DatabaseLookup : public ReferenceLookup {
public:
    explicit DatabaseLookup(Engine& e) : m_e(e) {}
    bool exists(const char* sql, int code)
    {
        // A closed engine answers false without a query. Otherwise the code exists when the scalar
        // query returns a valid value, that is, at least one row.
        return m_e.isOpen() && m_e.scalar(sql, {code}).isValid();
    }
    bool hasTypeOuvrage(int code) override { return exists("select 1 from qv_type_ouvrages where type_ouvrage=?", code); }
    bool hasEditeur(int code) override { return exists("select 1 from qv_editeurs where code_editeur=?", code); }
    bool hasTypeAdherent(int code) override { return exists("select 1 from qv_type_adherents where type_adherent=?", code); }
    QString auteurLabel(int code, bool* found) override
    {
        const QVariant v = m_e.isOpen() ? m_e.scalar("select nom_auteur from qv_auteurs where code_auteur=?", {code}) : QVariant();
        // found is false both for a closed engine and for an unknown code. The label is then
        // empty.
        if (found) *found = v.isValid();
        return v.toString();
    }
private:
    Engine& m_e;
};

int profileInt(const char* key, bool* ok)
{
    // The value is trimmed before parsing, so " 3 " gives 3. An empty or non-numeric value sets ok
    // to false.
    return profile().GetValue(QLatin1String(key)).trimmed().toInt(ok);
}
}

// ---------------------------------------------------------------- TableCursor

bool TableCursor::open(Engine& engine, QString* error)
{
    // Closing first means a failed open leaves the cursor closed rather than still bound to an
    // earlier engine.
    close();
    if (!engine.tableExists(m_table)) {
        if (error) *error = QStringLiteral("La table %1 est introuvable.").arg(m_table);
        return false;
    }
    // The key is empty for version and for unknown tables. Seek then always returns false.
    m_key = primaryKeyOf(m_table);
    m_engine = &engine;
    return true;
}

void TableCursor::close()
{
    m_row.reset();
    m_engine = nullptr;
}

bool TableCursor::Seek(const QVariant& key)
{
    // Clearing first means a failed Seek leaves no stale row. The value readers then return empty
    // results.
    m_row.reset();
    if (!m_engine || m_key.isEmpty()) return false;
    // The table and key names are spliced into the text, and only the key value is bound as a
    // parameter.
    auto q = m_engine->query(QStringLiteral("select * from %1 where %2=?").arg(m_table, m_key), {key});
    if (!q || !q->next()) return false;
    // The query is kept, positioned on the found row, and value, asString and asInt read from it.
    m_row = std::move(q);
    return true;
}

QVariant TableCursor::value(const QString& column) const { return m_row ? m_row->value(column) : QVariant(); }
QString TableCursor::asString(const QString& column) const { return m_row ? m_row->asString(column) : QString(); }
int TableCursor::asInt(const QString& column, bool* ok) const
{
    // With no current row, ok is set to false and the result is 0.
    if (!m_row) { if (ok) *ok = false; return 0; }
    return m_row->asInt(column, ok);
}

// ---------------------------------------------------------------- Tfdb

Tfdb::Tfdb(QObject* parent) : QObject(parent), m_engine(std::make_unique<Engine>())
{
    // The member initialiser has already created the engine. DatabaseLookup keeps a reference to
    // it, so the engine must outlive the lookup.
    m_dbLookup = std::make_unique<DatabaseLookup>(*m_engine);
    for (DataSet* ds : {&db_ouvrages, &db_adherents, &QRPrint, &QRGraph})
        ds->setEngine(m_engine.get());
    db_ouvrages.setCommandText(kIdleOuvrages);
    db_ouvrages.setSortColumn("code_ouvrage");
    db_ouvrages.addCalculatedField("titre");
    db_ouvrages.onNewRecord = [this](DataSet& ds) { db_ouvragesNewRecord(ds); };
    db_ouvrages.beforePost = [this](DataSet& ds) { db_ouvragesBeforePost(ds); };
    // The calculated field titre takes its text from db_ouvragestitreGetText. The row index is
    // passed and the field name is ignored.
    db_ouvrages.onGetText = [this](const DataSet& ds, int row, const QString&) { return db_ouvragestitreGetText(ds, row); };
    db_ouvrages.keyAllocator = [this] { return GetNewIdent("qv_ouvrages", "code_ouvrage"); };
    db_adherents.setCommandText(kIdleAdherents);
    db_adherents.setSortColumn("code_adherent");
    db_adherents.onNewRecord = [this](DataSet& ds) { db_adherentsNewRecord(ds); };
    db_adherents.beforePost = [this](DataSet& ds) { db_adherentsBeforePost(ds); };
    db_adherents.keyAllocator = [this] { return GetNewIdent("qv_adherents", "code_adherent"); };
    QRPrint.setCommandText(kInitialQRPrint);
}

Tfdb::~Tfdb() { closeConnection(); }

void Tfdb::closeConnection()
{
    // The data sets and cursors are closed before the engine they read from.
    for (DataSet* ds : {&db_ouvrages, &db_adherents, &QRPrint, &QRGraph})
        ds->close();
    qv_ouvrages.close();
    qv_adherents.close();
    m_engine->close();
}

// An injected lookup takes priority over the database one.
ReferenceLookup& Tfdb::references() { return m_lookup ? *m_lookup : *m_dbLookup; }

std::unique_ptr<Query> Tfdb::GetQuery(const QString& sql, const QVariantList& params)
{
    QString error;
    auto q = m_engine->query(sql, params, &error);
    if (!q)
        showMessage(sql + "\r\n" + QString(32, '-') + "\r\n" + error);
    return q;
}

bool Tfdb::SaveDataSet(DataSet& ds, bool post)
{
    // true comes back only when posting was asked and the set is no longer editing. A failed post
    // leaves it editing, so the next step cancels and returns false. With post false, pending
    // edits are cancelled. The set is refreshed in every case.
    bool result = post;
    if (post && ds.isEditing()) {
        QString error;
        if (!ds.post(&error))
            showMessage(" --- :" + error);
    }
    if (ds.isEditing()) {
        ds.cancel();
        result = false;
    }
    ds.refresh();
    return result;
}

int Tfdb::GetNewIdent(const QString& table, const QString& column)
{
    // The number is the current maximum plus 1. When the query fails (after GetQuery's message) or
    // returns no row, the result is 1.
    auto q = GetQuery("select max(" + column + ") as new from " + table);
    int value = 0;
    if (q && q->next()) value = q->asInt("new");
    return value + 1;
}

int Tfdb::InsertWithNewIdent(const QString& table, const QString& column,
                             const std::function<bool(int, QString*)>& insert, QString* error)
{
    // There are up to 20 attempts, each with its own transaction. A Transaction left uncommitted
    // ends with its iteration.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Transaction tx(*m_engine, error);
        if (!tx.ok()) return 0;
        // The maximum is read inside the same transaction as the insert.
        const int number = GetNewIdent(table, column);
        QString err;
        if (insert(number, &err)) {
            if (tx.commit(error)) return number;
            return 0;
        }
        // Only a collision on the number itself is another workstation's doing; any other
        // refusal (a copy already on loan, say) is final.
        const bool keyTaken = Engine::isUniqueViolation(err)
            && (err.contains(table + "_pkey", Qt::CaseInsensitive)
                || err.contains(table + "." + column, Qt::CaseInsensitive));
        if (!keyTaken) {
            if (error) *error = err;
            return 0;
        }
    }
    // 0 marks failure, since allocated numbers start at 1.
    if (error) *error = QStringLiteral("Numéro introuvable après plusieurs essais.");
    return 0;
}

void Tfdb::db_ouvragesNewRecord(DataSet& ds)
{
    ds.setValue("code_ouvrage", GetNewIdent("qv_ouvrages", "code_ouvrage"));
    ds.setValue("code_catalog", current_code_catalog);
    ds.setValue("titre_ouvrage", QString(""));
    bool ok = false;
    // The remembered type is kept only if it still exists in qv_type_ouvrages. Otherwise the
    // reserved code 0 is used. The same rule applies to the publisher below.
    int type = profileInt("DEFAULT_TYPE_OUVRAGE", &ok);
    if (!ok) type = 0;
    ds.setValue("type_ouvrage", references().hasTypeOuvrage(type) ? type : 0);
    ds.setValue("code_auteur", 0);
    int editeur = profileInt("DEFAULT_CODE_EDITEUR", &ok);
    if (!ok) editeur = 0;
    ds.setValue("code_editeur", references().hasEditeur(editeur) ? editeur : 0);
    // Text fields start as empty strings rather than nulls.
    for (const char* f : {"annee_edition", "lieu_edition", "nom_collection", "rayonnage", "obs"})
        ds.setValue(f, QString(""));
    ds.setValue("nbr_page", 1);
    ds.setValue("nbr_volume", 1);
    // A new work starts with no copies and no loans.
    ds.setValue("nbr_exemplaire", 0);
    ds.setValue("nbr_emprunt", 0);
}

void Tfdb::db_ouvragesBeforePost(DataSet& ds)
{
    bool ok = false;
    const int type = ds.asInt("type_ouvrage", &ok);
    // The chosen type and publisher are stored as the defaults that db_ouvragesNewRecord reads for
    // the next new work.
    if (ok) profile().SetValue("DEFAULT_TYPE_OUVRAGE", QString::number(type));
    const int editeur = ds.asInt("code_editeur", &ok);
    if (ok) profile().SetValue("DEFAULT_CODE_EDITEUR", QString::number(editeur));
}

void Tfdb::db_adherentsNewRecord(DataSet& ds)
{
    ds.setValue("code_adherent", GetNewIdent("qv_adherents", "code_adherent"));
    // A current type of 0 means none is set, so type 2 is proposed. If that type is absent from
    // qv_type_adherents, the reserved 0 is used.
    const int t = current_type_adherent == 0 ? 2 : current_type_adherent;
    ds.setValue("type_adherent", references().hasTypeAdherent(t) ? t : 0);
    ds.setValue("date_adherence", QDate::currentDate());
    for (const char* f : {"nom_fr", "nom_ar", "ln_adherent", "adresse_adherent", "tel_adherent", "fax_adherent",
                          "email_adherent"})
        ds.setValue(f, QString(""));
}

void Tfdb::db_adherentsBeforePost(DataSet& ds)
{
    bool ok = false;
    const int type = ds.asInt("type_adherent", &ok);
    // Stores the chosen member type in the profile under DEFAULT_TYPE_ADHERENT.
    if (ok) profile().SetValue("DEFAULT_TYPE_ADHERENT", QString::number(type));
}

QString Tfdb::db_ouvragestitreGetText(const DataSet& ds, int row)
{
    // fieldIndex and valueAt read the given row directly, since the text is asked for row by row
    // and not only for the current record.
    const QVariant title = ds.valueAt(row, ds.fieldIndex("titre_ouvrage"));
    QString text = title.isNull() ? QString() : title.toString();
    const QVariant author = ds.valueAt(row, ds.fieldIndex("code_auteur"));
    bool ok = false;
    const int code = author.isNull() ? 0 : author.toInt(&ok);
    // A null or non-integer author code yields the title alone. Title "X" with author code 3 named
    // "Y" gives "X --> Y". An unknown code gives "X --> " followed by an empty label.
    if (!ok) return text;
    return text + " --> " + references().auteurLabel(code, nullptr);
}

void Tfdb::ADOConnection1AfterConnect()
{
    // After each connection the current catalog returns to the root, and the member type returns
    // to 0, meaning none.
    current_code_catalog = QString::fromLatin1(kRootCatalog);
    current_type_adherent = 0;
}

} // namespace tomelia
