/*
 * Loads the reference tables into memory, writes edits back, and deletes rows after resetting the
 * rows that refer to them. Each RefTable specialization gives one table's statements, key and
 * column mapping; the RefList<Rec> template uses them to read rows through GetQuery and RowReader,
 * index them by code, and write through writeThroughDataSet, drawing new codes through
 * InsertWithNewIdent. TListCatalogs does the same for the catalog tree, whose codes encode each
 * node's path, keeping parent and child links and a set of nodes not yet written. TBiblInf builds
 * every list and answers the ReferenceLookup questions; one process-wide instance sits behind
 * BiblInf, CreateBiblInf and FreeBiblInf.
 */
#include "reference/UBiblType2011.h"
#include "data/DataSet.h"
#include "data/Engine.h"
#include "data/Udb.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include <QSet>
#include <algorithm>

namespace tomelia {

// Appends a blank line and the warning that a delete cannot be undone to a table's own question;
// confirmDelete shows the result.
QString deleteQuestion(const QString& question)
{
    return question + QStringLiteral("\r\n\r\nVous ne pourrez plus annuler la suppression.");
}

namespace {

const QString kCaptionDelete = QStringLiteral("Supprimer");

// No is the default button, so Enter or a careless click declines; only an explicit Yes lets the
// delete go on.
bool confirmDelete(const QString& question)
{
    return messages().ask(deleteQuestion(question), kCaptionDelete, MsgIcon::Question,
                          int(MsgButton::Yes) | int(MsgButton::No), MsgButton::No)
        == MsgButton::Yes;
}

// One critical, Ok-only box: the heading line, then the engine's message on the next line.
void showFailure(const QString& what, const QString& error, const QString& caption)
{
    messages().ask(what + QStringLiteral("\r\n") + error, caption, MsgIcon::Critical, int(MsgButton::Ok),
                   MsgButton::Ok);
}

// Reads the columns of the current row, finding each column's position once per query:
// the lists are read row by row, and a name lookup per cell showed in the load time.
class RowReader {
public:
    explicit RowReader(const Query& q) : m_q(q) {}
    // The position is looked up once per column and remembered, including a negative one for a
    // missing column, so later rows skip the search. The hash is keyed by the name's pointer, not
    // its text; callers pass literals, and a second pointer to the same name only costs one more
    // lookup.
    QVariant value(const char* column) const
    {
        auto it = m_index.constFind(column);
        if (it == m_index.cend()) it = m_index.insert(column, m_q.indexOf(QLatin1String(column)));
        return *it < 0 ? QVariant() : m_q.value(*it);
    }
    // A column that is Null, missing or unreadable gives an empty text.
    QString text(const char* column) const
    {
        const QVariant v = value(column);
        return v.isNull() ? QString() : trimBlanks(v.toString());
    }
    // A text value is trimmed before parsing, so " 12 " reads 12. Null, missing or non-numeric
    // gives 0 with ok false, which RefList::load uses to stop reading.
    int integer(const char* column, bool* ok = nullptr) const
    {
        const QVariant v = value(column);
        bool good = false;
        int r = 0;
        if (v.isValid() && !v.isNull()) {
            if (v.typeId() == QMetaType::QString) r = v.toString().trimmed().toInt(&good);
            else r = v.toInt(&good);
        }
        if (ok) *ok = good;
        return good ? r : 0;
    }
    // A date-time keeps only its date; anything else goes through toDate, so a Null gives an
    // invalid date, which the responsables reader replaces with today.
    QDate date(const char* column) const
    {
        const QVariant v = value(column);
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    }

private:
    const Query& m_q;
    mutable QHash<const char*, int> m_index;
};

// Writes the values of a record through a dataset positioned on its row (or a new one).
// insertOnly refuses to take over a row that is already there.
bool writeThroughDataSet(Engine& engine, const QString& sql, const QVariantList& params, const char* keyColumn,
                         const QVariant& key, bool insertOnly,
                         const std::function<void(DataSet&)>& setFields, QString* error)
{
    // The select, with its parameters, decides between insert and update: an empty result means
    // the row is not there yet.
    DataSet ds;
    ds.setEngine(&engine);
    ds.setCommandText(sql);
    ds.setParameters(params);
    if (!ds.open(error)) return false;
    if (ds.isEmpty()) {
        // The key is set here because setFields writes only the other columns.
        ds.append();
        ds.setValue(QLatin1String(keyColumn), key);
    } else {
        // Example: Add for code 12 when the table already holds 12 fails with "Le code 12 existe
        // déjà." and writes nothing. AddNew's insert relies on this refusal so that
        // InsertWithNewIdent can learn its drawn number was taken.
        if (insertOnly) {
            if (error) *error = QStringLiteral("Le code %1 existe déjà.").arg(key.toString());
            return false;
        }
        // Only the first row of the result is edited.
        ds.first();
        ds.edit();
    }
    setFields(ds);
    // On a failed post the dataset leaves its append or edit state before it is destroyed; the
    // error holds the engine's message.
    if (!ds.post(error)) {
        ds.cancel();
        return false;
    }
    ds.close();
    return true;
}

} // namespace

// ---------------------------------------------------------------- the tables

namespace detail {

// Each table: its statements as the system writes them, the key, the texts read at load
// and written by Save, and the label shown in pickers and reports.

template <> struct RefTable<TEditeurInf> {
    // The select, cascade and delete statements end with "=" and get the code appended as a
    // number.
    static constexpr const char* table = "qv_editeurs";
    static constexpr const char* load = "select * from qv_editeurs order by code_editeur";
    static constexpr const char* key = "code_editeur";
    static constexpr const char* save = "select * from qv_Editeurs where code_Editeur=";
    static QString question() { return QStringLiteral("Voulez-vous vraiment supprimer l'Editeur sélectionné ? "); }
    // Example: deleting publisher 7 runs "update qv_ouvrages set code_editeur=0 where
    // code_editeur=7", then the delete of row 7, in one transaction.
    static constexpr const char* cascade = "update qv_ouvrages set code_editeur=0 where code_editeur=";
    static constexpr const char* remove = "delete from qv_editeurs where code_editeur=";
    static int& code(TEditeurInf& r) { return r.code_editeur; }
    static int code(const TEditeurInf& r) { return r.code_editeur; }
    static void read(TEditeurInf& r, const RowReader& q)
    {
        r.nom_editeur = q.text("nom_editeur");
        r.maison_edition = q.text("maison_edition");
    }
    static void write(const TEditeurInf& r, DataSet& ds)
    {
        ds.setValue("nom_editeur", r.nom_editeur);
        ds.setValue("maison_edition", r.maison_edition);
    }
    // Only the name, although maison_edition is loaded and saved; the finder shows both through
    // GetLibelle.
    static QString label(const TEditeurInf& r) { return r.nom_editeur; }
};

template <> struct RefTable<TAuteurInf> {
    // Deleting an author resets the works' code_auteur to 0 first.
    static constexpr const char* table = "qv_auteurs";
    static constexpr const char* load = "select * from qv_auteurs order by code_Auteur";
    static constexpr const char* key = "code_Auteur";
    static constexpr const char* save = "select * from qv_Auteurs where code_Auteur=";
    static QString question() { return QStringLiteral("Voulez-vous vraiment supprimer l'Auteur sélectionné ? "); }
    static constexpr const char* cascade = "update qv_ouvrages set code_auteur=0 where code_Auteur=";
    static constexpr const char* remove = "delete from qv_Auteurs where code_Auteur=";
    static int& code(TAuteurInf& r) { return r.code_Auteur; }
    static int code(const TAuteurInf& r) { return r.code_Auteur; }
    static void read(TAuteurInf& r, const RowReader& q) { r.nom_Auteur = q.text("nom_Auteur"); }
    static void write(const TAuteurInf& r, DataSet& ds) { ds.setValue("nom_Auteur", r.nom_Auteur); }
    static QString label(const TAuteurInf& r) { return r.nom_Auteur; }
};

template <> struct RefTable<TType_ouvrageInf> {
    // Deleting a type of work resets that column on the works to 0; the label joins both language
    // labels through GetLibelle.
    static constexpr const char* table = "qv_type_ouvrages";
    static constexpr const char* load = "select * from qv_Type_ouvrages order by Type_ouvrage";
    static constexpr const char* key = "Type_ouvrage";
    static constexpr const char* save = "select * from qv_Type_ouvrages where Type_ouvrage=";
    static QString question()
    {
        return QStringLiteral("Voulez-vous vraiment supprimer le Type d'ouvrage sélectionné ? ");
    }
    static constexpr const char* cascade = "update qv_ouvrages set Type_ouvrage=0 where Type_ouvrage=";
    static constexpr const char* remove = "delete from qv_Type_ouvrages where Type_ouvrage=";
    static int& code(TType_ouvrageInf& r) { return r.Type_ouvrage; }
    static int code(const TType_ouvrageInf& r) { return r.Type_ouvrage; }
    static void read(TType_ouvrageInf& r, const RowReader& q)
    {
        r.libelle_fr = q.text("libelle_fr");
        r.libelle_ar = q.text("libelle_ar");
    }
    static void write(const TType_ouvrageInf& r, DataSet& ds)
    {
        ds.setValue("libelle_fr", r.libelle_fr);
        ds.setValue("libelle_ar", r.libelle_ar);
    }
    static QString label(const TType_ouvrageInf& r) { return GetLibelle(r.libelle_fr, r.libelle_ar); }
};

template <> struct RefTable<TType_AdherentInf> {
    // The cascade resets the members' Type_Adherent, not the works'.
    static constexpr const char* table = "qv_type_adherents";
    static constexpr const char* load = "select * from qv_Type_Adherents order by Type_Adherent";
    static constexpr const char* key = "Type_Adherent";
    static constexpr const char* save = "select * from qv_Type_Adherents where Type_Adherent=";
    static QString question()
    {
        return QStringLiteral("Voulez-vous vraiment supprimer le Type d'adhérent sélectionné ? ");
    }
    static constexpr const char* cascade = "update qv_adherents set Type_Adherent=0 where Type_Adherent=";
    static constexpr const char* remove = "delete from qv_Type_Adherents where Type_Adherent=";
    static int& code(TType_AdherentInf& r) { return r.Type_Adherent; }
    static int code(const TType_AdherentInf& r) { return r.Type_Adherent; }
    static void read(TType_AdherentInf& r, const RowReader& q)
    {
        r.libelle_fr = q.text("libelle_fr");
        r.libelle_ar = q.text("libelle_ar");
    }
    static void write(const TType_AdherentInf& r, DataSet& ds)
    {
        ds.setValue("libelle_fr", r.libelle_fr);
        ds.setValue("libelle_ar", r.libelle_ar);
    }
    static QString label(const TType_AdherentInf& r) { return GetLibelle(r.libelle_fr, r.libelle_ar); }
};

// Members are read for their names only; the member editor owns the rows.
template <> struct RefTable<TAdherentInf> {
    // With save and remove null, Save, Add, AddNew and Delete all refuse this list; the empty
    // question is never shown, because Delete stops before asking.
    static constexpr const char* table = "qv_adherents";
    static constexpr const char* load = "select * from qv_Adherents order by Code_Adherent";
    static constexpr const char* key = "code_Adherent";
    static constexpr const char* save = nullptr;
    static QString question() { return QString(); }
    static constexpr const char* cascade = nullptr;
    static constexpr const char* remove = nullptr;
    static int& code(TAdherentInf& r) { return r.code_Adherent; }
    static int code(const TAdherentInf& r) { return r.code_Adherent; }
    static void read(TAdherentInf& r, const RowReader& q)
    {
        r.Type_Adherent = q.integer("Type_Adherent");
        r.nom_fr = q.text("nom_fr");
        r.nom_ar = q.text("nom_ar");
    }
    static void write(const TAdherentInf&, DataSet&) {}
    static QString label(const TAdherentInf& r) { return GetLibelle(r.nom_fr, r.nom_ar); }
};

template <> struct RefTable<TAffectationInf> {
    // Affectations, provenances and states are referenced by the copies table qv_ouvrages_exp, so
    // their cascades reset that table.
    static constexpr const char* table = "qv_affectations";
    static constexpr const char* load = "select * from qv_affectations order by code_Affectation";
    static constexpr const char* key = "code_Affectation";
    static constexpr const char* save = "select * from qv_Affectations where code_Affectation=";
    static QString question()
    {
        return QStringLiteral("Voulez-vous vraiment supprimer l'Affectation sélectionnée ? ");
    }
    static constexpr const char* cascade = "update qv_ouvrages_exp set code_Affectation=0 where code_Affectation=";
    static constexpr const char* remove = "delete from qv_Affectations where code_Affectation=";
    static int& code(TAffectationInf& r) { return r.code_Affectation; }
    static int code(const TAffectationInf& r) { return r.code_Affectation; }
    static void read(TAffectationInf& r, const RowReader& q)
    {
        r.lib_fr = q.text("lib_fr");
        r.lib_ar = q.text("lib_ar");
    }
    static void write(const TAffectationInf& r, DataSet& ds)
    {
        ds.setValue("lib_fr", r.lib_fr);
        ds.setValue("lib_ar", r.lib_ar);
    }
    static QString label(const TAffectationInf& r) { return GetLibelle(r.lib_fr, r.lib_ar); }
};

template <> struct RefTable<TResponsableInf> {
    // No cascade: a delete removes the row alone.
    static constexpr const char* table = "qv_responsables";
    static constexpr const char* load = "select * from qv_Responsables order by code_Responsable";
    static constexpr const char* key = "code_Responsable";
    static constexpr const char* save = "select * from qv_Responsables where code_Responsable=";
    static QString question()
    {
        return QStringLiteral("Voulez-vous vraiment supprimer le Responsable sélectionné ? ");
    }
    static constexpr const char* cascade = nullptr;
    static constexpr const char* remove = "delete from qv_Responsables where code_Responsable=";
    static int& code(TResponsableInf& r) { return r.code_Responsable; }
    static int code(const TResponsableInf& r) { return r.code_Responsable; }
    static void read(TResponsableInf& r, const RowReader& q)
    {
        r.nom_fr = q.text("nom_fr");
        r.nom_ar = q.text("nom_ar");
        r.Date_creation = q.date("Date_creation");
        // A row without a readable date gets today's date, so saving it after a load writes that
        // date into the table.
        if (!r.Date_creation.isValid()) r.Date_creation = QDate::currentDate();
    }
    static void write(const TResponsableInf& r, DataSet& ds)
    {
        ds.setValue("nom_fr", r.nom_fr);
        ds.setValue("nom_ar", r.nom_ar);
        // An invalid date is written as Null.
        ds.setValue("Date_creation", r.Date_creation.isValid() ? QVariant(r.Date_creation) : QVariant());
    }
    static QString label(const TResponsableInf& r) { return GetLibelle(r.nom_fr, r.nom_ar); }
};

template <> struct RefTable<TProvenanceInf> {
    // The cascade resets code_Provenance on the copies.
    static constexpr const char* table = "qv_provenances";
    static constexpr const char* load = "select * from qv_Provenances order by code_Provenance";
    static constexpr const char* key = "code_Provenance";
    static constexpr const char* save = "select * from qv_Provenances where code_Provenance=";
    static QString question()
    {
        return QStringLiteral("Voulez-vous vraiment supprimer la Provenance sélectionnée ? ");
    }
    static constexpr const char* cascade = "update qv_ouvrages_exp set code_Provenance=0 where code_Provenance=";
    static constexpr const char* remove = "delete from qv_Provenances where code_Provenance=";
    static int& code(TProvenanceInf& r) { return r.code_Provenance; }
    static int code(const TProvenanceInf& r) { return r.code_Provenance; }
    static void read(TProvenanceInf& r, const RowReader& q)
    {
        r.lib_fr = q.text("lib_fr");
        r.lib_ar = q.text("lib_ar");
    }
    static void write(const TProvenanceInf& r, DataSet& ds)
    {
        ds.setValue("lib_fr", r.lib_fr);
        ds.setValue("lib_ar", r.lib_ar);
    }
    static QString label(const TProvenanceInf& r) { return GetLibelle(r.lib_fr, r.lib_ar); }
};

template <> struct RefTable<TEtatInf> {
    // The cascade resets code_Etat on the copies.
    static constexpr const char* table = "qv_etats";
    static constexpr const char* load = "select * from qv_Etats order by code_Etat";
    static constexpr const char* key = "code_Etat";
    static constexpr const char* save = "select * from qv_Etats where code_Etat=";
    static QString question()
    {
        return QStringLiteral("Voulez-vous vraiment supprimer l'état d'ouvrage sélectionné ? ");
    }
    static constexpr const char* cascade = "update qv_ouvrages_exp set code_Etat=0 where code_Etat=";
    static constexpr const char* remove = "delete from qv_Etats where code_Etat=";
    static int& code(TEtatInf& r) { return r.code_Etat; }
    static int code(const TEtatInf& r) { return r.code_Etat; }
    static void read(TEtatInf& r, const RowReader& q)
    {
        r.lib_fr = q.text("lib_fr");
        r.lib_ar = q.text("lib_ar");
    }
    static void write(const TEtatInf& r, DataSet& ds)
    {
        ds.setValue("lib_fr", r.lib_fr);
        ds.setValue("lib_ar", r.lib_ar);
    }
    static QString label(const TEtatInf& r) { return GetLibelle(r.lib_fr, r.lib_ar); }
};

// ---------------------------------------------------------------- RefList

template <class Rec>
RefList<Rec>::RefList(Tfdb& db) : m_db(db)
{
    // The list holds the table as it was at construction; Reload reads it again.
    load();
}

template <class Rec>
RefList<Rec>::~RefList() = default;

template <class Rec>
void RefList<Rec>::load()
{
    using T = RefTable<Rec>;
    // The load statement orders by the key, so m_items comes out in code order.
    auto q = m_db.GetQuery(QLatin1String(T::load));
    if (!q) return;   // GetQuery has shown the statement and the engine's message
    const RowReader row(*q);
    // A row whose code cannot be read ends the list there, keeping what came before.
    while (q->next()) {
        m_items.push_back(std::make_unique<Rec>());
        Rec& r = *m_items.back();
        bool ok = false;
        // The key is read as an integer; a failed read sets ok false.
        const int code = row.integer(T::key, &ok);
        if (!ok) break;
        T::code(r) = code;
        T::read(r, row);
    }
    Tfdb::FreeQuery(q);
    // The code index is rebuilt once, after the whole read.
    reindex();
}

template <class Rec>
void RefList<Rec>::reindex()
{
    // The first record carrying a code wins; a later one with the same code is reachable only by
    // its index.
    m_byCode.clear();
    m_byCode.reserve(qsizetype(m_items.size()));
    for (const auto& r : m_items) {
        const int code = RefTable<Rec>::code(*r);
        if (!m_byCode.contains(code)) m_byCode.insert(code, r.get());
    }
}

template <class Rec>
void RefList<Rec>::Reload()
{
    // Frees every record, so each pointer handed out by GetItem, FindByCode, Add or AddNew dangles
    // after a Reload.
    m_items.clear();
    m_byCode.clear();
    load();
}

template <class Rec>
Rec* RefList<Rec>::GetItem(int index) const
{
    // An index out of range gives null rather than failing.
    if (index < 0 || index >= Count()) return nullptr;
    return m_items[size_t(index)].get();
}

template <class Rec>
Rec* RefList<Rec>::FindByCode(int code) const
{
    // Null for a code that no loaded or added record carries.
    return m_byCode.value(code, nullptr);
}

template <class Rec>
QString RefList<Rec>::GetLabel(const Rec& record) const
{
    return RefTable<Rec>::label(record);
}

template <class Rec>
QString RefList<Rec>::GetLibelleByCode(int code) const
{
    const Rec* r = FindByCode(code);
    return r ? RefTable<Rec>::label(*r) : QString();
}

template <class Rec>
void RefList<Rec>::FillStrings(QStringList& items) const
{
    // One line per record, in list order, so line i belongs to GetItem(i). Example: code 12 with
    // the label "Dupont" gives "00012- Dupont".
    items.clear();
    items.reserve(Count());
    const QString dash = QStringLiteral("- ");
    for (const auto& r : m_items)
        items.append(PadLeft(QString::number(RefTable<Rec>::code(*r)), 5, QStringLiteral("0")) + dash
                     + RefTable<Rec>::label(*r));
}

template <class Rec>
int RefList<Rec>::IndexOf(const Rec* record) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == record) return int(i);
    return -1;
}

