// bench_worksearch: the work search over the 100,000 works of a large library.
// Targets: a search of two terms lists its results in no more than 3 times a plain memmem
// scan of the same pre-built lines, and at least 5 times faster than reading every row and
// building every line afresh at each search (what the search did before its lines were kept).
// Also timed: building the lines, bringing kept lines up to date, and the window's search.
//
//   bench_worksearch [--works N] [--dossier PATH] [--repeats N]
#include "BenchCommon.h"
#include "collection/UFFind_ouvrage.h"
#include "collection/WorkSearch.h"
#include "data/Engine.h"
#include "data/Udb.h"
#include "reference/Search.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include "settings/UQVProfile.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <cstring>
#include <functional>

using namespace tomelia;
using namespace tomelia::bench;

namespace {

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Resident memory of the process, in MB (Linux).
double residentMb()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / 1048576.0 : 0;
}

Stats timed(int repeats, const std::function<void()>& run)
{
    run();   // warm-up
    QVector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms << msSince(t);
    }
    return statsOf(ms);
}

QString ms(double v) { return QString::number(v, 'f', v < 10 ? 3 : 1); }

// What a librarian types: everything, a name, then pairs of terms from two columns (title and
// author, type and node, Arabic title and author, a padded code and a type), and a pair found nowhere.
struct Typed {
    QString label, text;
    bool twoTerms;
};
const QList<Typed> kQueries = {
    {"(empty: list all)", "", false},
    {"HADDAD", "HADDAD", false},
    {"CHIMIE;HADDAD", "CHIMIE;HADDAD", true},
    {"ATLAS;SECTION 3.", "ATLAS;SECTION 3.", true},
    {"رواية;حداد", "رواية;حداد", true},
    {"الشعر;امين (finds أمين)", "الشعر;امين", true},
    {"00012-;ROMAN", "00012-;ROMAN", true},
    {"ZZZ;QQQ (no match)", "ZZZ;QQQ", true},
};

// The plain scan the search is held against: every pre-built key, one memmem per term.
QList<qsizetype> memmemScan(const QList<QByteArray>& keys, const QList<QByteArray>& terms)
{
    QList<qsizetype> out;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QByteArray& k = keys[i];
        bool all = true;
        for (const QByteArray& t : terms) {
            if (!memmem(k.constData(), size_t(k.size()), t.constData(), size_t(t.size()))) {
                all = false;
                break;
            }
        }
        if (all) out.append(i);
    }
    return out;
}

