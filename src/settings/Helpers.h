#pragma once
// Small text, date and number functions shared by every window, report and the command
// line, and the program's fixed display formats. Nothing here touches widgets.
#include <QString>

class QDate;
class QDateTime;
class QTime;

namespace tomelia {

// --- Text -----------------------------------------------------------------------------

// Removes leading and trailing blanks and ASCII control characters (codes up to 32, and 127).
QString trimBlanks(const QString& text);

// Trims the text, cuts it to its first `width` characters, then puts the fill (" " when
// empty) in front until the length reaches at least `width`. Codes are shown as
// PadLeft(code, 5, "0").
QString PadLeft(const QString& text, int width, const QString& fill = QStringLiteral(" "));
// As PadLeft, but the fill goes after the text.
QString PadRight(const QString& text, int width, const QString& fill = QStringLiteral(" "));
// Returns the part before the first `separator` (not trimmed) and leaves the rest, trimmed,
// in `text`. Without the separator: returns the whole text and empties `text`.
QString SplitFirst(QString& text, QChar separator);
// Case-sensitive, left to right; a replacement is never scanned again. An empty pattern
// changes nothing.
QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement);
// 'text' with every apostrophe doubled.
QString QuoteSQL(const QString& text);
// The text `count` times; empty for a count of 0 or less.
QString RepeatText(const QString& text, int count);

// --- Labels and settings ----------------------------------------------------------------

// The label shown for a French / Arabic pair: by LANGUE of the profile, read at each call
// ("FR" French, "AR" Arabic, anything else both joined by the separator).
QString GetLibelle(const QString& fr, const QString& ar, const QString& separator = QStringLiteral("/"));
// EMPRUNT_NBR_MAX_OUVRAGE of the profile; 5 when missing or not an integer.
int GetNbrMaxEmprunt();

// --- Dates --------------------------------------------------------------------------------

QDate FirstDayOfMonth(const QDate& date);
QDate LastDayOfMonth(const QDate& date);

// --- Program formats ------------------------------------------------------------------------

// The display formats of the whole program, fixed whatever the person's system locale is.
// Date and time formats use Qt's notation (MM is the month). Day and month names are French.
struct ProgramFormats {
    QChar decimalSeparator;
    QChar thousandSeparator;      // U+00A0, no-break space
    QChar dateSeparator;
    QChar timeSeparator;
    QString currencySymbol;       // after the amount and one space; minus sign in front
    int currencyDecimals;
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
};
const ProgramFormats& programFormats();

// Run once at program start, after the application object exists (it resets the C
// library's locale from the environment): makes number conversions independent of the
// system locale.
void InitLocale();
// The program's own stand-in for the old registry change: the default QLocale becomes C
// (decimal point ".", no group separators) and so does the C library's LC_NUMERIC. The
// person's own regional settings are left alone.
void ForceDecimalPoint();

// "### ### ### ### ##0.00": two decimals after ".", groups of three digits separated by
// single spaces, no leading spaces, "-" in front of a negative amount.
QString FormatMontant(double amount);
// Grouped with the no-break space, "." before the decimals.
QString FormatNumber(double value, int decimals);
// "1 234.50 €" (no-break space between groups), "-1 234.50 €".
QString FormatCurrency(double amount);
// Accepts "." or "," as decimal point, blanks or no-break spaces between digit groups and
// an optional leading sign; nothing else (no exponent, no mixed separators).
double ParseNumber(const QString& text, bool* ok = nullptr);

QString FormatDate(const QDate& date);            // "dd/MM/yyyy"; empty for an invalid date
QString FormatLongDate(const QDate& date);        // "dddd d MMMM yyyy", French names
QString FormatTime(const QTime& time);            // "hh:mm"
QString FormatLongTime(const QTime& time);        // "hh:mm:ss"
QString FormatDateTime(const QDateTime& dateTime); // "dd/MM/yyyy hh:mm:ss"
// Day/month/year with one or two digits for day and month and four for the year, blanks
// around allowed; an impossible date (31/04, 29/02 of a common year) gives an invalid date.
QDate ParseDate(const QString& text, bool* ok = nullptr);

} // namespace tomelia
