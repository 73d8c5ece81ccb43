#pragma once
// Turns the system's statements, written in the Jet dialect (IIf, left, year/month/day,
// Date(), [identifiers], "+" joining texts, 'dd/mm/yyyy' dates), into the dialect of
// the engine that holds the dossier. Pure text work: no connection needed.
#include <QString>

namespace tomelia {

enum class EngineKind { SQLite, PostgreSQL };

// Days between the day-number origin and the Julian day origin: a stored day
// number n is the Julian day n + kJulianOffset (n = 0 is 30/12/1899, as in Jet).
inline constexpr double kJulianOffset = 2415018.5;

QString translateSql(const QString& sql, EngineKind kind);

} // namespace tomelia