// The search as it was: read every row, resolve its labels, build and fold its line.
int rebuildAndMatch(Tfdb& db, const QString& typed)
{
    auto q = db.GetQuery(QStringLiteral("select * from qv_ouvrages order by code_ouvrage"));
    int matches = 0;
    while (q && q->next()) {
        const WorkRow r = ReadWorkRow(*q);
        if (r.code_ouvrage != 0 && MatchLine(WorkLine::make(r, BiblInf()).text(), typed)) ++matches;
    }
    return matches;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitLocale();
    const Options opt = parseOptions(argc, argv);
    if (const auto code = answerHelp(opt,
              "Usage: bench_worksearch [--works N] [--dossier PATH] [--repeats N]\n"
              "  --works N      works of the sample library (default 100000)\n"
              "  --dossier P    measure this dossier; built there with the sample library when missing\n"
              "  --repeats N    timed searches per query (default 50)"))
        return *code;
    const int repeats = opt.repeats > 0 ? opt.repeats : 50;

    SampleRun run;
    if (!run.start(opt)) return 1;
    TQVProfile& prof = run.profile();
    prof.SetValue("LANGUE", "..");
    QString error;
    const QString path = run.dossier;
    Tfdb db;
    if (!db.connection().open(path, &error)) { print("cannot open the dossier: " + error); return 1; }
    setBiblInf(std::make_unique<TBiblInf>(db));

    // ---- the lines of the connection
    const double mbBefore = residentMb();
    QElapsedTimer t;
    t.start();
    std::shared_ptr<const WorkLineSet> lines = WorkLines(db);
    const double buildMs = msSince(t);
    const double linesMb = residentMb() - mbBefore;
    if (!lines) { print("cannot read the works"); return 1; }
    print(QStringLiteral("%1 work lines (LANGUE \"..\": both labels), %2 timed searches per query")
              .arg(lines->count()).arg(repeats));
    print("\nKeeping the lines (ms)");
    print(cell("built at first use", 44) + cell(buildMs)
          + QStringLiteral("   (resident memory +%1 MB)").arg(linesMb, 0, 'f', 1));
    print(cell("checked, nothing changed", 44) + cell(timed(repeats, [&] { WorkLines(db); }).median));
    print(cell("one work reported changed", 44) + cell(timed(qMax(5, repeats / 5), [&] {
        NotifyWorkChanged(db, 4242);
        WorkLines(db);
    }).median));
    print(cell("LANGUE changed: labels put in again", 44) + cell(timed(qMax(5, repeats / 10), [&] {
        prof.SetValue("LANGUE", prof.GetValue("LANGUE") == u"FR" ? ".." : "FR");
        WorkLines(db);
    }).median));
    prof.SetValue("LANGUE", "..");
    lines = WorkLines(db);

    // ---- searches
    QList<QByteArray> keys;
    keys.reserve(lines->count());
    for (qsizetype i = 0; i < lines->count(); ++i) keys << SearchKey(lines->line(i).text()).toUtf8();

    print("\nSearch over the kept lines against a plain memmem scan of the same pre-built keys, "
          "and against building every line afresh (median ms)");
    print(cell("query", 30) + QString("matches").rightJustified(9) + QString("search").rightJustified(10)
          + QString("p95").rightJustified(10) + QString("memmem").rightJustified(10)
          + QString("x memmem").rightJustified(10) + QString("afresh").rightJustified(10)
          + QString("afresh/x").rightJustified(10));
    double worstVsMemmem = 0, worstVsAfresh = 1e9;
    for (const Typed& q : kQueries) {
        qsizetype matches = 0;
        const Stats ours = timed(repeats, [&] { matches = lines->matching(q.text).size(); });
        QList<QByteArray> terms;
        for (const QString& term : SearchQuery(q.text).terms()) terms << term.toUtf8();
        qsizetype plainMatches = 0;
        const Stats plain = timed(repeats, [&] { plainMatches = memmemScan(keys, terms).size(); });
        int oldMatches = 0;
        const Stats afresh = timed(3, [&] { oldMatches = rebuildAndMatch(db, q.text); });
        if (plainMatches != matches || oldMatches != matches)
            print(QStringLiteral("  !! %1: %2 matches, memmem %3, afresh %4").arg(q.label).arg(matches)
                      .arg(plainMatches).arg(oldMatches));
        const double vsMemmem = ours.median / plain.median;
        const double vsAfresh = afresh.median / ours.median;
        if (q.twoTerms) {
            worstVsMemmem = qMax(worstVsMemmem, vsMemmem);
            worstVsAfresh = qMin(worstVsAfresh, vsAfresh);
        }
        print(cell(q.label, 30) + QString::number(matches).rightJustified(9) + cell(ours.median) + cell(ours.p95)
              + cell(plain.median) + cell(vsMemmem, 10, 2) + cell(afresh.median, 10, 0) + cell(vsAfresh, 10, 0));
    }
    print(QStringLiteral("Two terms, worst case: %1 x the memmem scan (target at most 3), %2 x faster than "
                         "afresh (target at least 5)")
              .arg(worstVsMemmem, 0, 'f', 2).arg(worstVsAfresh, 0, 'f', 0));

    // ---- the window
    print("\nThe window (offscreen): opening with the lines checked, then a search to its last row listed "
          "with the list painted (median ms)");
    {
        const Stats open = timed(qMax(5, repeats / 5), [&] { TFFind_ouvrage form(db); });
        print(cell("opening", 30) + cell(open.median));
        TFFind_ouvrage form(db);
        form.resize(1200, 800);
        form.show();
        QCoreApplication::processEvents();
        auto* box = form.findChild<QLineEdit*>("EFind");
        auto* list = form.findChild<QTreeView*>("LV");
        for (const Typed& q : kQueries) {
            box->setText(q.text);
            const Stats s = timed(qMax(5, repeats / 5), [&] {
                form.BFindClick();
                list->viewport()->repaint();
            });
            print(cell(q.label, 30) + QString::number(list->model()->rowCount()).rightJustified(9) + cell(s.median));
        }
    }
    freeBiblInf();
    return 0;
}
