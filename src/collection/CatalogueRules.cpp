/*
 * Carries out the catalogue browser's database work on the works table qv_ouvrages and its copies
 * table qv_ouvrages_exp. WorkScope turns one work, one node or a node's branch into a condition
 * with ? parameters, and every count, loan check and deletion is built from that condition.
 * Deletions, cut and paste each run in one Transaction on the data module's connection, and that
 * block closes before any dialog is shown. The work search's lines are told of a change only after
 * a commit, and DeleteBranch reloads the catalogue cache when its transaction does not commit. The
 * remaining functions build the French texts the browser shows.
 */
#include "collection/CatalogueRules.h"
#include "collection/WorkSearch.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"

namespace tomelia {

namespace {

const QString kClipboard = QString::fromLatin1(kClipboardCode);
const QString kCaptionDelete = QStringLiteral("Supprimer");

// Shows one critical box with only an Ok button: the action, a line break, then the engine's error
// text.
void showFailure(const QString& what, const QString& error, const QString& caption)
{
    messages().ask(what + QStringLiteral("\r\n") + error, caption, MsgIcon::Critical, int(MsgButton::Ok),
                   MsgButton::Ok);
}

// Its ? marks still need scope.params, so every caller passes those params with the full
// statement.
QString worksOf(const WorkScope& scope)
{
    return QStringLiteral("select code_ouvrage from qv_ouvrages where ") + scope.condition;
}

// A loan is open while its movement has num_mvt_liaison=0. The count covers every copy of every
// work in the scope, and its column is named nbr for countOf.
QString openLoansSql(const WorkScope& scope)
{
    return QStringLiteral("select count(*) as nbr from qv_mvt_emprunt where num_mvt_liaison=0 and num_inv in "
                          "(select num_inv from qv_ouvrages_exp where code_ouvrage in (%1))")
        .arg(worksOf(scope));
}

// Reads nbr from the first row. A failed query and an empty result both give 0.
int countOf(Tfdb& db, const QString& sql, const QVariantList& params)
{
    auto q = db.GetQuery(sql, params);
    int n = 0;
    if (q && q->next()) n = q->asInt(QStringLiteral("nbr"));
    Tfdb::FreeQuery(q);
    return n;
}

// The works and their copies go together, after the loan check, inside the caller's
// transaction. Copies first: at no moment does a copy point at a work that is gone.
enum class Step { Ok, Lent, Error };

// Runs on the caller's open transaction and never commits. The first failing step returns at once,
// with error filled by the engine.
Step deleteInside(Engine& e, const WorkScope& scope, int* lent, QString* error)
{
    const QVariant n = e.scalar(openLoansSql(scope), scope.params, error);
    // An unreadable count is an error here, never zero loans.
    if (!n.isValid()) return Step::Error;
    *lent = n.toInt();
    // One lent copy refuses the whole scope before any row is deleted.
    if (*lent > 0) return Step::Lent;
    if (!e.exec(QStringLiteral("delete from qv_ouvrages_exp where code_ouvrage in (%1)").arg(worksOf(scope)),
                scope.params, error))
        return Step::Error;
    if (!e.exec(QStringLiteral("delete from qv_ouvrages where ") + scope.condition, scope.params, error))
        return Step::Error;
    return Step::Ok;
}

// One statement text for any number of works, so the engine keeps it prepared: the list
// is cut into fixed-size groups, the last one padded with its own last code.
constexpr int kGroup = 200;

// For a group of three this would give "?,?,?". CutWorks puts the list inside in (...).
QString groupMarks()
{
    QStringList marks;
    for (int i = 0; i < kGroup; ++i) marks << QStringLiteral("?");
    return marks.join(u',');
}

// The work search keeps its own lines of the works: it hears of every committed change.
void tellSearch(Tfdb& db, const WorkScope& scope)
{
    // A scope with exactly this condition, as WorkScope::work builds it, holds the work code as
    // its first param. Any other scope refreshes all lines.
    if (scope.condition == u"code_ouvrage=?") NotifyWorkChanged(db, scope.params.value(0).toInt());
    else NotifyWorksChanged(db);
}

} // namespace

// ---------------------------------------------------------------- scopes

WorkScope WorkScope::work(int code_ouvrage)
{
    return {QStringLiteral("code_ouvrage=?"), {code_ouvrage}};
}

WorkScope WorkScope::node(const QString& code_catalog)
{
    return {QStringLiteral("code_catalog=?"), {code_catalog}};
}

WorkScope WorkScope::branch(const QString& code_catalog)
{
    // Each level adds five characters to the code. A level-2 node gives "left(code_catalog,10)=?"
    // with the node code's first 10 characters, which also matches every descendant's works.
    const int width = 5 * TListCatalogs::Level(code_catalog);
    // The root's branch is every filed work; the parked ones belong to no node.
    if (width == 0) return {QStringLiteral("code_catalog<>?"), {kClipboard}};
    return {QStringLiteral("left(code_catalog,%1)=?").arg(width), {code_catalog.left(width)}};
}

// ---------------------------------------------------------------- reading

bool OpenWorksOfNode(Tfdb& db, const QString& code_catalog)
{
    db.current_code_catalog = code_catalog;
    DataSet& ds = db.db_ouvrages;
    ds.close();
    // The code travels inside the command text: other windows put the list back by its
    // command text alone. It comes from the tree, never from a person, and is quoted.
    ds.setParameters({});
    ds.setCommandText(QStringLiteral("select * from qv_ouvrages where code_catalog=") + QuoteSQL(code_catalog)
                      + QStringLiteral(" order by code_ouvrage"));
    QString error;
    if (ds.open(&error)) return true;
    // Shows the command text, a line of 32 dashes, then the engine's message.
    showMessage(ds.commandText() + QStringLiteral("\r\n") + QString(32, u'-') + QStringLiteral("\r\n") + error);
    return false;
}

int CountBranchWorks(Tfdb& db, const QString& code_catalog)
{
    const WorkScope s = WorkScope::branch(code_catalog);
    return countOf(db, QStringLiteral("select count(*) as nbr from qv_ouvrages where ") + s.condition, s.params);
}

int CountParkedWorks(Tfdb& db)
{
    return countOf(db, QStringLiteral("select count(*) as nbr from qv_ouvrages where code_catalog=?"), {kClipboard});
}

int CountOpenLoans(Tfdb& db, const WorkScope& scope)
{
    return countOf(db, openLoansSql(scope), scope.params);
}

int WorkOfInventory(Tfdb& db, int num_inv)
{
    auto q = db.GetQuery(QStringLiteral("select * from qv_ouvrages_exp where num_inv=?"), {num_inv});
    int code = 0;
    if (q && q->next()) code = q->asInt(QStringLiteral("code_ouvrage"));
    Tfdb::FreeQuery(q);
    return code;
}

bool CatalogOfWork(Tfdb& db, int code_ouvrage, QString* code_catalog)
{
    // Seek moves the qv_ouvrages dataset onto the work, and the code is read from that row. A null
    // code_catalog pointer only tests that the work exists.
    if (!db.qv_ouvrages.Seek(code_ouvrage)) return false;
    if (code_catalog) *code_catalog = db.qv_ouvrages.asString(QStringLiteral("code_catalog"));
    return true;
}

// ---------------------------------------------------------------- deleting

bool CheckNoOpenLoans(Tfdb& db, const WorkScope& scope, const QString& caption)
{
    // An unreadable count comes back as 0 here and so returns true. The deletions check again
    // inside their transaction, where an unreadable count is an error.
    const int lent = CountOpenLoans(db, scope);
    if (lent <= 0) return true;
    messages().ask(OnLoanRefusal(lent), caption, MsgIcon::Warning, int(MsgButton::Ok), MsgButton::Ok);
    return false;
}

ChangeResult DeleteWorks(Tfdb& db, const WorkScope& scope, const QString& caption)
{
    Engine& e = db.connection();
    QString error;
    int lent = 0;
    // Starts as Error, so a transaction that fails to open falls through to the failure message.
    Step step = Step::Error;
    {
        // This block ends the Transaction before any dialog below appears, and only Step::Ok
        // reaches commit.
        Transaction tx(e, &error);
        if (tx.ok()) step = deleteInside(e, scope, &lent, &error);
        if (step == Step::Ok && !tx.commit(&error)) step = Step::Error;
    }
    switch (step) {
    case Step::Ok:
        tellSearch(db, scope);
        return ChangeResult::Done;
    case Step::Lent:
        messages().ask(OnLoanRefusal(lent), caption, MsgIcon::Warning, int(MsgButton::Ok), MsgButton::Ok);
        return ChangeResult::OnLoan;
    case Step::Error:
        break;
    }
    showFailure(QStringLiteral("La suppression a échoué :"), error, caption);
    return ChangeResult::Failed;
}

ChangeResult DeleteBranch(Tfdb& db, TListCatalogs& catalogs, TCatalogInf* node)
{
    // Returns Nothing for a null node, for the root (level 0) and for a node the cache does not
    // hold.
    if (!node || TListCatalogs::Level(node) == 0 || catalogs.IndexOf(node) < 0) return ChangeResult::Nothing;
    Engine& e = db.connection();
    const WorkScope scope = WorkScope::branch(node->code_Catalog);
    QString error;
    int lent = 0;
    Step step = Step::Error;
    // cacheChanged records that the cache already dropped the branch, so it must be read again if
    // nothing commits. told records that Delete has already shown its own message.
    bool cacheChanged = false;
    bool told = false;
    {
        Transaction tx(e, &error);
        if (tx.ok()) step = deleteInside(e, scope, &lent, &error);
        // The node rows join this transaction; the cache drops the branch once they are deleted.
        if (step == Step::Ok) {
            cacheChanged = catalogs.Delete(node);
            if (!cacheChanged) {
                step = Step::Error;
                told = true;   // Delete has shown why
            }
        }
        if (step == Step::Ok && !tx.commit(&error)) step = Step::Error;
    }
    // Works of many nodes may be gone, so all lines are refreshed.
    if (step == Step::Ok) {
        NotifyWorksChanged(db);
        return ChangeResult::Done;
    }
    if (step == Step::Lent) {
        messages().ask(OnLoanRefusal(lent), kCaptionDelete, MsgIcon::Warning, int(MsgButton::Ok), MsgButton::Ok);
        return ChangeResult::OnLoan;
    }
    // The rows came back with the rollback: the cache reads them again.
    if (cacheChanged) catalogs.Reload();
    if (!told) showFailure(QStringLiteral("La suppression a échoué :"), error, kCaptionDelete);
    return ChangeResult::Failed;
}

// ---------------------------------------------------------------- cut and paste

ChangeResult CutWorks(Tfdb& db, const QList<int>& codes)
{
    if (codes.isEmpty()) return ChangeResult::Nothing;
    Engine& e = db.connection();
    // One ? for the clipboard code, then kGroup ? marks for the codes. The same text serves every
    // group.
    const QString sql = QStringLiteral("update qv_ouvrages set code_catalog=? where code_ouvrage in (%1)").arg(groupMarks());
    QString error;
    bool ok = false;
    {
        Transaction tx(e, &error);
        ok = tx.ok();
        // With 450 codes the groups start at 0, 200 and 400. The last group takes codes 400 to 449
        // and fills its other 150 marks with the code at 449, so each work is still updated once.
        // A failing group ends the loop.
        for (qsizetype from = 0; ok && from < codes.size(); from += kGroup) {
            QVariantList params{kClipboard};
            for (int i = 0; i < kGroup; ++i)
                params << codes.value(from + i, codes.value(qMin(from + kGroup, codes.size()) - 1));
            ok = e.exec(sql, params, &error);
        }
        ok = ok && tx.commit(&error);
    }
    if (!ok) {
        showFailure(QStringLiteral("Le déplacement des ouvrages a échoué :"), error, QStringLiteral("Couper"));
        return ChangeResult::Failed;
    }
    // Up to one group, each work is refreshed on its own; beyond that, all lines are refreshed
    // once.
    if (codes.size() <= kGroup) {
        for (int code : codes) NotifyWorkChanged(db, code);
    } else {
        NotifyWorksChanged(db);
    }
    // The data module's before-post rule, on the last work cut.
    DataSet last;
    // Reads the last code's row into a separate dataset after the commit. If that row cannot be
    // read, the before-post rule is skipped.
    last.setEngine(&e);
    last.setCommandText(QStringLiteral("select * from qv_ouvrages where code_ouvrage=?"));
    last.setParameters({codes.last()});
    if (last.open() && !last.isEmpty()) db.db_ouvragesBeforePost(last);
    return ChangeResult::Done;
}

ChangeResult PasteWorks(Tfdb& db, const QString& code_catalog)
{
    Engine& e = db.connection();
    QString error;
    bool ok = false;
    {
        Transaction tx(e, &error);
        // With nothing parked, the update touches no row and the result is still Done.
        ok = tx.ok()
            && e.exec(QStringLiteral("update qv_ouvrages set code_catalog=? where code_catalog=?"),
                      {code_catalog, kClipboard}, &error)
            && tx.commit(&error);
    }
    if (ok) {
        NotifyWorksChanged(db);
        return ChangeResult::Done;
    }
    showFailure(QStringLiteral("Le collage des ouvrages a échoué :"), error, QStringLiteral("Coller"));
    return ChangeResult::Failed;
}

// ---------------------------------------------------------------- texts

QString DeleteNodeQuestion(const QString& label, int works)
{
    QString text = QStringLiteral("Voulez-vous vraiment supprimer la nature [") + label + QStringLiteral("] ?\r\n\r\n");
    // The count line appears only for a positive count; 0 leaves it out.
    if (works > 0) text += QStringLiteral("Vous allez supprimer %1 ouvrage(s)\r\n\r\n").arg(works);
    return text
        + QStringLiteral("Cliquez sur Oui pour supprimer ces enregistrements de manière permanente.\r\n"
                         "Vous ne pourrez plus annuler ce changement.");
}

QString DeleteWorkQuestion(int code_ouvrage, const QString& titre)
{
    return QStringLiteral("Voulez-vous vraiment supprimer l'Ouvrage N°%1 ?\r\n").arg(code_ouvrage) + titre;
}

QString DeleteAllQuestion()
{
    return QStringLiteral("Voulez-vous confirmer la suppression de tous les ouvrages  ?   ");
}

QString PasteQuestion(int works)
{
    return QStringLiteral("Vous allez coller %1 ouvrage(s)\r\n\r\nEtes-vous certain de vouloir coller ces ouvrages ?\r\n")
        .arg(works);
}

QString OnLoanRefusal(int copies)
{
    return QStringLiteral("Suppression impossible : %1 exemplaire(s) de ces ouvrages sont en prêt.\r\n"
                          "Ils doivent être restitués avant la suppression.")
        .arg(copies);
}

} // namespace tomelia
