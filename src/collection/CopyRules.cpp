/*
 * Implements the copy rules on the connection's copies and loan-movement tables. These cover
 * open-loan counts by copy or by work, the copies dataset's new-record defaults and key drawing,
 * and deletions whose loan check and delete share one Transaction. Refusals come back as message
 * texts and engine failures as error texts, so display is left to the caller.
 */
#include "collection/CopyRules.h"
#include "data/DataSet.h"
#include "data/Engine.h"
#include "data/Udb.h"
#include <QDate>

namespace tomelia {

namespace {

// A check that cannot be read must not let a deletion through: it counts as "on loan".
int countOrRefuse(Engine& engine, const QString& sql, const QVariantList& params, QString* error)
{
    // The engine error goes to a local string first, so a null error pointer is allowed. -1 marks
    // an unreadable count, apart from any real count.
    QString err;
    const QVariant n = engine.scalar(sql, params, &err);
    if (!n.isValid()) {
        if (error) *error = err;
        return -1;
    }
    return n.toInt();
}

const char* const kOpenLoansOfCopy =
    "select count(*) from qv_mvt_emprunt where num_inv=? and num_mvt_liaison=0";
const char* const kOpenLoansOfWork =
    "select count(*) from qv_mvt_emprunt AS m, qv_ouvrages_exp AS e "
    "where m.num_inv=e.num_inv and e.code_ouvrage=? and m.num_mvt_liaison=0";

} // namespace

QStringList workLanguages()
{
    return {"..", "AR", "FR", "EN", "GR", "ES", "BL"};
}

QString copiesCommandText(int code_ouvrage)
{
    return "select * from qv_ouvrages_exp where code_ouvrage=" + QString::number(code_ouvrage) + " order by num_inv";
}

void setupCopiesDataSet(Tfdb& db, DataSet& ds)
{
    ds.setEngine(&db.connection());
    ds.setSortColumn("num_inv");
    // Both lambdas capture db by reference, so db must outlive ds. Each new record draws the next
    // inventory number and starts with zero codes, today's date and an empty location;
    // code_ouvrage stays 0 until the caller sets it.
    ds.onNewRecord = [&db](DataSet& d) {
        d.setValue("num_inv", db.GetNewIdent("qv_ouvrages_exp", "num_inv"));
        d.setValue("code_ouvrage", 0);
        d.setValue("num_ord_bibl", 0);
        d.setValue("secteur", 0);
        d.setValue("date_entree", QDate::currentDate());
        d.setValue("code_provenance", 0);
        d.setValue("prix", 0);
        d.setValue("code_etat", 0);
        d.setValue("code_affectation", 0);
        d.setValue("emplacement", QString(""));
    };
    ds.keyAllocator = [&db] { return QVariant(db.GetNewIdent("qv_ouvrages_exp", "num_inv")); };
}

bool openCopies(Tfdb& db, DataSet& ds, int code_ouvrage, QString* error)
{
    ds.close();
    ds.setEngine(&db.connection());
    ds.setCommandText(copiesCommandText(code_ouvrage));
    return ds.open(error);
}

bool isCopyOnLoan(Engine& engine, int num_inv)
{
    // Unlike the deletions, an unreadable count converts to 0 here, giving false.
    return engine.scalar(kOpenLoansOfCopy, {num_inv}).toInt() > 0;
}

int copiesOnLoan(Engine& engine, int code_ouvrage)
{
    return engine.scalar(kOpenLoansOfWork, {code_ouvrage}).toInt();
}

QString copyOnLoanMessage(int num_inv)
{
    return QStringLiteral("L'exemplaire N°%1 est en prêt : il ne peut être supprimé qu'après sa restitution.\r\n"
                          "هذه النسخة معارة، لا يمكن حذفها قبل إرجاعها")
        .arg(num_inv);
}

QString workCopiesOnLoanMessage(int count)
{
    return QStringLiteral("%1 exemplaire(s) de cet ouvrage en prêt : aucun exemplaire n'a été supprimé.\r\n"
                          "توجد نسخ معارة من هذا الكتاب، لم يتم حذف أي نسخة")
        .arg(count);
}

bool deleteCopy(Engine& engine, DataSet& ds, QString* refusal, QString* error)
{
    // Read from the dataset's current row before the transaction opens.
    const int num = ds.asInt("num_inv");
    // One write transaction: a loan recorded between the check and the delete would
    // otherwise leave a movement pointing at a copy that no longer exists.
    Transaction tx(engine, error);
    if (!tx.ok()) return false;
    const int open = countOrRefuse(engine, kOpenLoansOfCopy, {num}, error);
    if (open < 0) return false;
    // A lent copy sets only *refusal and leaves *error untouched, so the caller can tell a refusal
    // from an engine failure.
    if (open > 0) {
        if (refusal) *refusal = copyOnLoanMessage(num);
        return false;
    }
    if (!ds.remove(error)) return false;
    if (!tx.commit(error)) {
        ds.refresh();   // the row left the list but not the table
        return false;
    }
    return true;
}

bool deleteAllCopies(Engine& engine, int code_ouvrage, QString* refusal, QString* error)
{
    Transaction tx(engine, error);
    if (!tx.ok()) return false;
    const int open = countOrRefuse(engine, kOpenLoansOfWork, {code_ouvrage}, error);
    if (open < 0) return false;
    if (open > 0) {
        // The text carries the number of lent copies: 2 lent out of 5 reads 2.
        if (refusal) *refusal = workCopiesOnLoanMessage(open);
        return false;
    }
    if (!engine.exec("delete from qv_ouvrages_exp where code_ouvrage=" + QString::number(code_ouvrage), {}, error))
        return false;
    return tx.commit(error);
}

bool numInvChangedToTaken(Tfdb& db, const DataSet& ds, int numAtOpening)
{
    bool ok = false;
    const int num = ds.asInt("num_inv", &ok);
    // An unchanged number returns false without a query. Otherwise any stored row with the new
    // number, such as 57 already taken, gives true.
    if (ok && num == numAtOpening) return false;
    auto q = db.GetQuery("select num_inv from qv_ouvrages_exp where num_inv=" + QString::number(num));
    return q && q->next();
}

} // namespace tomelia