template <class Rec>
bool RefList<Rec>::Save(Rec* record)
{
    using T = RefTable<Rec>;
    // The record's code is kept, so the row with that code is updated when it is there and created
    // when it is gone, since insertOnly is false here.
    if (!record || !T::save) return false;
    const int code = T::code(*record);
    QString error;
    const bool ok = writeThroughDataSet(
        m_db.connection(), QLatin1String(T::save) + QString::number(code), {}, T::key, code, false,
        [record](DataSet& ds) { T::write(*record, ds); }, &error);
    if (!ok) showFailure(QStringLiteral("L'enregistrement a échoué :"), error, QStringLiteral("Enregistrer"));
    return ok;
}

template <class Rec>
bool RefList<Rec>::insertRow(const Rec& record, QString* error)
{
    using T = RefTable<Rec>;
    // Insert-only, so a code the table already holds is refused instead of overwritten.
    const int code = T::code(record);
    return writeThroughDataSet(
        m_db.connection(), QLatin1String(T::save) + QString::number(code), {}, T::key, code, true,
        [&record](DataSet& ds) { T::write(record, ds); }, error);
}

template <class Rec>
Rec* RefList<Rec>::Add(std::unique_ptr<Rec> record)
{
    using T = RefTable<Rec>;
    // The caller chose the code. The list takes the record only on success; on failure the
    // unique_ptr frees it when the function returns.
    if (!record || !T::save) return nullptr;
    QString error;
    if (!insertRow(*record, &error)) {
        showFailure(QStringLiteral("L'enregistrement a échoué :"), error, QStringLiteral("Enregistrer"));
        return nullptr;
    }
    Rec* r = record.get();
    m_items.push_back(std::move(record));
    // As in reindex, an earlier record with the same code keeps the index entry.
    if (!m_byCode.contains(T::code(*r))) m_byCode.insert(T::code(*r), r);
    return r;
}

