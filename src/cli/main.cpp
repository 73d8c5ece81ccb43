// tomelia-cli: the command-line companion (new dossiers, checks, sample libraries).
#include "data/Dossier.h"
#include "data/Engine.h"
#include "data/SampleLibrary.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "settings/AppPaths.h"
#include "settings/Helpers.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>

using namespace tomelia;

namespace {

// Created on first call and shared by all commands; buffered, so main flushes them before
// returning.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// One subcommand: the name typed after tomelia-cli, a one-line summary, its usage text and the
// function that runs it.
struct Command {
    const char* name;
    const char* summary;
    const char* usage;
    int (*run)(const QStringList& args);
};

// Declared ahead because kCommands points at them before their definitions.
int runNewDossier(const QStringList& args);
int runCheck(const QStringList& args);
int runSample(const QStringList& args);
int runMakeModel(const QStringList& args);

const Command kCommands[] = {
    {"new-dossier", "Create an empty dossier from the model (SQLite) or a new PostgreSQL dossier.",
     "new-dossier [--home DIR] [LOCATION]\n"
     "  LOCATION  a file path, or a postgresql://user@host:port/database URI.\n"
     "            Without it: the next free DBBibliothequeN.mdb in the databases folder of the home.\n"
     "  --home    the program's home (holds databases/ and DBModele.mdl).",
     runNewDossier},
    {"check", "Open a dossier as the program does and print the result code and its meaning.",
     "check LOCATION\n"
     "  Exits with the open result code: 0 opened, 1 login refused, 2 wrong version,\n"
     "  3 cannot open, 4 no connection, 5 file name with a dot.",
     runCheck},
    {"sample", "Fill an empty dossier with a deterministic sample library.",
     "sample LOCATION [--works N] [--seed S]\n"
     "  --works  number of works (default 1000); each has 1 to 5 copies.\n"
     "  --seed   seed of the generator (default 2011): the same seed gives the same library.",
     runSample},
    {"make-model", "Build the empty model dossier DBModele.mdl.", "make-model PATH", runMakeModel},
};

void printUsage()
{
    out() << "Usage: tomelia-cli COMMAND [OPTIONS]\n\nCommands:\n";
    for (const Command& c : kCommands)
        out() << "  " << QString::fromLatin1(c.name).leftJustified(13) << c.summary << "\n";
    out() << "\nRun 'tomelia-cli COMMAND --help' for the options of a command.\n";
}

// Splits "--name value" options from positional arguments; --help is reported apart.
struct Parsed {
    QStringList positional;
    QHash<QString, QString> options;
    bool help = false;
    QString error;
};

// Options must be "--name" followed by a value, and name must be in valued. The first unknown or
// valueless option stops parsing with p.error set. A repeated option keeps its last value. Example
// with valued {"works"}: "x.mdb --works 50" gives positional [x.mdb] and works = 50.
Parsed parse(const QStringList& args, const QStringList& valued)
{
    Parsed p;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--help" || a == "-h") {
            p.help = true;
        } else if (a.startsWith("--")) {
            const QString name = a.mid(2);
            if (!valued.contains(name)) { p.error = "unknown option " + a; return p; }
            if (i + 1 >= args.size()) { p.error = "missing value for " + a; return p; }
            p.options.insert(name, args[++i]);
        } else {
            p.positional << a;
        }
    }
    return p;
}

// Help requests print to stdout and return 0; usage errors print to stderr and return 64.
int usageOf(const char* name, bool asError)
{
    for (const Command& c : kCommands)
        if (qstrcmp(c.name, name) == 0)
            (asError ? err() : out()) << "Usage: tomelia-cli " << c.usage << "\n";
    return asError ? 64 : 0;
}

int runNewDossier(const QStringList& args)
{
    const Parsed p = parse(args, {"home"});
    if (p.help) return usageOf("new-dossier", false);
    // With too many positionals and no parse error, the printed error line is empty.
    if (!p.error.isEmpty() || p.positional.size() > 1) { err() << p.error << "\n"; return usageOf("new-dossier", true); }
    initHome(p.options.value("home"));
    // With no location, the next free dossier name in the databases folder is used.
    const QString location = p.positional.isEmpty() ? nextDossierName(databasesDir()) : p.positional.first();
    QString error;
    if (!createDossier(location, modelDossierPath(), &error)) {
        err() << error << "\n";
        return 1;
    }
    out() << location << "\n";
    return 0;
}

