// bench_newident: the cost of recording one loan — draw the next movement number and
// insert the movement, in one write transaction — through our engine layer, against
// the same statements written straight on the SQLite C library. Each path works on its
// own copy of the same sample dossier, and the paths take turns in rounds so that disk
// and cache weather falls on all of them alike.
#include "BenchCommon.h"
#include "data/Dossier.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "settings/Helpers.h"
#include "settings/UQVProfile.h"
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <sqlite3.h>

using namespace tomelia;
using namespace tomelia::bench;

namespace {

// The qt-exec mean divided by the c-prepared mean must be at most this: 300 us against 240 us
// gives 1.25, so the target is met.
constexpr double kTargetRatio = 1.5;
// The five placeholders take the number, day, copy, member and loan days, in the order of row()
// and bindLoan.
constexpr const char* kInsertLoan = "insert into qv_mvt_emprunt values(?,?,?,?,?,0)";
// Every reader takes column 0. On an empty table MAX gives NULL, which both toInt and
// sqlite3_column_int read as 0, so the first number drawn is 1.
constexpr const char* kMaxLoan = "select max(num_mvt) as new from qv_mvt_emprunt";
constexpr int kLoanDays = 7;

// What every path inserts for the i-th loan of a run: a copy not on loan (the partial
// unique index allows one open loan per copy), a member, today.
struct LoanPlan {
    // Indexed by loan number without wrapping, so each loan gets a distinct copy; the plan must
    // hold at least as many copies as loans run.
    QVector<int> copies;
    QVector<int> members;
    // Fixed when the plan is built, so every path inserts the same day.
    QDate day = QDate::currentDate();
    int copy(int i) const { return copies[i]; }
    // Members are reused in a cycle: with 5000 members, loan 5003 takes member index 3.
    int member(int i) const { return members[i % members.size()]; }
};

using Clock = std::chrono::steady_clock;

// Each subclass records a loan one way; runBatch, the counters and the plan indexing are shared.
class Path {
public:
    virtual ~Path() = default;
    QString name, label, file;
    // Keeps counting across warm-up and both sync modes, so each loan takes a fresh copy; verify
    // compares the rows against it.
    int done = 0;                      // loans recorded so far (indexes the plan)
    QVector<double> us;                // per-transaction times of the current phase
    double cpuUs = 0;                  // CPU time of this thread spent in the phase's loans
    double sysUs = 0;                  // the kernel's part of it (writing and syncing the WAL)
    virtual bool open(QString* error) = 0;
    virtual bool setSynchronous(const QString& mode, QString* error) = 0;
    virtual bool loan(const LoanPlan& plan, int i, QString* error) = 0;
    virtual void close() = 0;

    // Runs n loans continuing from done, and records per-loan times only when record is set. On
    // failure the error gains the path name and loan index, and done is not advanced.
    bool runBatch(const LoanPlan& plan, int n, bool record, QString* error)
    {
        const double cpu0 = threadCpuUs();
        const double sys0 = threadSysUs();
        for (int k = 0; k < n; ++k) {
            // steady_clock measures wall time, waits on the disk included, and is unaffected by
            // changes to the system clock.
            const auto t0 = Clock::now();
            if (!loan(plan, done, error)) {
                *error = QStringLiteral("%1, loan %2: %3").arg(name).arg(done).arg(*error);
                return false;
            }
            const auto t1 = Clock::now();
            if (record) us << std::chrono::duration<double, std::micro>(t1 - t0).count();
            ++done;
        }
        // CPU and system time accumulate only over recorded batches, so warm-up is left out.
        if (record) {
            cpuUs += threadCpuUs() - cpu0;
            sysUs += threadSysUs() - sys0;
        }
        return true;
    }

    // User and system time of this thread: what is left of a loan once the waits on the
    // disk are taken out.
    static double threadCpuUs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        // Seconds times 1e6 plus nanoseconds over 1e3 gives microseconds.
        return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
    }
    // Sampled by the kernel at its tick: good over a whole phase, not per loan.
    static double threadSysUs()
    {
        rusage ru{};
        getrusage(RUSAGE_THREAD, &ru);
        // Only system time is taken from rusage; user time is already included in threadCpuUs.
        return ru.ru_stime.tv_sec * 1e6 + ru.ru_stime.tv_usec;
    }
};