template <class Rec>
Rec* RefList<Rec>::AddNew(std::unique_ptr<Rec> record)
{
    using T = RefTable<Rec>;
    if (!record || !T::save) return nullptr;
    QString error;
    // Each draw writes its number into the record before inserting, so insertRow's select and the
    // new row both use that number.
    const int code = m_db.InsertWithNewIdent(
        QLatin1String(T::table), QLatin1String(T::key),
        [&](int number, QString* err) {
            T::code(*record) = number;
            return insertRow(*record, err);
        },
        &error);
    // 0 means no insert succeeded; the record is freed when the function returns.
    if (code == 0) {
        showFailure(QStringLiteral("L'enregistrement a échoué :"), error, QStringLiteral("Enregistrer"));
        return nullptr;
    }
    // The code is set again from the returned number, which is the one that reached the table.
    T::code(*record) = code;
    Rec* r = record.get();
    m_items.push_back(std::move(record));
    if (!m_byCode.contains(code)) m_byCode.insert(code, r);
    return r;
}

template <class Rec>
bool RefList<Rec>::Delete(Rec* record)
{
    using T = RefTable<Rec>;
    // The checks run in this order, so no question is shown for a table that cannot delete or for
    // a record this list does not own.
    if (!T::remove) return false;
    const int index = IndexOf(record);
    if (index < 0) return false;
    if (!confirmDelete(T::question())) return false;

    // The cascade and the delete stand or fall together, and the record leaves the cache
    // only once both are committed, so the cache never claims what the database refused.
    const QString code = QString::number(T::code(*record));
    Engine& engine = m_db.connection();
    QString error;
    bool ok = false;
    {
        // The chain short-circuits: a failed cascade skips the delete and the commit, and error
        // keeps the first failure. The record stays in the cache unless the commit succeeded.
        Transaction tx(engine, &error);
        ok = tx.ok() && (!T::cascade || engine.exec(QLatin1String(T::cascade) + code, {}, &error))
            && engine.exec(QLatin1String(T::remove) + code, {}, &error) && tx.commit(&error);
    }
    if (!ok) {
        showFailure(QStringLiteral("La suppression a échoué :"), error, kCaptionDelete);
        return false;
    }
    // The index found before the dialog is still valid, since nothing touched m_items since.
    // Reindexing lets a remaining record with the same code take over the index entry.
    m_items.erase(m_items.begin() + index);
    reindex();
    return true;
}

