#pragma once
// A realistic, deterministic sample library: French and Arabic labels, a four-level
// classification, works with 1 to 5 copies, members of several types, and open, late
// and closed loans. Used by the command line, the tests and the benchmarks.
#include <QString>
#include <functional>

namespace tomelia {

class Engine;

struct SampleSize {
    int works = 1000;
    quint32 seed = 2011;
};

struct SampleCounts {
    int works = 0, copies = 0, authors = 0, members = 0, loans = 0, openLoans = 0, lateLoans = 0, nodes = 0;
};

// Fills an open dossier that holds no works yet, in one transaction.
bool fillSampleLibrary(Engine& engine, const SampleSize& size, SampleCounts* counts, QString* error,
                       const std::function<void(const QString& step)>& onStep = {});

} // namespace tomelia
