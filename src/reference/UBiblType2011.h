#pragma once
// The reference-data cache: the small tables every window and report shows by label
// (publishers, authors, types, members, assignments, staff, provenances, states and the
// classification), loaded once after connect and written through on every change.
// Core only: questions go through messages(), never through widgets.
#include "data/Udb.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tomelia {

class Tfdb;

// ---- records ------------------------------------------------------------------------

struct TEditeurInf {
    int code_editeur = 0;
    QString nom_editeur;
    QString maison_edition;
};

struct TAuteurInf {
    int code_Auteur = 0;
    QString nom_Auteur;
};

struct TType_ouvrageInf {
    int Type_ouvrage = 0;
    QString libelle_fr;
    QString libelle_ar;
};

struct TType_AdherentInf {
    int Type_Adherent = 0;
    QString libelle_fr;
    QString libelle_ar;
};

struct TAdherentInf {
    int code_Adherent = 0;
    int Type_Adherent = 0;
    QString nom_fr;
    QString nom_ar;
};

struct TAffectationInf {
    int code_Affectation = 0;
    QString lib_fr;
    QString lib_ar;
};

struct TResponsableInf {
    int code_Responsable = 0;
    QString nom_fr;
    QString nom_ar;
    QDate Date_creation;
};

struct TProvenanceInf {
    int code_Provenance = 0;
    QString lib_fr;
    QString lib_ar;
};

struct TEtatInf {
    int code_Etat = 0;
    QString lib_fr;
    QString lib_ar;
};

// ---- one reference list ---------------------------------------------------------------

namespace detail {

// Table, statements and label of one record kind; defined beside the implementation.
template <class Rec> struct RefTable;

// A list of records of one table, owning its records, in load order (ascending code,
// records added later at the end). Pointers handed out stay valid until the record is
// deleted or the list is reloaded or destroyed.
template <class Rec>
class RefList {
public:
    explicit RefList(Tfdb& db);
    ~RefList();
    RefList(const RefList&) = delete;
    RefList& operator=(const RefList&) = delete;

    int Count() const { return int(m_items.size()); }
    // Null when index is outside 0 .. Count()-1.
    Rec* GetItem(int index) const;
    // The first record carrying that code, or null.
    Rec* FindByCode(int code) const;
    // The record's display label (bilingual ones follow LANGUE at the time of the call);
    // empty when there is no such record.
    QString GetLabel(const Rec& record) const;
    QString GetLibelleByCode(int code) const;
    // Clears items, then one picker line per record: "00003- Roman".
    void FillStrings(QStringList& items) const;
    // Position of the record in the list, -1 when it is not one of ours.
    int IndexOf(const Rec* record) const;

    // Writes a record of the list to its row: update, or insert when the row is missing.
    // A failure is shown to the person and gives false; the record keeps its values.
    bool Save(Rec* record);
    // Inserts a new record under the code it carries and, only when that succeeded,
    // appends it to the list. Null (message shown) when the row could not be written.
    Rec* Add(std::unique_ptr<Rec> record);
    // As Add, but the code is drawn as the table's highest plus one inside the insert's
    // transaction, drawn again if another workstation took it first; the record gets it.
    Rec* AddNew(std::unique_ptr<Rec> record);
    // Asks the table's question; on Yes runs the cascade and the delete in one
    // transaction and only then drops the record (freed: the pointer is dead). False when
    // declined, not in the list, or the database refused (message shown, nothing changed).
    bool Delete(Rec* record);
    // Drops every record and reads the table again (the "delete all" of the configuration).
    void Reload();

protected:
    bool insertRow(const Rec& record, QString* error);
    void load();
    void reindex();

    Tfdb& m_db;
    std::vector<std::unique_ptr<Rec>> m_items;
    QHash<int, Rec*> m_byCode;   // first record of each code
};

} // namespace detail

class TListEditeurs : public detail::RefList<TEditeurInf> {
public:
    using RefList::RefList;
};

class TListAuteurs : public detail::RefList<TAuteurInf> {
public:
    using RefList::RefList;
};

class TListType_ouvrages : public detail::RefList<TType_ouvrageInf> {
public:
    using RefList::RefList;
};

class TListType_adherents : public detail::RefList<TType_AdherentInf> {
public:
    using RefList::RefList;
};

class TListAffectations : public detail::RefList<TAffectationInf> {
public:
    using RefList::RefList;
};

class TListProvenances : public detail::RefList<TProvenanceInf> {
public:
    using RefList::RefList;
};

class TListEtats : public detail::RefList<TEtatInf> {
public:
    using RefList::RefList;
};

// Members are only looked up by code here; the member editor owns their rows.
class TListAdherents : private detail::RefList<TAdherentInf> {
public:
    using RefList::RefList;
    using RefList::Count;
    using RefList::FindByCode;
    using RefList::GetLibelleByCode;
    using RefList::Reload;
};