// The member functions are defined only in this file, so every record type used elsewhere must be
// instantiated here or the link fails.
template class RefList<TEditeurInf>;
template class RefList<TAuteurInf>;
template class RefList<TType_ouvrageInf>;
template class RefList<TType_AdherentInf>;
template class RefList<TAdherentInf>;
template class RefList<TAffectationInf>;
template class RefList<TResponsableInf>;
template class RefList<TProvenanceInf>;
template class RefList<TEtatInf>;

} // namespace detail

// ---------------------------------------------------------------- TListCatalogs

namespace {
// The root catalog's code; Level and ParentCode compare other codes with it slot by slot.
const QString kRoot = QString::fromLatin1(TListCatalogs::kRootCode);
const QString kCatalogCaption = QStringLiteral("Catalogue");
}

TListCatalogs::TListCatalogs(Tfdb& db) : m_db(db)
{
    load();
}

TListCatalogs::~TListCatalogs() = default;

// Codes are read as five-character slots. Example: the root itself is level 0; a code equal to the
// root from character 5 on differs only in its first slot and is level 1; equal from character 10
// on is level 2; from 15 on, level 3; otherwise level 4.
int TListCatalogs::Level(const QString& code)
{
    if (code == kRoot) return 0;
    const QStringView c(code);
    if (c.mid(5) == QStringView(kRoot).mid(5)) return 1;
    if (c.mid(10) == QStringView(kRoot).mid(10)) return 2;
    if (c.mid(15) == QStringView(kRoot).mid(15)) return 3;
    return 4;
}

