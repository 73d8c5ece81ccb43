/*
 * Shared setup for the benchmark programs. parseOptions turns the command line into Options, and
 * answerHelp decides whether to stop there with the usage text. SampleRun::start then creates the
 * Workspace, points the home and profile into it, and gets the dossier through sampleDossier.
 * sampleDossier either reuses a given dossier or creates one from the Workspace's model, which is
 * built at most once, and fills it with sample data. statsOf, cell and print turn the timings into
 * fixed-width lines on standard output. Callers must run start successfully before using dossier
 * or profile().
 */
#include "BenchCommon.h"
#include "data/Dossier.h"
#include "data/Engine.h"
#include "data/SampleLibrary.h"
#include "settings/AppPaths.h"
#include "settings/UQVProfile.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>

namespace tomelia::bench {

QString Options::valueOf(const QString& name) const
{
    // Only the first occurrence counts, and whatever entry follows it is returned. With extra =
    // {"--sync","off"}, valueOf("--sync") gives "off". A name that is absent, or that is the last
    // entry, gives an empty string.
    const qsizetype i = extra.indexOf(name);
    return i >= 0 && i + 1 < extra.size() ? extra[i + 1] : QString();
}

Options parseOptions(int argc, char* argv[], const QStringList& valued)
{
    Options o;
    // Takes the next argument into the given field. It sets o.error when that argument is missing,
    // is not an integer, or is below 1, so "--works 0" is refused and 0 in Options can stand for
    // the benchmark's default.
    auto number = [&](int& i, int& into) {
        if (i + 1 >= argc) { o.error = QStringLiteral("%1 needs a value").arg(argv[i]); return; }
        bool ok = false;
        into = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
        if (!ok || into < 1) o.error = QStringLiteral("%1 takes a number above 0").arg(argv[i - 1]);
    };
    // Parsing stops at the first error, so only that problem is reported and later arguments are
    // never examined.
    for (int i = 1; i < argc && o.error.isEmpty(); ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--works") number(i, o.works);
        else if (a == "--repeats") number(i, o.repeats);
        else if (a == "--count") number(i, o.count);
        else if (a == "--rounds") number(i, o.rounds);
        else if (a == "--dossier") {
            if (i + 1 >= argc) o.error = "--dossier needs a path";
            else o.dossier = QString::fromLocal8Bit(argv[++i]);
        } else if (a.startsWith("--")) {
            // Whether the next argument becomes this flag's value depends only on valued. With
            // "--sync" not listed, "--sync off" would report "off" as an unexpected argument.
            o.extra << a;
            if (valued.contains(a)) {
                if (i + 1 >= argc) o.error = a + " needs a value";
                else o.extra << QString::fromLocal8Bit(argv[++i]);
            }
        } else {
            o.error = "unexpected argument " + a;
        }
    }
    return o;
}

// The XXXXXX template lets QTemporaryDir choose a unique folder under the system temp path; ok()
// reports whether that creation succeeded.
Workspace::Workspace() : m_dir(QDir::tempPath() + "/tomelia-bench-XXXXXX") {}

QString Workspace::model(QString* error)
{
    // m_model stays empty after a failed build, so a later call tries again.
    if (m_model.isEmpty()) {
        const QString p = path("DBModele.mdl");
        if (!buildModelDossier(p, error)) return QString();
        m_model = p;
    }
    return m_model;
}

QString sampleDossier(Workspace& ws, const Options& opt, QString* error)
{
    // An existing file or a Postgres URI is used as it is, with no check of its contents against
    // --works.
    if (!opt.dossier.isEmpty() && (DossierLocation::isPostgresUri(opt.dossier) || QFileInfo(opt.dossier).isFile())) {
        print("Dossier reused: " + opt.dossier);
        return opt.dossier;
    }
    // A --dossier path that does not exist yet becomes the build target, so a later run can reuse
    // what this one builds.
    const QString target = opt.dossier.isEmpty() ? ws.path("DBBench.mdb") : opt.dossier;
    const QString model = ws.model(error);
    if (model.isEmpty() || !createDossier(target, model, error)) return QString();

    QElapsedTimer t;
    t.start();
    Engine e;
    if (!e.open(target, error)) return QString();
    SampleSize size;
    size.works = opt.works;
    SampleCounts c;
    // Only the works figure comes from the command line; the other fields of SampleSize keep their
    // defaults.
    if (!fillSampleLibrary(e, size, &c, error)) return QString();
    e.close();
    print(QStringLiteral("Sample dossier built in %1 s: %2 works, %3 copies, %4 members, %5 loans (%6 open)")
              .arg(t.elapsed() / 1000.0, 0, 'f', 1)
              .arg(c.works).arg(c.copies).arg(c.members).arg(c.loans).arg(c.openLoans));
    // Divides by 1048576 (2^20) and shows one decimal, so 52428800 bytes prints as 50.0 MB.
    print("  " + target + QStringLiteral(" (%1 MB)").arg(QFileInfo(target).size() / 1048576.0, 0, 'f', 1));
    return target;
}

std::optional<int> answerHelp(const Options& opt, const QString& usage)
{
    if (!opt.help && opt.error.isEmpty()) return std::nullopt;
    if (!opt.error.isEmpty()) print(opt.error);
    print(usage);
    // An error wins over --help: with both set, the exit code is 64; --help alone gives 0.
    return opt.error.isEmpty() ? 0 : 64;
}

SampleRun::SampleRun() = default;
SampleRun::~SampleRun() = default;

bool SampleRun::start(const Options& opt)
{
    // The workspace must exist before the home and profile are placed inside it.
    if (!ws.ok()) { print("cannot create a temporary folder"); return false; }
    initHome(ws.path("home"));
    // m_profile owns the profile; setProfile only receives the raw pointer.
    m_profile = std::make_unique<TQVProfile>(ws.profilePath());
    setProfile(m_profile.get());
    QString error;
    dossier = sampleDossier(ws, opt, &error);
    if (dossier.isEmpty()) { print("cannot prepare the dossier: " + error); return false; }
    return true;
}

bool copyDossier(const QString& from, const QString& to, QString* error)
{
    QFile::remove(to);
    Engine e;
    if (!e.open(from, error)) return false;
    return e.backupTo(to, error);
}

bool evictFromPageCache(const QString& path)
{
    bool all = true;
    // The WAL and shared-memory companions are handled too. Missing ones are skipped and do not
    // count as a failure.
    for (const QString& f : {path, path + "-wal", path + "-shm"}) {
        if (!QFileInfo::exists(f)) continue;
        const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY);
        if (fd < 0) { all = false; continue; }
        ::fdatasync(fd);
        // A file that cannot be opened, or advice the kernel refuses, makes the result false; the
        // other files are still processed.
        if (::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) all = false;
        ::close(fd);
    }
    return all;
}

Stats statsOf(QVector<double> v)
{
    Stats s;
    s.n = int(v.size());
    // Empty input returns n = 0 with every figure at 0.
    if (v.isEmpty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    const qsizetype mid = v.size() / 2;
    // For an even count the two middle values are averaged: {1,2,3,4} gives mid = 2 and median
    // (2+3)/2 = 2.5.
    s.median = v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    // Nearest-rank percentile: 10 values give ceil(9.5) = 10, so index 9, the largest. A single
    // value gives index 0.
    s.p95 = v[std::min<qsizetype>(v.size() - 1, qsizetype(std::ceil(0.95 * double(v.size()))) - 1)];
    return s;
}

// Numbers are right-aligned and text left-aligned. A value wider than width is not cut, so later
// columns shift.
QString cell(double v, int width, int decimals) { return QString::number(v, 'f', decimals).rightJustified(width); }
QString cell(const QString& s, int width) { return s.leftJustified(width); }

void print(const QString& line)
{
    // One stream serves the whole process, and it is flushed after every line so progress shows
    // even when output is piped.
    static QTextStream out(stdout);
    out << line << '\n';
    out.flush();
}

} // namespace tomelia::bench