// Staff in charge carry no label; the configuration window walks them by position.
class TListResponsables : private detail::RefList<TResponsableInf> {
public:
    using RefList::RefList;
    using RefList::Count;
    using RefList::GetItem;
    using RefList::IndexOf;
    using RefList::Save;
    using RefList::Add;
    using RefList::AddNew;
    using RefList::Delete;
    using RefList::Reload;
};

// ---- the classification ---------------------------------------------------------------

// One node: a 20-character code of four five-digit groups, one per level.
struct TCatalogInf {
    QString code_Catalog;
    QString lib_fr;
    QString lib_ar;
    QString Symbole;
    QString description;
    QList<TCatalogInf*> children;   // ascending code; the flat list owns the nodes
};

class TListCatalogs {
public:
    static constexpr const char* kRootCode = "00000000000000000000";
    static constexpr int kMaxChildNumber = 99999;

    explicit TListCatalogs(Tfdb& db);
    ~TListCatalogs();
    TListCatalogs(const TListCatalogs&) = delete;
    TListCatalogs& operator=(const TListCatalogs&) = delete;

    // 0 for the root, 1 to 4 by the zero groups at the end of the code.
    static int Level(const QString& code);
    static int Level(const TCatalogInf* node) { return node ? Level(node->code_Catalog) : 0; }
    // The code of the parent; empty for the root.
    static QString ParentCode(const QString& code);
    // The parent found in the cache, or null (root, or parent missing).
    TCatalogInf* Parent(const TCatalogInf* node) const;

    int Count() const { return int(m_items.size()); }
    // Nodes in flat-list order (the positions of FillStrings' lines); null outside the list.
    TCatalogInf* GetItem(int index) const;
    int IndexOf(const TCatalogInf* node) const;
    // Exact, case-sensitive.
    TCatalogInf* FindByCode(const QString& code) const;
    QString GetLibelleByCode(const QString& code) const;
    // One line per node: 5 × (level − 1) spaces then the label; no code.
    void FillStrings(QStringList& items) const;

    // A new child in memory only (the caller fills it and calls Save). Null at level 4,
    // and null with a message when the last child already carries 99999.
    TCatalogInf* NewChild(TCatalogInf* parent);
    // NewChild, the texts of values, Save; the node stays only when its row was written.
    TCatalogInf* AddChild(TCatalogInf* parent, const TCatalogInf& values);
    // Inserts or updates the node's row. On failure the person is shown why and false
    // comes back; a node made by NewChild that never reached the table is then dropped
    // (and freed), an existing node keeps the edited texts.
    bool Save(TCatalogInf* node);
    // Removes the node and its whole branch from qv_catalog in one transaction, then
    // from the cache. False (message shown, nothing changed) when the database refused.
    // Works filed under the branch are not touched.
    bool Delete(TCatalogInf* node);
    void Reload();

private:
    void load();
    void collectBranch(TCatalogInf* node, QList<TCatalogInf*>& out) const;
    void drop(TCatalogInf* node);

    Tfdb& m_db;
    std::vector<std::unique_ptr<TCatalogInf>> m_items;
    QHash<QString, TCatalogInf*> m_byCode;
    QSet<const TCatalogInf*> m_unsaved;   // made by NewChild, no row yet
};

// ---- the cache ------------------------------------------------------------------------

class TBiblInf : public ReferenceLookup {
public:
    // Loads the ten lists from the open dossier, in this order.
    explicit TBiblInf(Tfdb& db);
    ~TBiblInf() override;
    TBiblInf(const TBiblInf&) = delete;
    TBiblInf& operator=(const TBiblInf&) = delete;

    Tfdb& db() const { return m_db; }

    std::unique_ptr<TListCatalogs> Catalogs;
    std::unique_ptr<TListEditeurs> Editeurs;
    std::unique_ptr<TListAuteurs> Auteurs;
    std::unique_ptr<TListType_ouvrages> Type_ouvrages;
    std::unique_ptr<TListType_adherents> Type_adherents;
    std::unique_ptr<TListAdherents> Adherents;
    std::unique_ptr<TListAffectations> Affectations;
    std::unique_ptr<TListResponsables> Responsables;
    std::unique_ptr<TListProvenances> Provenances;
    std::unique_ptr<TListEtats> Etats;

    // The data module's new-record rules ask these once the cache is registered.
    bool hasTypeOuvrage(int code) override;
    bool hasEditeur(int code) override;
    bool hasTypeAdherent(int code) override;
    QString auteurLabel(int code, bool* found) override;

private:
    Tfdb& m_db;
};

// The cache of the current connection; null while no dossier is connected.
TBiblInf* BiblInf();
void setBiblInf(std::unique_ptr<TBiblInf> cache);
void freeBiblInf();

// The connect sequence's call-outs: build the cache and make it the data module's
// reference lookup; unregister and free it before the connection closes.
void CreateBiblInf(Tfdb& db);
void FreeBiblInf(Tfdb& db);

// The bare confirmation text of a deletion (question, two line breaks, warning).
QString deleteQuestion(const QString& question);

} // namespace tomelia