// Example: a level-3 code gives keep = 10, so its first two slots are kept and the rest comes from
// the root, giving the level-2 parent's code. A level-1 code keeps nothing and gets the root.
QString TListCatalogs::ParentCode(const QString& code)
{
    const int level = Level(code);
    if (level == 0) return QString();
    const int keep = 5 * (level - 1);
    return code.left(keep) + kRoot.mid(keep);
}

// Null for the root, and for a node whose parent code was never loaded.
TCatalogInf* TListCatalogs::Parent(const TCatalogInf* node) const
{
    if (!node) return nullptr;
    const QString code = ParentCode(node->code_Catalog);
    return code.isEmpty() ? nullptr : FindByCode(code);
}

void TListCatalogs::load()
{
    // The CLIPBOARD row is left out, so it never joins the tree.
    auto q = m_db.GetQuery(QStringLiteral(
        "select * from qv_Catalog where code_catalog<>'CLIPBOARD' order by code_Catalog"));
    if (!q) return;
    const RowReader row(*q);
    // Rows come in code order, so a parent is always linked before its children.
    while (q->next()) {
        m_items.push_back(std::make_unique<TCatalogInf>());
        TCatalogInf* node = m_items.back().get();
        const QVariant code = row.value("code_Catalog");
        // A row with a Null code stops the read.
        if (code.isNull()) break;
        node->code_Catalog = code.toString();
        node->lib_fr = row.text("lib_fr");
        node->lib_ar = row.text("lib_ar");
        node->Symbole = row.text("Symbole");
        node->description = row.text("description");
        // The first node with a code keeps the index entry; a duplicate is still linked under its
        // parent.
        if (!m_byCode.contains(node->code_Catalog)) m_byCode.insert(node->code_Catalog, node);
        // Children are appended as read, so each children list is in code order after a load.
        if (TCatalogInf* parent = Parent(node)) parent->children.append(node);
    }
    Tfdb::FreeQuery(q);
}

