#pragma once
// What the benchmarks share: their command line, the sample dossier they measure, and
// the little statistics they print. Kept out of src/ because no part of the program
// needs it.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <memory>
#include <optional>

namespace tomelia { class TQVProfile; }

namespace tomelia::bench {

struct Options {
    int works = 100000;        // size of the sample library
    QString dossier;           // an existing dossier to reuse, or where to build one
    int repeats = 0;           // 0: the benchmark's own default
    int count = 0;             // 0: the benchmark's own default
    int rounds = 0;            // 0: the benchmark's own default
    QStringList extra;         // benchmark-specific switches, as given
    bool help = false;
    QString error;

    bool has(const QString& flag) const { return extra.contains(flag); }
    QString valueOf(const QString& name) const;   // "--name value" among extra, else empty
};

// Understands --works N, --dossier PATH, --repeats N, --count N, --rounds N, --help;
// anything else that starts with "--" lands in extra (a value following it too, when
// the benchmark lists the name in valued).
Options parseOptions(int argc, char* argv[], const QStringList& valued = {});

// A scratch folder that lives as long as the run, holding the model, a private
// profile and (unless --dossier points elsewhere) the sample dossier.
class Workspace {
public:
    Workspace();
    bool ok() const { return m_dir.isValid(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The profile file the run uses instead of the workstation's.
    QString profilePath() const { return path("Profile.txt"); }
    // Builds the model dossier here once, returns its path (empty and error set on failure).
    QString model(QString* error);

private:
    QTemporaryDir m_dir;
    QString m_model;
};

// The dossier to measure: --dossier when it exists; otherwise a new one (at --dossier,
// or in the workspace) filled with the sample library of --works works. Prints what it did.
QString sampleDossier(Workspace& ws, const Options& opt, QString* error);

// When --help was given or the command line is wrong: prints the error, then the usage,
// and returns the exit code. Nothing when the run may go on.
std::optional<int> answerHelp(const Options& opt, const QString& usage);

// What every run starts from: the workspace, with its home and profile standing in for the
// workstation's (nothing of a run may land there), and the sample dossier.
class SampleRun {
public:
    SampleRun();
    ~SampleRun();
    // Prints what went wrong and returns false when the run cannot start.
    bool start(const Options& opt);
    Workspace ws;
    TQVProfile& profile() { return *m_profile; }
    QString dossier;

private:
    std::unique_ptr<TQVProfile> m_profile;
};

// An online copy of a dossier (never a raw copy of a file that may be in use).
bool copyDossier(const QString& from, const QString& to, QString* error);

// Asks the kernel to forget the cached pages of a dossier file and its WAL, so that the
// next open reads from the disk. Clean pages only; returns false when not supported.
bool evictFromPageCache(const QString& path);

struct Stats {
    double min = 0, median = 0, mean = 0, p95 = 0, max = 0;
    int n = 0;
};
Stats statsOf(QVector<double> values);

// Fixed-width columns, so that runs can be compared line by line.
QString cell(double v, int width = 10, int decimals = 2);
QString cell(const QString& s, int width);

void print(const QString& line);

} // namespace tomelia::bench