// ---- through our layer

class QtPath : public Path {
public:
    Tfdb db;
    Engine& conn() { return db.connection(); }
    bool open(QString* error) override
    {
        // The same open as the program's: same connection options and pragmas.
        const int code = OpenDatabase(&db, file, kVersionTag, kDatabasePassword);
        if (code != OpenOk) { *error = openResultMeaning(code); return false; }
        // Statements are prepared after the open, on this connection.
        return prepare(error);
    }
    virtual bool prepare(QString*) { return true; }
    bool setSynchronous(const QString& mode, QString* error) override
    {
        return conn().exec("PRAGMA synchronous=" + mode, {}, error);
    }
    void close() override { db.closeConnection(); }
    QVariantList row(const LoanPlan& p, int i, int number) const
    {
        // Same order as the placeholders of kInsertLoan.
        return {number, p.day, p.copy(i), p.member(i), kLoanDays};
    }
};

// As the loan window does it: the statement handed to the engine as text every time.
class QtExecPath : public QtPath {
public:
    bool loan(const LoanPlan& p, int i, QString* error) override
    {
        // A zero result from InsertWithNewIdent is treated as a failed loan.
        return db.InsertWithNewIdent("qv_mvt_emprunt", "num_mvt", [&](int number, QString* err) {
            return conn().exec(kInsertLoan, row(p, i, number), err);
        }, error) != 0;
    }
};

// The insert prepared once; the number still drawn by GetNewIdent inside InsertWithNewIdent.
class QtPreparedInsertPath : public QtPath {
public:
    QSqlQuery ins;
    bool prepare(QString* error) override
    {
        // Success is judged by error staying empty, so any earlier text must be cleared first.
        error->clear();
        ins = conn().prepare(kInsertLoan, error);
        return error->isEmpty();
    }
    bool loan(const LoanPlan& p, int i, QString* error) override
    {
        return db.InsertWithNewIdent("qv_mvt_emprunt", "num_mvt", [&](int number, QString* err) {
            return conn().run(ins, row(p, i, number), err);
        }, error) != 0;
    }
    // The statement is released before its connection is closed.
    void close() override { ins = QSqlQuery(); QtPath::close(); }
};

// The best QtSql can do through Engine: both statements prepared once; begin and
// commit still go through Engine's transaction calls.
class QtPreparedPath : public QtPath {
public:
    QSqlQuery max, ins;
    bool prepare(QString* error) override
    {
        error->clear();
        // Success is judged afterwards by error staying empty after both prepares.
        max = conn().prepare(kMaxLoan, error);
        ins = conn().prepare(kInsertLoan, error);
        return error->isEmpty();
    }
    bool loan(const LoanPlan& p, int i, QString* error) override
    {
        // The MAX read and the insert share one transaction, so the number drawn is the one
        // inserted.
        if (!conn().begin(error)) return false;
        int number = 1;
        if (!max.exec()) { *error = max.lastError().text(); conn().rollback(); return false; }
        // With no row the number stays 1.
        if (max.next()) number = max.value(0).toInt() + 1;
        max.finish();   // lets go of the read before the write is committed
        // On a failed insert the transaction is rolled back, so the connection is not left inside
        // it for the next loan.
        if (!conn().run(ins, row(p, i, number), error)) { conn().rollback(); return false; }
        return conn().commit(error);
    }
    // Both statements are released before the connection closes.
    void close() override { max = QSqlQuery(); ins = QSqlQuery(); QtPath::close(); }
};

// ---- the bare C library