void TListCatalogs::Reload()
{
    // Frees every node; nodes never saved are forgotten as well, since m_unsaved is cleared.
    m_items.clear();
    m_byCode.clear();
    m_unsaved.clear();
    load();
}

TCatalogInf* TListCatalogs::GetItem(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    return m_items[size_t(index)].get();
}

int TListCatalogs::IndexOf(const TCatalogInf* node) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == node) return int(i);
    return -1;
}

TCatalogInf* TListCatalogs::FindByCode(const QString& code) const
{
    return m_byCode.value(code, nullptr);
}

QString TListCatalogs::GetLibelleByCode(const QString& code) const
{
    const TCatalogInf* node = FindByCode(code);
    return node ? GetLibelle(node->lib_fr, node->lib_ar) : QString();
}

// Level 1 and the root get no indent, level 2 five spaces, level 3 ten, level 4 fifteen.
void TListCatalogs::FillStrings(QStringList& items) const
{
    items.clear();
    items.reserve(Count());
    for (const auto& node : m_items) {
        const int level = Level(node->code_Catalog);
        items.append(QString(level > 1 ? 5 * (level - 1) : 0, QLatin1Char(' '))
                     + GetLibelle(node->lib_fr, node->lib_ar));
    }
}

// The child's number fills the slot after the parent's, characters 5*level to 5*level+4, and the
// code is padded with "0" to 20 characters.
TCatalogInf* TListCatalogs::NewChild(TCatalogInf* parent)
{
    if (!parent) return nullptr;
    const int level = Level(parent->code_Catalog);
    // A level-4 node has no slot left for a child.
    if (level > 3) return nullptr;
    const int at = 5 * level;
    const QString prefix = parent->code_Catalog.left(at);
    int n = 0;
    if (!parent->children.isEmpty()) {
        bool ok = false;
        // Numbering continues from the last child's slot, not from the highest one; a slot that is
        // not a number starts again from 0.
        n = parent->children.last()->code_Catalog.mid(at, 5).toInt(&ok);
        if (!ok) n = 0;
    }
    // Never hand out a code that a node already carries, and never run past five digits.
    QString code;
    do {
        ++n;
        // Example: a last child numbered 3 gives prefix + "00004", then zeros up to 20 characters;
        // a code already in the index moves on to 5.
        code = PadRight(prefix + PadLeft(QString::number(n), 5, QStringLiteral("0")), 20, QStringLiteral("0"));
    } while (n <= kMaxChildNumber && m_byCode.contains(code));
    if (n > kMaxChildNumber) {
        messages().ask(QStringLiteral("Le catalogue « %1 » ne peut plus recevoir de sous-catalogue : "
                                      "le numéro %2 est atteint.")
                           .arg(GetLibelle(parent->lib_fr, parent->lib_ar))
                           .arg(kMaxChildNumber),
                       kCatalogCaption, MsgIcon::Warning, int(MsgButton::Ok), MsgButton::Ok);
        return nullptr;
    }
    // The node exists only in the cache, marked unsaved; the caller must Save it, which inserts
    // the row.
    m_items.push_back(std::make_unique<TCatalogInf>());
    TCatalogInf* node = m_items.back().get();
    node->code_Catalog = code;
    m_byCode.insert(code, node);
    parent->children.append(node);
    m_unsaved.insert(node);
    return node;
}

