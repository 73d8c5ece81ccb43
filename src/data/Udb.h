#pragma once
// The data module: the one object through which every window reaches the open dossier.
#include "data/DataSet.h"
#include "data/Engine.h"
#include <QObject>
#include <functional>
#include <memory>

namespace tomelia {

// What the new-record rules need to know of the reference tables. The reference-data
// cache answers once it is loaded; until then the database itself answers.
class ReferenceLookup {
public:
    virtual ~ReferenceLookup() = default;
    virtual bool hasTypeOuvrage(int code) = 0;
    virtual bool hasEditeur(int code) = 0;
    virtual bool hasTypeAdherent(int code) = 0;
    virtual QString auteurLabel(int code, bool* found) = 0;
};

// Direct-table cursor: seeks one row of a table by its primary key.
class TableCursor {
public:
    TableCursor(const QString& table, const QString& index) : m_table(table), m_index(index) {}
    QString tableName() const { return m_table; }
    QString indexName() const { return m_index; }
    bool open(Engine& engine, QString* error = nullptr);
    void close();
    bool isOpen() const { return m_engine != nullptr; }
    // Exact-match seek on the key; the row's columns are then read with value().
    bool Seek(const QVariant& key);
    QVariant value(const QString& column) const;
    QString asString(const QString& column) const;
    int asInt(const QString& column, bool* ok = nullptr) const;

private:
    QString m_table, m_index, m_key;
    Engine* m_engine = nullptr;
    std::unique_ptr<Query> m_row;
};

class Tfdb : public QObject {
    Q_OBJECT
public:
    explicit Tfdb(QObject* parent = nullptr);
    ~Tfdb() override;

    // The connection (ADOConnection1).
    Engine& connection() { return *m_engine; }
    bool isConnected() const { return m_engine->isOpen(); }
    // Closes every dataset and cursor, then the connection.
    void closeConnection();

    DataSet db_ouvrages;
    DataSet db_adherents;
    TableCursor qv_ouvrages{"qv_ouvrages", "PrimaryKey"};
    TableCursor qv_adherents{"qv_adherents", "PrimaryKey"};
    DataSet QRPrint;
    DataSet QRGraph;

    QString current_database;
    QString current_code_catalog;
    int current_type_adherent = 0;

    // Opens a query; on failure shows the statement and the engine's message and returns null.
    std::unique_ptr<Query> GetQuery(const QString& sql, const QVariantList& params = {});
    static void FreeQuery(std::unique_ptr<Query>& q) { q.reset(); }
    // The end of every editor's accept or cancel.
    bool SaveDataSet(DataSet& ds, bool post);
    // Highest number of the column plus one; 1 for an empty table or a failed read.
    int GetNewIdent(const QString& table, const QString& column);
    // Draws the next number and runs insert(number) in one write transaction, drawing
    // again when another workstation took the number first. Returns the number, 0 on failure.
    int InsertWithNewIdent(const QString& table, const QString& column,
                           const std::function<bool(int number, QString* error)>& insert,
                           QString* error = nullptr);

    void setReferenceLookup(ReferenceLookup* lookup) { m_lookup = lookup; }
    ReferenceLookup& references();

    // Rules of the working datasets.
    void db_ouvragesNewRecord(DataSet& ds);
    void db_ouvragesBeforePost(DataSet& ds);
    void db_adherentsNewRecord(DataSet& ds);
    void db_adherentsBeforePost(DataSet& ds);
    QString db_ouvragestitreGetText(const DataSet& ds, int row);
    void ADOConnection1AfterConnect();

    static constexpr const char* kIdleOuvrages = "select * from qv_ouvrages where code_ouvrage=0";
    static constexpr const char* kIdleAdherents = "select * from qv_adherents where code_adherent=0";
    static constexpr const char* kInitialQRPrint =
        "SELECT o.code_catalog, count(*) AS nbr\r\nFROM qv_ouvrages AS o, qv_ouvrages_exp AS e\r\n"
        "WHERE o.code_ouvrage=e.code_ouvrage\r\nGROUP BY o.code_catalog\r\nORDER BY o.code_catalog";

private:
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<ReferenceLookup> m_dbLookup;
    ReferenceLookup* m_lookup = nullptr;
};

} // namespace tomelia
