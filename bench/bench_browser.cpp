// bench_browser: how long the catalogue browser takes to show the works of a node that
// holds 5,000 of the 100,000 works of a large library (target: 100 ms), from the click on
// the tree item to the grid's model filled (the selection change: the works query read
// into db_ouvrages, the model reset, the actions set), then with the grid painted too.
// The works are moved to one node on a copy of the dossier; the sample itself is left alone.
#include "BenchCommon.h"
#include "collection/CatalogueRules.h"
#include "collection/UFOuvrage.h"
#include "data/Dossier.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "data/Udb.h"
#include "reference/UBiblType2011.h"
#include "settings/Helpers.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

using namespace tomelia;
using namespace tomelia::bench;

namespace {

constexpr double kTargetMs = 100.0;
constexpr int kNodeWorks = 5000;
// A level-3 node of the sample classification.
const QString kBigNode = QStringLiteral("00001000010000100000");

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

QTreeWidgetItem* itemOf(QTreeWidget* tree, const QString& code)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole + 1).toString() == code) return *it;
    return nullptr;
}

void printHeader()
{
    print(cell("path", 44) + QString("min").rightJustified(10) + QString("median").rightJustified(10)
          + QString("p95").rightJustified(10) + QString("max").rightJustified(10)
          + QString("x target").rightJustified(10));
}

void printRow(const QString& label, const Stats& s)
{
    print(cell(label, 44) + cell(s.min) + cell(s.median) + cell(s.p95) + cell(s.max)
          + cell(s.median / kTargetMs, 10, 3));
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
              "Usage: bench_browser [--works N] [--dossier PATH] [--repeats N]\n"
              "  --works N      works of the sample library (default 100000)\n"
              "  --dossier P    start from this dossier; built there with the sample library when missing\n"
              "  --repeats N    timed selections of the node (default 30)"))
        return *code;
    const int repeats = opt.repeats > 0 ? opt.repeats : 30;

    SampleRun run;
    if (!run.start(opt)) return 1;
    Workspace& ws = run.ws;
    QString error;
    const QString sample = run.dossier;
    const QString path = ws.path("browser.mdb");
    if (!copyDossier(sample, path, &error)) { print("cannot copy the dossier: " + error); return 1; }

    Tfdb db;
    const int opened = OpenDatabase(&db, path, kVersionTag, kDatabasePassword);
    if (opened != OpenOk) { print("cannot open the dossier: " + openResultMeaning(opened)); return 1; }
    Engine& e = db.connection();
    // The first 5,000 works by code go to one node, which then holds them and its own.
    if (!e.exec("update qv_ouvrages set code_catalog=? where code_ouvrage<=?", {kBigNode, kNodeWorks}, &error)) {
        print("cannot move the works: " + error);
        return 1;
    }
    const int total = e.scalar("select count(*) from qv_ouvrages").toInt();
    const int inNode = e.scalar("select count(*) from qv_ouvrages where code_catalog=?", {kBigNode}).toInt();
    CreateBiblInf(db);
    db.ADOConnection1AfterConnect();

    TFOuvrage form(db);
    form.resize(1280, 800);
    form.show();
    QCoreApplication::processEvents();
    auto* tree = form.findChild<QTreeWidget*>("TV");
    auto* grid = form.findChild<QTableView*>("DBGrid1");
    QTreeWidgetItem* big = itemOf(tree, kBigNode);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    if (!big || !root) { print("the node is not in the tree"); return 1; }
    print(QStringLiteral("%1 works in the dossier, %2 under the node; %3 timed selections, target %4 ms")
              .arg(total).arg(inNode).arg(repeats).arg(kTargetMs));

    // Each selection of the node starts from the root, as a person's click comes from elsewhere.
    auto timeSelections = [&](bool paint) {
        tree->setCurrentItem(root);
        tree->setCurrentItem(big);   // warm-up
        QVector<double> ms;
        for (int i = 0; i < repeats; ++i) {
            tree->setCurrentItem(root);
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            tree->setCurrentItem(big);
            if (paint) grid->viewport()->repaint();
            ms << msSince(t);
            if (grid->model()->rowCount() != inNode) {
                print("the grid does not list the node's works");
                std::exit(1);
            }
        }
        return statsOf(ms);
    };

    print("");
    printHeader();
    const Stats filled = timeSelections(false);
    printRow("select node -> grid's model filled", filled);
    const Stats painted = timeSelections(true);
    printRow("select node -> grid painted", painted);

    // Where the time goes: the works query read into db_ouvrages alone.
    QVector<double> readMs;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        OpenWorksOfNode(db, kBigNode);
        readMs << msSince(t);
    }
    printRow("  of which: works read into db_ouvrages", statsOf(readMs));

    print(QStringLiteral("\nMedian, selection to model filled: %1 ms, %2 of the 100 ms target")
              .arg(filled.median, 0, 'f', 2).arg(filled.median / kTargetMs, 0, 'f', 3));
    form.hide();
    FreeBiblInf(db);
    return 0;
}