TCatalogInf* TListCatalogs::AddChild(TCatalogInf* parent, const TCatalogInf& values)
{
    // On a failed save, Save has already removed the new node, so null is the only thing left to
    // return.
    TCatalogInf* node = NewChild(parent);
    if (!node) return nullptr;
    node->lib_fr = values.lib_fr;
    node->lib_ar = values.lib_ar;
    node->Symbole = values.Symbole;
    node->description = values.description;
    return Save(node) ? node : nullptr;
}

bool TListCatalogs::Save(TCatalogInf* node)
{
    // A node this list does not own is refused.
    if (!node || IndexOf(node) < 0) return false;
    // A new node is written insert-only, so a code the table already holds is refused rather than
    // overwritten.
    const bool isNew = m_unsaved.contains(node);
    QString error;
    // The text code is bound as a parameter rather than appended to the statement.
    const bool ok = writeThroughDataSet(
        m_db.connection(), QStringLiteral("select * from qv_catalog where code_catalog=?"), {node->code_Catalog},
        "code_catalog", node->code_Catalog, isNew,
        [node](DataSet& ds) {
            ds.setValue("lib_fr", node->lib_fr);
            ds.setValue("lib_ar", node->lib_ar);
            ds.setValue("Symbole", node->Symbole);
            ds.setValue("description", node->description);
        },
        &error);
    if (!ok) {
        showFailure(QStringLiteral("L'enregistrement a échoué :"), error, kCatalogCaption);
        // A node that never reached the table must not linger as if it had.
        if (isNew) drop(node);
        return false;
    }
    // After its first save a node is ordinary, and later saves update its row.
    m_unsaved.remove(node);
    return true;
}

// Post-order with the children reversed. Example: A with children B and C, C having child D, gives
// D, C, B, A.
void TListCatalogs::collectBranch(TCatalogInf* node, QList<TCatalogInf*>& out) const
{
    for (auto it = node->children.crbegin(); it != node->children.crend(); ++it)
        collectBranch(*it, out);
    out.append(node);
}

// The owning pointer is erased last because that frees the node, and each step before it reads the
// node.
void TListCatalogs::drop(TCatalogInf* node)
{
    if (TCatalogInf* parent = Parent(node)) parent->children.removeOne(node);
    m_unsaved.remove(node);
    // The index entry is removed only when it points at this node, so another node with the same
    // code keeps its entry.
    if (m_byCode.value(node->code_Catalog) == node) m_byCode.remove(node->code_Catalog);
    const auto it = std::find_if(m_items.begin(), m_items.end(), [node](const auto& p) { return p.get() == node; });
    if (it != m_items.end()) m_items.erase(it);
}

