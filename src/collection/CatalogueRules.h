#pragma once
// What the catalogue browser does to the dossier, without a widget: listing a node's
// works, finding a work by code or inventory number, moving works through the CLIPBOARD
// holding code, and deleting works, a node's works or a whole branch with their copies.
// Every change of several rows runs in one transaction and tells the person when it fails.
#include <QList>
#include <QString>
#include <QVariantList>

namespace tomelia {

class Tfdb;
class TListCatalogs;
struct TCatalogInf;

inline constexpr const char* kClipboardCode = "CLIPBOARD";
inline constexpr const char* kCurrentCodeCatalogKey = "CURRENT_CODE_CATALOG";

// The works an operation takes: one work, the works filed exactly under a node, or the
// works of a node and all its descendants (the code prefix of the node's level).
struct WorkScope {
    QString condition;      // on qv_ouvrages, values as ? marks
    QVariantList params;

    static WorkScope work(int code_ouvrage);
    static WorkScope node(const QString& code_catalog);
    static WorkScope branch(const QString& code_catalog);
};

enum class ChangeResult {
    Done,      // committed
    Nothing,   // nothing to do: no work selected, nothing parked
    OnLoan,    // refused: a copy of those works is lent (the person was told)
    Failed,    // the database refused; nothing changed (the person was told)
};

// Sets the current classification code and lists the node's works in db_ouvrages, ordered
// by code. False (engine's message shown) when the list cannot be opened.
bool OpenWorksOfNode(Tfdb& db, const QString& code_catalog);

// Works of the node's whole branch, as the node deletion announces them; 0 on failure.
int CountBranchWorks(Tfdb& db, const QString& code_catalog);
// Works parked under CLIPBOARD; 0 on failure.
int CountParkedWorks(Tfdb& db);
// Open loans of the copies of the scope's works; 0 on failure.
int CountOpenLoans(Tfdb& db, const WorkScope& scope);

// The work of a copy; 0 when there is no such copy or the query failed.
int WorkOfInventory(Tfdb& db, int num_inv);
// The classification code of a work, sought on the works table's key; false when absent.
bool CatalogOfWork(Tfdb& db, int code_ouvrage, QString* code_catalog);

// Tells the person, and gives false, when a copy of the scope's works is on loan.
bool CheckNoOpenLoans(Tfdb& db, const WorkScope& scope, const QString& caption);

// Deletes the scope's works and their copies, refused while one of those copies is lent.
ChangeResult DeleteWorks(Tfdb& db, const WorkScope& scope, const QString& caption);
// Deletes a node with its whole branch, the works of the branch and their copies, under
// the same refusal; the classification cache follows only a committed deletion. After a
// failure the cache may have been read again: the caller rebuilds what shows it.
ChangeResult DeleteBranch(Tfdb& db, TListCatalogs& catalogs, TCatalogInf* node);

// Parks the works under CLIPBOARD. The type and publisher of the last one become the
// defaults of new works, as a post of that work would make them.
ChangeResult CutWorks(Tfdb& db, const QList<int>& codes);
// Files every parked work under the node.
ChangeResult PasteWorks(Tfdb& db, const QString& code_catalog);

// The texts the browser asks and shows.
QString DeleteNodeQuestion(const QString& label, int works);
QString DeleteWorkQuestion(int code_ouvrage, const QString& titre);
QString DeleteAllQuestion();
QString PasteQuestion(int works);
QString OnLoanRefusal(int copies);

} // namespace tomelia