class CPath : public Path {
public:
    sqlite3* db = nullptr;
    QString lastError() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
    bool exec(const char* sql, QString* error)
    {
        char* msg = nullptr;
        // sqlite3_exec runs every statement in sql. Its error message is allocated by SQLite and
        // must be freed with sqlite3_free.
        if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
        *error = QString::fromUtf8(msg);
        sqlite3_free(msg);
        return false;
    }
    bool open(QString* error) override
    {
        // Without SQLITE_OPEN_CREATE, a missing file makes the open fail instead of creating an
        // empty database.
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            *error = lastError();
            return false;
        }
        // The engine layer's settings: busy timeout, WAL, full sync at commit.
        sqlite3_busy_timeout(db, 10000);
        return exec("PRAGMA journal_mode=WAL", error) && exec("PRAGMA synchronous=FULL", error)
            && exec("PRAGMA foreign_keys=OFF", error) && prepare(error);
    }
    virtual bool prepare(QString*) { return true; }
    virtual void finalize() {}
    bool setSynchronous(const QString& mode, QString* error) override
    {
        return exec(("PRAGMA synchronous=" + mode).toUtf8().constData(), error);
    }
    void close() override
    {
        // Statements are finalized first; sqlite3_close refuses to close a connection that still
        // has unfinalized statements.
        finalize();
        sqlite3_close(db);
        db = nullptr;
    }
    bool bindLoan(sqlite3_stmt* s, const LoanPlan& p, int i, int number)
    {
        // SQLite parameter indexes start at 1. Stops at the first bind that fails.
        return sqlite3_bind_int(s, 1, number) == SQLITE_OK
            && sqlite3_bind_int64(s, 2, toDayNumber(p.day)) == SQLITE_OK
            && sqlite3_bind_int(s, 3, p.copy(i)) == SQLITE_OK
            && sqlite3_bind_int(s, 4, p.member(i)) == SQLITE_OK
            && sqlite3_bind_int(s, 5, kLoanDays) == SQLITE_OK;
    }
};

// The yardstick: every statement prepared once and reused.
class CPreparedPath : public CPath {
public:
    sqlite3_stmt *begin = nullptr, *max = nullptr, *ins = nullptr, *commit = nullptr;
    bool prepare(QString* error) override
    {
        // Stops at the first failure. Statements prepared before it stay set, so finalize can
        // still release them.
        for (auto [sql, stmt] : {std::pair{"BEGIN IMMEDIATE", &begin}, std::pair{kMaxLoan, &max},
                                 std::pair{kInsertLoan, &ins}, std::pair{"COMMIT", &commit}})
            if (sqlite3_prepare_v2(db, sql, -1, stmt, nullptr) != SQLITE_OK) { *error = lastError(); return false; }
        return true;
    }
    void finalize() override
    {
        // sqlite3_finalize on a null pointer does nothing, so a partly prepared set is released
        // too.
        for (sqlite3_stmt* s : {begin, max, ins, commit}) sqlite3_finalize(s);
        begin = max = ins = commit = nullptr;
    }
    bool step(sqlite3_stmt* s, int expected, QString* error)
    {
        // A failed step is reset here. After a successful one the caller resets the statement so
        // it can run again.
        const int rc = sqlite3_step(s);
        if (rc == expected) return true;
        *error = lastError();
        sqlite3_reset(s);
        return false;
    }
    bool loan(const LoanPlan& p, int i, QString* error) override
    {
        // BEGIN IMMEDIATE takes the write lock at once, so no other writer can slip between the
        // MAX read and the insert.
        if (!step(begin, SQLITE_DONE, error)) return false;
        sqlite3_reset(begin);
        if (!step(max, SQLITE_ROW, error)) { exec("ROLLBACK", error); return false; }
        // A NULL maximum reads as 0, so the first loan in an empty table gets 1.
        const int number = sqlite3_column_int(max, 0) + 1;
        // Resetting ends the read before the insert and the commit.
        sqlite3_reset(max);
        // Every loan binds all five parameters anew before the step.
        if (!bindLoan(ins, p, i, number) || !step(ins, SQLITE_DONE, error)) { exec("ROLLBACK", error); return false; }
        sqlite3_reset(ins);
        if (!step(commit, SQLITE_DONE, error)) { exec("ROLLBACK", error); return false; }
        sqlite3_reset(commit);
        return true;
    }
};