bool TListCatalogs::Delete(TCatalogInf* node)
{
    if (!node || IndexOf(node) < 0) return false;
    // Deepest nodes first, each parent after its children, last child first.
    QList<TCatalogInf*> branch;
    collectBranch(node, branch);

    Engine& engine = m_db.connection();
    QString error;
    bool ok = false;
    {
        Transaction tx(engine, &error);
        ok = tx.ok();
        for (TCatalogInf* n : branch) {
            if (!ok) break;
            // One delete per node, bound by code; a failure stops the loop and the commit is
            // skipped.
            ok = engine.exec(QStringLiteral("delete from qv_catalog where code_catalog=?"), {n->code_Catalog},
                             &error);
        }
        ok = ok && tx.commit(&error);
    }
    if (!ok) {
        showFailure(QStringLiteral("La suppression a échoué :"), error, kCatalogCaption);
        return false;
    }

    // Only the top node is unlinked from its parent; every other node in the branch has its parent
    // leaving too.
    if (TCatalogInf* parent = Parent(node)) parent->children.removeOne(node);
    QSet<const TCatalogInf*> gone;
    for (TCatalogInf* n : branch) {
        gone.insert(n);
        m_unsaved.remove(n);
        if (m_byCode.value(n->code_Catalog) == n) m_byCode.remove(n->code_Catalog);
    }
    // Frees every node of the branch, so pointers to any of them dangle afterwards.
    std::erase_if(m_items, [&gone](const auto& p) { return gone.contains(p.get()); });
    return true;
}

// ---------------------------------------------------------------- TBiblInf

TBiblInf::TBiblInf(Tfdb& db) : m_db(db)
{
    // Each list loads its table in its constructor, so building the cache runs one query per
    // table.
    Catalogs = std::make_unique<TListCatalogs>(db);
    Editeurs = std::make_unique<TListEditeurs>(db);
    Auteurs = std::make_unique<TListAuteurs>(db);
    Type_ouvrages = std::make_unique<TListType_ouvrages>(db);
    Type_adherents = std::make_unique<TListType_adherents>(db);
    Adherents = std::make_unique<TListAdherents>(db);
    Affectations = std::make_unique<TListAffectations>(db);
    Responsables = std::make_unique<TListResponsables>(db);
    Provenances = std::make_unique<TListProvenances>(db);
    Etats = std::make_unique<TListEtats>(db);
}

TBiblInf::~TBiblInf()
{
    // Releases the lists one by one in the order they were built.
    Catalogs.reset();
    Editeurs.reset();
    Auteurs.reset();
    Type_ouvrages.reset();
    Type_adherents.reset();
    Adherents.reset();
    Affectations.reset();
    Responsables.reset();
    Provenances.reset();
    Etats.reset();
}

// These answers come from the cache only; a code added to the database behind it is unknown until
// a Reload.
bool TBiblInf::hasTypeOuvrage(int code) { return Type_ouvrages->FindByCode(code) != nullptr; }
bool TBiblInf::hasEditeur(int code) { return Editeurs->FindByCode(code) != nullptr; }
bool TBiblInf::hasTypeAdherent(int code) { return Type_adherents->FindByCode(code) != nullptr; }

// found tells an unknown code apart from an author with an empty name.
QString TBiblInf::auteurLabel(int code, bool* found)
{
    const TAuteurInf* a = Auteurs->FindByCode(code);
    if (found) *found = a != nullptr;
    return a ? a->nom_Auteur : QString();
}

namespace {
std::unique_ptr<TBiblInf>& current()
{
    // Function-local static, created on the first call and empty until a cache is set.
    static std::unique_ptr<TBiblInf> cache;
    return cache;
}
}

TBiblInf* BiblInf() { return current().get(); }

void setBiblInf(std::unique_ptr<TBiblInf> cache)
{
    // Any previous cache is freed first, with its lookup detached when it was the registered one.
    freeBiblInf();
    current() = std::move(cache);
}

void freeBiblInf()
{
    auto& cache = current();
    if (!cache) return;
    // The data module must not keep asking a cache that is gone.
    Tfdb& db = cache->db();
    // Only the cache's own registration is cleared, so a lookup registered by other code stays.
    if (&db.references() == static_cast<ReferenceLookup*>(cache.get())) db.setReferenceLookup(nullptr);
    cache.reset();
}

void CreateBiblInf(Tfdb& db)
{
    setBiblInf(std::make_unique<TBiblInf>(db));
    // The new cache becomes the data module's lookup only after it is stored and fully loaded.
    db.setReferenceLookup(BiblInf());
}

void FreeBiblInf(Tfdb& db)
{
    // The lookup is cleared whatever it points to, then the cache is freed.
    db.setReferenceLookup(nullptr);
    freeBiblInf();
}

} // namespace tomelia
