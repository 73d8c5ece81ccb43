#pragma once
// The one description of a dossier's schema, from which the model dossier is built
// on either engine, and the statements that (re)create the history and statistics views.
#include "data/SqlDialect.h"
#include <QString>
#include <QStringList>
#include <QVector>

namespace tomelia {

class Engine;

inline constexpr const char* kVersionTag = "BIBLIOTHEQUE-2011-08-28";
inline constexpr const char* kRootCatalog = "00000000000000000000";
inline constexpr const char* kClipboard = "CLIPBOARD";

enum class ColType { Long, Short, Byte, Text, Char, Memo, Date, Decimal };

struct ColumnDef {
    const char* name;
    ColType type;
    int width = 0;   // text(n)/char(n); 0 for a text of the default width
};

struct TableDef {
    const char* name;
    QVector<ColumnDef> columns;   // in their stored order
    const char* primaryKey;       // null when the table has none
};

const QVector<TableDef>& schemaTables();
const TableDef* findTable(const QString& name);   // any letter case
QString primaryKeyOf(const QString& table);       // empty when unknown
// True for the columns (of tables and of views) that hold dates.
bool isDateColumnName(const QString& column);

QString columnTypeSql(const ColumnDef& c, EngineKind kind);
QString createTableSql(const TableDef& t, EngineKind kind);

// The statements re-run at every connection, exactly as the system writes them.
const QStringList& dropViewStatements();
const QStringList& createViewStatements();
inline constexpr const char* kCreateUsersSql =
    "create table users (username char(30) primary key,password char(8), priorite char(1))";

// Rebuilds the four views, ignoring each failure (an object that already exists).
void rebuildViews(Engine& engine);

// Creates every table, index and reserved row of an empty dossier in the open engine,
// in one transaction. Returns false with the engine's message on failure.
bool createSchema(Engine& engine, QString* error = nullptr);

} // namespace tomelia