// The same C calls, but every statement compiled again for every loan, as our layer
// does: tells how much of the gap is SQLite's own prepare.
class CRepreparePath : public CPath {
public:
    // Compiles, uses and finalizes the statement on each call, so every loan pays SQLite's prepare
    // cost.
    bool once(const char* sql, const std::function<bool(sqlite3_stmt*)>& use, QString* error)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) { *error = lastError(); return false; }
        const bool ok = use(s);
        // Takes the message for the failure inside use from the connection.
        if (!ok) *error = lastError();
        sqlite3_finalize(s);
        return ok;
    }
    bool loan(const LoanPlan& p, int i, QString* error) override
    {
        if (!exec("BEGIN IMMEDIATE", error)) return false;
        int number = 1;
        const bool ok =
            once(kMaxLoan, [&](sqlite3_stmt* s) {
                if (sqlite3_step(s) != SQLITE_ROW) return false;
                number = sqlite3_column_int(s, 0) + 1;
                return true;
            }, error)
            && once(kInsertLoan, [&](sqlite3_stmt* s) { return bindLoan(s, p, i, number) && sqlite3_step(s) == SQLITE_DONE; }, error);
        // The rollback's own error goes to a throwaway string, so error keeps the failure that
        // caused it.
        if (!ok) { QString e; exec("ROLLBACK", &e); return false; }
        return exec("COMMIT", error);
    }
};

// An unknown name gives a null pointer, which main reports as an unknown path.
std::unique_ptr<Path> makePath(const QString& name)
{
    std::unique_ptr<Path> p;
    if (name == "qt-exec") { p = std::make_unique<QtExecPath>(); p->label = "Tfdb::InsertWithNewIdent + Engine::exec"; }
    else if (name == "qt-prep-insert") { p = std::make_unique<QtPreparedInsertPath>(); p->label = "InsertWithNewIdent + prepared insert"; }
    else if (name == "qt-prepared") { p = std::make_unique<QtPreparedPath>(); p->label = "Engine begin/commit, both prepared"; }
    else if (name == "c-prepared") { p = std::make_unique<CPreparedPath>(); p->label = "bare C, all prepared once"; }
    else if (name == "c-reprepare") { p = std::make_unique<CRepreparePath>(); p->label = "bare C, prepared every time"; }
    if (p) p->name = name;
    return p;
}

// The default order. report needs c-prepared for the ratio columns and qt-exec for the verdict
// line.
const QStringList kAllPaths = {"qt-exec", "qt-prep-insert", "qt-prepared", "c-prepared", "c-reprepare"};

// Reads the base dossier before any copy is made, so copies free of loan there are free in every
// path's copy. Copies are taken in num_inv order up to needed, and at most 5000 members are read.
bool loadPlan(const QString& dossier, int needed, LoanPlan* plan, int* maxMvt, QString* error)
{
    Engine e;
    if (!e.open(dossier, error)) return false;
    auto q = e.query("select num_inv from qv_ouvrages_exp where num_inv not in "
                     "(select num_inv from qv_mvt_emprunt where num_mvt_liaison=0) order by num_inv", {}, error);
    while (q && q->next() && plan->copies.size() < needed) plan->copies << q->value(0).toInt();
    q = e.query("select code_adherent from qv_adherents order by code_adherent", {}, error);
    while (q && q->next() && plan->members.size() < 5000) plan->members << q->value(0).toInt();
    *maxMvt = e.scalar(kMaxLoan).toInt();
    if (plan->copies.size() < needed) {
        *error = QStringLiteral("the dossier has %1 copies free of loan, %2 are needed").arg(plan->copies.size()).arg(needed);
        return false;
    }
    if (plan->members.isEmpty()) { *error = "the dossier has no members"; return false; }
    return true;
}