int runCheck(const QStringList& args)
{
    const Parsed p = parse(args, {});
    if (p.help) return usageOf("check", false);
    if (!p.error.isEmpty() || p.positional.size() != 1) return usageOf("check", true);
    Tfdb db;
    // The exit code of check is the open result itself, as listed in its usage text.
    const int code = OpenDatabase(&db, p.positional.first(), kVersionTag, kDatabasePassword);
    out() << code << " " << openResultMeaning(code) << "\n";
    if (code == OpenOk) {
        Engine& e = db.connection();
        // Views are rebuilt first because the counts below query the qv_ views.
        rebuildViews(e);
        out() << "ouvrages: " << e.scalar("select count(*) from qv_ouvrages").toLongLong()
              << ", exemplaires: " << e.scalar("select count(*) from qv_ouvrages_exp").toLongLong()
              << ", adhérents: " << e.scalar("select count(*) from qv_adherents").toLongLong()
              << ", prêts en cours: " << e.scalar("select count(*) from qv_emprunt_hist1 where num_mvt_retour=0").toLongLong()
              << "\n";
    }
    return code;
}

int runSample(const QStringList& args)
{
    const Parsed p = parse(args, {"works", "seed"});
    if (p.help) return usageOf("sample", false);
    if (!p.error.isEmpty() || p.positional.size() != 1) { err() << p.error << "\n"; return usageOf("sample", true); }
    SampleSize size;
    bool ok = true;
    // Options not given keep SampleSize's defaults; a non-number or a value below 1 is a usage
    // error.
    if (p.options.contains("works")) size.works = p.options.value("works").toInt(&ok);
    if (!ok || size.works < 1) { err() << "--works takes a number above 0\n"; return 64; }
    // toUInt fails on negative or non-numeric text, which sets ok to false.
    if (p.options.contains("seed")) size.seed = p.options.value("seed").toUInt(&ok);
    if (!ok) { err() << "--seed takes a number\n"; return 64; }
    Tfdb db;
    const int code = OpenDatabase(&db, p.positional.first(), kVersionTag, kDatabasePassword);
    if (code != OpenOk) {
        err() << code << " " << openResultMeaning(code) << "\n";
        return code;
    }
    QElapsedTimer t;
    t.start();
    SampleCounts c;
    QString error;
    // Each progress message is flushed at once so it appears while the generation runs.
    if (!fillSampleLibrary(db.connection(), size, &c, &error, [](const QString& s) { err() << s << "…\n"; err().flush(); })) {
        err() << error << "\n";
        return 1;
    }
    out() << "ouvrages " << c.works << ", exemplaires " << c.copies << ", auteurs " << c.authors << ", adhérents "
          << c.members << ", prêts " << c.loans << " (en cours " << c.openLoans << ", en retard " << c.lateLoans
          << "), noeuds " << c.nodes << " en " << t.elapsed() / 1000.0 << " s\n";
    return 0;
}

int runMakeModel(const QStringList& args)
{
    const Parsed p = parse(args, {});
    if (p.help) return usageOf("make-model", false);
    if (p.positional.size() != 1) return usageOf("make-model", true);
    QString error;
    if (!buildModelDossier(p.positional.first(), &error)) {
        err() << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tomelia");
    InitLocale();
    // Drops the program name, so args starts with the command.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h" || args.first() == "help") {
        printUsage();
        // A bare invocation prints the usage as an error (64); an explicit help request succeeds
        // (0).
        return args.isEmpty() ? 64 : 0;
    }
    const QString name = args.takeFirst();
    // Commands are matched by exact name; both streams are flushed so all output is written before
    // the exit code is returned.
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name)) {
            const int rc = c.run(args);
            out().flush();
            err().flush();
            return rc;
        }
    // Any other first word is reported, followed by the full command list.
    err() << "unknown command: " << name << "\n";
    printUsage();
    return 64;
}
