// bench_finder: how long the reference item finder takes to answer over the 20,000 authors
// of a large library (target: 20 ms per search). The candidate lines are folded once when
// the finder fills them; each search folds only the query and scans the keys. The window
// itself is then timed on the offscreen platform, list filling and painting included.
#include "BenchCommon.h"
#include "data/Engine.h"
#include "data/Udb.h"
#include "reference/Search.h"
#include "reference/UBiblType2011.h"
#include "reference/UFFind_item.h"
#include "settings/Helpers.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

using namespace tomelia;
using namespace tomelia::bench;

namespace {

constexpr double kTargetMs = 20.0;

// Nanoseconds to fractional milliseconds, so 1,500,000 ns becomes 1.5 ms.
double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Makes one untimed call, then repeats timed calls and summarises them with statsOf; every figure
// is in milliseconds.
Stats timed(int repeats, const std::function<void()>& run)
{
    run();   // warm-up: first-touch allocations are not what a person waits for
    QVector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms << msSince(t);
    }
    return statsOf(ms);
}

void printHeader(const QString& first)
{
    // Column widths must match printRow: a 30-wide label, a 9-wide match count, then five 10-wide
    // figures.
    print(cell(first, 30) + QString("matches").rightJustified(9) + QString("min").rightJustified(10)
          + QString("median").rightJustified(10) + QString("p95").rightJustified(10)
          + QString("max").rightJustified(10) + QString("x target").rightJustified(10));
}

void printRow(const QString& label, int matches, const Stats& s)
{
    // The last column is the median divided by the 20 ms target: a 5 ms median prints 0.250, and
    // anything above 1 misses the target.
    print(cell(label, 30) + QString::number(matches).rightJustified(9) + cell(s.min) + cell(s.median)
          + cell(s.p95) + cell(s.max) + cell(s.median / kTargetMs, 10, 3));
}

// What a librarian types: everything, a frequent name, Arabic typed with and without hamza,
// two terms in reverse order, a code fragment, and a word found nowhere.
const QList<QPair<QString, QString>> kQueries = {
    {"(empty: list all)", ""},
    {"HADDAD", "HADDAD"},
    {"امين (finds أمين)", "امين"},
    {"إيناس", "إيناس"},
    {"بن على;مهدي", "بن على;مهدي"},
    {"SAIDI;SARAH", "SAIDI;SARAH"},
    {"1234", "1234"},
    {"ZZZ (no match)", "ZZZ"},
};

} // namespace

