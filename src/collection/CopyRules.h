#pragma once
// Rules for works and their copies that the sheet, the copy editor, the command line and
// the tests share. No widgets: refusals come back as texts for the caller to show.
#include <QString>
#include <QStringList>

namespace tomelia {

class DataSet;
class Engine;
class Tfdb;

// The fixed items of the work form's language list.
QStringList workLanguages();

// The copies of one work, in inventory order.
QString copiesCommandText(int code_ouvrage);

// Prepares a copies dataset on the data module's connection: the new-record defaults
// (next inventory number, today's entry date, zeros elsewhere) and a fresh number drawn
// again when another workstation stored the same one first.
void setupCopiesDataSet(Tfdb& db, DataSet& ds);
// Closes ds and opens it on the work's copies; false (error set) when the engine refused.
bool openCopies(Tfdb& db, DataSet& ds, int code_ouvrage, QString* error = nullptr);

// A copy is on loan while a loan movement for it has no return linked (num_mvt_liaison=0).
bool isCopyOnLoan(Engine& engine, int num_inv);
// How many copies of the work are on loan.
int copiesOnLoan(Engine& engine, int code_ouvrage);

// The refusals shown to the person.
QString copyOnLoanMessage(int num_inv);
QString workCopiesOnLoanMessage(int count);

// Deletes the current copy of ds unless it is on loan; the check and the delete share one
// transaction so a loan made meanwhile on another workstation cannot slip in between.
// False with *refusal set when it is lent, *error set when the engine refused.
bool deleteCopy(Engine& engine, DataSet& ds, QString* refusal, QString* error = nullptr);
// Deletes every copy of the work in one transaction, refused while one of them is on loan.
bool deleteAllCopies(Engine& engine, int code_ouvrage, QString* refusal, QString* error = nullptr);

// True when the current copy of ds no longer carries numAtOpening and its new number is
// already in the table. An unchanged number is never queried; a failing query (shown to
// the person by GetQuery) counts as not found.
bool numInvChangedToTaken(Tfdb& db, const DataSet& ds, int numAtOpening);

} // namespace tomelia