// Every loan went in, with consecutive numbers after those already there.
bool verify(const Path& p, int baseMax, QString* error)
{
    Engine e;
    if (!e.open(p.file, error)) return false;
    // Rows above baseMax must equal done, and the highest number must be baseMax + done. With
    // baseMax 1000 and done 4050, that is 4050 rows up to 5050.
    const int rows = e.scalar("select count(*) from qv_mvt_emprunt where num_mvt>?", {baseMax}).toInt();
    const int max = e.scalar(kMaxLoan).toInt();
    if (rows != p.done || max != baseMax + p.done) {
        *error = QStringLiteral("%1: %2 new rows, highest %3; expected %4 rows up to %5")
                     .arg(p.name).arg(rows).arg(max).arg(p.done).arg(baseMax + p.done);
        return false;
    }
    return true;
}

void report(const QString& mode, const std::vector<std::unique_ptr<Path>>& paths)
{
    const Path* yard = nullptr;
    for (const auto& p : paths)
        if (p->name == "c-prepared") yard = p.get();
    // Without c-prepared in the run, the ratio columns are left blank.
    const Stats ys = yard ? statsOf(yard->us) : Stats();
    print("");
    // Every path ran the same batches, so the first path's count holds for all of them.
    print(QStringLiteral("synchronous=%1 — microseconds per loan transaction (%2 each)").arg(mode).arg(paths.front()->us.size()));
    print(cell("path", 42) + QString("min").rightJustified(9) + QString("median").rightJustified(9)
          + QString("mean").rightJustified(9) + QString("p95").rightJustified(9) + QString("max").rightJustified(10)
          + QString("x C med").rightJustified(9) + QString("x C mean").rightJustified(10)
          + QString("CPU").rightJustified(9) + QString("x C CPU").rightJustified(9) + QString("sys").rightJustified(8));
    for (const auto& p : paths) {
        const Stats s = statsOf(p->us);
        QString line = cell(p->label, 42) + cell(s.min, 9, 1) + cell(s.median, 9, 1) + cell(s.mean, 9, 1)
                     + cell(s.p95, 9, 1) + cell(s.max, 10, 1);
        // Per-loan CPU is the phase total divided by the number of loans timed.
        const double cpu = p->us.isEmpty() ? 0 : p->cpuUs / double(p->us.size());
        if (yard) line += cell(s.median / ys.median, 9, 2) + cell(s.mean / ys.mean, 10, 2);
        else line += QString(19, ' ');
        line += cell(cpu, 9, 1);
        if (yard) line += cell(cpu / (yard->cpuUs / double(yard->us.size())), 9, 2);
        else line += QString(9, ' ');
        line += cell(p->us.isEmpty() ? 0 : p->sysUs / double(p->us.size()), 8, 1);
        print(line);
    }
    // Without the yardstick, no verdict is printed.
    if (!yard) return;
    for (const auto& p : paths) {
        if (p->name != "qt-exec") continue;
        const Stats s = statsOf(p->us);
        // The verdict uses the mean; the median ratio is printed alongside it.
        const double r = s.mean / ys.mean;
        print(QStringLiteral("The program's path costs %1x the bare C library (mean; median %2x); target <= %3x: %4; "
                             "overhead %5 us per loan")
                  .arg(r, 0, 'f', 2).arg(s.median / ys.median, 0, 'f', 2).arg(kTargetRatio, 0, 'f', 1)
                  .arg(r <= kTargetRatio ? "met" : "NOT MET").arg(s.mean - ys.mean, 0, 'f', 1));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    InitLocale();
    // --paths and --sync are the two extra flags that take a value.
    const Options opt = parseOptions(argc, argv, {"--paths", "--sync"});
    if (const auto code = answerHelp(opt,
              "Usage: bench_newident [--works N] [--dossier PATH] [--count N] [--rounds N]\n"
              "                      [--paths a,b,...] [--sync full|off|both]\n"
              "  --works N    works of the sample library (default 100000)\n"
              "  --dossier P  take the sample from this dossier (copied, never written); built there when missing\n"
              "  --count N    loans per path and per sync mode (default 2000)\n"
              "  --rounds N   turns the paths take, count/rounds loans each (default 20)\n"
              "  --paths      among " + kAllPaths.join(',') + " (default all)\n"
              "  --sync       full: the program's setting; off: no wait on the disk, shows the\n"
              "               CPU cost of each layer (default both)"))
        return *code;
    const int count = opt.count > 0 ? opt.count : 2000;
    // Clamped to the range 1 to count, so every round has at least one loan: 2000 loans in 20
    // rounds gives 100 each.
    const int rounds = qBound(1, opt.rounds > 0 ? opt.rounds : 20, count);
    const int warmup = 50;
    // Compared in lower case, so FULL and Full are accepted too.
    const QString syncOpt = opt.valueOf("--sync").isEmpty() ? "both" : opt.valueOf("--sync").toLower();
    QStringList modes;
    if (syncOpt == "full" || syncOpt == "both") modes << "FULL";
    if (syncOpt == "off" || syncOpt == "both") modes << "OFF";
    if (modes.isEmpty()) { print("--sync takes full, off or both"); return 64; }
    const QStringList names = opt.valueOf("--paths").isEmpty() ? kAllPaths : opt.valueOf("--paths").split(',');

    SampleRun run;
    if (!run.start(opt)) return 1;
    Workspace& ws = run.ws;
    QString error;
    const QString base = run.dossier;
    LoanPlan plan;
    int baseMax = 0;
    // One distinct free copy per loan: with two modes and the defaults, 50 + 2000 × 2 = 4050.
    // Every path uses the same indexes on its own copy, so one plan serves all of them.
    const int needed = warmup + count * int(modes.size());
    if (!loadPlan(base, needed, &plan, &baseMax, &error)) { print(error); return 1; }

    std::vector<std::unique_ptr<Path>> paths;
    for (const QString& n : names) {
        auto p = makePath(n.trimmed());
        if (!p) { print("unknown path " + n); return 64; }
        // One file per path, named after it, in the workspace.
        p->file = ws.path(QStringLiteral("loans-%1.mdb").arg(p->name));
        // The copy is taken before the open, so each path starts from the same base state.
        if (!copyDossier(base, p->file, &error) || !p->open(&error)) {
            print(p->name + ": " + error);
            return 1;
        }
        paths.push_back(std::move(p));
    }
    print(QStringLiteral("%1 paths, each on its own copy of the dossier; %2 warm-up loans, then %3 per sync mode "
                         "in %4 rounds of %5, the paths taking turns")
              .arg(paths.size()).arg(warmup).arg(count).arg(rounds).arg(count / rounds));

    // Warm-up runs once, before the first mode, and is not recorded.
    for (auto& p : paths)
        if (!p->runBatch(plan, warmup, false, &error)) { print(error); return 1; }

    for (const QString& mode : modes) {
        for (auto& p : paths) {
            // Timings and counters restart for each sync mode.
            p->us.clear();
            p->cpuUs = 0;
            p->sysUs = 0;
            if (!p->setSynchronous(mode, &error)) { print(p->name + ": " + error); return 1; }
        }
        for (int r = 0; r < rounds; ++r) {
            // Spreads the remainder over the first rounds: 2005 loans in 20 rounds give 101 in the
            // first five rounds and 100 in the rest.
            const int n = count / rounds + (r < count % rounds ? 1 : 0);
            // A different path goes first each round, so none always follows a checkpoint of another.
            for (size_t k = 0; k < paths.size(); ++k) {
                // Round r starts with path r modulo the number of paths.
                Path& p = *paths[(k + size_t(r)) % paths.size()];
                if (!p.runBatch(plan, n, true, &error)) { print(error); return 1; }
            }
        }
        report(mode, paths);
    }

    // Every connection is closed before verify opens each file again.
    for (auto& p : paths) p->close();
    for (auto& p : paths)
        if (!verify(*p, baseMax, &error)) { print("CHECK FAILED: " + error); return 1; }
    print("");
    print("Checked: every path recorded all its loans with consecutive numbers.");
    // Clears the profile pointer before run, which owns the profile, is destroyed at the end of
    // main.
    setProfile(nullptr);
    return 0;
}