int main(int argc, char* argv[])
{
    // Offscreen is chosen only when the caller has not picked a platform, so the window timings
    // run without a display. It has to be set before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitLocale();
    const Options opt = parseOptions(argc, argv);
    if (const auto code = answerHelp(opt,
              "Usage: bench_finder [--works N] [--dossier PATH] [--repeats N]\n"
              "  --works N      works of the sample library (default 100000, which gives 20000 authors)\n"
              "  --dossier P    measure this dossier; built there with the sample library when missing\n"
              "  --repeats N    timed searches per query (default 200)"))
        return *code;
    // 0 from parseOptions means this benchmark's default of 200.
    const int repeats = opt.repeats > 0 ? opt.repeats : 200;

    SampleRun run;
    // start has already printed its reason when it fails.
    if (!run.start(opt)) return 1;
    QString error;
    const QString path = run.dossier;

    Tfdb db;
    if (!db.connection().open(path, &error)) { print("cannot open the dossier: " + error); return 1; }
    // FindItemLines reads from the global set here; freeBiblInf releases it at the end of main.
    setBiblInf(std::make_unique<TBiblInf>(db));
    // The author lines exactly as the finder builds them.
    const QStringList lines = FindItemLines(*BiblInf(), FindAuteur);
    print(QStringLiteral("%1 author lines, %2 timed searches per query, target %3 ms")
              .arg(lines.size()).arg(repeats).arg(kTargetMs));

    SearchLines cached;
    // Filling is costlier, so it runs a tenth as often, but at least 10 times: 200 repeats give
    // 20. Clearing inside the lambda rebuilds from empty each time instead of growing the list.
    const Stats fill = timed(qMax(10, repeats / 10), [&] {
        cached.clear();
        for (const QString& l : lines) cached.append(l);
    });
    print(QStringLiteral("\nFolding the candidate lines once, when the finder fills them: median %1 ms (max %2)")
              .arg(fill.median, 0, 'f', 2).arg(fill.max, 0, 'f', 2));

    print("\nSearch with the lines folded once (the finder's way): fold the query, scan the keys (ms)");
    printHeader("query");
    QVector<double> medians;
    // The medians are collected so the worst query can be compared with the target.
    for (const auto& [label, typed] : kQueries) {
        int matches = 0;
        const Stats s = timed(repeats, [&] { matches = int(cached.matching(typed).size()); });
        printRow(label, matches, s);
        medians << s.median;
    }
    // kQueries is never empty, so max_element points at a real value.
    const double worst = *std::max_element(medians.begin(), medians.end());
    print(QStringLiteral("Worst median: %1 ms, %2 of the 20 ms target")
              .arg(worst, 0, 'f', 3).arg(worst / kTargetMs, 0, 'f', 3));

    print("\nFor comparison: folding every line again at each search (ms)");
    printHeader("query");
    // Calls MatchLine on every raw line for each search; it uses the same reduced repeat count as
    // the fill.
    for (const auto& [label, typed] : kQueries) {
        int matches = 0;
        const Stats s = timed(qMax(10, repeats / 10), [&] {
            matches = 0;
            for (const QString& l : lines)
                if (MatchLine(l, typed)) ++matches;
        });
        printRow(label, matches, s);
    }

    print("\nThe finder window (offscreen): the search button's work, then with the list laid out and painted (ms)");
    {
        // The block ends the window's life before freeBiblInf runs.
        TFFind_item finder;
        // Each setKind call is timed as the work of opening the window for authors.
        const Stats open = timed(qMax(10, repeats / 10), [&] { finder.setKind(FindAuteur); });
        print(QStringLiteral("Filling and folding the candidates when the window opens: median %1 ms (max %2)")
                  .arg(open.median, 0, 'f', 2).arg(open.max, 0, 'f', 2));
        finder.resize(560, 460);
        finder.show();
        // Lets the show and layout events run so they do not land in the first timing.
        QCoreApplication::processEvents();
        auto* box = finder.findChild<QLineEdit*>("EFind");
        auto* list = finder.findChild<QListWidget*>("LB");
        printHeader("query (search only)");
        QVector<double> windowMedians;
        for (const auto& [label, typed] : kQueries) {
            // The text is set outside the timed lambda, so only the click's work is measured.
            box->setText(typed);
            const Stats s = timed(repeats, [&] { finder.BFindClick(); });
            // list->count() after the last run is the number of lines the window shows for this
            // query.
            printRow(label, list->count(), s);
        }
        printHeader("query (search and paint)");
        for (const auto& [label, typed] : kQueries) {
            box->setText(typed);
            const Stats s = timed(repeats, [&] {
                finder.BFindClick();
                // repaint() paints synchronously, unlike update(), so painting falls inside the
                // timing.
                list->viewport()->repaint();
            });
            printRow(label, list->count(), s);
            windowMedians << s.median;
        }
        // The verdict uses only the painted figures.
        const double worstWindow = *std::max_element(windowMedians.begin(), windowMedians.end());
        print(QStringLiteral("Worst median in the window, painted: %1 ms, %2 of the 20 ms target")
                  .arg(worstWindow, 0, 'f', 3).arg(worstWindow / kTargetMs, 0, 'f', 3));
    }
    // Runs after the window has been destroyed at the end of the block above.
    freeBiblInf();
    return 0;
}
