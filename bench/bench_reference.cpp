// bench_reference: how long building the reference-data cache takes on a large library —
// part of the wait between logging in and the main window being usable — and what the
// label look-ups that reports make by the hundred thousand cost once it is built.
#include "BenchCommon.h"
#include "data/Dossier.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include "settings/Messages.h"
#include "settings/UQVProfile.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

using namespace tomelia;
using namespace tomelia::bench;

namespace {

// Budget in ms for one TBiblInf construction, compared with the median and the worst build.
constexpr double kTargetMs = 200.0;

// Nanoseconds over 1e6 give milliseconds with a fraction, so sub-millisecond list builds still
// show.
double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The label column is 34 wide here and in printRow, so the two must change together.
void printHeader()
{
    print(cell("step (ms)", 34) + QString("min").rightJustified(10) + QString("median").rightJustified(10)
          + QString("mean").rightJustified(10) + QString("max").rightJustified(10));
}

void printRow(const QString& label, const Stats& s)
{
    print(cell(label, 34) + cell(s.min) + cell(s.median) + cell(s.mean) + cell(s.max));
}

// One replayed list: its label, the code that builds it, and one time per repeat.
struct Step {
    QString label;
    std::function<void()> run;
    QVector<double> ms;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    InitLocale();
    const Options opt = parseOptions(argc, argv);
    if (const auto code = answerHelp(opt,
              "Usage: bench_reference [--works N] [--dossier PATH] [--repeats N] [--no-breakdown]\n"
              "  --works N      works of the sample library (default 100000)\n"
              "  --dossier P    measure this dossier; built there with the sample library when missing\n"
              "  --repeats N    timed cache builds (default 20)\n"
              "  --no-breakdown skip the list-by-list replay and the look-up figures"))
        return *code;
    // Non-positive --repeats falls back to 20.
    const int repeats = opt.repeats > 0 ? opt.repeats : 20;

    SampleRun run;
    if (!run.start(opt)) return 1;
    TQVProfile& prof = run.profile();
    const QString path = run.dossier;

    Tfdb db;
    // The dossier is opened once and stays open for every build below; only the builds and frees
    // are timed.
    const int code = OpenDatabase(&db, path, kVersionTag, kDatabasePassword);
    if (code != OpenOk) {
        print(QStringLiteral("OpenDatabase failed: %1 %2").arg(code).arg(openResultMeaning(code)));
        return 1;
    }
    // The connect steps run once, untimed, before any cache is built.
    ConnectDataSteps(db, prof);

    QElapsedTimer t;
    t.start();
    // The first build is timed and printed alone with the list sizes, then freed, so it does not
    // enter the repeated series.
    auto first = std::make_unique<TBiblInf>(db);
    const double firstMs = msSince(t);
    print(QStringLiteral("Sizes: %1 nodes, %2 publishers, %3 authors, %4 members; first build %5 ms")
              .arg(first->Catalogs->Count()).arg(first->Editeurs->Count()).arg(first->Auteurs->Count())
              .arg(first->Adherents->Count()).arg(firstMs, 0, 'f', 2));
    first.reset();

    QVector<double> build, freeing;
    // Each run builds a fresh cache and destroys it, timing construction and freeing separately.
    for (int i = 0; i < repeats; ++i) {
        t.restart();
        auto cache = std::make_unique<TBiblInf>(db);
        build << msSince(t);
        t.restart();
        cache.reset();
        freeing << msSince(t);
    }
    print("");
    print(QStringLiteral("Building the cache (ten lists), %1 runs").arg(repeats));
    printHeader();
    const Stats st = statsOf(build);
    printRow("TBiblInf built", st);
    printRow("TBiblInf freed", statsOf(freeing));
    // Same three-way verdict as the open bench, with the minimum also shown; with target 200, a
    // median of 180 reads 90.0 % of the target.
    print(QStringLiteral("build vs target %1 ms: min %2 ms, median %3 ms = %4 % of the target, worst %5 ms  -> %6")
              .arg(kTargetMs, 0, 'f', 0)
              .arg(st.min, 0, 'f', 2).arg(st.median, 0, 'f', 2).arg(100.0 * st.median / kTargetMs, 0, 'f', 1)
              .arg(st.max, 0, 'f', 2)
              .arg(st.max <= kTargetMs ? "within target" : st.median <= kTargetMs ? "median within, worst over" : "OVER TARGET"));

    if (!opt.has("--no-breakdown")) {
        // Each list alone, to pin a slow build on one table.
        std::unique_ptr<TBiblInf> cache;
        // Each lambda builds one list into a local that is destroyed when the lambda returns, so
        // each figure includes freeing that list.
        QVector<Step> steps = {
            {"Catalogs", [&] { TListCatalogs l(db); }, {}},
            {"Editeurs", [&] { TListEditeurs l(db); }, {}},
            {"Auteurs", [&] { TListAuteurs l(db); }, {}},
            {"Type_ouvrages", [&] { TListType_ouvrages l(db); }, {}},
            {"Type_adherents", [&] { TListType_adherents l(db); }, {}},
            {"Adherents", [&] { TListAdherents l(db); }, {}},
            {"Affectations", [&] { TListAffectations l(db); }, {}},
            {"Responsables", [&] { TListResponsables l(db); }, {}},
            {"Provenances", [&] { TListProvenances l(db); }, {}},
            {"Etats", [&] { TListEtats l(db); }, {}},
        };
        // Steps run in listed order on every repeat; each Step::ms collects one figure per repeat.
        for (int r = 0; r < repeats; ++r)
            for (Step& s : steps) {
                t.restart();
                s.run();
                s.ms << msSince(t);
            }
        print("");
        print(QStringLiteral("List by list (%1 runs)").arg(repeats));
        printHeader();
        for (const Step& s : steps) printRow(s.label, statsOf(s.ms));

        // What a report over every work asks of the cache: one author label per work.
        cache = std::make_unique<TBiblInf>(db);
        // One author code per row of qv_ouvrages, duplicates kept, so the look-up loop asks for as
        // many labels as there are works; a null query leaves the list empty.
        QVector<int> authors;
        if (auto q = db.connection().query("select code_auteur from qv_ouvrages"))
            while (q->next()) authors << q->value(0).toInt();
        QVector<double> lookups, pickers, nodes;
        // Summing label lengths into sink, printed as the checksum, makes the loop's results used.
        qint64 sink = 0;
        for (int r = 0; r < repeats; ++r) {
            t.restart();
            for (int a : authors) sink += cache->Auteurs->GetLibelleByCode(a).size();
            lookups << msSince(t);
            // A fresh list per repeat; both FillStrings calls write into the same list.
            QStringList lines;
            t.restart();
            cache->Auteurs->FillStrings(lines);
            pickers << msSince(t);
            t.restart();
            cache->Catalogs->FillStrings(lines);
            nodes << msSince(t);
        }
        print("");
        print(QStringLiteral("Look-ups on the built cache (%1 runs; checksum %2)").arg(repeats).arg(sink));
        printHeader();
        printRow(QStringLiteral("%1 author labels").arg(authors.size()), statsOf(lookups));
        printRow("Auteurs->FillStrings", statsOf(pickers));
        printRow("Catalogs->FillStrings", statsOf(nodes));
    }

    // The connection opened at the start is closed only here, after every build and look-up.
    db.closeConnection();
    setProfile(nullptr);
    return 0;
}
