// bench_open: how long the data steps of opening a dossier take on a large library —
// the wait a librarian sees between choosing a dossier and the main window filling.
#include "BenchCommon.h"
#include "data/Dossier.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "settings/Helpers.h"
#include "settings/UQVProfile.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

using namespace tomelia;
using namespace tomelia::bench;

namespace {

// Budget in ms for OpenDatabase plus ConnectDataSteps together (OpenRun::total), against which
// printRuns judges the median and the worst open.
constexpr double kTargetMs = 300.0;

// Nanoseconds divided by 1e6 keep the fraction: 1,500,000 ns reads as 1.5 ms.
double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

struct OpenRun {
    double open = 0, steps = 0, close = 0;
    // The close is timed but left out of the total, since the total is the figure compared with
    // the open target.
    double total() const { return open + steps; }
};

// One open as the connect sequence does it, then the disconnect.
bool openOnce(Tfdb& db, TQVProfile& profile, const QString& path, OpenRun* run)
{
    QElapsedTimer t;
    t.start();
    const int code = OpenDatabase(&db, path, kVersionTag, kDatabasePassword);
    run->open = msSince(t);
    // A failed OpenDatabase still records its time in run->open but skips the steps and the close;
    // on success the connection is closed again so the same Tfdb can be opened by the next call.
    if (code != OpenOk) {
        print(QStringLiteral("OpenDatabase failed: %1 %2").arg(code).arg(openResultMeaning(code)));
        return false;
    }
    // restart resets the timer so each phase is measured on its own rather than cumulatively.
    t.restart();
    ConnectDataSteps(db, profile);
    run->steps = msSince(t);
    t.restart();
    db.closeConnection();
    run->close = msSince(t);
    return true;
}

void printHeader()
{
    print(cell("step (ms)", 34) + QString("min").rightJustified(10) + QString("median").rightJustified(10)
          + QString("mean").rightJustified(10) + QString("max").rightJustified(10));
}

void printRow(const QString& label, const Stats& s)
{
    print(cell(label, 34) + cell(s.min) + cell(s.median) + cell(s.mean) + cell(s.max));
}

void printRuns(const QString& title, const QVector<OpenRun>& runs)
{
    // Each phase is gathered across all runs so statsOf sees one series per phase.
    QVector<double> open, steps, total, close;
    for (const OpenRun& r : runs) {
        open << r.open;
        steps << r.steps;
        total << r.total();
        close << r.close;
    }
    print("");
    print(title);
    printHeader();
    printRow("OpenDatabase", statsOf(open));
    printRow("ConnectDataSteps", statsOf(steps));
    const Stats st = statsOf(total);
    printRow("open total", st);
    printRow("closeConnection", statsOf(close));
    // Verdict: within target when even the worst open fits; with target 300, a median of 250 and a
    // worst of 320 give median within, worst over, and a median of 150 prints as 50.0 % of the
    // target.
    print(QStringLiteral("open total vs target %1 ms: median %2 ms = %3 % of the target, worst %4 ms = %5 %  -> %6")
              .arg(kTargetMs, 0, 'f', 0)
              .arg(st.median, 0, 'f', 2).arg(100.0 * st.median / kTargetMs, 0, 'f', 1)
              .arg(st.max, 0, 'f', 2).arg(100.0 * st.max / kTargetMs, 0, 'f', 1)
              .arg(st.max <= kTargetMs ? "within target" : st.median <= kTargetMs ? "median within, worst over" : "OVER TARGET"));
}

// The same steps replayed one by one, so that a slow open can be pinned on one of them.
// Mirrors OpenDatabase + ConnectDataSteps; the sum should come close to the total above.
struct Step {
    QString label;
    std::function<void()> run;
    QVector<double> ms;
};

void breakdown(Tfdb& db, const QString& path, int repeats)
{
    Engine& conn = db.connection();
    // Run in this order on each repeat: the engine is opened first and closeConnection comes last,
    // so every repeat starts and ends with the connection closed.
    QVector<Step> steps = {
        {"Engine::open (file, pragmas)", [&] { conn.open(path); }, {}},
        {"version check", [&] { auto q = RunQuery(conn, "select * from version"); while (q && q->next()) {} }, {}},
        {"users table check", [&] { conn.tableExists("users"); }, {}},
        {"table cursors opened", [&] { db.qv_ouvrages.open(conn); db.qv_adherents.open(conn); }, {}},
        {"views rebuilt (8 statements)", [&] { rebuildViews(conn); }, {}},
        {"CLIPBOARD row, works to root", [&] {
             conn.exec("insert into qv_catalog values('CLIPBOARD','CLIPBOARD','CLIPBOARD',NULL,NULL)");
             conn.exec("update qv_ouvrages set code_catalog='00000000000000000000' where code_catalog='CLIPBOARD'");
         }, {}},
        {"working datasets opened", [&] {
             // The command texts are set before open so the datasets open with the kIdle queries.
             db.db_adherents.setCommandText(Tfdb::kIdleAdherents);
             db.db_ouvrages.setCommandText(Tfdb::kIdleOuvrages);
             db.db_adherents.open();
             db.db_ouvrages.open();
         }, {}},
        // Not a step of the program: the views rebuilt under one write transaction, to
        // show what one commit (one WAL sync) instead of eight would save.
        {"what-if: views in 1 transaction", [&] { Transaction tx(conn); rebuildViews(conn); tx.commit(); }, {}},
        {"closeConnection", [&] { db.closeConnection(); }, {}},
    };
    QElapsedTimer t;
    // Every step is timed once per repeat, so each Step::ms ends up with repeats entries.
    for (int r = 0; r < repeats; ++r)
        for (Step& s : steps) {
            // The timer is re-armed before each step, so a figure covers only that step, the
            // std::function call included.
            t.start();
            s.run();
            s.ms << msSince(t);
        }
    print("");
    print(QStringLiteral("Step by step (replayed, %1 runs, warm page cache)").arg(repeats));
    printHeader();
    for (const Step& s : steps) printRow(s.label, statsOf(s.ms));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    InitLocale();
    const Options opt = parseOptions(argc, argv);
    if (const auto code = answerHelp(opt,
              "Usage: bench_open [--works N] [--dossier PATH] [--repeats N] [--no-cold] [--no-breakdown]\n"
              "  --works N      works of the sample library (default 100000)\n"
              "  --dossier P    measure this dossier; built there with the sample library when missing\n"
              "  --repeats N    timed opens (default 20)\n"
              "  --no-cold      skip the opens after evicting the file from the page cache\n"
              "  --no-breakdown skip the step-by-step replay"))
        return *code;
    // A missing or non-positive --repeats falls back to 20 timed opens.
    const int repeats = opt.repeats > 0 ? opt.repeats : 20;

    SampleRun run;
    if (!run.start(opt)) return 1;
    TQVProfile& prof = run.profile();
    const QString path = run.dossier;

    Tfdb db;
    OpenRun first;
    // The first open after the dossier was written is kept out of the warm series and printed
    // alone.
    if (!openOnce(db, prof, path, &first)) return 1;
    print(QStringLiteral("First open after the dossier was written: %1 ms (OpenDatabase %2, ConnectDataSteps %3)")
              .arg(first.total(), 0, 'f', 2).arg(first.open, 0, 'f', 2).arg(first.steps, 0, 'f', 2));

    QVector<OpenRun> warm;
    for (int i = 0; i < repeats; ++i) {
        OpenRun r;
        if (!openOnce(db, prof, path, &r)) return 1;
        warm << r;
    }
    printRuns(QStringLiteral("Opening the dossier, %1 runs, warm page cache").arg(repeats), warm);

    // Cold opens are skipped for a Postgres URI, where there is no local file to evict.
    if (!opt.has("--no-cold") && !DossierLocation::isPostgresUri(path)) {
        QVector<OpenRun> cold;
        bool evicted = true;
        for (int i = 0; i < repeats; ++i) {
            // Eviction is called before evicted in the && so it is attempted on every run; one
            // refusal keeps evicted false, and the title then warns that the figures are warm.
            evicted = evictFromPageCache(path) && evicted;
            OpenRun r;
            if (!openOnce(db, prof, path, &r)) return 1;
            cold << r;
        }
        printRuns(QStringLiteral("Opening the dossier, %1 runs, file evicted from the page cache before each%2")
                      .arg(repeats).arg(evicted ? "" : " (eviction refused: figures are warm)"), cold);
    }

    // The replay starts with the connection closed, as left by the last openOnce.
    if (!opt.has("--no-breakdown")) breakdown(db, path, repeats);
    setProfile(nullptr);
    return 0;
}
